// The about box: product, version and the systems it runs on; modal, hidden when closed.
#pragma once

#include "controls/Class_b.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"

namespace app {

// Every control comes from the design. A field stays null until Publish binds it by name.
class TAboutBox : public forms::TForm {
 public:
  explicit TAboutBox(forms::TComponent* owner);

  forms::TPanel* Panel1 = nullptr;
  forms::TButton* OKButton = nullptr;
  forms::TPanel* Panel2 = nullptr;
  forms::TLabel* lbsytem = nullptr;
  forms::TLabel* lbName = nullptr;
  // An extended label, unlike the plain name and version labels. FormCreate fills it with the
  // systems text.
  controls::TExtLabel* lbSys = nullptr;
  forms::TLabel* lbVersion = nullptr;
  forms::TBevel* Bevel1 = nullptr;
  forms::TBevel* Bevel2 = nullptr;
  forms::TLabel* lbPartner = nullptr;
  controls::TExtLabel* ExtLabel1 = nullptr;
  forms::TLabel* lbmail = nullptr;
  forms::TImage* Image1 = nullptr;
  controls::TExtLabel* ExtLabel2 = nullptr;
  forms::TLabel* Label2 = nullptr;
  forms::TLabel* Label1 = nullptr;

  // Sets the name, version and system captions. It runs as the handler published under
  // "FormCreate".
  void FormCreate(forms::TObject* Sender);

  void Publish(forms::Publisher& p) override;
};

extern TAboutBox* AboutBox;

}  // namespace app
