// What a settings dialog must make of a record, written from the rules of its frame and its two
// pages and kept beside the dialog: the working copy, what every control shows and whether it is
// enabled, the "modified" mark, the shared record, and what reaches the driver (every setconfig
// as sent, every on-the-fly block, every message box). It shares no code, no table and no
// offset with the dialog, so an expectation can never be read back from the code under test.
//
// The rule of the forms model is kept as the dialog's pages rely on it: a state set by code runs
// the control's handler only when the state really changes; a radio button runs its handler only
// when it becomes selected; a list's selection set by code runs nothing, one made by the user
// always runs its change handler; a track bar clamps a position into its range first.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace settings::model {

// Each card owns a slice of 220 bytes, and the record holds four of them (4 × 220 = 880).
// SliceStart multiplies by the card, so card 2's slice runs from byte 440 to 659.
constexpr std::size_t kSliceSize = 220;
constexpr std::size_t kRecordSize = 880;
using Record = std::array<std::uint8_t, kRecordSize>;

// Offsets in a card's slice and in a MIDI port block.
namespace at {
// A port block starts at 120 + 24 × port, so port 1 begins at byte 144. Inside a block, cmdFilters
// holds 16-bit words from byte 8, and the system-data word sits at bytes 22 and 23.
constexpr std::size_t kMaster = 8, kMsgRate = 28, kSyncPlay = 36, kSyncRec = 40, kSyncGroup = 44,
                      kChainA = 48, kChainB = 52, kCursor = 76, kLatency = 80, kRate = 84,
                      kRes = 88, kDev = 92, kDevIndex = 96, kKerning = 112, kPreload = 116,
                      kPorts = 120, kPortSize = 24, kOptStream = 0, kFiltersOn = 4, kCmdFilters = 8,
                      kSysData = 22;
}  // namespace at

// The system-message bits that have a box; the command position's word of cmdFilters.
constexpr int kSysBits[] = {0, 1, 2, 3, 6, 7, 9, 10, 11, 13, 14};
// Maps a command position, which is a row of the views, to its 16-bit word in cmdFilters. Position
// 0 reads word 1 at byte 8 + 2 = 10 of the port block. Position 3 reads word 5 at byte 18.
constexpr int kWordOfPosition[] = {1, 0, 2, 5, 3, 4, 6};
// The rate list's items 0 to 2. A stored rate that is none of these loads as item -1.
constexpr std::int32_t kRates[] = {22050, 44100, 48000};
// A set flag is written as -1, which is four 0xFF bytes. Flag reads any nonzero value as set.
constexpr std::int32_t kOn = -1;

// None is only the starting state, so the first SelectMode during loading always runs a click
// handler.
enum class Mode { None, Master, Slave, Autonomous };
// None is likewise only the starting state, so loading always reaches one of the two branches of
// SelectLatency.
enum class Latency { None, Automatic, Manual };
enum class Shown { Notice, Error };  // the restart notice, the driver's refusal

// The shown state of one check box. Tick ignores enabled, which only records what the dialog must
// show.
struct Box {
  bool ticked = false;
  bool enabled = true;
};

// The driver and the shared record, common to every dialog of a chain.
struct World {
  // Each dialog copies its card's slice from here when built. Apply writes the slice back, and
  // mode clicks write the master flag straight in.
  Record shared{};
  bool refuse = false;         // reconfigurable answers 0
  bool failSetconfig = false;  // setconfig does not reach the driver
  std::vector<Record> sent;    // every setconfig the driver received
  // One (kerning, preload) pair per effective bar move, in order, including any value the other
  // bar was pushed to.
  std::vector<std::pair<std::int32_t, std::int32_t>> onTheFly;
  // Message boxes in the order they were raised.
  std::vector<Shown> shown;
};

// The selections a dialog restores when it is shown.
struct Selections {
  int mainPage = 0;
  int filterPage = 0;
  int port = 0;
  int command = 0;
  int channel = 0;
};

