// Bilingual controls: standard controls that carry every visible text in English and in German.
// The English text is the one shown; the German one only travels with the form descriptions.
#pragma once

#include <string>

#include "platform/forms/buttons.h"
#include "platform/forms/stdctrls.h"

namespace controls {

// The English and German captions shared by all six classes. Writing the English caption also
// writes the control's visible caption; the German one is only stored.
template <class Base>
class TBilingual : public Base {
 public:
  using Base::Base;

  const std::string& CaptionEnglish() const { return captionEnglish_; }
  void SetCaptionEnglish(const std::string& text) {
    captionEnglish_ = text;
    this->SetCaption(text);
  }
  const std::string& CaptionGerman() const { return captionGerman_; }
  void SetCaptionGerman(const std::string& text) { captionGerman_ = text; }

 private:
  std::string captionEnglish_;
  std::string captionGerman_;
};

class TExtLabel : public TBilingual<forms::TLabel> {
 public:
  using TBilingual::TBilingual;
  std::string ClassName() const override { return "TExtLabel"; }
};

class TExtButton : public TBilingual<forms::TButton> {
 public:
  using TBilingual::TBilingual;
  std::string ClassName() const override { return "TExtButton"; }
};

class TExtCheckBox : public TBilingual<forms::TCheckBox> {
 public:
  using TBilingual::TBilingual;
  std::string ClassName() const override { return "TExtCheckBox"; }
};

class TExtRadioButton : public TBilingual<forms::TRadioButton> {
 public:
  using TBilingual::TBilingual;
  std::string ClassName() const override { return "TExtRadioButton"; }
};

class TExtGroupBox : public TBilingual<forms::TGroupBox> {
 public:
  using TBilingual::TBilingual;
  std::string ClassName() const override { return "TExtGroupBox"; }
};

// A speed button with bilingual caption and hint that reports, through OnDown, the moment it
// becomes pressed, whether code or the mouse pressed it.
class TExtSpeedButton : public forms::TSpeedButton {
 public:
  using forms::TSpeedButton::TSpeedButton;
  std::string ClassName() const override { return "TExtSpeedButton"; }

  // Raised on the change from released to pressed only; never on release, never when a
  // pressed button is pressed again.
  forms::TNotifyEvent OnDown;

  const std::string& HintEnglish() const { return hintEnglish_; }
  const std::string& HintGerman() const { return hintGerman_; }
  const std::string& CaptionEnglish() const { return captionEnglish_; }
  const std::string& CaptionGerman() const { return captionGerman_; }

  virtual void SetHintGerman(const std::string& text);
  virtual void SetHintEnglish(const std::string& text);
  virtual void SetCaptionGerman(const std::string& text);
  virtual void SetCaptionEnglish(const std::string& text);
  // The platform's pressed-state rule (group index, all-up), then OnDown when it pressed the
  // button.
  virtual void SetDown(bool down);
  virtual bool Down() const { return forms::TSpeedButton::Down(); }

  // The platform's mouse-up (press, release, click), then OnDown when it pressed the button.
  void MouseUp(forms::TMouseButton button, forms::TShiftState shift, int x, int y) override;

 private:
  void NotifyIfPressed(bool wasDown);

  std::string captionEnglish_;
  std::string captionGerman_;
  std::string hintEnglish_;
  std::string hintGerman_;
};

// Makes the six classes known to form descriptions. Safe to call any number of times.
void RegisterClass_b();

}  // namespace controls
