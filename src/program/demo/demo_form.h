// The demo window of the real-window platform: every kind of control the program's windows are
// made of, with handlers that show what the user did. It stands in for the program's windows
// until they exist.
#pragma once

#include "controls/audioctl32.h"
#include "platform/forms/buttons.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "program/demo/demo_meter.h"

namespace demo {

// The tray icon's callback message.
constexpr win::UINT UM_TRAYNOTIFY = win::WM_USER + 102;

// The demo window. Each field is null until the design is loaded and Publish binds it under the
// same name. Private handlers are reached only through Publish.
class TDemoForm : public forms::TForm {
 public:
  explicit TDemoForm(forms::TComponent* owner);

  forms::TPanel* pnTop = nullptr;
  forms::TImage* imgLogo = nullptr;
  forms::TLabel* lbTitle = nullptr;
  forms::TLabel* lbSubtitle = nullptr;
  forms::TShape* shLed = nullptr;
  forms::TPageControl* pgMain = nullptr;
  forms::TTabSheet* tabMixer = nullptr;
  forms::TGroupBox* grpInput = nullptr;
  forms::TRadioButton* rbAnalog = nullptr;
  forms::TRadioButton* rbDigital = nullptr;
  forms::TRadioButton* rbOptical = nullptr;
  forms::TCheckBox* chkLoudness = nullptr;
  forms::TCheckBox* chkMonitor = nullptr;
  forms::TCheckBox* chkLocked = nullptr;
  forms::TTrackBar* tckVolume = nullptr;
  // LED meters with levels from 0 to TDemoMeter::kLeds, driven from the volume trackbar.
  TDemoMeter* mtLeft = nullptr;
  TDemoMeter* mtRight = nullptr;
  forms::TSpeedButton* sbMute = nullptr;
  forms::TSpeedButton* sbSolo = nullptr;
  forms::TSpeedButton* sbReset = nullptr;
  forms::TTabSheet* tabFaders = nullptr;
  forms::TPanel* pnMeters = nullptr;
  // Level meters whose level is the faders' share of 32767.
  controls::TLevelMeter* lmLeft = nullptr;
  controls::TLevelMeter* lmRight = nullptr;
  forms::TPanel* pnStrip = nullptr;
  // Faders whose changes report through FaderChange; they may fire while the design loads.
  controls::TSlider* fdLeft = nullptr;
  controls::TSlider* fdRight = nullptr;
  forms::TSpeedButton* sbMuteLeft = nullptr;
  forms::TSpeedButton* sbMuteRight = nullptr;
  forms::TCheckBox* chkLink = nullptr;
  forms::TLabel* lbFaders = nullptr;
  forms::TTabSheet* tabSettings = nullptr;
  forms::TLabel* lbDevice = nullptr;
  forms::TComboBox* lstDevice = nullptr;
  forms::TLabel* lbName = nullptr;
  forms::TEdit* edName = nullptr;
  forms::TLabel* lbLatency = nullptr;
  forms::TTrackBar* tckLatency = nullptr;
  forms::TBevel* bvLine = nullptr;
  forms::TScrollBox* sbStrips = nullptr;
  forms::TPanel* pnStrip1 = nullptr;
  forms::TPanel* pnStrip2 = nullptr;
  forms::TPanel* pnStrip3 = nullptr;
  forms::TPanel* pnStrip4 = nullptr;
  forms::TGroupBox* grpStatus = nullptr;
  forms::TLabel* lbStatus = nullptr;
  forms::TBevel* bvStatus = nullptr;
  forms::TShape* shRect = nullptr;
  forms::TShape* shRound = nullptr;
  forms::TShape* shEllipse = nullptr;
  forms::TShape* shDash = nullptr;
  forms::TLabel* lbDisabled = nullptr;
  forms::TButton* btnAbout = nullptr;
  forms::TButton* btnClose = nullptr;
  // Drives tick_. It is enabled only while chkMonitor is checked.
  forms::TTimer* tmrMeter = nullptr;

  // Each name given here has to match a component or event name in the "DEMO" design.
  void Publish(forms::Publisher& p) override;

 private:
  // Event handlers, named as the design refers to them.
  void FormCreate(forms::TObject* sender);
  void ControlClick(forms::TObject* sender);
  void chkMonitorClick(forms::TObject* sender);
  void tckVolumeChange(forms::TObject* sender);
  void FaderChange(forms::TObject* sender);
  void lstDeviceChange(forms::TObject* sender);
  void btnAboutClick(forms::TObject* sender);
  void btnCloseClick(forms::TObject* sender);
  void tmrMeterTimer(forms::TObject* sender);
  void UMTrayNotify(forms::TMessage& message);
  void WMEndSession(forms::TMessage& message);

  void Say(const std::string& text);
  // Recomputes every meter level; ShowLevels is idempotent apart from reading tick_.
  void ShowLevels();
  // The timer's tick count, which sets the meters' swing.
  int tick_ = 0;
};

}  // namespace demo
