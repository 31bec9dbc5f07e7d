// The about box: product, version and the systems it runs on; modal, hidden when closed.
#pragma once

#include "controls/Class_b.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"

namespace app {

class TAboutBox : public forms::TForm {
 public:
  explicit TAboutBox(forms::TComponent* owner);
  // Clears AboutBox when it names this box.
  ~TAboutBox() override;

  // Only what its code sets; the other components of its description live without a field.
  forms::TLabel* lbName = nullptr;
  controls::TExtLabel* lbSys = nullptr;
  forms::TLabel* lbVersion = nullptr;

  void FormCreate(forms::TObject* Sender);

  void Publish(forms::Publisher& p) override;
};

extern TAboutBox* AboutBox;

}  // namespace app
