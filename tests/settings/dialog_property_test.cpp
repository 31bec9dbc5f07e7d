// A property of the settings dialog over many random records: Ok sends every byte it does not
// interpret exactly as fetched, and every field it does as the record's conventions say, whatever
// the record held and whichever single change the user made: on the page "Audio", or on the page
// "Midi", where a filter edit changes exactly its bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/kernel.h"
#include "platform/win/wow16.h"
#include "settings/dialog_fixture.h"

namespace settings {
namespace {

constexpr int kRecords = 10000;
// The records are shared out over this many tests of their own, each with its own random
// sequence, so that no one test runs long and the test runner can run them side by side.
constexpr int kShards = 4;
constexpr int kRecordsPerShard = kRecords / kShards;
constexpr std::int32_t kOn = -1;

// The fields of a card's slice that the page "Audio" interprets; every other byte of the record
// outside the MIDI ports (the removal mark, the reserved ranges) must come back as it was.
constexpr std::size_t kInterpreted[] = {layout::kMaster,
                                        layout::kMsgRate,
                                        layout::kSyncPlay,
                                        layout::kSyncRec,
                                        layout::kSyncGroup,
                                        layout::kSyncChainA,
                                        layout::kSyncChainB,
                                        layout::kWriteIsPlayCursor,
                                        layout::kLatency,
                                        layout::kRestrictedRate,
                                        layout::kRestrictedRes,
                                        layout::kRestrictedDev,
                                        layout::kRestrictedDevIndex,
                                        layout::kKerning,
                                        layout::kPreload};

bool Interpreted(std::size_t offset) {
  for (std::size_t field : kInterpreted) {
    if (offset >= field && offset < field + 4) return true;
  }
  return false;
}

bool InMidiPorts(std::size_t offset) {
  return offset >= layout::kMidiPorts &&
         offset < layout::kMidiPorts + kMidiPortCount * layout::kMidiPortSize;
}

// Random bytes, with the interpreted fields often set to values at and around the edges of what
// their controls show, so that every branch of loading is taken often.
class RecordMaker {
 public:
  explicit RecordMaker(std::mt19937& random) : random_(random) {}

