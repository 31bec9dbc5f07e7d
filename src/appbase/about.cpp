/*
 * Builds the about box from the stored description "TABOUTBOX", fills the name, version and system
 * labels when the form is created, and clears the global AboutBox when that box is destroyed.
 */
#include "appbase/about.h"

namespace app {

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(forms::TComponent* owner) : forms::TForm(owner) {
  // The bilingual classes must be registered before loading, because the published lbSys is a
  // TExtLabel the description has to create.
  controls::RegisterClass_b();
  LoadDesign("TABOUTBOX");
}

TAboutBox::~TAboutBox() {
  if (AboutBox == this) AboutBox = nullptr;
}

void TAboutBox::Publish(forms::Publisher& p) {
  p.Field("lbName", lbName);
  p.Field("lbSys", lbSys);
  p.Field("lbVersion", lbVersion);
  p.Handler("FormCreate", &TAboutBox::FormCreate);
}

void TAboutBox::FormCreate(forms::TObject*) {
  lbName->SetCaption("Orvano");
  lbVersion->SetCaption("Version 4.05");
  lbSys->SetCaption("for Windows(tm) 95/98/ME");
}

}  // namespace app
