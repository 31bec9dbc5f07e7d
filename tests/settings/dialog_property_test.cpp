// A property of the settings dialog over many random records: Ok sends every byte it does not
// interpret exactly as fetched, and every field it does as the record's conventions say, whatever
// the record held and whichever single change the user made.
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
constexpr std::int32_t kOn = -1;

// The fields of a card's slice that the page "Audio" interprets; every other byte of the record
// (the removal mark, the reserved ranges, the MIDI ports while their page edits nothing) must
// come back as it was.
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
    }
    return record;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
  // Three times in four one of the values, else the random bytes stay.
  void Maybe(const CardConfig& slice, std::size_t offset, std::vector<std::int32_t> values) {
    if (Between(0, 3) == 0) return;
    const auto value = values[static_cast<std::size_t>(Between(0, int(values.size()) - 1))];
    win::PutLE32(slice.Bytes(), offset, static_cast<win::DWORD>(value));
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

class DialogPropertyTest : public testing::DialogTest {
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

TEST_F(DialogPropertyTest, OkSendsUninterpretedBytesUnchangedAndEditedFieldsEncoded) {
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

  std::mt19937 random(880);  // fixed: a failure names its record and can be replayed
  RecordMaker maker(random);
  int applied = 0;
  for (int n = 0; n < kRecords; ++n) {
    const DriverConfigRecord fetched = maker.Make();
    const int card = Between(random, 0, kMaxCards - 1);
    const int cards = Between(random, card + 1, kMaxCards);
    const int which = Between(random, 0, static_cast<int>(Changes().size()));  // last: none
    const Change* change = which < static_cast<int>(Changes().size()) ? &Changes()[which] : nullptr;
    config = fetched;
    sent.reset();

    auto* d = new TdlgCfg(owner, &config, static_cast<std::uint8_t>(card),
                          static_cast<std::uint8_t>(cards));
    d->AfterConstruction();
    d->Show();
    bool changed = false;
    if (change && change->control(d)->Enabled()) {
      change->make(d, random);
      changed = true;
    }
    const bool modified = d->Modified();
    const auto expected = ExpectedFields(
        d, fetched.Card(card), changed && change->name == std::string("restricted format"));
    d->btnOk->Click();
    const std::string trace = "record " + std::to_string(n) + ", card " + std::to_string(card) +
                              ", change: " + (changed ? change->name : "none");
    ASSERT_FALSE(d->Visible()) << trace;
    forms::TComponent::Free(d);
    forms::Application->ProcessMessages();  // the close notices

    ASSERT_EQ(sent.has_value(), modified) << trace << ": setconfig only after a change";
    if (!sent) continue;
    ++applied;
    // What must arrive: the record as fetched, with this card's interpreted fields as shown.
    DriverConfigRecord want = fetched;
    for (std::size_t f = 0; f < std::size(kInterpreted); ++f) {
      win::PutLE32(want.Card(card).Bytes(), kInterpreted[f], static_cast<win::DWORD>(expected[f]));
    }
    const auto [at, ignored] = std::ranges::mismatch(*sent, want.Bytes());
    if (at != sent->end()) {
      const auto i = static_cast<std::size_t>(at - sent->begin());
      const std::size_t offset = i % layout::kCardConfigSize;
      FAIL() << trace << ": byte " << i << " (offset " << offset << " of card "
             << i / layout::kCardConfigSize << (Interpreted(offset) ? ", a field shown" : "")
             << ") is " << int(*at) << ", not " << int(want.Bytes()[i]);
    }
  }
  // Enough of the records went through an apply for the check to mean something.
  EXPECT_GT(applied, kRecords / 2);
  owner->closedNotices.clear();
}

}  // namespace
}  // namespace settings