  DriverConfigRecord Make() {
    DriverConfigRecord record;
    for (std::uint8_t& byte : record.Bytes())
      byte = static_cast<std::uint8_t>(random_() & 0xFF);
    for (int card = 0; card < kMaxCards; ++card) {
      const CardConfig slice = record.Card(card);
      Maybe(slice, layout::kMaster, {0, kOn, 1});
      Maybe(slice, layout::kSyncChainA, {0, kOn, 1});
      Maybe(slice, layout::kSyncChainB, {0, kOn, 2});
      for (std::size_t flag :
           {layout::kMsgRate, layout::kSyncPlay, layout::kSyncRec, layout::kSyncGroup,
            layout::kWriteIsPlayCursor, layout::kRestrictedDev})
        Maybe(slice, flag, {0, kOn, 1});
      Maybe(slice, layout::kLatency,
            {0, 0, 1, 60, 100, 101, -5, INT_MIN, INT_MAX, Between(1, 100)});
      Maybe(slice, layout::kRestrictedRate, {0, 0, 22050, 44100, 48000, 44101});
      Maybe(slice, layout::kRestrictedRes, {0, 1, 2, 3});
      Maybe(slice, layout::kRestrictedDevIndex, {-1, 0, 1, 2, 3, 4, -2});
      Maybe(slice, layout::kKerning, {0, 1, 2, 3, 4, -1});
      Maybe(slice, layout::kPreload, {2, 3, 4, 5, 50, 51, 1, Between(2, 50)});
      // The MIDI flags often off or on as the driver may write them; the filter bits stay
      // random.
      for (int port = 0; port < kMidiPortCount; ++port) {
        const MidiPortConfig midi = slice.MidiPort(port);
        MaybeIn(midi.Bytes(), layout::kOptStream, {0, kOn, 1});
        MaybeIn(midi.Bytes(), layout::kFiltersOn, {0, kOn, 1, 0x100});
      }
    }
    return record;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
  // Three times in four one of the values, else the random bytes stay.
  void Maybe(const CardConfig& slice, std::size_t offset, std::vector<std::int32_t> values) {
    MaybeIn(slice.Bytes(), offset, std::move(values));
  }
  void MaybeIn(std::span<std::uint8_t> bytes, std::size_t offset,
               std::vector<std::int32_t> values) {
    if (Between(0, 3) == 0) return;
    const auto value = values[static_cast<std::size_t>(Between(0, int(values.size()) - 1))];
    win::PutLE32(bytes, offset, static_cast<win::DWORD>(value));
  }

  std::mt19937& random_;
};

// One change the user can make on the page "Audio", on an enabled control only.
struct Change {
  const char* name;
  std::function<forms::TControl*(TdlgCfg*)> control;
  std::function<void(TdlgCfg*, std::mt19937&)> make;
};

int Between(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution(low, high)(random);
}

const std::vector<Change>& Changes() {
  static const std::vector<Change> changes = {
      {"Master", [](TdlgCfg* d) { return d->btnMaster; },
       [](TdlgCfg* d, std::mt19937&) { d->btnMaster->UserSelect(); }},
      {"Slave", [](TdlgCfg* d) { return d->btnSlave; },
       [](TdlgCfg* d, std::mt19937&) { d->btnSlave->UserSelect(); }},
      {"Autonomous", [](TdlgCfg* d) { return d->btnAutonom; },
       [](TdlgCfg* d, std::mt19937&) { d->btnAutonom->UserSelect(); }},
      {"playback sync", [](TdlgCfg* d) { return d->chkSyncPlay; },
       [](TdlgCfg* d, std::mt19937&) { d->chkSyncPlay->Toggle(); }},
      {"record sync", [](TdlgCfg* d) { return d->chkSyncRec; },
       [](TdlgCfg* d, std::mt19937&) { d->chkSyncRec->Toggle(); }},
      {"group sync", [](TdlgCfg* d) { return d->chkSyncGroup; },
       [](TdlgCfg* d, std::mt19937&) { d->chkSyncGroup->Toggle(); }},
      {"no rate messages", [](TdlgCfg* d) { return d->chkNoMsgRate; },
       [](TdlgCfg* d, std::mt19937&) { d->chkNoMsgRate->Toggle(); }},
      {"automatic latency", [](TdlgCfg* d) { return d->btnAutoLatency; },
       [](TdlgCfg* d, std::mt19937&) { d->btnAutoLatency->UserSelect(); }},
      {"manual latency", [](TdlgCfg* d) { return d->btnManLatency; },
       [](TdlgCfg* d, std::mt19937&) { d->btnManLatency->UserSelect(); }},
      {"latency bar", [](TdlgCfg* d) { return d->barLatency; },
       [](TdlgCfg* d, std::mt19937& r) { d->barLatency->UserSetPosition(Between(r, -5, 105)); }},
      {"cursor handling", [](TdlgCfg* d) { return d->chkWriteIsPlayCursor; },
       [](TdlgCfg* d, std::mt19937&) { d->chkWriteIsPlayCursor->Toggle(); }},
      {"restricted format", [](TdlgCfg* d) { return d->chkRestricted; },
       [](TdlgCfg* d, std::mt19937&) { d->chkRestricted->Toggle(); }},
      {"resolution", [](TdlgCfg* d) { return d->boxRestrictedRes; },
       [](TdlgCfg* d, std::mt19937& r) { d->boxRestrictedRes->UserSelect(Between(r, 0, 1)); }},
      {"rate", [](TdlgCfg* d) { return d->boxRestrictedRate; },
       [](TdlgCfg* d, std::mt19937& r) { d->boxRestrictedRate->UserSelect(Between(r, 0, 2)); }},
      {"restricted devices", [](TdlgCfg* d) { return d->chkRestrictedDev; },
       [](TdlgCfg* d, std::mt19937&) { d->chkRestrictedDev->Toggle(); }},
      {"device", [](TdlgCfg* d) { return d->boxDevices; },
       [](TdlgCfg* d, std::mt19937& r) { d->boxDevices->UserSelect(Between(r, 0, 4)); }},
      {"granularity", [](TdlgCfg* d) { return d->tckKerning; },
       [](TdlgCfg* d, std::mt19937& r) { d->tckKerning->UserSetPosition(Between(r, -1, 4)); }},
      {"GigaSampler latency", [](TdlgCfg* d) { return d->tckPreload; },
       [](TdlgCfg* d, std::mt19937& r) { d->tckPreload->UserSetPosition(Between(r, 0, 52)); }},
  };
  return changes;
}

// What the page "Midi" must have made of the four ports, kept beside the dialog from the rules of
// the page: showing a port ticks its two boxes from its flags (a box that changes writes its flag
// as -1 or 0; an In port's stream box is unticked, which writes 0 when it was ticked), and each
// filter edit changes its own bit.
class MidiModel {
 public:
  explicit MidiModel(ConstCardConfig fetched) {
    std::ranges::copy(fetched.Bytes().subspan(layout::kMidiPorts, bytes_.size()), bytes_.begin());
  }

