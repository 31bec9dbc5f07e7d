// The settings dialog's page "Audio": how each field of the record is shown, what the user's
// changes make of it, and what reaches the driver.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "driver/CardDiscovery.h"
#include "settings/dialog_fixture.h"

namespace settings {
namespace {

// A check box as the user sees it.
struct Box {
  bool checked;
  bool enabled;
  // The defaulted comparison makes EXPECT_EQ on two Boxes fail when either the tick or the enabled
  // state differs; the operator<< below prints both in the failure message.
  bool operator==(const Box&) const = default;
};
Box Shown(const forms::TCheckBox* box) {
  return {box->Checked(), box->Enabled()};
}
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << (b.checked ? "ticked" : "unticked") << (b.enabled ? "" : " disabled");
}

// The value every flag of the record is written with when on; loading treats any non-zero as on,
// as the last test shows with 5 and 0x100.
constexpr std::int32_t kOn = -1;

class AudioPageTest : public testing::DialogTest {
 protected:
  // Ok after the page's changes; the driver then holds the card's slice as applied.
  ConstCardConfig ApplyWithOk() {
    // Ok must close the dialog; only then is the record the driver received read back, and it is
    // kept in stored_ for StoredInt.
    dialog->btnOk->Click();
    EXPECT_FALSE(dialog->Visible());
    stored_ = DriverRecord();
    // as_const selects the const overload of Card, which returns the ConstCardConfig handed back
    // here.
    return std::as_const(stored_).Card(dialog->CardIndex());
  }
  std::int32_t StoredInt(std::size_t offset) {
    // Reads the signed little-endian 32-bit field at `offset` of the card's slice in the last
    // applied record, so it means something only after ApplyWithOk.
    return win::GetLE32Signed(stored_.Card(dialog->CardIndex()).Bytes(), offset);
  }
  int OnTheFlyCommands() {
    // Other command words are passed over; the comparison adds 1 for each match.
    int count = 0;
    for (const std::string& word : TakeCommands())
      count += word == "setconfig_onthefly";
    return count;
  }

