// The standard controls: label, button, check box, radio button, group box, combo box, edit.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/controls.h"

namespace forms {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout { tlTop, tlCenter, tlBottom };
enum class TLeftRight { taLeftJustify, taRightJustify };

// A list of strings that tells its holder when it changes.
class TStrings {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  const std::string& operator[](int index) const {
    return items_.at(static_cast<std::size_t>(index));
  }
  const std::vector<std::string>& Items() const { return items_; }
  void Add(const std::string& s);
  void Insert(int index, const std::string& s);
  void Delete(int index);
  void Set(int index, const std::string& s);
  void Clear();
  void Assign(const std::vector<std::string>& items);
  int IndexOf(const std::string& s) const;

  std::function<void()> OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
  std::vector<std::string> items_;
};

class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);
  std::string ClassName() const override { return "TLabel"; }

  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment a);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool on);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout l);
  TWinControl* FocusControl = nullptr;

  void SetCaption(const std::string& caption) override;
  void Paint(TCanvas& canvas) override;

 protected:
  void Loaded() override;
  void ParentFontChanged(const TFont& font) override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  void AdjustBounds();
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool autoSize_ = true;
  bool transparent_ = false;
  bool wordWrap_ = false;
  TTextLayout layout_ = TTextLayout::tlTop;
};

// Modal results, as buttons hand them to their form.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner);
  std::string ClassName() const override { return "TButton"; }

  bool Default() const { return default_; }
  void SetDefault(bool on);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool on) { cancel_ = on; }
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }

  // Hands the modal result to the form, then runs OnClick.
  void Click() override;
  // Space and Enter press the focused button.
  void KeyDown(win::WORD& key, TShiftState shift) override;

 private:
  bool default_ = false;
  bool cancel_ = false;
  TModalResult modalResult_ = mrNone;
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner);
  std::string ClassName() const override { return "TCheckBox"; }

  bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
  // From code as from the user: a real change runs OnClick (not while loading).
  void SetChecked(bool checked);
  TCheckBoxState State() const { return state_; }
  void SetState(TCheckBoxState state);
  bool AllowGrayed() const { return allowGrayed_; }
  void SetAllowGrayed(bool on) { allowGrayed_ = on; }
  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight a);

  // The user's click on the box: unchecked → checked (or grayed), checked → unchecked.
  void Toggle();
  // Space toggles the focused box, as a click does.
  void KeyDown(win::WORD& key, TShiftState shift) override;

 private:
  TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
  bool allowGrayed_ = false;
  TLeftRight alignment_ = TLeftRight::taRightJustify;
};

class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(TComponent* owner);
  std::string ClassName() const override { return "TRadioButton"; }

  bool Checked() const { return checked_; }
  // Becoming checked unchecks the radio buttons beside it and runs OnClick; becoming
  // unchecked runs nothing.
  void SetChecked(bool checked);
  TLeftRight Alignment() const { return alignment_; }
  void SetAlignment(TLeftRight a);

  // The user's click: selects the button.
  void UserSelect() { SetChecked(true); }
  // Space selects the focused button; the arrow keys select the radio button before it (Up,
  // Left) or after it (Down, Right) among its shown and enabled siblings, round the group, and
  // move the focus there.
  void KeyDown(win::WORD& key, TShiftState shift) override;

 protected:
  void Loaded() override;

 private:
  bool checked_ = false;
  TLeftRight alignment_ = TLeftRight::taRightJustify;
};

class TGroupBox : public TCustomControl {
 public:
  explicit TGroupBox(TComponent* owner);
  std::string ClassName() const override { return "TGroupBox"; }
  void Paint(TCanvas& canvas) override;

 protected:
  TRect AlignRect() const override;
};

enum class TComboBoxStyle {
  csDropDown,
  csSimple,
  csDropDownList,
  csOwnerDrawFixed,
  csOwnerDrawVariable
};

class TComboBox : public TWinControl {
 public:
  explicit TComboBox(TComponent* owner);
  std::string ClassName() const override { return "TComboBox"; }

  TStrings Items;
  int ItemIndex() const { return itemIndex_; }
  // From code: no handler runs. An index outside the items clears the selection.
  void SetItemIndex(int index);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle s);
  const std::string& Text() const { return Caption(); }
  void SetText(const std::string& text) { SetCaption(text); }
  int DropDownCount = 8;
  bool Sorted = false;

  TNotifyEvent OnChange;

  // The user's choice of an item: selects it, then OnClick and OnChange.
  void UserSelect(int index);

 protected:
  void Loaded() override;

 private:
  void ItemsChanged();
  int itemIndex_ = -1;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
};

class TEdit : public TWinControl {
 public:
  explicit TEdit(TComponent* owner);
  std::string ClassName() const override { return "TEdit"; }

  const std::string& Text() const { return Caption(); }
  // A real change runs OnChange, from code as from the user (not while loading).
  void SetText(const std::string& text);
  int MaxLength = 0;
  bool ReadOnly = false;
  TNotifyEvent OnChange;

  void UserSetText(const std::string& text) { SetText(text); }
};

class ClassRegistry;
// Registers the standard controls and their properties for form descriptions.
void RegisterStdCtrls(ClassRegistry& registry);

}  // namespace forms
