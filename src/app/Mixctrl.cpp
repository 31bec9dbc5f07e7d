#include "app/Mixctrl.h"

#include <algorithm>

#include "app/startup.h"
#include "appbase/Activation.h"
#include "appbase/AppMessages.h"
#include "appbase/FormUtils.h"
#include "appbase/about.h"
#include "driver/CardDiscovery.h"
#include "driver/DriverCall.h"
#include "mixer/Ainp.h"
#include "mixer/Aout.h"
#include "platform/forms/resources.h"
#include "platform/win/msgbox.h"
#include "platform/win/sysmenu.h"
#include "platform/win/winpos.h"
#include "settings/frmCfg.h"

namespace app {

TMixControlWnd* MixControlWnd = nullptr;
std::int32_t ControlWndHeight = 0;

namespace {
constexpr char kKey[] = "Orvano";
constexpr int kWidth = 151;
}  // namespace

TMixControlWnd::TMixControlWnd(forms::TComponent* owner) : forms::TForm(owner) {
  controls::RegisterClass_b();
  LoadDesign("TMIXCONTROLWND");
}

TMixControlWnd::~TMixControlWnd() {
  if (MixControlWnd == this) MixControlWnd = nullptr;
}

void TMixControlWnd::Publish(forms::Publisher& p) {
  p.Field("chkAnalogInputs", chkAnalogInputs);
  p.Field("chkAnalogOutputs", chkAnalogOutputs);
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
  p.Message(UM_WINDOWCLOSED, &TMixControlWnd::UMWindowClosed);
  p.Message(UM_TRAYNOTIFY, &TMixControlWnd::UMTrayNotify);
  p.Message(win::WM_GETMINMAXINFO, &TMixControlWnd::WMGetMinMaxInfo);
  p.Message(win::WM_SYSCOMMAND, &TMixControlWnd::WMSysCommand);
}

void TMixControlWnd::FormCreate(forms::TObject*) {
  driver::DiscoverCards();
  // The tray icon is loaded only after this window is made; the window shows the same picture
  // from the program's resources, so it looks like the icon that opens it.
  if (auto picture = forms::Resources::Find("MIXERICON")) Icon = std::move(*picture);
  if (driver::CardsFound) {
    forms::Application->OnActivate = [this](forms::TObject* sender) { FormActiveChanged(sender); };
    forms::Application->OnDeactivate = [this](forms::TObject* sender) {
      FormActiveChanged(sender);
    };
    // The windows this one opens route their own activation here.
    SetControlWndActiveChanged([this](forms::TObject* sender) { FormActiveChanged(sender); });
  } else {
    win::MessageBox(Handle(), "Orvano driver could not be opened.", "Error",
                    win::MB_OK | win::MB_ICONERROR);
    QuitFlag = true;
  }
  ControlWndHeight = Height() - ClientHeight() + 96;
  SizeLocked = -1;
}

void TMixControlWnd::BeforeDestruction() {
  // Nothing may call into this window once it is gone (a card's removal frees it while the
  // program still handles messages).
  if (forms::Application) {
    forms::Application->OnActivate = nullptr;
    forms::Application->OnDeactivate = nullptr;
  }
  SetControlWndActiveChanged(nullptr);
  forms::TForm::BeforeDestruction();
}

void TMixControlWnd::FormShow(forms::TObject*) {
  if (!driver::CardsFound) return;
  LoadFormSettings(this, kKey, "", -1, true);
  if (!aboutItemAdded_) {
    const win::HMENU menu = win::GetSystemMenu(Handle(), win::FALSE);
    win::AppendMenu(menu, win::MF_SEPARATOR, 0);
    win::AppendMenu(menu, win::MF_STRING, kAboutCommand, " About...");
    aboutItemAdded_ = true;
  }
}

void TMixControlWnd::FormClose(forms::TObject*, forms::TCloseAction&) {
  // A hidden window was saved when it was last closed, and its boxes are unticked since then:
  // closing it again at the end of the program must not store those unticked boxes over the
  // user's choice.
  if (!driver::CardsFound || !Visible()) return;
  // A state that cannot be saved (this window's or a mixer window's) never keeps anything open:
  // every window closes, every box unticks, and the first failure is reported once at the end.
  SaveFailureScope failures;
  bool saveFailed = false;
  SaveAsItCloses(saveFailed, [this] { SaveFormSettings(this, kKey, "", -1, true); });
  // In ownership order; each untick runs its box's handler, which closes what it opened.
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* box = dynamic_cast<forms::TCheckBox*>(Components(i))) box->SetChecked(false);
  }
  failures.Report();
}

