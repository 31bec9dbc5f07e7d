// What the two mixer windows share: one card block per installed card, the control handles and
// shared blocks, the sections that fix the window's height, the system-menu items, the two
// multimedia timers that drive the meters, and the faders, link boxes and mute buttons that talk
// to the driver. Each window derives from TMixerWindow, runs the creation steps in its own order
// and fills the hooks where the two differ (the handle kind, the messages, the encodings).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "controls/Class_b.h"
#include "controls/audioctl32.h"
#include "driver/MixerMessages.h"
#include "platform/forms/buttons.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "platform/win/types.h"
#include "platform/win/wave.h"

namespace mixer {

// Slots of a control-handle array and of the meter table: card index × 8 + channel.
constexpr int kChannelsPerCard = 8;
constexpr int kPairsPerCard = 4;
constexpr int kSlots = 32;
// Each further card's block lies this far to the right of the one before.
constexpr int kCardBlockWidth = 320;
// The narrowest the window may be made, and what the frame and scroll box add to the blocks.
constexpr int kMinTrackWidth = 112;
constexpr int kWidthBesideBlocks = 27;
constexpr win::UINT kTickPeriod = 40;   // ms: meters decay and release their hold
constexpr win::UINT kPollPeriod = 100;  // ms: the peak levels are read
// The client height of a window whose sections and control area are all hidden: without it
// the window would be its frame alone, with nothing left inside to right-click for its menu.
constexpr int kEmptyClientHeight = 6;

// The slot of a pair's messages: its left channel.
constexpr int PairSlot(int card, int pair) {
  return card * kChannelsPerCard + 2 * pair;
}

// The slot of one channel of a card.
constexpr int ChannelSlot(int card, int channel) {
  return card * kChannelsPerCard + channel;
}

// What the driver last said of one channel (or was last sent), and what the window showed of
// it. While the control still shows that, the driver's own word goes back with the other channel
// of the pair, never the control's rounding of it (a full volume 0xFFFF shows as 127, which
// would go back as 0xFE00).
struct ChannelWord {
  bool known = false;
  win::WORD word = 0;
  int shown = 0;
  win::WORD ToSend(int showing, win::WORD encoded) const {
    return known && shown == showing ? word : encoded;
  }
};

class TMixerWindow : public forms::TForm {
 public:
  explicit TMixerWindow(forms::TComponent* owner);

  // The panels and boxes both windows have, bound by name from either description.
  forms::TPanel* pnMeters = nullptr;
  forms::TPanel* pnSliders = nullptr;
  forms::TPanel* pnNumbers = nullptr;
  forms::TPanel* pnChecks = nullptr;
  controls::TExtCheckBox* chkPeakMeter = nullptr;

  // Handlers every mixer window publishes.
  void SliderChange(forms::TObject* Sender);
  void chkLinkClick(forms::TObject* Sender);
  void btnMuteClick(forms::TObject* Sender);
  void WMGetMinMaxInfo(forms::TMessage& Message);
  void WMSysCommand(forms::TMessage& Message);
  void UMMeterTick(forms::TMessage& Message);
  void UMMeterPoll(forms::TMessage& Message);

  void StartMetering();
  void StopMetering();
  void ToggleControlArea();
  void SetHints(bool on);
  // Sets the mute buttons of one pair from a mute stereo value; their click handlers do not run.
  void ShowMutes(int card, int pair, win::DWORD stereo);
  // The mutes of every pair from the driver; false at the first pair that cannot be read.
  bool ReadMutes();

  // The window's state, for the control window and for tests.
  bool Ready() const { return ready_; }
  bool Metering() const { return metering_; }
  // Whether a change the user makes goes to the driver: only once the window has been shown
  // and has read the driver, and never while the window sets its own controls.
  bool SendsToDriver() const { return sendToDriver_; }
  int FixedHeight() const { return fixedHeight_; }
  win::UINT TickTimer() const { return tickTimer_; }
  win::UINT PollTimer() const { return pollTimer_; }
  int Cards() const { return cards_; }
  win::DWORD ControlHandle(int slot) const;
  controls::TLevelMeter* Meter(int index) const;
  const std::vector<controls::TSlider*>& Faders() const { return faders_; }
  forms::TPanel* ControlArea() const { return pnChecks; }

 protected:
  void PublishCommon(forms::Publisher& p);

  // ---- hooks: what each window does its own way
  virtual win::WaveDirection Direction() const = 0;
  // The body that holds the sections, and the client height of the full layout.
  virtual forms::TWinControl* Body() const = 0;
  virtual int FullLayoutHeight() const = 0;
  // The panels holding a card block, in the order they are copied.
  virtual std::vector<forms::TWinControl*> CardBlockPanels() const = 0;
  // Window-specific rules for a copy of card index `card`, after the shared ones.
  virtual void CloneRules(forms::TControl* /*copy*/, int /*card*/) {}
  virtual win::WORD FaderWord(int position) const = 0;
  virtual bool SendFader(int slot, win::DWORD stereo) = 0;
  virtual bool SendMute(int slot, win::DWORD stereo) = 0;
  virtual bool GetMute(int slot, win::DWORD block) = 0;
  // Driver metering of every pair; StartDriverMetering is true when it runs for every pair.
  virtual bool StartDriverMetering() = 0;
  virtual void StopDriverMetering() = 0;
  // Reads the levels of one pair into the level block; false leaves its meters as they are.
  virtual bool GetLevels(int card, int pair, win::DWORD block) = 0;
  // The timers, in the order the window starts them; whether they stop before the driver's
  // metering does.
  virtual bool PollTimerFirst() const { return false; }
  virtual bool TimersStopFirst() const { return false; }

