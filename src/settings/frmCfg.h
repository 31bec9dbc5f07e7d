// The settings dialog: edits the driver configuration of one card on a working copy of its
// slice, and writes it back into the shared record and to the driver on Apply or Ok. ">>" opens
// the dialog of the next card on top of it, modally. The page "Audio" edits synchronisation,
// warnings, DirectSound and GigaSampler; the page "Midi" edits the MIDI filters of the card's four
// ports, the channel messages in three views over the same bits.
#pragma once

#include <array>
#include <cstdint>

#include "controls/Class_b.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "settings/DriverConfig.h"

namespace settings {

class TdlgCfg : public forms::TForm {
 public:
  // `config` is the shared record, filled by getconfig; every dialog of a chain holds the same
  // one and must not outlive it.
  TdlgCfg(forms::TComponent* owner, DriverConfigRecord* config, std::uint8_t cardIndex,
          std::uint8_t cardCount);
  // Clears dlgCfg when it names this dialog.
  ~TdlgCfg() override;

  // Only what the code uses by name; the labels and group boxes live without a field.
  forms::TPageControl* pgMain = nullptr;
  forms::TPageControl* pgFilterView = nullptr;
  forms::TTabSheet* tabCmdView = nullptr;
  forms::TTabSheet* tabChnView = nullptr;
  forms::TTabSheet* tabMatrixView = nullptr;
  forms::TComboBox* lstDevice = nullptr;
  forms::TComboBox* lstCommand = nullptr;
  forms::TComboBox* lstChannel = nullptr;
  controls::TExtButton* btnNext = nullptr;
  controls::TExtButton* btnAbout = nullptr;
  controls::TExtButton* btnCancel = nullptr;
  controls::TExtButton* btnApply = nullptr;
  controls::TExtButton* btnOk = nullptr;
  // The page "Audio".
  controls::TExtRadioButton* btnMaster = nullptr;
  controls::TExtRadioButton* btnSlave = nullptr;
  controls::TExtRadioButton* btnAutonom = nullptr;
  controls::TExtCheckBox* chkSyncPlay = nullptr;
  controls::TExtCheckBox* chkSyncRec = nullptr;
  controls::TExtCheckBox* chkSyncGroup = nullptr;
  controls::TExtRadioButton* btnAutoLatency = nullptr;
  controls::TExtRadioButton* btnManLatency = nullptr;
  forms::TLabel* lbMs = nullptr;
  forms::TLabel* lbMsLabel = nullptr;
  forms::TTrackBar* barLatency = nullptr;
  controls::TExtCheckBox* chkWriteIsPlayCursor = nullptr;
  controls::TExtCheckBox* chkRestricted = nullptr;
  forms::TComboBox* boxRestrictedRes = nullptr;
  forms::TComboBox* boxRestrictedRate = nullptr;
  forms::TLabel* lbstereo = nullptr;
  controls::TExtCheckBox* chkRestrictedDev = nullptr;
  forms::TComboBox* boxDevices = nullptr;
  forms::TTrackBar* tckKerning = nullptr;
  forms::TTrackBar* tckPreload = nullptr;
  controls::TExtCheckBox* chkNoMsgRate = nullptr;
  // The page "Midi". The filter boxes are found through their panels; each box's tag (and for
  // the matrix its row panel's tag) says which bit it shows.
  controls::TExtCheckBox* chkOptStream = nullptr;
  controls::TExtCheckBox* chkFiltersON = nullptr;
  controls::TExtGroupBox* grpCommands = nullptr;
  controls::TExtGroupBox* grpSysData = nullptr;
  forms::TPanel* pnCmdView = nullptr;
  forms::TPanel* pnChnView = nullptr;
  forms::TPanel* pnMatrixView = nullptr;
  forms::TPanel* pnChnLabels = nullptr;
  forms::TPanel* pnSysData = nullptr;