void TMixControlWnd::FormActiveChanged(forms::TObject*) {
  if (MixControlWnd) chkStayOnTopClick(chkStayOnTop);
}

namespace {

// Creates the mixer window a ticked box stands for, shows it when it is ready and otherwise
// unticks the box (which frees it unshown); an unticked box closes and frees it.
template <class T>
void ToggleMixerWindow(TMixControlWnd* owner, forms::TCheckBox* box, T*& window) {
  if (box->Checked() && !window) {
    try {
      window = new T(owner);
      window->AfterConstruction();
    } catch (const win::EAbort&) {
      window = nullptr;
      box->SetChecked(false);
      return;
    } catch (...) {
      window = nullptr;
      box->SetChecked(false);
      throw;
    }
    if (window->Ready()) {
      window->Show();
    } else {
      box->SetChecked(false);
    }
  } else if (!box->Checked()) {
    CloseAndFreeForm(window);
  }
}

}  // namespace

void TMixControlWnd::chkAnalogInputsClick(forms::TObject*) {
  ToggleMixerWindow(this, chkAnalogInputs, mixer::frmAnalogInp);
  forms::Application->ProcessMessages();
}

void TMixControlWnd::chkAnalogOutputsClick(forms::TObject*) {
  ToggleMixerWindow(this, chkAnalogOutputs, mixer::frmAnalogOut);
  forms::Application->ProcessMessages();
}

void TMixControlWnd::chkSettingsClick(forms::TObject*) {
  auto*& dialog = settings::dlgCfg;
  if (chkSettings->Checked() && !dialog) {
    // The dialog works on the configuration fetched here; without it the box unticks,
    // silently.
    if (!settings::GetConfig(driver::DriverCallEnabled, ConfigBuffer)) {
      chkSettings->SetChecked(false);
      return;
    }
    const auto cards = static_cast<std::uint8_t>(std::clamp(driver::CardCount, 0, 255));
    try {
      dialog = new settings::TdlgCfg(this, &ConfigBuffer, 0, cards);
      dialog->AfterConstruction();
    } catch (...) {
      dialog = nullptr;
      chkSettings->SetChecked(false);
      throw;
    }
    dialog->Show();
  } else if (!chkSettings->Checked() && dialog) {
    settings::CloseAndFreeDialog(dialog);
  }
}

void TMixControlWnd::chkStayOnTopClick(forms::TObject*) {
  const bool on = chkStayOnTop->Checked();
  SetStayOnTop(this, on);
  for (int i = 0; i < ComponentCount(); ++i) {
    if (auto* owned = dynamic_cast<forms::TForm*>(Components(i))) SetStayOnTop(owned, on);
  }
}

void TMixControlWnd::UMWindowClosed(forms::TMessage& Message) {
  if (Message.LParam == 0) return;
  // Compared by identity only: a notice of a window already freed finds its reference empty.
  const auto closed = Message.LParam;
  auto is = [closed](const forms::TForm* form) {
    return form && closed == static_cast<win::LPARAM>(reinterpret_cast<std::intptr_t>(form));
  };
  if (is(mixer::frmAnalogInp)) {
    chkAnalogInputs->SetChecked(false);
  } else if (is(mixer::frmAnalogOut)) {
    chkAnalogOutputs->SetChecked(false);
  } else if (is(settings::dlgCfg)) {
    // Only the dialog opened here: the further cards' dialogs post their notices too.
    chkSettings->SetChecked(false);
  }
}

void TMixControlWnd::UMTrayNotify(forms::TMessage& Message) {
  if (Message.LParam == win::WM_LBUTTONDBLCLK) {
    SetWindowState(forms::TWindowState::wsNormal);
    Show();
  }
}

void TMixControlWnd::WMGetMinMaxInfo(forms::TMessage& Message) {
  if (SizeLocked) LimitWindowSize(Message, {kWidth, ControlWndHeight}, {kWidth, ControlWndHeight});
  Message.Result = 0;
}

void TMixControlWnd::WMSysCommand(forms::TMessage& Message) {
  DefaultHandler(Message);
  if ((Message.WParam & 0xFFF0) == kAboutCommand && AboutBox) AboutBox->ShowModal();
}

}  // namespace app