  std::span<std::uint8_t> Ports() { return bytes_; }
  MidiPortConfig Port(int port) {
    return MidiPortConfig(std::span(bytes_)
                              .subspan(layout::kMidiPortSize * static_cast<std::size_t>(port))
                              .first<layout::kMidiPortSize>());
  }

  void Show(int port) {
    port_ = port;
    if (IsMidiOutPort(port)) {
      Tick(optTicked_, Port(port).OptStream(), layout::kOptStream);
    } else {
      Tick(optTicked_, false, layout::kOptStream);
    }
    Tick(filtersTicked_, Port(port).FiltersOn(), layout::kFiltersOn);
  }
  int Shown() const { return port_; }
  void ToggleOptStream() { Tick(optTicked_, !optTicked_, layout::kOptStream); }
  void ToggleFilters() { Tick(filtersTicked_, !filtersTicked_, layout::kFiltersOn); }
  void FlipCmdFilter(int word, int channel) {
    Port(port_).SetCmdFilterOn(word, channel, !Port(port_).CmdFilterOn(word, channel));
  }
  void FlipSysDataFilter(int bit) {
    Port(port_).SetSysDataFilterOn(bit, !Port(port_).SysDataFilterOn(bit));
  }

 private:
  void Tick(bool& ticked, bool on, std::size_t flag) {
    if (on == ticked) return;
    ticked = on;
    win::PutLE32(Port(port_).Bytes(), flag, on ? kFlagOn : kFlagOff);
  }

