#include "app/tbmainf.h"

#include "app/Mixctrl.h"
#include "app/startup.h"
#include "platform/win/broadcast.h"

namespace app {

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(forms::TComponent* owner) : forms::TForm(owner) {
  LoadDesign("TFRMMAIN");
}

void TfrmMain::Publish(forms::Publisher& p) {
  p.Handler("FormCreate", &TfrmMain::FormCreate);
  p.Handler("FormClose", &TfrmMain::FormClose);
  p.Handler("ExitClick", &TfrmMain::ExitClick);
  p.Message(win::WM_DEVICECHANGE, &TfrmMain::WMDeviceChange);
  p.Message(win::WM_QUERYENDSESSION, &TfrmMain::WMQueryEndSession);
  p.Message(win::WM_ENDSESSION, &TfrmMain::WMEndSession);
}

void TfrmMain::FormCreate(forms::TObject*) {}

void TfrmMain::FormClose(forms::TObject*, forms::TCloseAction&) {
  Exit();
}

void TfrmMain::ExitClick(forms::TObject*) {
  Exit();
}

void TfrmMain::Exit() {
  if (MixControlWnd) MixControlWnd->Close();
  QuitFlag = true;
}

void TfrmMain::WMDeviceChange(forms::TMessage& Message) {
  // The program never vetoes a removal.
  Message.Result = 1;
}

void TfrmMain::WMQueryEndSession(forms::TMessage& Message) {
  Message.Result = 1;
}

void TfrmMain::WMEndSession(forms::TMessage& Message) {
  if (Message.WParam != 0) Exit();
  Message.Result = 0;
}

}  // namespace app
