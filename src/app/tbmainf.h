// The hidden main window: never shown; hears the system's broadcasts (a card's removal, the
// end of the session) and ends the program on them.
#pragma once

#include "platform/forms/forms.h"

namespace app {

class TfrmMain : public forms::TForm {
 public:
  explicit TfrmMain(forms::TComponent* owner);
  // Clears frmMain when it names this window.
  ~TfrmMain() override;

  void FormCreate(forms::TObject* Sender);
  void FormClose(forms::TObject* Sender, forms::TCloseAction& Action);
  void ExitClick(forms::TObject* Sender);

  // Closes the control window (which saves its state) and sets the quit flag, also when
  // closing raises.
  void Exit();

  void WMDeviceChange(forms::TMessage& Message);
  void WMQueryEndSession(forms::TMessage& Message);
  void WMEndSession(forms::TMessage& Message);

  void Publish(forms::Publisher& p) override;
};

extern TfrmMain* frmMain;

}  // namespace app