  std::array<std::uint8_t, layout::kMidiPortSize * kMidiPortCount> bytes_{};
  int port_ = 0;
  bool optTicked_ = false;     // as designed
  bool filtersTicked_ = true;  // as designed
};

forms::TCheckBox* NthBox(const forms::TWinControl* panel, int n) {
  if (!panel) return nullptr;
  for (int i = 0; i < panel->ControlCount(); ++i) {
    auto* box = dynamic_cast<forms::TCheckBox*>(panel->Controls(i));
    if (box && n-- == 0) return box;
  }
  return nullptr;
}

forms::TWinControl* MatrixRow(const TdlgCfg* d, int position) {
  for (int i = 0; i < d->pnMatrixView->ControlCount(); ++i) {
    auto* row = dynamic_cast<forms::TWinControl*>(d->pnMatrixView->Controls(i));
    if (row && row != d->pnChnLabels && row->Tag() == position) return row;
  }
  return nullptr;
}

// One edit on the page "Midi": sometimes another port first, then one of the three views with
// random selections, then one box or button, only where it is enabled. Each says in `model` what
// it changed.
struct MidiEdit {
  const char* name;
  std::function<void(TdlgCfg*, std::mt19937&, MidiModel&)> make;
};

void MaybeAnotherPort(TdlgCfg* d, std::mt19937& r, MidiModel& model) {
  if (Between(r, 0, 1) == 0) return;
  const int port = Between(r, 0, kMidiPortCount - 1);
  d->lstDevice->UserSelect(port);
  model.Show(port);
}

void ToggleIfEnabled(forms::TCheckBox* box, const std::function<void()>& modelled) {
  ASSERT_NE(box, nullptr);
  if (!box->Enabled()) return;
  box->Toggle();
  modelled();
}

const std::vector<MidiEdit>& MidiEdits() {
  static const std::vector<MidiEdit> edits = {
      {"command view box",
       [](TdlgCfg* d, std::mt19937& r, MidiModel& m) {
         MaybeAnotherPort(d, r, m);
         d->pgFilterView->UserSelectPage(0);
         const int position = Between(r, 0, kCmdFilterWords - 1);
         const int channel = Between(r, 0, kMidiChannels - 1);
         d->lstCommand->UserSelect(position);
         ToggleIfEnabled(NthBox(d->pnCmdView, channel), [&] {
           m.FlipCmdFilter(kCmdFilterWordOfPosition[static_cast<std::size_t>(position)], channel);
         });
       }},
      {"channel view box",
       [](TdlgCfg* d, std::mt19937& r, MidiModel& m) {
         MaybeAnotherPort(d, r, m);
         d->pgFilterView->UserSelectPage(1);
         const int position = Between(r, 0, kCmdFilterWords - 1);
         const int channel = Between(r, 0, kMidiChannels - 1);
         d->lstChannel->UserSelect(channel);
         ToggleIfEnabled(NthBox(d->pnChnView, position), [&] {
           m.FlipCmdFilter(kCmdFilterWordOfPosition[static_cast<std::size_t>(position)], channel);
         });
       }},
      {"matrix box",
       [](TdlgCfg* d, std::mt19937& r, MidiModel& m) {
         MaybeAnotherPort(d, r, m);
         d->pgFilterView->UserSelectPage(2);
         const int position = Between(r, 0, kCmdFilterWords - 1);
         const int channel = Between(r, 0, kMidiChannels - 1);
         ToggleIfEnabled(NthBox(MatrixRow(d, position), channel), [&] {
           m.FlipCmdFilter(kCmdFilterWordOfPosition[static_cast<std::size_t>(position)], channel);
         });
       }},
      {"On or Off",
       [](TdlgCfg* d, std::mt19937& r, MidiModel& m) {
         MaybeAnotherPort(d, r, m);
         d->pgFilterView->UserSelectPage(0);
         const int position = Between(r, 0, kCmdFilterWords - 1);
         d->lstCommand->UserSelect(position);
         const bool on = Between(r, 0, 1) == 1;
         auto* button =
             dynamic_cast<forms::TButton*>(d->FindComponent(on ? "btnSetAll" : "btnClearAll"));
         ASSERT_NE(button, nullptr);
         if (!button->Enabled()) return;
         button->Click();
         m.Port(m.Shown()).SetCmdFilters(
             kCmdFilterWordOfPosition[static_cast<std::size_t>(position)], on ? 0xFFFF : 0);
       }},
      {"system box",
       [](TdlgCfg* d, std::mt19937& r, MidiModel& m) {
         MaybeAnotherPort(d, r, m);
         const int n = Between(r, 0, static_cast<int>(kSysDataFilterBoxes.size()) - 1);
         forms::TCheckBox* box = NthBox(d->pnSysData, n);
         ToggleIfEnabled(box, [&] { m.FlipSysDataFilter(box->Tag()); });
       }},
      {"filters active",
       [](TdlgCfg* d, std::mt19937& r, MidiModel& m) {
         MaybeAnotherPort(d, r, m);
         ToggleIfEnabled(d->chkFiltersON, [&] { m.ToggleFilters(); });
       }},
      {"stream optimizing",
       [](TdlgCfg* d, std::mt19937& r, MidiModel& m) {
         MaybeAnotherPort(d, r, m);
         ToggleIfEnabled(d->chkOptStream, [&] { m.ToggleOptStream(); });
       }},
      {"port and view only",
       [](TdlgCfg* d, std::mt19937& r, MidiModel& m) {
         MaybeAnotherPort(d, r, m);
         d->pgFilterView->UserSelectPage(Between(r, 0, 2));
       }},
  };
  return edits;
}

// What each interpreted field must hold after Ok, from what the page shows and what was fetched.
std::array<std::int32_t, std::size(kInterpreted)> ExpectedFields(const TdlgCfg* d,
                                                                 ConstCardConfig fetched,
                                                                 bool restrictionChanged) {
  const auto flag = [](bool on) { return on ? kOn : 0; };
  const bool master = d->btnMaster->Checked();
  const bool chained = !d->btnAutonom->Checked();
  // Ticked means no messages; unticked keeps a non-zero value of the driver's, which is on.
  const std::int32_t msgRate = d->chkNoMsgRate->Checked() ? 0
                               : fetched.MsgRate()
                                   ? win::GetLE32Signed(fetched.Bytes(), layout::kMsgRate)
                                   : kOn;
  const std::int32_t latency = d->btnAutoLatency->Checked() ? 0 : d->barLatency->Position();
  constexpr std::int32_t kRates[] = {22050, 44100, 48000};
  const int rateItem = d->boxRestrictedRate->ItemIndex();
  const int resItem = d->boxRestrictedRes->ItemIndex();
  const bool restricted = d->chkRestricted->Checked();
  const std::int32_t rate = !restricted     ? 0
                            : rateItem >= 0 ? kRates[rateItem]
                                            : fetched.RestrictedRate();
  const std::int32_t res = restricted ? (resItem >= 0 ? resItem + 1 : fetched.RestrictedRes())
                           : restrictionChanged ? 0
                                                : fetched.RestrictedRes();
  const int device = d->boxDevices->ItemIndex();
  return {flag(master),
          msgRate,
          flag(d->chkSyncPlay->Checked()),
          flag(d->chkSyncRec->Checked()),
          flag(d->chkSyncGroup->Checked()),
          flag(chained),
          flag(chained),
          flag(d->chkWriteIsPlayCursor->Checked()),
          latency,
          rate,
          res,
          flag(d->chkRestrictedDev->Checked()),
          device >= 0 ? device - 1 : fetched.RestrictedDevIndex(),
          d->tckKerning->Position(),
          d->tckPreload->Position()};
}

// The runner answers on a thread of its own within microseconds, and the command channel looks
// for the answer once a millisecond; with thousands of applies that waiting would be most of
// the test. This kernel looks far more often, on the real clock, so the channel's own bound on
// the wait still holds.
class EagerKernel : public win::KernelService {
 public:
  void Sleep(win::DWORD) override { std::this_thread::sleep_for(std::chrono::microseconds(20)); }
  win::DWORD GetTickCount() override { return real_.GetTickCount(); }