  // The frame.
  void FormShow(forms::TObject* Sender);
  void FormClose(forms::TObject* Sender, forms::TCloseAction& Action);
  void btnOkClick(forms::TObject* Sender);
  void btnCancelClick(forms::TObject* Sender);
  void btnApplyClick(forms::TObject* Sender);
  void btnNextClick(forms::TObject* Sender);
  void btnAboutClick(forms::TObject* Sender);
  // The page "Audio".
  void btnMasterClick(forms::TObject* Sender);
  void btnSlaveClick(forms::TObject* Sender);
  void btnAutonomClick(forms::TObject* Sender);
  void chkSyncPlayClick(forms::TObject* Sender);
  void chkSyncRecClick(forms::TObject* Sender);
  void chkSyncGroupClick(forms::TObject* Sender);
  void chkNoMsgRateClick(forms::TObject* Sender);
  void btnAutoLatencyClick(forms::TObject* Sender);
  void btnManLatencyClick(forms::TObject* Sender);
  void barLatencyChange(forms::TObject* Sender);
  void chkWriteIsPlayCursorClick(forms::TObject* Sender);
  void chkRestrictedClick(forms::TObject* Sender);
  void boxRestrictedRateChange(forms::TObject* Sender);
  void boxRestrictedResChange(forms::TObject* Sender);
  void chkRestrictedDevClick(forms::TObject* Sender);
  void boxDevicesChange(forms::TObject* Sender);
  void tckKerningChange(forms::TObject* Sender);
  void tckPreloadChange(forms::TObject* Sender);
  // The page "Midi".
  void lstDeviceChange(forms::TObject* Sender);
  void chkOptStreamClick(forms::TObject* Sender);
  void chkFiltersONClick(forms::TObject* Sender);
  void chkSysDataClick(forms::TObject* Sender);
  void lstCommandChange(forms::TObject* Sender);
  void chkChnClick(forms::TObject* Sender);
  void btnSetAllClick(forms::TObject* Sender);
  void btnClearAllClick(forms::TObject* Sender);
  void lstChannelChange(forms::TObject* Sender);
  void chkCmdClick(forms::TObject* Sender);
  void chkMatrixClick(forms::TObject* Sender);
  // The arrow keys move the focus through the matrix as through its grid: Up and Down to the
  // same channel of the command above or below, Left and Right to the channel before or after,
  // stopping at the grid's edges.
  void chkMatrixKeyDown(forms::TObject* Sender, win::WORD& Key, forms::TShiftState Shift);
  void pgFilterViewChange(forms::TObject* Sender);

  void Publish(forms::Publisher& p) override;

  // The dialog's state, for the control window and for tests.
  ConstCardConfig CardCfg() const { return ConstCardConfig(std::span(FCardCfg)); }
  int CardIndex() const { return FCardIndex; }
  int CardCount() const { return FCardCount; }
  bool Modified() const;
  // The dialog of the next card while ">>" shows it; null otherwise.
  TdlgCfg* NextDialog() const { return dynamic_cast<TdlgCfg*>(FModal); }
  // A window that this dialog shows modally (the next card's dialog, the about box) is open:
  // the dialog is inside that window's loop and cannot be freed until it returns.
  bool ShowingModal() const { return FModal != nullptr; }

  // ">>" places the next card's dialog this far right of and below its own.
  static constexpr int kNextOffset = 24;

 private:
  CardConfig Cfg() { return CardConfig(std::span(FCardCfg)); }
  CardConfig SharedSlice() { return FConfig->Card(FCardIndex); }
  // The last card a chain reaches: the count found, but never past the record's four slices.
  bool IsLastCard() const;
  void EnableApply();
  bool ApplyChanges();
  void LoadAudioPage();
  void SetLatencyControlsEnabled(bool on);
  void SetSyncBoxesEnabled(bool on);
  // Ticks the three start/stop boxes from their fields (each box's handler runs on a change).
  void TickSyncBoxesFromFields();
  void UpdateRestrictedRate();
  void UpdateRestrictedRes();
  void SelectRestrictedDevice();
  void SetDeviceItemTexts();
  void SendOnTheFly();
  // The MIDI port, command position and channel that the lists select; a list without a valid
  // selection counts as its first item, so no handler addresses past the ports or commands.
  int SelectedPort() const;
  int SelectedCommand() const;
  int SelectedChannel() const;
  // The selected port's block in the working copy.
  MidiPortConfig Port() { return Cfg().MidiPort(SelectedPort()); }
  void ShowMatrixView();
  // Enables every control inside `group`, however deep, when chkFiltersON is ticked, and
  // disables them otherwise; the group itself stays enabled.
  void EnableFilterControls(forms::TWinControl* group);
  void PostClosedNotice();
  // Shows `window` modally; while it is open, it is this dialog's FModal.
  void ShowModally(forms::TForm* window);

  std::array<std::uint8_t, CardConfig::kSize> FCardCfg{};
  DriverConfigRecord* FConfig = nullptr;
  std::uint8_t FCardIndex = 0;
  std::uint8_t FCardCount = 0;
  bool FOkClicked = false;
  bool saveFailed_ = false;  // its place could not be saved: not tried (nor reported) again
  bool FLoading = false;
  forms::TForm* FModal = nullptr;

  friend void CloseAndFreeDialog(TdlgCfg*& dialog);
};

// Closes and frees the dialog the reference holds and clears the reference, as CloseAndFreeForm
// does. A dialog that is showing a window modally (the session ends while a further card's
// dialog is open) cannot go at once, since its modal loop is still running: the modal windows
// of its chain are cancelled, and the dialog is handed to the application, which frees it once
// those loops have returned (at the latest when the program ends).
void CloseAndFreeDialog(TdlgCfg*& dialog);

// The dialog the control window opened; null while it is closed.
extern TdlgCfg* dlgCfg;

}  // namespace settings
