// A property of the settings dialog over many random records: what reaches the driver (every
// setconfig byte for byte, every on-the-fly block, every message box) and what the shared record
// holds follow from the record and the user's steps alone, as a model of the dialog kept beside
// it says. A run takes one to four steps (edits of either page, Apply while the driver takes,
// refuses or misses it, ">>" with edits and Ok or Cancel in the next card's dialog), then Ok,
// which the driver may refuse, then Ok again or Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/kernel.h"
#include "platform/win/msgbox.h"
#include "platform/win/registry.h"
#include "platform/win/wow16.h"
#include "settings/dialog_fixture.h"
#include "settings/dialog_model.h"

namespace settings {
namespace {

// Each record takes one to four steps, applies and perhaps a second card's dialog, so this many
// records make some twenty thousand edits and several thousand applies.
constexpr int kRecords = 8000;
// The records are shared out over this many tests of their own, each with its own random
// sequence, so that no one test runs long and the test runner can run them side by side.
constexpr int kShards = 16;
constexpr int kRecordsPerShard = kRecords / kShards;
constexpr std::int32_t kOn = -1;

// Random bytes, with the interpreted fields often set to values at and around the edges of what
// their controls show, so that every branch of loading is taken often.
class RecordMaker {
 public:
  explicit RecordMaker(std::mt19937& random) : random_(random) {}

