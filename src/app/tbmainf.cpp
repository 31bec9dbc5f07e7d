#include "app/tbmainf.h"

#include "app/Mixctrl.h"
#include "app/startup.h"
#include "appbase/FormUtils.h"
#include "driver/CardDiscovery.h"
#include "driver/DriverCall.h"
#include "platform/win/broadcast.h"
#include "settings/DriverConfig.h"

namespace app {

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(forms::TComponent* owner) : forms::TForm(owner) {
  LoadDesign("TFRMMAIN");
}

TfrmMain::~TfrmMain() {
  if (frmMain == this) frmMain = nullptr;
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
  // The program ends whatever closing raised (a state that cannot be saved): the failure is
  // reported, but it never keeps the program from ending.
  try {
    // A state that cannot be saved is raised here, once, when everything has closed.
    SaveFailureScope failures;
    if (MixControlWnd) MixControlWnd->Close();
    failures.Raise();
  } catch (...) {
    QuitFlag = true;
    throw;
  }
  QuitFlag = true;
}

void TfrmMain::WMDeviceChange(forms::TMessage& Message) {
  // The program never vetoes a removal.
  Message.Result = 1;
  if (Message.WParam != win::DBT_DEVICEQUERYREMOVE) return;
  const auto header = win::DevBroadcastHdrOf(Message.LParam);
  if (!header || header->dbch_devicetype != win::DBT_DEVTYP_DEVNODE) return;
  const auto node = win::DevBroadcastDevnodeOf(Message.LParam);
  if (!node) return;
  bool ours = false;
  for (int i = 0; i < driver::CardCount && i < driver::kMaxCards; ++i) {
    if (static_cast<win::DWORD>(driver::CardDevNode[static_cast<std::size_t>(i)]) ==
        node->dbcd_devnode) {
      ours = true;
      break;
    }
  }
  if (!ours) return;
  // The driver gets its configuration back with the removal mark, whichever card goes.
  settings::DriverConfigRecord record;
  if (driver::DriverCall(driver::DriverCallEnabled, driver::kGetConfig, record.Bytes())) {
    record.SetRemovalMark(true);
    driver::DriverCall(driver::DriverCallEnabled, driver::kSetConfig, record.Bytes());
  }
  // As for Exit: the program ends whatever closing raised.
  try {
    CloseAndFreeForm(MixControlWnd);
  } catch (...) {
    QuitFlag = true;
    throw;
  }
  QuitFlag = true;
}

void TfrmMain::WMQueryEndSession(forms::TMessage& Message) {
  Message.Result = 1;
}

void TfrmMain::WMEndSession(forms::TMessage& Message) {
  if (Message.WParam != 0) Exit();
  Message.Result = 0;
}

}  // namespace app