 private:
  win::RealKernel real_;
};

class DialogPropertyTest : public testing::DialogTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    testing::DialogTest::SetUp();
    win::SetKernelService(std::make_shared<EagerKernel>());
  }
  void TearDown() override {
    testing::DialogTest::TearDown();
    win::SetKernelService(nullptr);
  }
};

TEST_P(DialogPropertyTest, OkSendsUninterpretedBytesUnchangedAndEditedFieldsEncoded) {
  const int shard = GetParam();
  InstallCards(4);
  // The bytes that setconfig hands the driver, read from its block as the runner starts.
  std::optional<std::vector<std::uint8_t>> sent;
  shell().SetLaunchFault([&](const win::ShellLaunch& launch) -> win::HINSTANCE {
    if (launch.parameters.find(" setconfig ") != std::string::npos) {
      const auto at = launch.parameters.find('$');
      const auto block =
          static_cast<win::DWORD>(std::stoul(launch.parameters.substr(at + 1, 8), nullptr, 16));
      sent.emplace(DriverConfigRecord::kSize);
      EXPECT_TRUE(win::WOWReadVDM(block, *sent));
    }
    return 33;
  });

  // Fixed per shard: a failure names its shard and record and can be replayed.
  std::mt19937 random(880 + static_cast<unsigned>(shard));
  RecordMaker maker(random);
  int applied = 0;
  for (int n = 0; n < kRecordsPerShard; ++n) {
    const DriverConfigRecord fetched = maker.Make();
    const int card = Between(random, 0, kMaxCards - 1);
    const int cards = Between(random, card + 1, kMaxCards);
    // An edit of the page "Audio", one of the page "Midi", or none.
    const int audioChanges = static_cast<int>(Changes().size());
    const int which =
        Between(random, 0, audioChanges + static_cast<int>(MidiEdits().size()));  // last: none
    const Change* change = which < audioChanges ? &Changes()[which] : nullptr;
    const MidiEdit* midiEdit =
        which >= audioChanges && which - audioChanges < static_cast<int>(MidiEdits().size())
            ? &MidiEdits()[which - audioChanges]
            : nullptr;
    config = fetched;
    sent.reset();

    auto* d = new TdlgCfg(owner, &config, static_cast<std::uint8_t>(card),
                          static_cast<std::uint8_t>(cards));
    d->AfterConstruction();
    d->Show();
    MidiModel midi(fetched.Card(card));
    midi.Show(d->lstDevice->ItemIndex());
    bool changed = false;
    if (change && change->control(d)->Enabled()) {
      change->make(d, random);
      changed = true;
    }
    if (midiEdit) {
      d->pgMain->UserSelectPage(1);
      midiEdit->make(d, random, midi);
      ASSERT_FALSE(HasFatalFailure());
    }
    const bool modified = d->Modified();
    const auto expected = ExpectedFields(
        d, fetched.Card(card), changed && change->name == std::string("restricted format"));
    d->btnOk->Click();
    const std::string trace = "shard " + std::to_string(shard) + ", record " + std::to_string(n) +
                              ", card " + std::to_string(card) + ", change: " +
                              (changed    ? change->name
                               : midiEdit ? midiEdit->name
                                          : "none") +
                              ", port shown " + std::to_string(midi.Shown());
    ASSERT_FALSE(d->Visible()) << trace;
    forms::TComponent::Free(d);
    forms::Application->ProcessMessages();  // the close notices

    ASSERT_EQ(sent.has_value(), modified) << trace << ": setconfig only after a change";
    if (!sent) continue;
    ++applied;
    // What must arrive: the record as fetched, with this card's interpreted fields as shown and
    // its MIDI ports as the page's rules made them.
    DriverConfigRecord want = fetched;
    for (std::size_t f = 0; f < std::size(kInterpreted); ++f) {
      win::PutLE32(want.Card(card).Bytes(), kInterpreted[f], static_cast<win::DWORD>(expected[f]));
    }
    std::ranges::copy(midi.Ports(), want.Card(card).Bytes().begin() + layout::kMidiPorts);
    const auto [at, ignored] = std::ranges::mismatch(*sent, want.Bytes());
    if (at != sent->end()) {
      const auto i = static_cast<std::size_t>(at - sent->begin());
      const std::size_t offset = i % layout::kCardConfigSize;
      FAIL() << trace << ": byte " << i << " (offset " << offset << " of card "
             << i / layout::kCardConfigSize << (Interpreted(offset) ? ", a field shown" : "")
             << (InMidiPorts(offset) ? ", a MIDI port" : "") << ") is " << int(*at) << ", not "
             << int(want.Bytes()[i]);
    }
  }
  // Enough of the records went through an apply for the check to mean something.
  EXPECT_GT(applied, kRecordsPerShard / 2);
  owner->closedNotices.clear();
}

INSTANTIATE_TEST_SUITE_P(Records, DialogPropertyTest, ::testing::Range(0, kShards));

}  // namespace
}  // namespace settings