  // ---- creation steps, run by each window's FormCreate in its own order
  void SetWindowIcon();
  // Raises the silent abort when a handle cannot be opened: the window does not come to be.
  void OpenHandles();
  void SetCountersAndFixedHeight();
  void CopyCardBlocks();
  void LinkFaders();
  void FillMeterTable();
  void SetTimerPeriods();
  void SetControlHints();
  // The shared blocks every window has (mute and levels); the window adds its own.
  bool AllocateCommonBlocks();
  void RouteActivation();

  // ---- showing, closing, destruction (the windows publish these as their handlers)
 public:
  void FormShow(forms::TObject* Sender);
  void FormClose(forms::TObject* Sender, forms::TCloseAction& Action);
  void FormDestroy(forms::TObject* Sender);

 protected:
  // The driver state the window needs before anything else when it is shown.
  virtual bool FirstRead() = 0;
  // Every fader from the driver (ReadFaders / RefreshSliders).
  virtual void ReadFaderPositions() = 0;
  // Before metering stops when the window closes, and before the handles close when it goes.
  virtual void BeforeClosing() {}
  virtual void BeforeDestroying() {}
  // Closes every handle array of the window.
  virtual void CloseHandles();
  // Reads every fader on its own slot with `get` into `block` and sets it to the decoded word of
  // its own side; a fader that cannot be read stays where it is. Nothing is sent meanwhile.
  void ReadFaderValues(const std::function<bool(win::DWORD handle, win::DWORD block)>& get,
                       const driver::SharedBlock& block, int (*decode)(win::WORD));

  // ---- sections
  // Shows or hides section S (panels that go together). The stack lists every panel of the
  // scroll box top to bottom: those after S's last panel move by `moveBy`; the body, FixedHeight
  // and the window grow or shrink by `growBy`.
  void ShowSection(const std::vector<forms::TControl*>& section, int moveBy, int growBy, bool show);
  // Grows (or shrinks) the body, FixedHeight and the window together.
  void GrowWindow(int by);
  void HideBodyIfEmpty();
  // A section box's click: its menu item, then the section shown or hidden as the box says;
  // the meter section also starts metering after it shows and stops it before it hides.
  void ToggleSection(forms::TCheckBox* box, forms::TPanel* section);
  virtual bool AnySectionVisible() const = 0;
  virtual std::vector<forms::TControl*> SectionStack() const = 0;

  std::vector<forms::TPanel*> Strips() const { return strips_; }
  bool ValidSlot(int slot) const { return slot >= 0 && slot < cards_ * kChannelsPerCard; }

  std::array<win::DWORD, kSlots> handles_{};
  std::array<controls::TLevelMeter*, kSlots> meters_{};
  driver::SharedBlock muteBlock_;
  driver::SharedBlock levelBlock_;
  bool ready_ = false;
  // Off from creation until showing has read the driver, and while the window sets its controls
  // from the driver's state: then handlers change the window only.
  bool sendToDriver_ = false;
  bool metering_ = false;
  win::UINT tickTimer_ = 0;
  win::UINT pollTimer_ = 0;
  win::UINT tickPeriod_ = 0;
  win::UINT pollPeriod_ = 0;
  int fixedHeight_ = 0;
  int cards_ = 0;
  int nextMeterTag_ = kChannelsPerCard;
  int nextLabel_ = kChannelsPerCard;
  int nextLinkIndex_ = kPairsPerCard;

 private:
  void OnClone(forms::TControl*& copy, int card);
  void OnCloneNumber(forms::TControl*& copy);
  void StartTimers();
  void KillTimers();
  void CollectStrips();
  // Sends the strip of `moved`: both channels get the moved fader's word when `linked`, else each
  // its own. The words sent become what the driver holds.
  void SendStrip(controls::TSlider* moved, bool linked);
  win::WORD WordToSend(const controls::TSlider* fader) const;
  // After a failed first read: the window shows it cannot be used.
  void ShowNotReady();
  // Keeps a window with nothing shown tall enough to be right-clicked.
  void KeepRightClickable();

  bool settingsLoaded_ = false;
  bool saveFailed_ = false;  // its state could not be saved: not tried (nor reported) again
  bool emptyFloor_ = false;  // kEmptyClientHeight is booked into the height
  std::vector<forms::TPanel*> strips_;
  std::vector<controls::TSlider*> faders_;
  std::array<ChannelWord, kSlots> faderWords_{};
  std::array<ChannelWord, kSlots> muteWords_{};
};

}  // namespace mixer
