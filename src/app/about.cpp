/*
 * Builds the about box from its stored design "TABOUTBOX" and links the design's controls to the
 * class's fields by name through Publish. Once the form is created, FormCreate sets the product
 * name, version and system text on three of those labels.
 */
#include "app/about.h"

namespace app {

TAboutBox* AboutBox = nullptr;

TAboutBox::TAboutBox(forms::TComponent* owner) : forms::TForm(owner) {
  controls::RegisterClass_b();
  LoadDesign("TABOUTBOX");
}

// Each design component is bound by its name to the field of that name. The "FormCreate" handler
// name is bound to the method.
void TAboutBox::Publish(forms::Publisher& p) {
  p.Field("Panel1", Panel1);
  p.Field("OKButton", OKButton);
  p.Field("Panel2", Panel2);
  p.Field("lbsytem", lbsytem);
  p.Field("lbName", lbName);
  p.Field("lbSys", lbSys);
  p.Field("lbVersion", lbVersion);
  p.Field("Bevel1", Bevel1);
  p.Field("Bevel2", Bevel2);
  p.Field("lbPartner", lbPartner);
  p.Field("ExtLabel1", ExtLabel1);
  p.Field("lbmail", lbmail);
  p.Field("Image1", Image1);
  p.Field("ExtLabel2", ExtLabel2);
  p.Field("Label2", Label2);
  p.Field("Label1", Label1);
  p.Handler("FormCreate", &TAboutBox::FormCreate);
}

// These captions replace whatever the design gives the three labels.
void TAboutBox::FormCreate(forms::TObject*) {
  lbName->SetCaption("Orvano");
  lbVersion->SetCaption("Version 4.05");
  lbSys->SetCaption("for Windows(tm) 95/98/ME");
}

}  // namespace app