  DriverConfigRecord Make() {
    namespace at = model::at;
    DriverConfigRecord record;
    for (std::uint8_t& byte : record.Bytes())
      byte = static_cast<std::uint8_t>(random_() & 0xFF);
    for (int card = 0; card < kMaxCards; ++card) {
      const std::span<std::uint8_t> slice =
          std::span(record.Bytes())
              .subspan(model::kSliceSize * static_cast<std::size_t>(card), model::kSliceSize);
      Maybe(slice, at::kMaster, {0, kOn, 1});
      Maybe(slice, at::kChainA, {0, kOn, 1});
      Maybe(slice, at::kChainB, {0, kOn, 2});
      for (std::size_t flag :
           {at::kMsgRate, at::kSyncPlay, at::kSyncRec, at::kSyncGroup, at::kCursor, at::kDev})
        Maybe(slice, flag, {0, kOn, 1});
      Maybe(slice, at::kLatency, {0, 0, 1, 60, 100, 101, -5, INT_MIN, INT_MAX, Between(1, 100)});
      Maybe(slice, at::kRate, {0, 0, 22050, 44100, 48000, 44101});
      Maybe(slice, at::kRes, {0, 1, 2, 3});
      Maybe(slice, at::kDevIndex, {-1, 0, 1, 2, 3, 4, -2});
      Maybe(slice, at::kKerning, {0, 1, 2, 3, 4, -1});
      Maybe(slice, at::kPreload, {2, 3, 4, 5, 50, 51, 1, Between(2, 50)});
      // Half the cards have quiet ports: showing one ticks no box, so the dialog starts
      // unmodified and a single edit is all that can enable Apply. The others keep random
      // filter bits, with their flags often off or on as the driver may write them.
      const bool quiet = Between(0, 1) == 0;
      for (int port = 0; port < 4; ++port) {
        const std::span<std::uint8_t> midi = slice.subspan(
            at::kPorts + at::kPortSize * static_cast<std::size_t>(port), at::kPortSize);
        if (quiet) {
          if (port < 2) model::Put32(&midi[at::kOptStream], 0);
          Maybe(midi, at::kFiltersOn, {kOn, 1, 0x100});
          if (!model::Get32(&midi[at::kFiltersOn])) model::Put32(&midi[at::kFiltersOn], kOn);
          std::fill_n(midi.begin() + at::kCmdFilters, 14, 0);
          // Only the bits without a box (4, 5, 8, 12, 15) stay random.
          model::Put16(&midi[at::kSysData],
                       static_cast<std::uint16_t>(model::Get16(&midi[at::kSysData]) & 0x9130));
        } else {
          Maybe(midi, at::kOptStream, {0, kOn, 1});
          Maybe(midi, at::kFiltersOn, {0, kOn, 1, 0x100});
        }
      }
    }
    return record;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
  // Three times in four one of the values, else the random bytes stay.
  void Maybe(std::span<std::uint8_t> bytes, std::size_t offset,
             const std::vector<std::int32_t>& values) {
    if (Between(0, 3) == 0) return;
    model::Put32(&bytes[offset],
                 values[static_cast<std::size_t>(Between(0, static_cast<int>(values.size()) - 1))]);
  }

  std::mt19937& random_;
};

using model::Latency;
using model::Mode;

int Between(std::mt19937& random, int low, int high) {
  return std::uniform_int_distribution(low, high)(random);
}

// The check box directly inside `parent` with the tag `tag`, as the form description places it.
forms::TCheckBox* BoxWithTag(const forms::TWinControl* parent, int tag) {
  for (int i = 0; parent && i < parent->ControlCount(); ++i) {
    auto* box = dynamic_cast<forms::TCheckBox*>(parent->Controls(i));
    if (box && box->Tag() == tag) return box;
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

// One dialog and the model kept beside it; `trace` names the steps taken so far.
struct Session {
  TdlgCfg* d;
  model::Dialog& m;
  std::mt19937& r;
  std::string& trace;

  // The user acts on an enabled control only; whether it is enabled is the model's to say,
  // and the dialog must agree.
  bool Enabled(const forms::TControl* control, bool expected) {
    EXPECT_NE(control, nullptr) << trace;
    if (!control) return false;
    EXPECT_EQ(control->Enabled(), expected) << trace << ": " << control->Name() << " enabled";
    return expected;
  }
  void ToggleIf(forms::TCheckBox* box, bool enabled, void (model::Dialog::*toggle)()) {
    if (!Enabled(box, enabled)) return;
    box->Toggle();
    (m.*toggle)();
  }
  // The filter view `page` chosen by its tab alone, as the user does: the view must reload
  // itself, with no help from its list.
  void ViewPage(int page) {
    d->pgFilterView->UserSelectPage(page);
    m.SelectFilterPage(page);
  }
};

struct Step {
  const char* name;
  std::function<void(Session&)> make;
};

// The user's edits of the page "Audio".
const std::vector<Step>& AudioSteps() {
  static const std::vector<Step> steps = {
      {"Master",
       [](Session& run) {
         run.d->btnMaster->UserSelect();
         run.m.SelectMode(Mode::Master);
       }},
      {"Slave",
       [](Session& run) {
         run.d->btnSlave->UserSelect();
         run.m.SelectMode(Mode::Slave);
       }},
      {"Autonomous",
       [](Session& run) {
         run.d->btnAutonom->UserSelect();
         run.m.SelectMode(Mode::Autonomous);
       }},
      {"playback sync",
       [](Session& run) {
         run.ToggleIf(run.d->chkSyncPlay, run.m.SyncPlay().enabled, &model::Dialog::ToggleSyncPlay);
       }},
      {"record sync",
       [](Session& run) {
         run.ToggleIf(run.d->chkSyncRec, run.m.SyncRec().enabled, &model::Dialog::ToggleSyncRec);
       }},
      {"group sync",
       [](Session& run) {
         run.ToggleIf(run.d->chkSyncGroup, run.m.SyncGroup().enabled,
                      &model::Dialog::ToggleSyncGroup);
       }},
      {"no rate messages",
       [](Session& run) {
         run.ToggleIf(run.d->chkNoMsgRate, true, &model::Dialog::ToggleNoMsgRate);
       }},
      {"automatic latency",
       [](Session& run) {
         run.d->btnAutoLatency->UserSelect();
         run.m.SelectLatency(Latency::Automatic);
       }},
      {"manual latency",
       [](Session& run) {
         run.d->btnManLatency->UserSelect();
         run.m.SelectLatency(Latency::Manual);
       }},
      {"latency bar",
       [](Session& run) {
         if (!run.Enabled(run.d->barLatency, run.m.BarEnabled())) return;
         const int position = Between(run.r, -5, 105);
         run.d->barLatency->UserSetPosition(position);
         run.m.MoveBar(position);
       }},
      {"cursor handling",
       [](Session& run) {
         run.ToggleIf(run.d->chkWriteIsPlayCursor, true, &model::Dialog::ToggleCursor);
       }},
      {"restricted format",
       [](Session& run) {
         run.ToggleIf(run.d->chkRestricted, true, &model::Dialog::ToggleRestricted);
       }},
      {"resolution",
       [](Session& run) {
         if (!run.Enabled(run.d->boxRestrictedRes, run.m.FormatListsEnabled())) return;
         const int item = Between(run.r, 0, 1);
         run.d->boxRestrictedRes->UserSelect(item);
         run.m.SelectRes(item);
       }},
      {"rate",
       [](Session& run) {
         if (!run.Enabled(run.d->boxRestrictedRate, run.m.FormatListsEnabled())) return;
         const int item = Between(run.r, 0, 2);
         run.d->boxRestrictedRate->UserSelect(item);
         run.m.SelectRate(item);
       }},
      {"restricted devices",
       [](Session& run) {
         run.ToggleIf(run.d->chkRestrictedDev, true, &model::Dialog::ToggleRestrictedDev);
       }},
      {"device",
       [](Session& run) {
         if (!run.Enabled(run.d->boxDevices, run.m.DeviceListEnabled())) return;
         const int item = Between(run.r, 0, 4);
         run.d->boxDevices->UserSelect(item);
         run.m.SelectDevice(item);
       }},
      {"granularity",
       [](Session& run) {
         const int position = Between(run.r, -1, 4);
         run.d->tckKerning->UserSetPosition(position);
         run.m.MoveKerning(position);
       }},
      {"GigaSampler latency",
       [](Session& run) {
         const int position = Between(run.r, 0, 52);
         run.d->tckPreload->UserSetPosition(position);
         run.m.MovePreload(position);
       }},
  };
  return steps;
}

// The user's edits of the page "Midi"; a box of a view is reached by choosing its tab first.
const std::vector<Step>& MidiSteps() {
  static const std::vector<Step> steps = {
      {"port",
       [](Session& run) {
         const int port = Between(run.r, 0, 3);
         run.d->lstDevice->UserSelect(port);
         run.m.SelectPort(port);
       }},
      {"view tab", [](Session& run) { run.ViewPage(Between(run.r, 0, 2)); }},
      {"command",
       [](Session& run) {
         const int position = Between(run.r, 0, 6);
         run.d->lstCommand->UserSelect(position);
         run.m.SelectCommand(position);
       }},
      {"channel",
       [](Session& run) {
         const int channel = Between(run.r, 0, 15);
         run.d->lstChannel->UserSelect(channel);
         run.m.SelectChannel(channel);
       }},
      {"command view box",
       [](Session& run) {
         run.ViewPage(0);
         const int channel = Between(run.r, 0, 15);
         forms::TCheckBox* box = BoxWithTag(run.d->pnCmdView, channel);
         if (!run.Enabled(box, run.m.FilterControlsEnabled())) return;
         box->Toggle();
         run.m.ToggleCommandViewBox(channel);
       }},
      {"channel view box",
       [](Session& run) {
         run.ViewPage(1);
         const int position = Between(run.r, 0, 6);
         forms::TCheckBox* box = BoxWithTag(run.d->pnChnView, position);
         if (!run.Enabled(box, run.m.FilterControlsEnabled())) return;
         box->Toggle();
         run.m.ToggleChannelViewBox(position);
       }},
      {"matrix box",
       [](Session& run) {
         run.ViewPage(2);
         const int position = Between(run.r, 0, 6);
         const int channel = Between(run.r, 0, 15);
         forms::TCheckBox* box = BoxWithTag(MatrixRow(run.d, position), channel);
         if (!run.Enabled(box, run.m.FilterControlsEnabled())) return;
         box->Toggle();
         run.m.ToggleMatrixBox(position, channel);
       }},
      {"On or Off",
       [](Session& run) {
         run.ViewPage(0);
         const bool on = Between(run.r, 0, 1) == 1;
         auto* button =
             dynamic_cast<forms::TButton*>(run.d->FindComponent(on ? "btnSetAll" : "btnClearAll"));
         if (!run.Enabled(button, run.m.FilterControlsEnabled())) return;
         button->Click();
         run.m.AllChannels(on);
       }},
      {"system box",
       [](Session& run) {
         const int bit = model::kSysBits[Between(run.r, 0, std::size(model::kSysBits) - 1)];
         forms::TCheckBox* box = BoxWithTag(run.d->pnSysData, bit);
         if (!run.Enabled(box, run.m.FilterControlsEnabled())) return;
         box->Toggle();
         run.m.ToggleSysBox(bit);
       }},
      {"filters active",
       [](Session& run) {
         run.ToggleIf(run.d->chkFiltersON, true, &model::Dialog::ToggleFilters);
       }},
      {"stream optimizing",
       [](Session& run) {
         run.ToggleIf(run.d->chkOptStream, run.m.OptStream().enabled,
                      &model::Dialog::ToggleOptStream);
       }},
  };
  return steps;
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

  // Every setconfig and setconfig_onthefly the driver receives, read from its block as the
  // runner starts; a setconfig the world says fails never starts.
  void WatchTheDriver() {
    shell().SetLaunchFault([this](const win::ShellLaunch& launch) -> win::HINSTANCE {
      const bool onTheFly = launch.parameters.find(" setconfig_onthefly ") != std::string::npos;
      const bool setconfig = launch.parameters.find(" setconfig ") != std::string::npos;
      if (!onTheFly && !setconfig) return 33;
      if (setconfig && world_.failSetconfig) return 2;
      const auto at = launch.parameters.find('$');
      const auto block =
          static_cast<win::DWORD>(std::stoul(launch.parameters.substr(at + 1, 8), nullptr, 16));
      if (setconfig) {
        std::vector<std::uint8_t> bytes(model::kRecordSize);
        EXPECT_TRUE(win::WOWReadVDM(block, bytes));
        model::Record& record = sent_.emplace_back();
        std::ranges::copy(bytes, record.begin());
      } else {
        std::vector<std::uint8_t> bytes(144);
        EXPECT_TRUE(win::WOWReadVDM(block, bytes));
        for (std::size_t i = 0; i < bytes.size(); ++i) {
          if (i < 40 || i >= 48) {
            EXPECT_EQ(bytes[i], 0) << "on-the-fly byte " << i;
          }
        }
        onTheFly_.emplace_back(model::Get32(&bytes[40]), model::Get32(&bytes[44]));
      }
      return 33;
    });
  }
  // The driver takes the next applies, refuses them, or setconfig does not reach it.
  void SetDriverAnswer(std::mt19937& random) {
    const int answer = Between(random, 0, 5);
    world_.refuse = answer == 4;
    world_.failSetconfig = answer == 5;
    driver().SetRefuseReconfiguration(world_.refuse);
  }
  void DriverTakesAll() {
    world_.refuse = world_.failSetconfig = false;
    driver().SetRefuseReconfiguration(false);
  }
  // Valid stored selections of the card's dialog, as a former opening left them.
  static model::Selections StoreSelections(int card, std::mt19937& random) {
    const model::Selections s{Between(random, 0, 1), Between(random, 0, 2), Between(random, 0, 3),
                              Between(random, 0, 6), Between(random, 0, 15)};
    win::TRegIniFile stored("software\\quenlo\\Orvano");
    const std::string section = "Orvano Settings Card #" + std::to_string(card + 1);
    stored.WriteInteger(section, "pgMain", s.mainPage);
    stored.WriteInteger(section, "pgFilterView", s.filterPage);
    stored.WriteInteger(section, "lstDevice", s.port);
    stored.WriteInteger(section, "lstCommand", s.command);
    stored.WriteInteger(section, "lstChannel", s.channel);
    return s;
  }

  // One to four steps on the dialog: edits of either page, Apply with whatever the driver
  // answers, and (`chain`) ">>" with edits in the next card's dialog.
  void Steps(Session& run, int cards, bool chain) {
    const int count = Between(run.r, 1, 4);
    for (int n = 0; n < count && !::testing::Test::HasFatalFailure(); ++n) {
      const int kind = Between(run.r, 0, 9);
      if (kind < 4) {
        const Step& step = AudioSteps()[static_cast<std::size_t>(
            Between(run.r, 0, static_cast<int>(AudioSteps().size()) - 1))];
        run.trace += std::string(", ") + step.name;
        step.make(run);
      } else if (kind < 8) {
        run.d->pgMain->UserSelectPage(1);
        const Step& step = MidiSteps()[static_cast<std::size_t>(
            Between(run.r, 0, static_cast<int>(MidiSteps().size()) - 1))];
        run.trace += std::string(", ") + step.name;
        step.make(run);
      } else if (kind == 8 || !chain) {
        SetDriverAnswer(run.r);
        run.trace += world_.refuse          ? ", Apply refused"
                     : world_.failSetconfig ? ", Apply failing"
                                            : ", Apply";
        run.d->btnApply->Click();
        run.m.ApplyButton();
        DriverTakesAll();
      } else {
        Next(run, cards);
      }
      EXPECT_EQ(Mismatch(Bytes(run.d->CardCfg()), run.m.Work()), "")
          << run.trace << ": the working copy";
    }
  }
  // ">>": the next card's dialog, with steps of its own, then Ok (perhaps refused, then
  // Cancel) or Cancel.
  void Next(Session& run, int cards) {
    const int card = run.m.Card();
    const bool offered = card + 1 < std::min(cards, kMaxCards);
    EXPECT_EQ(run.d->btnNext->Enabled(), offered) << run.trace;
    if (!offered) return;
    run.trace += ", >> (";
    const model::Selections stored = StoreSelections(card + 1, run.r);
    std::optional<model::Dialog> next;
    // The next dialog is modal: Ok only ends its loop, and the close (with its apply) comes
    // once the idle work is over. A dialog still there at the next idle was refused.
    enum class Phase { Editing, Closing, Closed } phase = Phase::Editing;
    bool closes = true;
    backend().OnIdle = [&] {
      TdlgCfg* shown = run.d->NextDialog();
      if (!shown || phase == Phase::Closed) return;
      if (phase == Phase::Editing) {
        next.emplace(world_, card + 1, stored);
        Session inner{shown, *next, run.r, run.trace};
        Steps(inner, cards, false);
        if (Between(run.r, 0, 3) == 0) {
          run.trace += ", Cancel";
          shown->btnCancel->Click();
          phase = Phase::Closed;
        } else {
          SetDriverAnswer(run.r);
          run.trace += world_.refuse          ? ", Ok refused"
                       : world_.failSetconfig ? ", Ok failing"
                                              : ", Ok";
          shown->btnOk->Click();
          closes = next->OkButton();
          phase = Phase::Closing;
        }
        return;
      }
      DriverTakesAll();
      EXPECT_FALSE(closes) << run.trace << ": the next dialog stayed open after Ok";
      run.trace += ", Cancel";
      shown->btnCancel->Click();
      phase = Phase::Closed;
    };
    run.d->btnNext->Click();
    backend().OnIdle = nullptr;
    DriverTakesAll();
    EXPECT_TRUE(next.has_value()) << run.trace << ": >> opened no dialog";
    if (phase == Phase::Closing) {
      EXPECT_TRUE(closes) << run.trace << ": the next dialog closed though the driver refused";
    }
    run.trace += ")";
  }

  static model::Record Bytes(const DriverConfigRecord& record) {
    model::Record bytes{};
    std::ranges::copy(record.Bytes(), bytes.begin());
    return bytes;
  }
  static std::array<std::uint8_t, model::kSliceSize> Bytes(ConstCardConfig card) {
    std::array<std::uint8_t, model::kSliceSize> bytes{};
    std::ranges::copy(card.Bytes(), bytes.begin());
    return bytes;
  }
  // The first byte where `got` differs from `want`, placed in its card (a slice is card 0).
  template <std::size_t N>
  static std::string Mismatch(const std::array<std::uint8_t, N>& got,
                              const std::array<std::uint8_t, N>& want) {
    const auto [at, ignored] = std::ranges::mismatch(got, want);
    if (at == got.end()) return "";
    const auto i = static_cast<std::size_t>(at - got.begin());
    return "byte " + std::to_string(i) + " (offset " + std::to_string(i % model::kSliceSize) +
           " of card " + std::to_string(i / model::kSliceSize) + ") is " + std::to_string(*at) +
           ", not " + std::to_string(want[i]);
  }

  model::World world_;
  std::vector<model::Record> sent_;
  std::vector<std::pair<std::int32_t, std::int32_t>> onTheFly_;
};

TEST_P(DialogPropertyTest, WhatReachesTheDriverFollowsFromTheRecordAndTheEditsAlone) {
  const int shard = GetParam();
  InstallCards(4);
  WatchTheDriver();
  // Fixed per shard: a failure names its shard and record and can be replayed.
  std::mt19937 random(880 + static_cast<unsigned>(shard));
  RecordMaker maker(random);
  int applied = 0;
  int unmodifiedEdits = 0;
  for (int n = 0; n < kRecordsPerShard && !HasFatalFailure(); ++n) {
    const DriverConfigRecord fetched = maker.Make();
    const int card = Between(random, 0, kMaxCards - 1);
    const int cards = Between(random, card + 1, kMaxCards);
    world_ = model::World{};
    world_.shared = Bytes(fetched);
    sent_.clear();
    onTheFly_.clear();
    boxes().boxes.clear();
    config = fetched;
    std::string trace = "shard " + std::to_string(shard) + ", record " + std::to_string(n) +
                        ", card " + std::to_string(card) + " of " + std::to_string(cards);

    const model::Selections stored = StoreSelections(card, random);
    auto* d = new TdlgCfg(owner, &config, static_cast<std::uint8_t>(card),
                          static_cast<std::uint8_t>(cards));
    d->AfterConstruction();
    d->Show();
    model::Dialog m(world_, card, stored);
    trace += m.Modified() ? ", shown modified" : ", shown unmodified";
    Session run{d, m, random, trace};
    EXPECT_EQ(Mismatch(Bytes(d->CardCfg()), m.Work()), "")
        << trace << ": the working copy as shown";
    const bool quiet = !m.Modified();
    Steps(run, cards, true);
    if (quiet && m.Modified()) ++unmodifiedEdits;

    // Ok; when the driver does not take it the dialog stays, and then Ok again or Cancel.
    SetDriverAnswer(random);
    trace += world_.refuse ? ", Ok refused" : world_.failSetconfig ? ", Ok failing" : ", Ok";
    d->btnOk->Click();
    bool closed = m.OkButton();
    DriverTakesAll();
    EXPECT_EQ(d->Visible(), !closed) << trace;
    if (!closed) {
      if (Between(random, 0, 1) == 0) {
        trace += ", Ok";
        d->btnOk->Click();
        closed = m.OkButton();
      } else {
        trace += ", Cancel";
        d->btnCancel->Click();
      }
    }
    EXPECT_FALSE(d->Visible()) << trace;
    forms::TComponent::Free(d);
    forms::Application->ProcessMessages();  // the close notices
    owner->closedNotices.clear();

    // Every setconfig as the model sent it, byte for byte.
    ASSERT_EQ(sent_.size(), world_.sent.size()) << trace << ": setconfig commands";
    for (std::size_t i = 0; i < sent_.size(); ++i)
      ASSERT_EQ(Mismatch(sent_[i], world_.sent[i]), "") << trace << ": setconfig " << i + 1;
    ASSERT_EQ(onTheFly_, world_.onTheFly) << trace << ": setconfig_onthefly";
    std::vector<model::Shown> shown;
    for (const win::MessageBoxRecorder::Box& box : boxes().boxes)
      shown.push_back(box.caption == "Error" ? model::Shown::Error : model::Shown::Notice);
    ASSERT_EQ(shown, world_.shown) << trace << ": message boxes (0 notice, 1 error)";
    ASSERT_EQ(Mismatch(Bytes(config), world_.shared), "") << trace << ": the shared record";
    if (!world_.sent.empty()) ++applied;
  }
  // Enough of the records went through an apply, and enough edits were the only change of a
  // dialog shown unmodified, for the check to mean something.
  EXPECT_GT(applied, kRecordsPerShard / 2);
  EXPECT_GT(unmodifiedEdits, kRecordsPerShard / 4);
}

INSTANTIATE_TEST_SUITE_P(Records, DialogPropertyTest, ::testing::Range(0, kShards));

}  // namespace
}  // namespace settings