// Little-endian, byte 0 lowest. The value is assembled unsigned and then cast, so FF FF FF FF
// reads as -1.
inline std::int32_t Get32(const std::uint8_t* p) {
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
      static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
// Writes the low byte first, so -1 becomes four 0xFF bytes.
inline void Put32(std::uint8_t* p, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Little-endian 16-bit read: bytes 34 12 give 0x1234.
inline std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
// Little-endian 16-bit write, low byte first.
inline void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Works on work_, a copy of its card's slice. Every box change goes through Tick, so a handler
// runs only when the state really changes. Handlers set modified_ and write work_, and Apply
// copies work_ into the shared record.
class Dialog {
 public:
  // Construction and showing, in the dialog's order.
  Dialog(World& world, int card, const Selections& stored) : w_(world), card_(card) {
    // Copies only this card's slice: card 1 takes bytes 220 to 439 of the shared record.
    std::copy_n(w_.shared.begin() + static_cast<std::ptrdiff_t>(SliceStart()), kSliceSize,
                work_.begin());
    // The loading ticks run handlers that set modified_ and rewrite work_. That is why the mark is
    // cleared only afterwards.
    LoadAudioPage();
    // Cleared here, then replaced by the stored selections when the dialog is shown.
    port_ = command_ = channel_ = 0;
    modified_ = false;
    // Showing.
    mainPage_ = stored.mainPage;
    filterPage_ = stored.filterPage;
    port_ = stored.port;
    command_ = stored.command;
    channel_ = stored.channel;
    // Index -1 gives item 0, and index 2 gives item 3.
    devItem_ = DeviceItemOf(I32(at::kDevIndex));
    // Loads the Midi boxes for the stored port. Its ticks run handlers wherever a box's designed
    // state differs from the port's bytes, and those handlers set modified_ again.
    PortChange();
  }

  // ---- what the dialog must show
  const std::array<std::uint8_t, kSliceSize>& Work() const { return work_; }
  bool Modified() const { return modified_; }
  int Card() const { return card_; }
  Mode SyncMode() const { return mode_; }
  const Box& SyncPlay() const { return play_; }
  const Box& SyncRec() const { return rec_; }
  const Box& SyncGroup() const { return group_; }
  bool BarEnabled() const { return barEnabled_; }
  int Bar() const { return bar_; }
  Latency LatencyMode() const { return latency_; }
  bool FormatListsEnabled() const { return formatLists_; }
  bool DeviceListEnabled() const { return deviceList_; }
  int RateItem() const { return rateItem_; }
  int ResItem() const { return resItem_; }
  int DeviceItem() const { return devItem_; }
  int Kerning() const { return kerning_; }
  int Preload() const { return preload_; }
  const Box& OptStream() const { return opt_; }
  const Box& FiltersOn() const { return filters_; }
  // The filter views take input exactly while the filters box is ticked.
  bool FilterControlsEnabled() const { return filters_.ticked; }
  int Port() const { return port_; }
  int FilterPage() const { return filterPage_; }
  int Command() const { return command_; }
  int Channel() const { return channel_; }

  // ---- the user's actions on the page "Audio"
  void SelectMode(Mode mode) {
    // Choosing the mode already selected runs nothing, as a radio button runs its handler only
    // when it becomes selected.
    if (mode_ == mode) return;
    mode_ = mode;
    switch (mode) {
      case Mode::Master:
        MasterClick();
        break;
      case Mode::Slave:
        SlaveClick();
        break;
      case Mode::Autonomous:
        AutonomClick();
        break;
      case Mode::None:
        break;
    }
  }
  // The target is always the opposite state, so Tick always runs the click handler.
  void ToggleSyncPlay() {
    Tick(play_, !play_.ticked, [this] { SyncPlayClick(); });
  }
  void ToggleSyncRec() {
    Tick(rec_, !rec_.ticked, [this] { SyncRecClick(); });
  }
  void ToggleSyncGroup() {
    Tick(group_, !group_.ticked, [this] { SyncGroupClick(); });
  }
  void ToggleNoMsgRate() {
    Tick(noMsg_, !noMsg_.ticked, [this] { NoMsgRateClick(); });
  }
  void ToggleCursor() {
    Tick(cursor_, !cursor_.ticked, [this] { CursorClick(); });
  }
  void ToggleRestricted() {
    Tick(restricted_, !restricted_.ticked, [this] { RestrictedClick(); });
  }
  void ToggleRestrictedDev() {
    Tick(dev_, !dev_.ticked, [this] { RestrictedDevClick(); });
  }
  void SelectLatency(Latency latency) {
    // Selecting the current latency mode runs nothing.
    if (latency_ == latency) return;
    latency_ = latency;
    // Automatic writes a latency of 0 and disables the bar. Manual writes the bar's current
    // position, for example the designed 60.
    if (latency == Latency::Automatic) {
      modified_ = true;
      Put(at::kLatency, 0);
      barEnabled_ = false;
    } else {
      modified_ = true;
      barEnabled_ = true;
      Put(at::kLatency, bar_);
    }
  }
  void MoveBar(int position) {
    // Clamped like a track bar first: MoveBar(150) becomes 100 and MoveBar(0) becomes 1. A move to
    // the current position changes nothing.
    position = std::clamp(position, 1, 100);
    if (position == bar_) return;
    bar_ = position;
    modified_ = true;
    Put(at::kLatency, bar_);
  }
  // Writes the rate only while restricted and only for items 0 to 2. Otherwise kRate is kept, yet
  // the dialog still counts as modified.
  void SelectRate(int item) {
    rateItem_ = item;
    modified_ = true;
    UpdateRate();
  }
  void SelectRes(int item) {
    resItem_ = item;
    modified_ = true;
    UpdateRes();
  }
  void SelectDevice(int item) {
    devItem_ = item;
    modified_ = true;
    // The device item is the index plus one: item 3 writes index 2, and item 0 writes -1.
    Put(at::kDevIndex, item - 1);
  }
  // The GigaSampler bars: granularity stays at least 2 below latency; each move is sent at once.
  void MoveKerning(int position) {
    // Kerning stays at least 2 below preload. With preload 4, moving kerning to 3 gives 3 > 2, so
    // preload becomes 5 and the single pair (3, 5) is sent.
    position = std::clamp(position, 0, 3);
    if (position == kerning_) return;
    kerning_ = position;
    if (kerning_ > preload_ - 2) preload_ = std::clamp(kerning_ + 2, 2, 50);
    // The bars never set modified_ or touch work_. Their values reach the record only through
    // Apply.
    w_.onTheFly.emplace_back(kerning_, preload_);
  }
  void MovePreload(int position) {
    // With kerning 3, moving preload to 4 lowers kerning to 2, and (2, 4) is sent.
    position = std::clamp(position, 2, 50);
    if (position == preload_) return;
    preload_ = position;
    if (kerning_ > preload_ - 2) kerning_ = std::clamp(preload_ - 2, 0, 3);
    w_.onTheFly.emplace_back(kerning_, preload_);
  }

  // ---- the user's actions on the page "Midi"
  void SelectPort(int port) {
    // A user's list selection always runs its change handler, so the whole port is reloaded, even
    // for the same port.
    port_ = port;
    PortChange();
  }
  void SelectCommand(int position) {
    command_ = position;
    LoadCommandView();
  }
  void SelectChannel(int channel) {
    channel_ = channel;
    LoadChannelView();
  }
  // Only the view being shown is reloaded. The other views keep what they showed, so a matrix tick
  // reaches the channel view only when that view is selected again.
  void SelectFilterPage(int page) {
    if (page == filterPage_) return;
    filterPage_ = page;
    if (page == 0) LoadCommandView();
    if (page == 1) LoadChannelView();
    if (page == 2) LoadMatrixView();
  }
  void ToggleOptStream() {
    Tick(opt_, !opt_.ticked, [this] { OptStreamClick(); });
  }
  void ToggleFilters() {
    Tick(filters_, !filters_.ticked, [this] { FiltersClick(); });
  }
  // Indexed by the bit number, for example 13 for Active Sensing's bit, not by the box's place on
  // the page.
  void ToggleSysBox(int bit) {
    Tick(sys_[static_cast<std::size_t>(bit)], !sys_[static_cast<std::size_t>(bit)].ticked,
         [this, bit] { SysClick(bit); });
  }
  void ToggleCommandViewBox(int channel) {
    Box& box = cmdView_[static_cast<std::size_t>(channel)];
    Tick(box, !box.ticked, [this, channel] { CommandViewClick(channel); });
  }
  void ToggleChannelViewBox(int position) {
    Box& box = chnView_[static_cast<std::size_t>(position)];
    Tick(box, !box.ticked, [this, position] { ChannelViewClick(position); });
  }
  void ToggleMatrixBox(int position, int channel) {
    Box& box = matrix_[static_cast<std::size_t>(position)][static_cast<std::size_t>(channel)];
    Tick(box, !box.ticked, [this, position, channel] { MatrixClick(position, channel); });
  }
  // Set all and clear all. Only boxes that change run their handler, so only their channel bits
  // are written.
  void AllChannels(bool on) {
    for (int c = 0; c < 16; ++c)
      Tick(cmdView_[static_cast<std::size_t>(c)], on, [this, c] { CommandViewClick(c); });
  }

  // ---- the frame
  // The apply routine; false when the driver did not take the record.
  bool Apply() {
    // An unmodified dialog sends nothing, shows nothing and reports success.
    if (!modified_) return true;
    // Disabled sync boxes never write their fields. Their ticks are stored here, just before
    // sending.
    PutFlag(at::kSyncPlay, play_.ticked);
    PutFlag(at::kSyncRec, rec_.ticked);
    PutFlag(at::kSyncGroup, group_.ticked);
    std::uint8_t* shared = w_.shared.data() + SliceStart();
    // The notice is compared against the shared slice before the copy, so turning the device
    // restriction on or off, or changing its index, raises it. It is raised even when the driver
    // then refuses.
    if ((Get32(shared + at::kDev) != 0) != (I32(at::kDev) != 0) ||
        Get32(shared + at::kDevIndex) != I32(at::kDevIndex))
      w_.shown.push_back(Shown::Notice);
    // The bars' values enter the record only here.
    Put(at::kKerning, kerning_);
    Put(at::kPreload, preload_);
    bool ok = false;
    // A refusal leaves the shared record untouched. A failed setconfig has already overwritten it
    // but adds nothing to sent. Both cases show the error and return false.
    if (!w_.refuse) {
      std::copy(work_.begin(), work_.end(), shared);
      if (!w_.failSetconfig) {
        // The whole shared record is sent, with every card's slice.
        w_.sent.push_back(w_.shared);
        ok = true;
      }
    }
    if (!ok) w_.shown.push_back(Shown::Error);
    return ok;
  }
  void ApplyButton() {
    // The mark stays on a failure, so Apply can be tried again.
    if (Apply()) modified_ = false;
  }
  // Ok: true when the dialog closed.
  bool OkButton() { return Apply(); }

 private:
  std::size_t SliceStart() const { return kSliceSize * static_cast<std::size_t>(card_); }
  std::int32_t I32(std::size_t offset) const { return Get32(work_.data() + offset); }
  bool Flag(std::size_t offset) const { return I32(offset) != 0; }
  void Put(std::size_t offset, std::int32_t value) { Put32(work_.data() + offset, value); }
  void PutFlag(std::size_t offset, bool on) { Put(offset, on ? kOn : 0); }
  // Writes the shared record directly, outside Apply.
  void PutShared(std::size_t offset, std::int32_t value) {
    Put32(w_.shared.data() + SliceStart() + offset, value);
  }
  // The value is widened to 64 bits, so INT32_MAX + 1 cannot overflow. Index -1 gives item 0,
  // index 3 gives item 4, and index 4 gives -1 (no item).
  static int DeviceItemOf(std::int32_t index) {
    const std::int64_t item = static_cast<std::int64_t>(index) + 1;
    return item >= 0 && item <= 4 ? static_cast<int>(item) : -1;
  }
  // Unlike Tick, enabled is not checked, so code can tick a disabled box.
  static void Tick(Box& box, bool on, const std::function<void()>& handler) {
    if (box.ticked == on) return;
    box.ticked = on;
    handler();
  }

  void LoadAudioPage() {
    Tick(cursor_, Flag(at::kCursor), [this] { CursorClick(); });
    // The bar is moved before Manual is selected, so SelectLatency writes the stored value back: a
    // latency of 20 sets the bar to 20 and writes 20.
    if (I32(at::kLatency) != 0) {
      MoveBar(I32(at::kLatency));
      SelectLatency(Latency::Manual);
    } else {
      SelectLatency(Latency::Automatic);
    }
    // A rate of 0 means unrestricted: the lists are disabled and both show item 1. Otherwise the
    // rate and resolution are looked up, and a resolution of 1 gives item 0, 2 gives item 1, and
    // anything else gives -1.
    if (I32(at::kRate) == 0) {
      Tick(restricted_, false, [this] { RestrictedClick(); });
      formatLists_ = false;
      rateItem_ = 1;
      resItem_ = 1;
    } else {
      // RestrictedClick runs here before the items are set below, so UpdateRate still sees the
      // previous rate item.
      Tick(restricted_, true, [this] { RestrictedClick(); });
      formatLists_ = true;
      rateItem_ = -1;
      for (int i = 0; i < 3; ++i) {
        if (kRates[i] == I32(at::kRate)) rateItem_ = i;
      }
      resItem_ = I32(at::kRes) == 1 ? 0 : I32(at::kRes) == 2 ? 1 : -1;
    }
    devItem_ = DeviceItemOf(I32(at::kDevIndex));
    // The device box is only ever ticked here. It starts unticked, so an unset flag needs no tick.
    if (Flag(at::kDev)) {
      Tick(dev_, true, [this] { RestrictedDevClick(); });
      deviceList_ = true;
    } else {
      deviceList_ = false;
    }
    // Clamped into the bars' ranges. The 2-step gap between kerning and preload is not enforced on
    // load.
    kerning_ = std::clamp(I32(at::kKerning), 0, 3);
    preload_ = std::clamp(I32(at::kPreload), 2, 50);
    // The box is the inverse of the field: it is ticked when kMsgRate is 0.
    Tick(noMsg_, I32(at::kMsgRate) == 0, [this] { NoMsgRateClick(); });
    // The master flag wins, then either chain flag means Slave, and otherwise the mode is
    // Autonomous.
    SelectMode(Flag(at::kMaster)                        ? Mode::Master
               : Flag(at::kChainA) || Flag(at::kChainB) ? Mode::Slave
                                                        : Mode::Autonomous);
    // The mode click may have changed the sync boxes. Each is then brought to its stored flag,
    // running its handler only where it differs.
    Tick(group_, Flag(at::kSyncGroup), [this] { SyncGroupClick(); });
    Tick(play_, Flag(at::kSyncPlay), [this] { SyncPlayClick(); });
    Tick(rec_, Flag(at::kSyncRec), [this] { SyncRecClick(); });
  }

  void SetSyncBoxesEnabled(bool on) { play_.enabled = rec_.enabled = group_.enabled = on; }
  void TickSyncBoxesFromFields() {
    Tick(play_, Flag(at::kSyncPlay), [this] { SyncPlayClick(); });
    Tick(rec_, Flag(at::kSyncRec), [this] { SyncRecClick(); });
    Tick(group_, Flag(at::kSyncGroup), [this] { SyncGroupClick(); });
  }
  // The master flag is written to both copies. Then SyncGroupClick runs unconditionally so the
  // group box's effect on play and rec is applied.
  void MasterClick() {
    modified_ = true;
    PutFlag(at::kMaster, true);
    PutShared(at::kMaster, kOn);
    PutFlag(at::kChainA, true);
    PutFlag(at::kChainB, true);
    SetSyncBoxesEnabled(true);
    TickSyncBoxesFromFields();
    SyncGroupClick();
  }
  // All three boxes are ticked and disabled with loading_ set. Their handlers return early, so the
  // sync fields in work_ keep their values until Apply.
  void SlaveClick() {
    modified_ = true;
    PutFlag(at::kMaster, false);
    PutShared(at::kMaster, 0);
    PutFlag(at::kChainA, true);
    PutFlag(at::kChainB, true);
    loading_ = true;
    SetSyncBoxesEnabled(false);
    Tick(play_, true, [this] { SyncPlayClick(); });
    Tick(rec_, true, [this] { SyncRecClick(); });
    Tick(group_, true, [this] { SyncGroupClick(); });
    loading_ = false;
  }
  // Clears both chain flags; the boxes are reloaded from the fields as for Master.
  void AutonomClick() {
    modified_ = true;
    PutFlag(at::kMaster, false);
    PutShared(at::kMaster, 0);
    PutFlag(at::kChainA, false);
    PutFlag(at::kChainB, false);
    SetSyncBoxesEnabled(true);
    TickSyncBoxesFromFields();
    SyncGroupClick();
  }
  void SyncPlayClick() {
    // Suppressed while another handler sets the boxes by code.
    if (loading_) return;
    modified_ = true;
    PutFlag(at::kSyncPlay, play_.ticked);
  }
  void SyncRecClick() {
    if (loading_) return;
    modified_ = true;
    PutFlag(at::kSyncRec, rec_.ticked);
  }
  void SyncGroupClick() {
    if (loading_) return;
    modified_ = true;
    PutFlag(at::kSyncGroup, group_.ticked);
    // Ticked, the group forces play and rec ticked and disabled without writing their fields.
    // Unticked, it restores them from the fields: with a play field of 0, play shows ticked under
    // the group and unticked again afterwards.
    if (group_.ticked) {
      loading_ = true;
      Tick(play_, true, [this] { SyncPlayClick(); });
      Tick(rec_, true, [this] { SyncRecClick(); });
      play_.enabled = rec_.enabled = false;
      loading_ = false;
    } else {
      Tick(play_, Flag(at::kSyncPlay), [this] { SyncPlayClick(); });
      Tick(rec_, Flag(at::kSyncRec), [this] { SyncRecClick(); });
      play_.enabled = rec_.enabled = true;
    }
  }
  void NoMsgRateClick() {
    modified_ = true;
    // Inverted, matching the load: a ticked box writes 0.
    Put(at::kMsgRate, noMsg_.ticked ? 0 : kOn);
  }
  void CursorClick() {
    modified_ = true;
    PutFlag(at::kCursor, cursor_.ticked);
  }
  void RestrictedClick() {
    modified_ = true;
    // Unticking writes 0 to both rate and resolution. Ticking writes the current items, if they
    // are valid.
    formatLists_ = restricted_.ticked;
    UpdateRate();
    UpdateRes();
  }
  void UpdateRate() {
    if (!restricted_.ticked) {
      Put(at::kRate, 0);
    } else if (rateItem_ >= 0 && rateItem_ < 3) {
      Put(at::kRate, kRates[rateItem_]);
    }
  }
  void UpdateRes() {
    if (!restricted_.ticked) {
      Put(at::kRes, 0);
    } else if (resItem_ >= 0 && resItem_ < 2) {
      // Item 0 writes 1 and item 1 writes 2.
      Put(at::kRes, resItem_ + 1);
    }
  }
  void RestrictedDevClick() {
    modified_ = true;
    deviceList_ = dev_.ticked;
    PutFlag(at::kDev, dev_.ticked);
  }

  std::uint8_t* PortBytes() {
    // Port 1 starts at 120 + 24 = 144 in the working copy.
    return work_.data() + at::kPorts + at::kPortSize * static_cast<std::size_t>(port_);
  }
  bool Bit(int position, int channel) {
    const std::uint8_t* word =
        PortBytes() + at::kCmdFilters + 2 * static_cast<std::size_t>(kWordOfPosition[position]);
    return (Get16(word) >> channel & 1) != 0;
  }
  void SetBit(int position, int channel, bool on) {
    std::uint8_t* word =
        PortBytes() + at::kCmdFilters + 2 * static_cast<std::size_t>(kWordOfPosition[position]);
    const auto mask = static_cast<std::uint16_t>(1u << channel);
    Put16(word, static_cast<std::uint16_t>(on ? Get16(word) | mask : Get16(word) & ~mask));
  }
  void PortChange() {
    // Only ports 0 and 1 have an enabled stream box. On a higher port the box is unticked, and if
    // it was ticked, its handler writes 0 to that port's kOptStream field.
    if (port_ < 2) {
      opt_.enabled = true;
      Tick(opt_, Get32(PortBytes() + at::kOptStream) != 0, [this] { OptStreamClick(); });
    } else {
      Tick(opt_, false, [this] { OptStreamClick(); });
      opt_.enabled = false;
    }
    Tick(filters_, Get32(PortBytes() + at::kFiltersOn) != 0, [this] { FiltersClick(); });
    // Only the bits listed in kSysBits have boxes. The other bits of the word are left as they
    // are.
    const std::uint16_t sys = Get16(PortBytes() + at::kSysData);
    for (int bit : kSysBits)
      Tick(sys_[static_cast<std::size_t>(bit)], (sys >> bit & 1) != 0,
           [this, bit] { SysClick(bit); });
    // All three views reload for the new port, whichever one is shown.
    LoadCommandView();
    LoadChannelView();
    LoadMatrixView();
  }
  void OptStreamClick() {
    modified_ = true;
    Put32(PortBytes() + at::kOptStream, opt_.ticked ? kOn : 0);
  }
  void FiltersClick() {
    modified_ = true;
    Put32(PortBytes() + at::kFiltersOn, filters_.ticked ? kOn : 0);
  }
  void SysClick(int bit) {
    modified_ = true;
    std::uint8_t* word = PortBytes() + at::kSysData;
    const auto mask = static_cast<std::uint16_t>(1u << bit);
    Put16(word, static_cast<std::uint16_t>(sys_[static_cast<std::size_t>(bit)].ticked
                                               ? Get16(word) | mask
                                               : Get16(word) & ~mask));
  }
  // One box per channel for the selected command position.
  void LoadCommandView() {
    for (int c = 0; c < 16; ++c)
      Tick(cmdView_[static_cast<std::size_t>(c)], Bit(command_, c),
           [this, c] { CommandViewClick(c); });
  }
  // One box per command position for the selected channel.
  void LoadChannelView() {
    for (int p = 0; p < 7; ++p)
      Tick(chnView_[static_cast<std::size_t>(p)], Bit(p, channel_),
           [this, p] { ChannelViewClick(p); });
  }
  void LoadMatrixView() {
    for (int p = 0; p < 7; ++p) {
      for (int c = 0; c < 16; ++c)
        Tick(matrix_[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)], Bit(p, c),
             [this, p, c] { MatrixClick(p, c); });
    }
  }
  void CommandViewClick(int channel) {
    modified_ = true;
    // Writes the bit of the selected command position, so changing command_ redirects later
    // clicks.
    SetBit(command_, channel, cmdView_[static_cast<std::size_t>(channel)].ticked);
  }
  void ChannelViewClick(int position) {
    modified_ = true;
    SetBit(position, channel_, chnView_[static_cast<std::size_t>(position)].ticked);
  }
  void MatrixClick(int position, int channel) {
    modified_ = true;
    SetBit(position, channel,
           matrix_[static_cast<std::size_t>(position)][static_cast<std::size_t>(channel)].ticked);
  }

  // A reference: the World must outlive the dialog.
  World& w_;
  int card_;
  std::array<std::uint8_t, kSliceSize> work_{};
  bool modified_ = false;
  // While set, the three sync handlers do nothing.
  bool loading_ = false;
  // The page "Audio", as designed.
  Mode mode_ = Mode::None;
  Box play_, rec_, group_, noMsg_, cursor_, restricted_, dev_;
  Latency latency_ = Latency::None;
  // The designed position. It stays at 60 under automatic latency until the bar is moved.
  int bar_ = 60;
  bool barEnabled_ = true;
  bool formatLists_ = true;
  bool deviceList_ = true;
  // -1 means no item is selected.
  int rateItem_ = -1;
  int resItem_ = -1;
  int devItem_ = -1;
  int kerning_ = 3;
  int preload_ = 8;
  // The page "Midi", as designed.
  int mainPage_ = 0;
  int filterPage_ = 0;
  int port_ = 0;
  int command_ = 0;
  int channel_ = 0;
  Box opt_;
  // Starts ticked, so loading a port whose filtersOn is 0 runs FiltersClick.
  Box filters_{true, true};
  // Sixteen slots indexed by bit, of which only the kSysBits slots are used.
  std::array<Box, 16> sys_{};
  std::array<Box, 16> cmdView_{};
  std::array<Box, 7> chnView_{};
  // Indexed [position][channel], matching Bit's arguments.
  std::array<std::array<Box, 16>, 7> matrix_{};
};

}  // namespace settings::model
