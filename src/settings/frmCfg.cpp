#include "settings/frmCfg.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "appbase/AppMessages.h"
#include "appbase/FormUtils.h"
#include "appbase/about.h"
#include "driver/DriverCall.h"
#include "platform/forms/temporary_change.h"
#include "platform/win/messages.h"
#include "platform/win/msgbox.h"
#include "platform/win/sysutils.h"

namespace settings {

TdlgCfg* dlgCfg = nullptr;

namespace {

constexpr char kKey[] = "Orvano";
constexpr char kRestartNotice[] =
    "Please restart windows to get the DirectSound device changes in effect.";
constexpr char kNotModifiable[] =
    "The settings of the Orvano driver can not be modified at this time.\r\n"
    "Please close all applications which use the Orvano.";

// The playback format lists: item index to record value, and back (-1: no item shows it).
constexpr std::array<std::int32_t, 3> kRestrictedRates = {22050, 44100, 48000};
constexpr std::array<std::int32_t, 2> kRestrictedResolutions = {1, 2};  // 8 bit, 16 bit

template <std::size_t N>
int ItemOfValue(const std::array<std::int32_t, N>& values, std::int32_t value) {
  const auto found = std::ranges::find(values, value);
  return found == values.end() ? -1 : static_cast<int>(found - values.begin());
}

// The scale under the latency bar, named after the value each label shows.
constexpr const char* kLatencyScaleLabels[] = {"lb1ms",  "lb10ms", "lb20ms", "lb30ms",
                                               "lb40ms", "lb50ms", "lb60ms", "lb70ms",
                                               "lb80ms", "lb90ms", "lb100ms"};

constexpr int kDeviceItems = 5;  // "No Device Available" and the card's four playback pairs

// The list's selected item when it is one of the first `limit` items, else the first item.
int SelectedItem(const forms::TComboBox* list, int limit) {
  const int item = list->ItemIndex();
  return item >= 0 && item < std::min(list->Items.Count(), limit) ? item : 0;
}

}  // namespace

TdlgCfg::TdlgCfg(forms::TComponent* owner, DriverConfigRecord* config, std::uint8_t cardIndex,
                 std::uint8_t cardCount)
    : forms::TForm(owner) {
  controls::RegisterClass_b();
  LoadDesign("TDLGCFG");
  FCardCount = cardCount;
  FCardIndex = cardIndex;
  FConfig = config;
  // Card() raises for an index past the record's four slices: no dialog edits a fifth.
  std::ranges::copy(FConfig->Card(FCardIndex).Bytes(), FCardCfg.begin());
  FOkClicked = false;
  SetCaption("Orvano Settings Card #" + win::IntToStr(FCardIndex + 1));
  tabCmdView->SetCaption("View by Command");
  tabChnView->SetCaption("View by Channel");
  tabMatrixView->SetCaption("View by Matrix");
  for (int i = 0; i < lstChannel->Items.Count(); ++i)
    lstChannel->Items.Set(i, "Channel " + win::IntToStr(i + 1));
  if (IsLastCard()) btnNext->SetEnabled(false);
  LoadAudioPage();
  lstDevice->SetItemIndex(0);
  lstCommand->SetItemIndex(0);
  lstChannel->SetItemIndex(0);
  btnApply->SetEnabled(false);
}

TdlgCfg::~TdlgCfg() {
  if (dlgCfg == this) dlgCfg = nullptr;
}

void TdlgCfg::Publish(forms::Publisher& p) {
  p.Field("pgMain", pgMain);
  p.Field("pgFilterView", pgFilterView);
  p.Field("tabCmdView", tabCmdView);
  p.Field("tabChnView", tabChnView);
  p.Field("tabMatrixView", tabMatrixView);
  p.Field("lstDevice", lstDevice);
  p.Field("lstCommand", lstCommand);
  p.Field("lstChannel", lstChannel);
  p.Field("btnNext", btnNext);
  p.Field("btnAbout", btnAbout);
  p.Field("btnCancel", btnCancel);
  p.Field("btnApply", btnApply);
  p.Field("btnOk", btnOk);
  p.Field("btnMaster", btnMaster);
  p.Field("btnSlave", btnSlave);
  p.Field("btnAutonom", btnAutonom);
  p.Field("chkSyncPlay", chkSyncPlay);
  p.Field("chkSyncRec", chkSyncRec);
  p.Field("chkSyncGroup", chkSyncGroup);
  p.Field("btnAutoLatency", btnAutoLatency);
  p.Field("btnManLatency", btnManLatency);
  p.Field("lbMs", lbMs);
  p.Field("lbMsLabel", lbMsLabel);
  p.Field("barLatency", barLatency);
  p.Field("chkWriteIsPlayCursor", chkWriteIsPlayCursor);
  p.Field("chkRestricted", chkRestricted);
  p.Field("boxRestrictedRes", boxRestrictedRes);
  p.Field("boxRestrictedRate", boxRestrictedRate);
  p.Field("lbstereo", lbstereo);
  p.Field("chkRestrictedDev", chkRestrictedDev);
  p.Field("boxDevices", boxDevices);
  p.Field("tckKerning", tckKerning);
  p.Field("tckPreload", tckPreload);
  p.Field("chkNoMsgRate", chkNoMsgRate);
  p.Field("chkOptStream", chkOptStream);
  p.Field("chkFiltersON", chkFiltersON);
  p.Field("grpCommands", grpCommands);
  p.Field("grpSysData", grpSysData);
  p.Field("pnCmdView", pnCmdView);
  p.Field("pnChnView", pnChnView);
  p.Field("pnMatrixView", pnMatrixView);
  p.Field("pnChnLabels", pnChnLabels);
  p.Field("pnSysData", pnSysData);
  p.Handler("FormShow", &TdlgCfg::FormShow);
  p.Handler("FormClose", &TdlgCfg::FormClose);
  p.Handler("btnOkClick", &TdlgCfg::btnOkClick);
  p.Handler("btnCancelClick", &TdlgCfg::btnCancelClick);
  p.Handler("btnApplyClick", &TdlgCfg::btnApplyClick);
  p.Handler("btnNextClick", &TdlgCfg::btnNextClick);
  p.Handler("btnAboutClick", &TdlgCfg::btnAboutClick);
  p.Handler("btnMasterClick", &TdlgCfg::btnMasterClick);
  p.Handler("btnSlaveClick", &TdlgCfg::btnSlaveClick);
  p.Handler("btnAutonomClick", &TdlgCfg::btnAutonomClick);
  p.Handler("chkSyncPlayClick", &TdlgCfg::chkSyncPlayClick);
  p.Handler("chkSyncRecClick", &TdlgCfg::chkSyncRecClick);
  p.Handler("chkSyncGroupClick", &TdlgCfg::chkSyncGroupClick);
  p.Handler("chkNoMsgRateClick", &TdlgCfg::chkNoMsgRateClick);
  p.Handler("btnAutoLatencyClick", &TdlgCfg::btnAutoLatencyClick);
  p.Handler("btnManLatencyClick", &TdlgCfg::btnManLatencyClick);
  p.Handler("barLatencyChange", &TdlgCfg::barLatencyChange);
  p.Handler("chkWriteIsPlayCursorClick", &TdlgCfg::chkWriteIsPlayCursorClick);
  p.Handler("chkRestrictedClick", &TdlgCfg::chkRestrictedClick);
  p.Handler("boxRestrictedRateChange", &TdlgCfg::boxRestrictedRateChange);
  p.Handler("boxRestrictedResChange", &TdlgCfg::boxRestrictedResChange);
  p.Handler("chkRestrictedDevClick", &TdlgCfg::chkRestrictedDevClick);
  p.Handler("boxDevicesChange", &TdlgCfg::boxDevicesChange);
  p.Handler("tckKerningChange", &TdlgCfg::tckKerningChange);
  p.Handler("tckPreloadChange", &TdlgCfg::tckPreloadChange);
  p.Handler("lstDeviceChange", &TdlgCfg::lstDeviceChange);
  p.Handler("chkOptStreamClick", &TdlgCfg::chkOptStreamClick);
  p.Handler("chkFiltersONClick", &TdlgCfg::chkFiltersONClick);
  p.Handler("chkSysDataClick", &TdlgCfg::chkSysDataClick);
  p.Handler("lstCommandChange", &TdlgCfg::lstCommandChange);
  p.Handler("chkChnClick", &TdlgCfg::chkChnClick);
  p.Handler("btnSetAllClick", &TdlgCfg::btnSetAllClick);
  p.Handler("btnClearAllClick", &TdlgCfg::btnClearAllClick);
  p.Handler("lstChannelChange", &TdlgCfg::lstChannelChange);
  p.Handler("chkCmdClick", &TdlgCfg::chkCmdClick);
  p.Handler("chkMatrixClick", &TdlgCfg::chkMatrixClick);
  p.Handler("chkMatrixKeyDown", &TdlgCfg::chkMatrixKeyDown);
  p.Handler("pgFilterViewChange", &TdlgCfg::pgFilterViewChange);
}

bool TdlgCfg::Modified() const {
  return btnApply->Enabled();
}

bool TdlgCfg::IsLastCard() const {
  const int last = std::min<int>(FCardCount, kMaxCards) - 1;
  return FCardIndex >= last;
}

void TdlgCfg::EnableApply() {
  btnApply->SetEnabled(true);
}

// ================================================================ the frame

void TdlgCfg::FormShow(forms::TObject*) {
  app::LoadFormSettings(this, kKey, "", -1, false);
  // The MIDI page always needs a port, a command and a channel: a stored selection that names
  // none (a damaged value) falls back to the first item, as construction chose.
  for (forms::TComboBox* list : {lstDevice, lstCommand, lstChannel}) {
    if (list->ItemIndex() < 0) list->SetItemIndex(0);
  }
  SelectRestrictedDevice();
  lstDeviceChange(lstDevice);
}

void TdlgCfg::FormClose(forms::TObject*, forms::TCloseAction& Action) {
  // A place that cannot be saved never keeps the dialog open; it is reported once the close is
  // over.
  app::SaveFailureScope failures;
  app::SaveAsItCloses(saveFailed_, [this] { app::SaveFormSettings(this, kKey, "", -1, true); });
  bool applied = true;
  if (FOkClicked) {
    FOkClicked = false;
    applied = ApplyChanges();
  }
  if (!applied) {
    // The user's edits stay, with Apply enabled, until the driver takes them or the user
    // cancels.
    Action = forms::TCloseAction::caNone;
    failures.Report();
    return;
  }
  PostClosedNotice();
  failures.Report();
}

void TdlgCfg::PostClosedNotice() {
  // The control window owns the first dialog of a chain; each further one is owned by the
  // dialog before it.
  forms::TComponent* owner = Owner();
  while (auto* parent = dynamic_cast<TdlgCfg*>(owner))
    owner = parent->Owner();
  if (auto* controlWindow = dynamic_cast<forms::TWinControl*>(owner)) {
    const auto* self = static_cast<const forms::TForm*>(this);
    win::PostMessage(controlWindow->Handle(), app::UM_WINDOWCLOSED, 0,
                     static_cast<win::LPARAM>(reinterpret_cast<std::intptr_t>(self)));
  }
}

bool TdlgCfg::ApplyChanges() {
  if (!btnApply->Enabled()) return true;
  const CardConfig cfg = Cfg();
  cfg.SetSyncPlay(chkSyncPlay->Checked());
  cfg.SetSyncRec(chkSyncRec->Checked());
  cfg.SetSyncGroup(chkSyncGroup->Checked());
  const ConstCardConfig shared(SharedSlice().Bytes());
  if (cfg.RestrictedDev() != shared.RestrictedDev() ||
      cfg.RestrictedDevIndex() != shared.RestrictedDevIndex()) {
    win::MessageBox(Handle(), kRestartNotice, "Orvano Info", win::MB_OK | win::MB_ICONINFORMATION);
  }
  cfg.SetKerning(tckKerning->Position());
  cfg.SetPreload(tckPreload->Position());
  bool applied = false;
  if (Reconfigurable(driver::DriverCallEnabled)) {
    std::ranges::copy(FCardCfg, SharedSlice().Bytes().begin());
    applied = SetConfig(driver::DriverCallEnabled, *FConfig);
  }
  if (!applied) {
    win::MessageBox(Handle(), kNotModifiable, "Error", win::MB_OK | win::MB_ICONERROR);
    return false;
  }
  return true;
}

void TdlgCfg::btnApplyClick(forms::TObject*) {
  if (ApplyChanges()) btnApply->SetEnabled(false);
}

void TdlgCfg::btnOkClick(forms::TObject*) {
  FOkClicked = true;
  Close();
}

void TdlgCfg::btnCancelClick(forms::TObject*) {
  Close();
}

void TdlgCfg::btnNextClick(forms::TObject*) {
  if (IsLastCard() || FModal) return;
  auto* next = new TdlgCfg(this, FConfig, static_cast<std::uint8_t>(FCardIndex + 1), FCardCount);
  // Freed when it returns, also when showing it fails.
  struct FreeOnReturn {
    TdlgCfg* dialog;
    ~FreeOnReturn() { forms::TComponent::Free(dialog); }
  } freeOnReturn{next};
  next->AfterConstruction();
  // Stacked on this one rather than centred, so both stay in sight.
  next->SetPosition(forms::TPosition::poDesigned);
  next->SetBounds(Left() + kNextOffset, Top() + kNextOffset, next->Width(), next->Height());
  ShowModally(next);
}

void TdlgCfg::btnAboutClick(forms::TObject*) {
  if (app::AboutBox && !FModal) ShowModally(app::AboutBox);
}

void TdlgCfg::ShowModally(forms::TForm* window) {
  struct Showing {
    forms::TForm*& modal;
    ~Showing() { modal = nullptr; }
  } showing{FModal};
  FModal = window;
  window->ShowModal();
}

void CloseAndFreeDialog(TdlgCfg*& dialog) {
  if (!dialog) return;
  TdlgCfg* closing = dialog;
  if (!closing->ShowingModal()) {
    app::CloseAndFreeForm(dialog);
    return;
  }
  // Each modal window of the chain ends its loop once the message being handled returns.
  for (TdlgCfg* d = closing; d && d->FModal; d = d->NextDialog())
    d->FModal->Close();
  closing->Close();
  // Unnamed, so it can never clash with a form of the application's; nothing finds it by name.
  closing->SetName("");
  forms::Application->InsertComponent(closing);
  closing->Release();
  dialog = nullptr;
}

// ================================================================ the page "Audio": loading

void TdlgCfg::LoadAudioPage() {
  const CardConfig cfg = Cfg();
  chkWriteIsPlayCursor->SetChecked(cfg.WriteIsPlayCursor());
  if (cfg.Latency() != 0) {
    // The bar clamps the value into its range; its handler and the mode's store it back.
    barLatency->SetPosition(cfg.Latency());
    btnManLatency->SetChecked(true);
  } else {
    btnAutoLatency->SetChecked(true);
  }
  lbMs->SetCaption(win::IntToStr(barLatency->Position()));
  if (cfg.RestrictedRate() == 0) {
    chkRestricted->SetChecked(false);
    boxRestrictedRate->SetEnabled(false);
    boxRestrictedRes->SetEnabled(false);
    lbstereo->SetEnabled(false);
    boxRestrictedRate->SetItemIndex(ItemOfValue(kRestrictedRates, 44100));
    boxRestrictedRes->SetItemIndex(ItemOfValue(kRestrictedResolutions, 2));
  } else {
    // Both lists have no selection yet, so the handler leaves both fields as they are.
    chkRestricted->SetChecked(true);
    boxRestrictedRate->SetEnabled(true);
    boxRestrictedRes->SetEnabled(true);
    lbstereo->SetEnabled(true);
    // A value no item stands for leaves its list without a selection and its field untouched.
    boxRestrictedRate->SetItemIndex(ItemOfValue(kRestrictedRates, cfg.RestrictedRate()));
    boxRestrictedRes->SetItemIndex(ItemOfValue(kRestrictedResolutions, cfg.RestrictedRes()));
  }
  SelectRestrictedDevice();
  if (cfg.RestrictedDev()) {
    chkRestrictedDev->SetChecked(true);
    boxDevices->SetEnabled(true);
  } else {
    boxDevices->SetEnabled(false);
  }
  SetDeviceItemTexts();
  {
    forms::TemporaryChange quiet(FLoading, true);
    tckKerning->SetPosition(cfg.Kerning());
    tckPreload->SetPosition(cfg.Preload());
  }
  chkNoMsgRate->SetChecked(!cfg.MsgRate());
  switch (cfg.Mode()) {
    case SyncMode::Master:
      btnMaster->SetChecked(true);
      break;
    case SyncMode::Slave:
      btnSlave->SetChecked(true);
      break;
    case SyncMode::Autonomous:
      btnAutonom->SetChecked(true);
      break;
  }
  // As stored, also where the mode's locking disagrees: the apply stores what is shown.
  chkSyncGroup->SetChecked(cfg.SyncGroup());
  chkSyncPlay->SetChecked(cfg.SyncPlay());
  chkSyncRec->SetChecked(cfg.SyncRec());
}

void TdlgCfg::SelectRestrictedDevice() {
  // A stored index past the card's four pairs (or below "none") shows no selection and
  // travels back unchanged until the user picks a device.
  const std::int64_t item = static_cast<std::int64_t>(Cfg().RestrictedDevIndex()) + 1;
  boxDevices->SetItemIndex(item >= 0 && item < boxDevices->Items.Count() ? static_cast<int>(item)
                                                                         : -1);
}

void TdlgCfg::SetDeviceItemTexts() {
  // The names under which the driver registers the card's playback pairs: the channels count
  // on across the cards.
  for (int item = 0; item < kDeviceItems; ++item) {
    std::string text = "No Device Available";
    if (item > 0) {
      const int first = 8 * FCardIndex + 2 * (item - 1) + 1;
      text = "Orvix-M Playback " + win::IntToStr(first) + "-" + win::IntToStr(first + 1);
    }
    if (item < boxDevices->Items.Count()) {
      boxDevices->Items.Set(item, text);
    } else {
      boxDevices->Items.Add(text);
    }
  }
}

// ================================================================ synchronisation

void TdlgCfg::SetSyncBoxesEnabled(bool on) {
  chkSyncPlay->SetEnabled(on);
  chkSyncRec->SetEnabled(on);
  chkSyncGroup->SetEnabled(on);
}

void TdlgCfg::TickSyncBoxesFromFields() {
  const CardConfig cfg = Cfg();
  chkSyncPlay->SetChecked(cfg.SyncPlay());
  chkSyncRec->SetChecked(cfg.SyncRec());
  chkSyncGroup->SetChecked(cfg.SyncGroup());
}

void TdlgCfg::btnMasterClick(forms::TObject*) {
  EnableApply();
  // The mode goes into the shared record at once, so any dialog's next apply carries it.
  Cfg().SetMaster(true);
  SharedSlice().SetMaster(true);
  Cfg().SetSyncChainA(true);
  Cfg().SetSyncChainB(true);
  SetSyncBoxesEnabled(true);
  TickSyncBoxesFromFields();
  chkSyncGroupClick(chkSyncGroup);
}

void TdlgCfg::btnSlaveClick(forms::TObject*) {
  EnableApply();
  Cfg().SetMaster(false);
  SharedSlice().SetMaster(false);
  Cfg().SetSyncChainA(true);
  Cfg().SetSyncChainB(true);
  // A slave starts and stops with its master: all three on and locked, while the fields keep
  // the user's own choices for a later mode.
  {
    forms::TemporaryChange quiet(FLoading, true);
    SetSyncBoxesEnabled(false);
    chkSyncPlay->SetChecked(true);
    chkSyncRec->SetChecked(true);
    chkSyncGroup->SetChecked(true);
  }
}

void TdlgCfg::btnAutonomClick(forms::TObject*) {
  EnableApply();
  Cfg().SetMaster(false);
  SharedSlice().SetMaster(false);
  Cfg().SetSyncChainA(false);
  Cfg().SetSyncChainB(false);
  SetSyncBoxesEnabled(true);
  TickSyncBoxesFromFields();
  chkSyncGroupClick(chkSyncGroup);
}

void TdlgCfg::chkSyncPlayClick(forms::TObject*) {
  if (FLoading) return;
  EnableApply();
  Cfg().SetSyncPlay(chkSyncPlay->Checked());
}

void TdlgCfg::chkSyncRecClick(forms::TObject*) {
  if (FLoading) return;
  EnableApply();
  Cfg().SetSyncRec(chkSyncRec->Checked());
}

void TdlgCfg::chkSyncGroupClick(forms::TObject*) {
  if (FLoading) return;
  EnableApply();
  Cfg().SetSyncGroup(chkSyncGroup->Checked());
  if (chkSyncGroup->Checked()) {
    // Record and playback together include each alone: both on and locked; their fields keep
    // the user's own choices.
    forms::TemporaryChange quiet(FLoading, true);
    chkSyncPlay->SetChecked(true);
    chkSyncRec->SetChecked(true);
    chkSyncPlay->SetEnabled(false);
    chkSyncRec->SetEnabled(false);
  } else {
    chkSyncPlay->SetChecked(Cfg().SyncPlay());
    chkSyncRec->SetChecked(Cfg().SyncRec());
    chkSyncPlay->SetEnabled(true);
    chkSyncRec->SetEnabled(true);
  }
}

// ================================================================ warnings

void TdlgCfg::chkNoMsgRateClick(forms::TObject*) {
  EnableApply();
  // The box switches the messages off: ticked means msgRate off.
  Cfg().SetMsgRate(!chkNoMsgRate->Checked());
}

// ================================================================ DirectSound

void TdlgCfg::SetLatencyControlsEnabled(bool on) {
  lbMs->SetEnabled(on);
  lbMsLabel->SetEnabled(on);
  for (const char* name : kLatencyScaleLabels) {
    if (auto* label = dynamic_cast<forms::TControl*>(FindComponent(name))) label->SetEnabled(on);
  }
  barLatency->SetEnabled(on);
}

void TdlgCfg::btnAutoLatencyClick(forms::TObject*) {
  EnableApply();
  if (!btnAutoLatency->Checked()) return;
  Cfg().SetLatency(0);
  SetLatencyControlsEnabled(false);
}

void TdlgCfg::btnManLatencyClick(forms::TObject*) {
  EnableApply();
  if (!btnManLatency->Checked()) return;
  SetLatencyControlsEnabled(true);
  Cfg().SetLatency(barLatency->Position());
}

void TdlgCfg::barLatencyChange(forms::TObject*) {
  EnableApply();
  Cfg().SetLatency(barLatency->Position());
  lbMs->SetCaption(win::IntToStr(barLatency->Position()));
}

void TdlgCfg::chkWriteIsPlayCursorClick(forms::TObject*) {
  EnableApply();
  Cfg().SetWriteIsPlayCursor(chkWriteIsPlayCursor->Checked());
}

void TdlgCfg::chkRestrictedClick(forms::TObject*) {
  EnableApply();
  const bool on = chkRestricted->Checked();
  boxRestrictedRate->SetEnabled(on);
  boxRestrictedRes->SetEnabled(on);
  lbstereo->SetEnabled(on);
  UpdateRestrictedRate();
  UpdateRestrictedRes();
}

void TdlgCfg::boxRestrictedRateChange(forms::TObject*) {
  EnableApply();
  UpdateRestrictedRate();
}

void TdlgCfg::boxRestrictedResChange(forms::TObject*) {
  EnableApply();
  UpdateRestrictedRes();
}

void TdlgCfg::UpdateRestrictedRate() {
  if (!chkRestricted->Checked()) {
    Cfg().SetRestrictedRate(0);
    return;
  }
  const int item = boxRestrictedRate->ItemIndex();
  if (item >= 0 && item < static_cast<int>(kRestrictedRates.size()))
    Cfg().SetRestrictedRate(kRestrictedRates[static_cast<std::size_t>(item)]);
}

void TdlgCfg::UpdateRestrictedRes() {
  if (!chkRestricted->Checked()) {
    Cfg().SetRestrictedRes(0);
    return;
  }
  const int item = boxRestrictedRes->ItemIndex();
  if (item >= 0 && item < static_cast<int>(kRestrictedResolutions.size()))
    Cfg().SetRestrictedRes(kRestrictedResolutions[static_cast<std::size_t>(item)]);
}

void TdlgCfg::chkRestrictedDevClick(forms::TObject*) {
  EnableApply();
  boxDevices->SetEnabled(chkRestrictedDev->Checked());
  Cfg().SetRestrictedDev(chkRestrictedDev->Checked());
}

void TdlgCfg::boxDevicesChange(forms::TObject*) {
  EnableApply();
  // Without a selection nothing names a device; the stored one stays.
  if (boxDevices->ItemIndex() >= 0) Cfg().SetRestrictedDevIndex(boxDevices->ItemIndex() - 1);
}

// ================================================================ GigaSampler

void TdlgCfg::tckKerningChange(forms::TObject*) {
  if (FLoading) return;
  // Granularity stays at least 2 below latency: the latency bar makes room.
  if (tckKerning->Position() > tckPreload->Position() - 2) {
    forms::TemporaryChange quiet(FLoading, true);
    tckPreload->SetPosition(tckKerning->Position() + 2);
  }
  SendOnTheFly();
}

void TdlgCfg::tckPreloadChange(forms::TObject*) {
  if (FLoading) return;
  if (tckKerning->Position() > tckPreload->Position() - 2) {
    forms::TemporaryChange quiet(FLoading, true);
    tckKerning->SetPosition(tckPreload->Position() - 2);
  }
  SendOnTheFly();
}

void TdlgCfg::SendOnTheFly() {
  // The driver takes the values at once; the apply stores them in the record later. Whether
  // the driver answered is not looked at.
  OnTheFlyBlock block;
  block.SetKerning(tckKerning->Position());
  block.SetPreload(tckPreload->Position());
  SetConfigOnTheFly(driver::DriverCallEnabled, block);
}

// ================================================================ the page "Midi"
//
// Every box writes its bit into the working copy at once; a view is loaded from the bits when it
// is chosen, when its own list changes and, all three at once, when the port changes. Loading
// ticks boxes by code, which runs their handlers; since the selections are already the new ones,
// each writes back the bit it was just given.

int TdlgCfg::SelectedPort() const {
  return SelectedItem(lstDevice, kMidiPortCount);
}

int TdlgCfg::SelectedCommand() const {
  return SelectedItem(lstCommand, kCmdFilterWords);
}

int TdlgCfg::SelectedChannel() const {
  return SelectedItem(lstChannel, kMidiChannels);
}

void TdlgCfg::lstDeviceChange(forms::TObject*) {
  const int port = SelectedPort();
  if (IsMidiOutPort(port)) {
    chkOptStream->SetEnabled(true);
    chkOptStream->SetChecked(Port().OptStream());
  } else {
    // Only the Out ports optimize their stream: shown off, and a tick left from an Out port is
    // taken back in this port's field by the box's handler.
    chkOptStream->SetChecked(false);
    chkOptStream->SetEnabled(false);
  }
  chkFiltersON->SetChecked(Port().FiltersOn());
  forms::ForEachChildOfType<forms::TCheckBox>(pnSysData, [this](forms::TCheckBox* box) {
    box->SetChecked(Port().SysDataFilterOn(box->Tag()));
  });
  // All three views, whichever shows.
  lstCommandChange(lstCommand);
  lstChannelChange(lstChannel);
  ShowMatrixView();
}

void TdlgCfg::chkOptStreamClick(forms::TObject*) {
  EnableApply();
  Port().SetOptStream(chkOptStream->Checked());
}

void TdlgCfg::chkFiltersONClick(forms::TObject*) {
  EnableApply();
  Port().SetFiltersOn(chkFiltersON->Checked());
  EnableFilterControls(grpCommands);
  EnableFilterControls(grpSysData);
}

void TdlgCfg::EnableFilterControls(forms::TWinControl* group) {
  // Disabled, the boxes still show the port's bits: switching the filters off keeps them.
  const bool on = chkFiltersON->Checked();
  for (int i = 0; i < group->ControlCount(); ++i) {
    forms::TControl* control = group->Controls(i);
    control->SetEnabled(on);
    if (auto* inner = dynamic_cast<forms::TWinControl*>(control)) EnableFilterControls(inner);
  }
}

void TdlgCfg::chkSysDataClick(forms::TObject* Sender) {
  EnableApply();
  // One bit alone: the bits without a box keep the driver's values.
  if (auto* box = dynamic_cast<forms::TCheckBox*>(Sender))
    Port().SetSysDataFilterOn(box->Tag(), box->Checked());
}

void TdlgCfg::lstCommandChange(forms::TObject*) {
  const int word = CmdFilterWordOfPosition(SelectedCommand());
  forms::ForEachChildOfType<forms::TCheckBox>(pnCmdView, [this, word](forms::TCheckBox* box) {
    box->SetChecked(Port().CmdFilterOn(word, box->Tag()));
  });
}

void TdlgCfg::chkChnClick(forms::TObject* Sender) {
  EnableApply();
  if (auto* box = dynamic_cast<forms::TCheckBox*>(Sender))
    Port().SetCmdFilterOn(CmdFilterWordOfPosition(SelectedCommand()), box->Tag(), box->Checked());
}

void TdlgCfg::btnSetAllClick(forms::TObject*) {
  // Each box that changes writes its own bit.
  forms::ForEachChildOfType<forms::TCheckBox>(pnCmdView,
                                              [](forms::TCheckBox* box) { box->SetChecked(true); });
}

void TdlgCfg::btnClearAllClick(forms::TObject*) {
  forms::ForEachChildOfType<forms::TCheckBox>(
      pnCmdView, [](forms::TCheckBox* box) { box->SetChecked(false); });
}

void TdlgCfg::lstChannelChange(forms::TObject*) {
  const int channel = SelectedChannel();
  forms::ForEachChildOfType<forms::TCheckBox>(pnChnView, [this, channel](forms::TCheckBox* box) {
    box->SetChecked(Port().CmdFilterOn(CmdFilterWordOfPosition(box->Tag()), channel));
  });
}

void TdlgCfg::chkCmdClick(forms::TObject* Sender) {
  EnableApply();
  if (auto* box = dynamic_cast<forms::TCheckBox*>(Sender))
    Port().SetCmdFilterOn(CmdFilterWordOfPosition(box->Tag()), SelectedChannel(), box->Checked());
}

void TdlgCfg::ShowMatrixView() {
  // A row panel's tag is its command position, a box's tag its channel.
  for (int i = 0; i < pnMatrixView->ControlCount(); ++i) {
    auto* row = dynamic_cast<forms::TWinControl*>(pnMatrixView->Controls(i));
    if (!row || row == pnChnLabels) continue;
    const int word = CmdFilterWordOfPosition(row->Tag());
    forms::ForEachChildOfType<forms::TCheckBox>(row, [this, word](forms::TCheckBox* box) {
      box->SetChecked(Port().CmdFilterOn(word, box->Tag()));
    });
  }
}

void TdlgCfg::chkMatrixClick(forms::TObject* Sender) {
  EnableApply();
  auto* box = dynamic_cast<forms::TCheckBox*>(Sender);
  if (!box || !box->Parent()) return;
  Port().SetCmdFilterOn(CmdFilterWordOfPosition(box->Parent()->Tag()), box->Tag(), box->Checked());
}

void TdlgCfg::chkMatrixKeyDown(forms::TObject* Sender, win::WORD& Key, forms::TShiftState Shift) {
  auto* box = dynamic_cast<forms::TCheckBox*>(Sender);
  if (!box || !box->Parent() || Shift.Alt || Shift.Ctrl || Shift.Shift) return;
  int row = box->Parent()->Tag();
  int channel = box->Tag();
  switch (Key) {
    case win::VK_UP:
      --row;
      break;
    case win::VK_DOWN:
      ++row;
      break;
    case win::VK_LEFT:
      --channel;
      break;
    case win::VK_RIGHT:
      ++channel;
      break;
    default:
      return;
  }
  // Used also at an edge: the arrow must not go on to move the focus out of the grid.
  Key = 0;
  for (int i = 0; i < pnMatrixView->ControlCount(); ++i) {
    auto* panel = dynamic_cast<forms::TWinControl*>(pnMatrixView->Controls(i));
    if (!panel || panel == pnChnLabels || panel->Tag() != row) continue;
    forms::ForEachChildOfType<forms::TCheckBox>(panel, [channel](forms::TCheckBox* next) {
      if (next->Tag() == channel && next->CanFocus()) next->SetFocus();
    });
  }
}

void TdlgCfg::pgFilterViewChange(forms::TObject*) {
  const forms::TTabSheet* page = pgFilterView->ActivePage();
  if (page == tabCmdView) {
    lstCommandChange(lstCommand);
  } else if (page == tabChnView) {
    lstChannelChange(lstChannel);
  } else if (page == tabMatrixView) {
    ShowMatrixView();
  }
}

}  // namespace settings
