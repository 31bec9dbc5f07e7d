#include "app/Mixctrl.h"

#include "app/AppMessages.h"

namespace app {

TMixControlWnd* MixControlWnd = nullptr;

TMixControlWnd::TMixControlWnd(forms::TComponent* owner) : forms::TForm(owner) {
  controls::RegisterClass_b();
  LoadDesign("TMIXCONTROLWND");
}

void TMixControlWnd::Publish(forms::Publisher& p) {
  p.Field("pnChecks", pnChecks);
  p.Field("chkAnalogInputs", chkAnalogInputs);
  p.Field("chkAnalogOutputs", chkAnalogOutputs);
  p.Field("pnOnTop", pnOnTop);
  p.Field("chkStayOnTop", chkStayOnTop);
  p.Field("chkSettings", chkSettings);
  p.Handler("FormCreate", &TMixControlWnd::FormCreate);
  p.Handler("FormShow", &TMixControlWnd::FormShow);
  p.Handler("FormClose", &TMixControlWnd::FormClose);
  p.Handler("FormActiveChanged", &TMixControlWnd::FormActiveChanged);
  p.Handler("chkAnalogInputsClick", &TMixControlWnd::chkAnalogInputsClick);
  p.Handler("chkAnalogOutputsClick", &TMixControlWnd::chkAnalogOutputsClick);
  p.Handler("chkSettingsClick", &TMixControlWnd::chkSettingsClick);
  p.Handler("chkStayOnTopClick", &TMixControlWnd::chkStayOnTopClick);
  p.Message(UM_TRAYNOTIFY, &TMixControlWnd::UMTrayNotify);
}

void TMixControlWnd::FormCreate(forms::TObject*) {}

void TMixControlWnd::FormShow(forms::TObject*) {}

void TMixControlWnd::FormClose(forms::TObject*, forms::TCloseAction&) {}

void TMixControlWnd::FormActiveChanged(forms::TObject*) {}

// The windows these boxes open come later; until then a ticked box unticks itself quietly,
// as a window that cannot be created does.
void TMixControlWnd::chkAnalogInputsClick(forms::TObject*) {
  if (chkAnalogInputs->Checked()) chkAnalogInputs->SetChecked(false);
}

void TMixControlWnd::chkAnalogOutputsClick(forms::TObject*) {
  if (chkAnalogOutputs->Checked()) chkAnalogOutputs->SetChecked(false);
}

void TMixControlWnd::chkSettingsClick(forms::TObject*) {
  if (chkSettings->Checked()) chkSettings->SetChecked(false);
}

void TMixControlWnd::chkStayOnTopClick(forms::TObject*) {}

void TMixControlWnd::UMTrayNotify(forms::TMessage& Message) {
  if (Message.LParam == win::WM_LBUTTONDBLCLK) {
    SetWindowState(forms::TWindowState::wsNormal);
    Show();
  }
}

}  // namespace app
