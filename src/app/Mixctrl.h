// The control window: opens and closes the mixer windows and the settings dialog, keeps the
// program's windows on top, receives the tray icon's mouse events.
#pragma once

#include "controls/Class_b.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"

namespace app {

class TMixControlWnd : public forms::TForm {
 public:
  explicit TMixControlWnd(forms::TComponent* owner);

  forms::TPanel* pnChecks = nullptr;
  controls::TExtCheckBox* chkAnalogInputs = nullptr;
  controls::TExtCheckBox* chkAnalogOutputs = nullptr;
  forms::TPanel* pnOnTop = nullptr;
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

  void UMTrayNotify(forms::TMessage& Message);

  void Publish(forms::Publisher& p) override;
};

extern TMixControlWnd* MixControlWnd;

}  // namespace app