  DriverConfigRecord stored_;
};

// A stored 0 means automatic: the bar then shows 60 and the working copy stays 0. Any other value
// is manual and clamped to 1..100 for both the bar and the working copy, for example 150 to 100,
// and -5 or INT_MIN to 1.
TEST_F(AudioPageTest, LatencyLoadsAsAutomaticOrAsManualClampedToTheBar) {
  struct Case {
    std::int32_t stored;
    bool automatic;
    int bar;
    std::int32_t working;
  };
  const Case cases[] = {
      {0, true, 60, 0},       {1, false, 1, 1},  {60, false, 60, 60},    {100, false, 100, 100},
      {150, false, 100, 100}, {-5, false, 1, 1}, {INT_MIN, false, 1, 1}, {INT_MAX, false, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    OpenWith([&](CardConfig card) { card.SetLatency(c.stored); });
    EXPECT_EQ(dialog->btnAutoLatency->Checked(), c.automatic);
    EXPECT_EQ(dialog->btnManLatency->Checked(), !c.automatic);
    EXPECT_EQ(dialog->barLatency->Position(), c.bar);
    EXPECT_EQ(dialog->lbMs->Caption(), std::to_string(c.bar));
    EXPECT_EQ(dialog->CardCfg().Latency(), c.working);
    // The bar and its five labels are enabled exactly when the setting is manual.
    for (const char* name : {"barLatency", "lbMs", "lbMsLabel", "lb1ms", "lb50ms", "lb100ms"}) {
      auto* control = dynamic_cast<forms::TControl*>(dialog->FindComponent(name));
      ASSERT_NE(control, nullptr) << name;
      EXPECT_EQ(control->Enabled(), !c.automatic) << name;
    }
    // Clamping rewrote the working copy, yet loading alone must not count as a change.
    EXPECT_FALSE(dialog->Modified());
    CloseAndFree();
  }
}

TEST_F(AudioPageTest, LatencyFollowsTheModeAndTheBar) {
  OpenWith([](CardConfig card) { card.SetLatency(0); });
  // Choosing manual from automatic takes the bar's resting position of 60 as the latency and marks
  // the dialog changed.
  dialog->btnManLatency->UserSelect();
  EXPECT_TRUE(dialog->Modified());
  EXPECT_EQ(dialog->CardCfg().Latency(), 60);
  EXPECT_TRUE(dialog->barLatency->Enabled());
  dialog->barLatency->UserSetPosition(25);
  EXPECT_EQ(dialog->CardCfg().Latency(), 25);
  EXPECT_EQ(dialog->lbMs->Caption(), "25");
  EXPECT_EQ(ApplyWithOk().Latency(), 25);
  // Free without a close: Ok has already hidden the dialog.
  forms::TComponent::Free(dialog);

  OpenWith([](CardConfig card) { card.SetLatency(40); });
  dialog->btnAutoLatency->UserSelect();
  // Automatic writes 0 and disables the bar, but the bar keeps its position.
  EXPECT_EQ(dialog->CardCfg().Latency(), 0);
  EXPECT_FALSE(dialog->barLatency->Enabled());
  EXPECT_EQ(dialog->barLatency->Position(), 40) << "the bar keeps its place";
  EXPECT_EQ(ApplyWithOk().Latency(), 0);
}

// As the cases trace: rates 22050, 44100 and 48000 are items 0 to 2, and resolutions 1 and 2 are
// items 0 and 1. The box is ticked whenever the rate is non-zero. A zero rate preselects 44100 and
// item 1. An unknown value shows no selection, yet it is kept as stored.
TEST_F(AudioPageTest, PlaybackFormatShowsKnownValuesAndPassesOthersThrough) {
  struct Case {
    std::int32_t rate;
    std::int32_t res;
    bool ticked;
    int rateItem;  // -1: no selection
    int resItem;
  };
  const Case cases[] = {
      {0, 0, false, 1, 1},     {0, 2, false, 1, 1},    {22050, 1, true, 0, 0},
      {44100, 2, true, 1, 1},  {48000, 2, true, 2, 1}, {12345, 1, true, -1, 0},
      {44100, 7, true, 1, -1}, {-1, -1, true, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, resolution " + std::to_string(c.res));
    OpenWith([&](CardConfig card) {
      card.SetRestrictedRate(c.rate);
      card.SetRestrictedRes(c.res);
    });
    EXPECT_EQ(dialog->chkRestricted->Checked(), c.ticked);
    EXPECT_EQ(dialog->boxRestrictedRate->ItemIndex(), c.rateItem);
    EXPECT_EQ(dialog->boxRestrictedRes->ItemIndex(), c.resItem);
    EXPECT_EQ(dialog->boxRestrictedRate->Enabled(), c.ticked);
    EXPECT_EQ(dialog->boxRestrictedRes->Enabled(), c.ticked);
    EXPECT_EQ(dialog->lbstereo->Enabled(), c.ticked);
    // Shown, not rewritten: both fields travel back as stored.
    EXPECT_EQ(dialog->CardCfg().RestrictedRate(), c.rate);
    EXPECT_EQ(dialog->CardCfg().RestrictedRes(), c.res);
    // Without a change Modified stays false, and Ok would not write the record.
    dialog->chkNoMsgRate->Toggle();  // an unrelated change, so that Ok applies
    const ConstCardConfig stored = ApplyWithOk();
    EXPECT_EQ(stored.RestrictedRate(), c.rate);
    EXPECT_EQ(stored.RestrictedRes(), c.res);
    forms::TComponent::Free(dialog);
    // Cleared after Free, so that no freed form is left named between cases.
    dialog = nullptr;
  }
}

// Ticking over a zero rate stores the preselected 44100 and 2. Unticking stores 0 and 0 whatever
// was there, unknown values included. Choosing one item over an unknown value stores that item's
// value and keeps the other field; for example, 12345 with rate item 2 becomes 48000, with
// resolution 1 kept.
TEST_F(AudioPageTest, PlaybackFormatChangesStoreTheShownChoice) {
  struct Case {
    const char* name;
    std::int32_t rate;
    std::int32_t res;
    std::function<void(TdlgCfg*)> change;
    std::int32_t storedRate;
    std::int32_t storedRes;
  };
  const Case cases[] = {
      {"tick: the preselected items", 0, 2, [](TdlgCfg* d) { d->chkRestricted->Toggle(); }, 44100,
       2},
      {"untick", 22050, 1, [](TdlgCfg* d) { d->chkRestricted->Toggle(); }, 0, 0},
      {"untick an unknown rate", 12345, 7, [](TdlgCfg* d) { d->chkRestricted->Toggle(); }, 0, 0},
      {"a rate for an unknown one", 12345, 1,
       [](TdlgCfg* d) { d->boxRestrictedRate->UserSelect(2); }, 48000, 1},
      {"a resolution for an unknown one", 44100, 7,
       [](TdlgCfg* d) { d->boxRestrictedRes->UserSelect(0); }, 44100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWith([&](CardConfig card) {
      card.SetRestrictedRate(c.rate);
      card.SetRestrictedRes(c.res);
    });
    c.change(dialog);
    EXPECT_TRUE(dialog->Modified());
    const ConstCardConfig stored = ApplyWithOk();
    EXPECT_EQ(stored.RestrictedRate(), c.storedRate);
    EXPECT_EQ(stored.RestrictedRes(), c.storedRes);
    forms::TComponent::Free(dialog);
    dialog = nullptr;
  }
}

// The synchronisation flags of a record, as stored.
struct SyncFields {
  // In the order Store writes them: the master flag, the two chain flags, then the playback,
  // record and group start/stop flags.
  std::int32_t master, chainA, chainB, play, rec, group;
};
// The card arrives by value, as OpenWith passes it, but its Bytes() are the record's, which is how
// these writes reach the dialog. The cast writes kOn as 0xFFFFFFFF.
void Store(CardConfig card, const SyncFields& f) {
  win::PutLE32(card.Bytes(), layout::kMaster, static_cast<win::DWORD>(f.master));
  win::PutLE32(card.Bytes(), layout::kSyncChainA, static_cast<win::DWORD>(f.chainA));
  win::PutLE32(card.Bytes(), layout::kSyncChainB, static_cast<win::DWORD>(f.chainB));
  win::PutLE32(card.Bytes(), layout::kSyncPlay, static_cast<win::DWORD>(f.play));
  win::PutLE32(card.Bytes(), layout::kSyncRec, static_cast<win::DWORD>(f.rec));
  win::PutLE32(card.Bytes(), layout::kSyncGroup, static_cast<win::DWORD>(f.group));
}

// The mode follows from the fields: a non-zero master means Master; failing that, either chain
// non-zero means Slave; otherwise the mode is Autonomous. A ticked group shows playback and record
// as stored but disables both. In Slave the group box is disabled whatever its tick.
TEST_F(AudioPageTest, ModesAndStartStopBoxesLoadAsStored) {
  struct Case {
    const char* name;
    SyncFields fields;
    SyncMode mode;
    Box play, rec, group;
  };
  const Case cases[] = {
      {"master with clear chains",
       {1, 0, 0, 0, 0, 0},
       SyncMode::Master,
       {false, true},
       {false, true},
       {false, true}},
      {"slave by chain A only",
       {0, 1, 0, 0, 0, 0},
       SyncMode::Slave,
       {false, true},
       {false, true},
       {false, false}},
      {"slave by chain B only",
       {0, 0, 7, 1, 1, 1},
       SyncMode::Slave,
       {true, false},
       {true, false},
       {true, false}},
      {"slave, group off: the group box's handler frees the others",
       {0, kOn, kOn, 1, 0, 0},
       SyncMode::Slave,
       {true, true},
       {false, true},
       {false, false}},
      {"autonomous",
       {0, 0, 0, 1, 0, 0},
       SyncMode::Autonomous,
       {true, true},
       {false, true},
       {false, true}},
      {"master, group on, playback off",
       {kOn, kOn, kOn, 0, 1, 1},
       SyncMode::Master,
       {false, false},
       {true, false},
       {true, true}},
      {"autonomous, group on",
       {0, 0, 0, 1, 1, 1},
       SyncMode::Autonomous,
       {true, false},
       {true, false},
       {true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWith([&](CardConfig card) { Store(card, c.fields); });
    EXPECT_EQ(dialog->btnMaster->Checked(), c.mode == SyncMode::Master);
    EXPECT_EQ(dialog->btnSlave->Checked(), c.mode == SyncMode::Slave);
    EXPECT_EQ(dialog->btnAutonom->Checked(), c.mode == SyncMode::Autonomous);
    EXPECT_EQ(Shown(dialog->chkSyncPlay), c.play);
    EXPECT_EQ(Shown(dialog->chkSyncRec), c.rec);
    EXPECT_EQ(Shown(dialog->chkSyncGroup), c.group);
    // The mode's selection rewrote the three flags; master at once in the shared record.
    const bool chained = c.mode != SyncMode::Autonomous;
    EXPECT_EQ(dialog->CardCfg().Mode(), c.mode);
    EXPECT_EQ(win::GetLE32Signed(dialog->CardCfg().Bytes(), layout::kSyncChainA),
              chained ? kOn : 0);
    EXPECT_EQ(win::GetLE32Signed(dialog->CardCfg().Bytes(), layout::kSyncChainB),
              chained ? kOn : 0);
    EXPECT_EQ(win::GetLE32Signed(config.Card(0).Bytes(), layout::kMaster),
              c.mode == SyncMode::Master ? kOn : 0);
    EXPECT_FALSE(dialog->Modified());
    CloseAndFree();
  }
}

// Apply stores what the boxes show, normalised: a ticked box is kOn and an unticked one is 0, even
// where 1 was stored. Master and both chains follow the chosen mode. Selecting Slave ticks and
// locks all three boxes; Autonomous clears both chains.
TEST_F(AudioPageTest, ModeAndGroupChangesLockAndFreeTheBoxesAndApplyStoresWhatIsShown) {
  struct Case {
    const char* name;
    SyncFields fields;
    std::function<void(TdlgCfg*)> change;
    Box play, rec, group;
    SyncFields stored;
  };
  const Case cases[] = {
      {"slave, then master again: the choices from before",
       {kOn, kOn, kOn, 1, 0, 0},
       [](TdlgCfg* d) {
         // The round trip proves the dialog remembers the boxes from before Slave ticked them all:
         // playback on, record and group off.
         d->btnSlave->UserSelect();
         d->btnMaster->UserSelect();
       },
       {true, true},
       {false, true},
       {false, true},
       {kOn, kOn, kOn, kOn, 0, 0}},
      {"slave stores all three on",
       {0, 0, 0, 0, 0, 0},
       [](TdlgCfg* d) { d->btnSlave->UserSelect(); },
       {true, false},
       {true, false},
       {true, false},
       {0, kOn, kOn, kOn, kOn, kOn}},
      {"autonomous clears the chains",
       {0, kOn, kOn, 0, 0, 0},
       [](TdlgCfg* d) { d->btnAutonom->UserSelect(); },
       {false, true},
       {false, true},
       {false, true},
       {0, 0, 0, 0, 0, 0}},
      {"ticking the group stores playback and record on",
       {kOn, kOn, kOn, 0, 0, 0},
       [](TdlgCfg* d) { d->chkSyncGroup->Toggle(); },
       {true, false},
       {true, false},
       {true, true},
       {kOn, kOn, kOn, kOn, kOn, kOn}},
      {"unticking the group brings the choices back",
       {kOn, kOn, kOn, 1, 0, 1},
       [](TdlgCfg* d) { d->chkSyncGroup->Toggle(); },
       {true, true},
       {false, true},
       {false, true},
       {kOn, kOn, kOn, kOn, 0, 0}},
      {"master from autonomous",
       {0, 0, 0, 0, 1, 0},
       [](TdlgCfg* d) { d->btnMaster->UserSelect(); },
       {false, true},
       {true, true},
       {false, true},
       {kOn, kOn, kOn, 0, kOn, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWith([&](CardConfig card) { Store(card, c.fields); });
    c.change(dialog);
    EXPECT_EQ(Shown(dialog->chkSyncPlay), c.play);
    EXPECT_EQ(Shown(dialog->chkSyncRec), c.rec);
    EXPECT_EQ(Shown(dialog->chkSyncGroup), c.group);
    EXPECT_TRUE(dialog->Modified());
    ApplyWithOk();
    EXPECT_EQ(StoredInt(layout::kMaster), c.stored.master);
    EXPECT_EQ(StoredInt(layout::kSyncChainA), c.stored.chainA);
    EXPECT_EQ(StoredInt(layout::kSyncChainB), c.stored.chainB);
    EXPECT_EQ(StoredInt(layout::kSyncPlay), c.stored.play);
    EXPECT_EQ(StoredInt(layout::kSyncRec), c.stored.rec);
    EXPECT_EQ(StoredInt(layout::kSyncGroup), c.stored.group);
    forms::TComponent::Free(dialog);
    dialog = nullptr;
  }
}

// Granularity (kerning) is kept at least two below latency (preload); moving one bar pushes or
// pulls the other. For example, kerning to 3 with preload 4 makes preload 5, and preload to 2 with
// kerning 1 makes kerning 0. The preload bar ends at 50. Each real move sends one on-the-fly block
// carrying both positions, and a move to the current position sends none.
TEST_F(AudioPageTest, GigaSamplerBarsKeepGranularityTwoBelowLatencyAndSendAtOnce) {
  enum class Bar { Granularity, Latency };
  struct Case {
    const char* name;
    std::int32_t kerning, preload;
    Bar moved;
    int to;
    int kerningAfter, preloadAfter;
    int blocks;
  };
  const Case cases[] = {
      {"granularity up pushes latency", 1, 4, Bar::Granularity, 3, 3, 5, 1},
      {"latency down pulls granularity", 1, 8, Bar::Latency, 2, 0, 2, 1},
      {"granularity with room to spare", 0, 8, Bar::Granularity, 2, 2, 8, 1},
      {"latency down to the pairing's edge", 0, 4, Bar::Latency, 2, 0, 2, 1},
      {"latency at the top", 0, 50, Bar::Granularity, 3, 3, 50, 1},
      {"past the bar's end: clamped", 1, 8, Bar::Latency, 99, 1, 50, 1},
      {"to where it stands: nothing", 1, 8, Bar::Latency, 8, 1, 8, 0},
      {"a stored pair closer than two moves apart on the first move", 3, 2, Bar::Latency, 3, 1, 3,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWith([&](CardConfig card) {
      card.SetKerning(c.kerning);
      card.SetPreload(c.preload);
    });
    // Drops what opening sent, so the count covers only the move.
    TakeCommands();
    (c.moved == Bar::Granularity ? dialog->tckKerning : dialog->tckPreload)->UserSetPosition(c.to);
    EXPECT_EQ(dialog->tckKerning->Position(), c.kerningAfter);
    EXPECT_EQ(dialog->tckPreload->Position(), c.preloadAfter);
    EXPECT_EQ(OnTheFlyCommands(), c.blocks) << "one block per move, the pairing's included";
    if (c.blocks) {
      EXPECT_EQ(driver().OnTheFly(), std::make_pair(c.kerningAfter, c.preloadAfter));
    }
    EXPECT_FALSE(dialog->Modified());
    // Neither the working copy nor Modified changes; the bars act on the driver directly.
    EXPECT_EQ(dialog->CardCfg().Kerning(), c.kerning) << "the working copy waits for the apply";
    CloseAndFree();
  }
}

// Loading clamps each bar to its range (in these cases 9 shows as 3, 99 as 50, and -4 as 0 and 2)
// without enforcing the gap, as 3/2 shows, and sends nothing. Ok then stores the shown positions
// in place of the stored values.
TEST_F(AudioPageTest, GigaSamplerLoadsClampedWithoutPairingOrSendingAndApplyTakesThePositions) {
  struct Case {
    std::int32_t kerning, preload;
    int kerningShown, preloadShown;
  };
  for (const Case c : {Case{3, 2, 3, 2}, Case{9, 99, 3, 50}, Case{-4, -4, 0, 2}}) {
    SCOPED_TRACE(std::to_string(c.kerning) + "/" + std::to_string(c.preload));
    OpenWith([&](CardConfig card) {
      card.SetKerning(c.kerning);
      card.SetPreload(c.preload);
    });
    EXPECT_EQ(dialog->tckKerning->Position(), c.kerningShown);
    EXPECT_EQ(dialog->tckPreload->Position(), c.preloadShown);
    EXPECT_EQ(OnTheFlyCommands(), 0);
    dialog->chkNoMsgRate->Toggle();
    const ConstCardConfig stored = ApplyWithOk();
    EXPECT_EQ(stored.Kerning(), c.kerningShown);
    EXPECT_EQ(stored.Preload(), c.preloadShown);
    forms::TComponent::Free(dialog);
    dialog = nullptr;
  }
}

TEST_F(AudioPageTest, DeviceListNamesTheCardsPlaybackPairsAsDiscoveryFindsThem) {
  InstallCards(2);
  Open(1, 2);
  // Item 0 is the no-device entry; items 1 to 4 are the card's four playback pairs.
  ASSERT_EQ(dialog->boxDevices->Items.Count(), 5);
  EXPECT_EQ(dialog->boxDevices->Items[0], "No Device Available");
  EXPECT_EQ(dialog->boxDevices->Items[2], "Orvix-M Playback 11-12");
  for (int item = 1; item <= 4; ++item) {
    SCOPED_TRACE(item);
    const std::string& name = dialog->boxDevices->Items[item];
    EXPECT_EQ(name, sim::CardDeviceName(win::WaveDirection::Out, 1, item - 1))
        << "the name the driver registers";
    int pair = -1;
    // The listed name parses back, with 8 as the second argument, to card 1 and pair item-1, so
    // the list and the driver agree on names.
    EXPECT_EQ(driver::DevNameChannelPairToCardId(name, 8, pair), 1);
    EXPECT_EQ(pair, item - 1);
  }
}

// Ticked whenever the flag is non-zero, and the working copy rewrites it to kOn (5 becomes kOn).
// The item shown is the index plus one, so -1 shows item 0. An index outside -1..3 shows no
// selection, yet travels back unchanged.
TEST_F(AudioPageTest, DeviceRestrictionShowsTheStoredDeviceOrNoneAndKeepsOthers) {
  struct Case {
    std::int32_t dev;
    std::int32_t index;
    bool ticked;
    int item;  // -1: no selection
    std::int32_t workingDev;
  };
  const Case cases[] = {
      {0, -1, false, 0, 0}, {1, 2, true, 3, kOn},   {kOn, 3, true, 4, kOn},     {0, 0, false, 1, 0},
      {0, 4, false, -1, 0}, {5, -2, true, -1, kOn}, {0, INT_MAX, false, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dev) + ", device " + std::to_string(c.index));
    OpenWith([&](CardConfig card) {
      win::PutLE32(card.Bytes(), layout::kRestrictedDev, static_cast<win::DWORD>(c.dev));
      card.SetRestrictedDevIndex(c.index);
    });
    EXPECT_EQ(dialog->chkRestrictedDev->Checked(), c.ticked);
    EXPECT_EQ(dialog->boxDevices->Enabled(), c.ticked);
    EXPECT_EQ(dialog->boxDevices->ItemIndex(), c.item);
    EXPECT_EQ(win::GetLE32Signed(dialog->CardCfg().Bytes(), layout::kRestrictedDev), c.workingDev);
    dialog->chkNoMsgRate->Toggle();
    EXPECT_EQ(ApplyWithOk().RestrictedDevIndex(), c.index) << "travels back as stored";
    forms::TComponent::Free(dialog);
    dialog = nullptr;
  }
  // The user's choices.
  OpenWith([](CardConfig card) {
    card.SetRestrictedDev(false);
    card.SetRestrictedDevIndex(7);
  });
  dialog->chkRestrictedDev->Toggle();
  EXPECT_TRUE(dialog->boxDevices->Enabled());
  // Item 0, the no-device entry, stores index -1.
  dialog->boxDevices->UserSelect(0);
  ConstCardConfig stored = ApplyWithOk();
  EXPECT_TRUE(stored.RestrictedDev());
  EXPECT_EQ(stored.RestrictedDevIndex(), -1);
  forms::TComponent::Free(dialog);
  OpenWith([](CardConfig card) {
    card.SetRestrictedDev(true);
    card.SetRestrictedDevIndex(1);
  });
  dialog->chkRestrictedDev->Toggle();
  EXPECT_FALSE(dialog->boxDevices->Enabled());
  stored = ApplyWithOk();
  // Unticking clears the flag but leaves the index as it was.
  EXPECT_FALSE(stored.RestrictedDev());
  EXPECT_EQ(stored.RestrictedDevIndex(), 1);
}

// The warnings box is inverted: it is ticked only when the stored value is 0. The working copy
// keeps the warnings value as stored, whereas a non-zero cursor flag is rewritten to kOn, so 1 and
// 0x100 both become kOn.
TEST_F(AudioPageTest, WarningsAndCursorFlagsShowAnyNonZeroAsOnAndWriteMinusOne) {
  struct Case {
    std::int32_t msgRate;
    std::int32_t cursor;
    bool noMsgTicked;
    bool cursorTicked;
    std::int32_t workingMsgRate;  // a flag only shown keeps the driver's value
    std::int32_t workingCursor;
  };
  const Case cases[] = {
      {0, 0, true, false, 0, 0},
      {5, 1, false, true, 5, kOn},
      {kOn, 0x100, false, true, kOn, kOn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msgRate);
    OpenWith([&](CardConfig card) {
      win::PutLE32(card.Bytes(), layout::kMsgRate, static_cast<win::DWORD>(c.msgRate));
      win::PutLE32(card.Bytes(), layout::kWriteIsPlayCursor, static_cast<win::DWORD>(c.cursor));
    });
    EXPECT_EQ(dialog->chkNoMsgRate->Checked(), c.noMsgTicked);
    EXPECT_EQ(dialog->chkWriteIsPlayCursor->Checked(), c.cursorTicked);
    EXPECT_EQ(win::GetLE32Signed(dialog->CardCfg().Bytes(), layout::kMsgRate), c.workingMsgRate);
    EXPECT_EQ(win::GetLE32Signed(dialog->CardCfg().Bytes(), layout::kWriteIsPlayCursor),
              c.workingCursor);
    // Each box turned twice: back where it was, written as the flag convention says.
    dialog->chkNoMsgRate->Toggle();
    dialog->chkNoMsgRate->Toggle();
    dialog->chkWriteIsPlayCursor->Toggle();
    ApplyWithOk();
    // Two toggles leave the warnings box as loaded and write it normalised: ticked stores 0,
    // unticked stores kOn. The single toggle of the cursor box inverts it, so a box ticked at load
    // stores 0.
    EXPECT_EQ(StoredInt(layout::kMsgRate), c.noMsgTicked ? 0 : kOn);
    EXPECT_EQ(StoredInt(layout::kWriteIsPlayCursor), c.cursorTicked ? 0 : kOn);
    forms::TComponent::Free(dialog);
    dialog = nullptr;
  }
}

}  // namespace
}  // namespace settings
