// The control window: opens and closes the mixer windows and the settings dialog, keeps the
// program's windows on top, receives the tray icon's mouse events.
#pragma once

#include <cstdint>

#include "controls/Class_b.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/win/types.h"
#include "settings/DriverConfig.h"

namespace app {

class TMixControlWnd : public forms::TForm {
 public:
  explicit TMixControlWnd(forms::TComponent* owner);
  // Clears MixControlWnd when it names this window.
  ~TMixControlWnd() override;

  controls::TExtCheckBox* chkAnalogInputs = nullptr;
  controls::TExtCheckBox* chkAnalogOutputs = nullptr;
  controls::TExtCheckBox* chkStayOnTop = nullptr;
  controls::TExtCheckBox* chkSettings = nullptr;

  void FormCreate(forms::TObject* Sender);
  void FormShow(forms::TObject* Sender);
  void FormClose(forms::TObject* Sender, forms::TCloseAction& Action);
  void FormActiveChanged(forms::TObject* Sender);
  void chkAnalogInputsClick(forms::TObject* Sender);
  void chkAnalogOutputsClick(forms::TObject* Sender);
  void chkSettingsClick(forms::TObject* Sender);
  void chkStayOnTopClick(forms::TObject* Sender);

  void UMWindowClosed(forms::TMessage& Message);
  void UMTrayNotify(forms::TMessage& Message);
  void WMGetMinMaxInfo(forms::TMessage& Message);
  void WMSysCommand(forms::TMessage& Message);

  void Publish(forms::Publisher& p) override;
  void BeforeDestruction() override;

  // The driver configuration the settings dialog works on, filled by getconfig each time the
  // dialog is opened.
  settings::DriverConfigRecord ConfigBuffer;
  // -1 once FormCreate has run to its end: from then on the window keeps its size.
  std::int32_t SizeLocked = 0;

 private:
  bool aboutItemAdded_ = false;
};

extern TMixControlWnd* MixControlWnd;
// The window's fixed outer height: its frame and caption plus 96.
extern std::int32_t ControlWndHeight;

}  // namespace app
