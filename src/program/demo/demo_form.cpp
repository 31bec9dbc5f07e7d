/*
 * Builds the demo form from the "DEMO" design and reacts to what the user does on it. Publish ties
 * the design's component and event names to the fields and handlers, so the handlers see bound
 * controls. The handlers report to the status label through Say. ShowLevels recomputes both kinds
 * of meter from the volume trackbar, the faders and tick_; most handlers call it, and so does the
 * timer. Two window messages are handled: a tray-icon double-click shows the form again, and a
 * session end terminates the application.
 */
#include "program/demo/demo_form.h"

#include <algorithm>
#include <string>

#include "platform/win/msgbox.h"

namespace demo {

TDemoForm::TDemoForm(forms::TComponent* owner) : forms::TForm(owner) {
  controls::RegisterAudioctl32();
  LoadDesign("DEMO");
}

void TDemoForm::Publish(forms::Publisher& p) {
  p.Field("pnTop", pnTop);
  p.Field("imgLogo", imgLogo);
  p.Field("lbTitle", lbTitle);
  p.Field("lbSubtitle", lbSubtitle);
  p.Field("shLed", shLed);
  p.Field("pgMain", pgMain);
  p.Field("tabMixer", tabMixer);
  p.Field("grpInput", grpInput);
  p.Field("rbAnalog", rbAnalog);
  p.Field("rbDigital", rbDigital);
  p.Field("rbOptical", rbOptical);
  p.Field("chkLoudness", chkLoudness);
  p.Field("chkMonitor", chkMonitor);
  p.Field("chkLocked", chkLocked);
  p.Field("tckVolume", tckVolume);
  p.Field("mtLeft", mtLeft);
  p.Field("mtRight", mtRight);
  p.Field("sbMute", sbMute);
  p.Field("sbSolo", sbSolo);
  p.Field("sbReset", sbReset);
  p.Field("tabFaders", tabFaders);
  p.Field("pnMeters", pnMeters);
  p.Field("lmLeft", lmLeft);
  p.Field("lmRight", lmRight);
  p.Field("pnStrip", pnStrip);
  p.Field("fdLeft", fdLeft);
  p.Field("fdRight", fdRight);
  p.Field("sbMuteLeft", sbMuteLeft);
  p.Field("sbMuteRight", sbMuteRight);
  p.Field("chkLink", chkLink);
  p.Field("lbFaders", lbFaders);
  p.Field("tabSettings", tabSettings);
  p.Field("lbDevice", lbDevice);
  p.Field("lstDevice", lstDevice);
  p.Field("lbName", lbName);
  p.Field("edName", edName);
  p.Field("lbLatency", lbLatency);
  p.Field("tckLatency", tckLatency);
  p.Field("bvLine", bvLine);
  p.Field("sbStrips", sbStrips);
  p.Field("pnStrip1", pnStrip1);
  p.Field("pnStrip2", pnStrip2);
  p.Field("pnStrip3", pnStrip3);
  p.Field("pnStrip4", pnStrip4);
  p.Field("grpStatus", grpStatus);
  p.Field("lbStatus", lbStatus);
  p.Field("bvStatus", bvStatus);
  p.Field("shRect", shRect);
  p.Field("shRound", shRound);
  p.Field("shEllipse", shEllipse);
  p.Field("shDash", shDash);
  p.Field("lbDisabled", lbDisabled);
  p.Field("btnAbout", btnAbout);
  p.Field("btnClose", btnClose);
  p.Field("tmrMeter", tmrMeter);
  p.Handler("FormCreate", &TDemoForm::FormCreate);
  p.Handler("ControlClick", &TDemoForm::ControlClick);
  p.Handler("chkMonitorClick", &TDemoForm::chkMonitorClick);
  p.Handler("tckVolumeChange", &TDemoForm::tckVolumeChange);
  p.Handler("FaderChange", &TDemoForm::FaderChange);
  p.Handler("lstDeviceChange", &TDemoForm::lstDeviceChange);
  p.Handler("btnAboutClick", &TDemoForm::btnAboutClick);
  p.Handler("btnCloseClick", &TDemoForm::btnCloseClick);
  p.Handler("tmrMeterTimer", &TDemoForm::tmrMeterTimer);
  p.Message(UM_TRAYNOTIFY, &TDemoForm::UMTrayNotify);
  p.Message(win::WM_ENDSESSION, &TDemoForm::WMEndSession);
}

void TDemoForm::FormCreate(forms::TObject*) {
  ShowLevels();
}

void TDemoForm::Say(const std::string& text) {
  lbStatus->SetCaption(text);
}

void TDemoForm::ControlClick(forms::TObject* sender) {
  // Senders that are not controls are ignored. The report is the caption without its accelerator,
  // plus " on"/" off" for a check box or " down"/" up" for a speed button.
  auto* control = dynamic_cast<forms::TControl*>(sender);
  if (!control) return;
  std::string what = forms::StripAccelerator(control->Caption());
  if (auto* box = dynamic_cast<forms::TCheckBox*>(control)) {
    what += box->Checked() ? " on" : " off";
  } else if (auto* button = dynamic_cast<forms::TSpeedButton*>(control)) {
    what += button->Down() ? " down" : " up";
  }
  Say(what);
}

void TDemoForm::chkMonitorClick(forms::TObject*) {
  // The meters move only while monitoring: an idle window has no timer running.
  tmrMeter->SetEnabled(chkMonitor->Checked());
  lmLeft->SetTimerEnable(chkMonitor->Checked());
  lmRight->SetTimerEnable(chkMonitor->Checked());
  shLed->SetBrush(
      {chkMonitor->Checked() ? forms::clLime : forms::clGreen, forms::TBrushStyle::bsSolid});
  Say(chkMonitor->Checked() ? "Monitoring" : "Monitor off");
  ShowLevels();
}

void TDemoForm::tckVolumeChange(forms::TObject*) {
  // The trackbar is inverted: with Max 100 and Position 30 the report reads "Volume 70".
  Say("Volume " + std::to_string(tckVolume->Max() - tckVolume->Position()));
  ShowLevels();
}

void TDemoForm::FaderChange(forms::TObject* sender) {
  // The faders run while the form is read, before the status label exists.
  auto* fader = dynamic_cast<controls::TSlider*>(sender);
  if (!lbStatus || !fader) return;
  Say(fader->Name() + " " + std::to_string(fader->Position()));
  ShowLevels();
}

void TDemoForm::lstDeviceChange(forms::TObject*) {
  Say(lstDevice->Text());
}

void TDemoForm::btnAboutClick(forms::TObject*) {
  // A modal box owned by this form's window.
  win::MessageBox(Handle(), "Orvano Manager\nVersion 4.05", "Info",
                  win::MB_OK | win::MB_ICONINFORMATION);
}

void TDemoForm::btnCloseClick(forms::TObject*) {
  Close();
}

void TDemoForm::ShowLevels() {
  const int volume = tckVolume->Max() - tckVolume->Position();
  // Scales the volume to LEDs. With Min 0, Max 100 and Position 25, volume is 75 and full is 12 ×
  // 75 / 100 = 9. std::max(1, …) avoids dividing by zero when Min equals Max.
  const int full = TDemoMeter::kLeds * volume / std::max(1, tckVolume->Max() - tckVolume->Min());
  // A slow swing while monitoring, so the meters are seen to repaint.
  const int swing = chkMonitor->Checked() ? (tick_ % 8 < 4 ? tick_ % 4 : 4 - tick_ % 4) : 0;
  mtLeft->SetLevel(full - swing);
  mtRight->SetLevel(full - 2 + swing);
  // The level meters show the faders' share of full scale; they fall back only by their own
  // timer's ticks, which run while monitoring.
  if (lmLeft && fdLeft && fdRight) {
    auto level = [&](const controls::TSlider* fader, int wobble) {
      const int span = std::max(1, fader->Max() - fader->Min());
      // Fader share of 32767, never below 0. With Min 0, Max 100, Position 50 and wobble 16: 32767
      // × 34 / 100 = 11140.
      return std::max(0, 32767 * (fader->Position() - fader->Min() - wobble) / span);
    };
    lmLeft->SetLevel(level(fdLeft, swing * 8));
    lmRight->SetLevel(level(fdRight, (4 - swing) * 8));
  }
}

void TDemoForm::tmrMeterTimer(forms::TObject*) {
  // tick_ advances only while the timer runs, and chkMonitorClick enables the timer only while
  // monitoring.
  ++tick_;
  ShowLevels();
}

void TDemoForm::UMTrayNotify(forms::TMessage& message) {
  // LParam carries the mouse message from the icon. Only a double-click restores and shows the
  // form; other clicks do nothing here.
  if (message.LParam == static_cast<win::LPARAM>(win::WM_LBUTTONDBLCLK)) {
    SetWindowState(forms::TWindowState::wsNormal);
    Show();
  }
}

void TDemoForm::WMEndSession(forms::TMessage& message) {
  // A nonzero WParam means the session really is ending; zero means the end was cancelled, and the
  // program keeps running.
  if (message.WParam) forms::Application->Terminate();
}

}  // namespace demo
