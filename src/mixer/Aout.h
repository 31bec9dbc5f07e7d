// The Analog Outputs window: live peak meters, volume faders, mutes and stereo links of the eight
// analog outputs of every installed card, and input monitoring: per output pair, which input
// pair is heard, always, only while recording, or only from punch-in on. It follows the changes
// the driver reports, whoever made them.
#pragma once

#include <array>

#include "controls/Class_b.h"
#include "mixer/MixerWindow.h"

namespace mixer {

// The roles of the route panels' buttons, marked by their NumGlyphs value (they carry no glyphs).
enum class RouteButtonRole { None = 0, Input = 1, OnRec = 2, OnPunch = 3 };
RouteButtonRole RoleOf(const forms::TSpeedButton* button);

// Font colours of a pressed route button.
constexpr forms::TColor kLiveColor = 0x0000A8;  // dark red: recording or punched in

class TfrmAnalogOut : public TMixerWindow {
 public:
  explicit TfrmAnalogOut(forms::TComponent* owner);
  // Clears frmAnalogOut when it names this window.
  ~TfrmAnalogOut() override;

  forms::TPanel* pnGround = nullptr;
  forms::TPanel* pnMonHeader = nullptr;
  forms::TPanel* pnPlaybackSel = nullptr;
  forms::TSpeedButton* btnOnPunch = nullptr;
  controls::TExtCheckBox* chkPlaybackSel = nullptr;
  controls::TExtCheckBox* chkPunchMode = nullptr;
  controls::TExtCheckBox* chkSlider = nullptr;

  void FormCreate(forms::TObject* Sender);
  void chkPlaybackSelClick(forms::TObject* Sender);
  void chkPunchModeClick(forms::TObject* Sender);
  void chkPeakMeterClick(forms::TObject* Sender);
  void chkSliderClick(forms::TObject* Sender);
  void MonButtonClick(forms::TObject* Sender);
  void btnInpMonOnRecClick(forms::TObject* Sender);
  void btnInpMonOnPunchClick(forms::TObject* Sender);
  // Every fader's volume from the driver.
  void RefreshSliders();

  void UMRecStatus(forms::TMessage& Message);
  void UMVolumeChanged(forms::TMessage& Message);
  void UMMuteChanged(forms::TMessage& Message);
  void UMMonitorChanged(forms::TMessage& Message);

  // Makes a new route of one output pair take effect (sent to the driver unless the window is
  // only following the driver), with the monitoring handles, meter source and record-status
  // registration that go with it.
  void ApplyMonitorRoute(int card, int pair, win::DWORD route, forms::TPanel* panel);
  bool ReadMonitorRoutes();
  void ShowMonitorRoute(forms::TPanel* panel, win::DWORD route);

  // Per output pair (card index × 4 + pair), for tests.
  win::DWORD StoredRoute(int card, int pair) const;
  bool OnRecArmed(int card, int pair) const;
  bool OnPunchArmed(int card, int pair) const;
  bool RecordLive(int card, int pair) const;
  bool PunchLive(int card, int pair) const;
  win::DWORD MonitorHandle(int slot) const;
  // Whether the pair's meters show its monitored input rather than its own output.
  bool MetersShowInput(int card, int pair) const;
  forms::TPanel* RoutePanel(int card, int pair) const;
  // The identifier a pair's record-status record carries; 0 names no pair.
  static win::DWORD RecStatusId(int card, int pair) {
    return static_cast<win::DWORD>(card * 4 + pair + 1);
  }
  bool FollowingRecStatus() const { return followingRecStatus_; }

  void Publish(forms::Publisher& p) override;

 protected:
  win::WaveDirection Direction() const override { return win::WaveDirection::Out; }
  forms::TWinControl* Body() const override { return pnGround; }
  int FullLayoutHeight() const override { return 570; }
  std::vector<forms::TWinControl*> CardBlockPanels() const override;
  void CloneRules(forms::TControl* copy, int card) override;
  win::WORD FaderWord(int position) const override;
  bool SendFader(int slot, win::DWORD stereo) override;
  bool SendMute(int slot, win::DWORD stereo) override;
  bool GetMute(int slot, win::DWORD block) override;
  bool StartDriverMetering() override;
  void StopDriverMetering() override;
  bool GetLevels(int card, int pair, win::DWORD block) override;
  bool PollTimerFirst() const override { return true; }
  bool TimersStopFirst() const override { return true; }
  bool FirstRead() override;
  void ReadFaderPositions() override { RefreshSliders(); }
  void BeforeClosing() override;
  void BeforeDestroying() override;
  void CloseHandles() override;
  bool AnySectionVisible() const override;
  std::vector<forms::TControl*> SectionStack() const override;

 private:
  static constexpr int kPairs = kSlots / 2;
  static constexpr int kOnPunchHeight = 17;

  // One output pair's monitoring.
  struct OutputPair {
    // The window's copy of the driver's route; no input and no flags before the first read.
    win::DWORD storedRoute = driver::kNoMonitoring;
    // The OnRec and OnPunch buttons as last clicked.
    bool onRecArmed = false;
    bool onPunchArmed = false;
    // From the driver's record-status notices.
    bool recordLive = false;
    bool punchLive = false;
    // Wave-in control handles on the monitored input pair, open while the route has one.
    std::array<win::DWORD, 2> monitorHandles{};
    forms::TPanel* panel = nullptr;
  };
  // The driver's notice arrays, one record per card index × 4 + pair in each.
  enum class Notices : std::size_t { RecordStatus, Volume, Mute, Route, Count };

  bool ValidPair(int card, int pair) const;
  int Index(int card, int pair) const { return card * kPairsPerCard + pair; }
  // The pair's record; nullptr for a pair the window does not have.
  OutputPair* Pair(int card, int pair);
  const OutputPair* Pair(int card, int pair) const;
  driver::SharedBlock& NoticeArray(Notices which) {
    return notifyArrays_[static_cast<std::size_t>(which)];
  }
  void RegisterChangeNotifications();
  void StartSourceMetering(int card, int pair);
  void StopSourceMetering(int card, int pair);
  void RegisterRecStatus(int card, int pair);
  void UnregisterRecStatus(int card, int pair);
  // Opens the pair's monitoring handles on its input pair; false when they cannot be opened.
  bool OpenMonitorHandles(int card, OutputPair& pair, int input);
  void CollectRoutePanels();
  forms::TColor PressedColor(int card, int pair) const;
  void ColourPressed(forms::TPanel* panel);
  void SetInputHint(forms::TSpeedButton* button, int card, int pair);
  // The output pair a route panel stands for (its input buttons' group − 1); -1 when unknown.
  static int PairOf(forms::TPanel* panel);
  // Shared by the OnRec and OnPunch buttons: `role` is the clicked one.
  void FlagButtonClick(forms::TSpeedButton* button, RouteButtonRole role);

  std::array<OutputPair, kPairs> pairs_{};
  // On while a record-status notice is handled: routes then change in the window only, with no
  // message to the driver and no handle opened, closed, registered or unregistered.
  bool followingRecStatus_ = false;
  bool punchModeShown_ = false;
  driver::SharedBlock volumeBlock_;
  driver::SharedBlock routeBlock_;
  std::array<driver::SharedBlock, static_cast<std::size_t>(Notices::Count)> notifyArrays_;
};

extern TfrmAnalogOut* frmAnalogOut;

}  // namespace mixer
