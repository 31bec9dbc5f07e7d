/*
 * Tests the driver's card discovery in two layers: the name parser DevNameChannelPairToCardId with
 * its table-index helper DeviceTableIndex, then DiscoverCards run against the simulated driver,
 * with fake wave devices added beside it or used alone. Each discovery test starts from tables
 * filled with 7 and a stale card count, so every assertion shows what discovery itself wrote.
 * Discovery enters record devices before playback devices and derives the card count from how many
 * card devices it entered. It asks each counted card's first playback device for its device node
 * through a 16-bit block. Every test also checks that no handle or block outlives discovery,
 * including when it throws.
 */
#include "driver/CardDiscovery.h"

#include <gtest/gtest.h>

#include <optional>

#include "doubles/fake_wave_device.h"
#include "platform/win/sysutils.h"
#include "sim/sim_fixture.h"

namespace driver {
namespace {

using testing::FakeWaveDevice;
using win::WaveDirection;

// ---------------------------------------------------------------- names

TEST(DevNameChannelPairToCardIdTest, TheLastNumberGivesCardAndPair) {
  struct Case {
    const char* name;
    std::int32_t card;
    std::int32_t pair;
  };
  // The number n after the last '-' gives both values: with 8 channels per card, card = (n - 2)
  // div 8 and pair = ((n - 2) mod 8) div 2, so "Record 9-10" gives (10 - 2) div 8 = 1 and (8 mod
  // 8) div 2 = 0, and "x-2147483647" gives 2147483645 div 8 = 268435455 remainder 5, pair 2.
  const Case cases[] = {
      {"Orvix-M Playback 1-2", 0, 0},
      {"Orvix-M Playback 3-4", 0, 1},
      {"Orvix-M Record 7-8", 0, 3},
      {"Orvix-M Record 9-10", 1, 0},  // numbering runs on across cards
      {"Orvix-M Record 31-32", 3, 3},
      {"Orvix-M Record 33-34", 4, 0},    // beyond the tables, still parsed
      {"Orvix-M Record 7-  8  ", 0, 3},  // blanks on either side of the number
      {"Orvix-M Record 7-+8", 0, 3},
      {"a-b-16", 1, 3},  // the last '-' counts
      {"x-1", 0, 0},     // (1 - 2) div 8 = 0, (-1 mod 8) div 2 = 0: truncation toward zero
      {"x-0", 0, -1},
      {"x-2147483647", 268435455, 2},
      {"x-$1A", 3, 0},                  // the standard conversion also reads "$" hexadecimal
      {"x-$80000000", -268435456, -1},  // -2147483648: no overflow in n - 2
  };
  for (const Case& c : cases) {
    // Every successful parse must overwrite the 99, including the parses that give a negative
    // pair.
    std::int32_t pair = 99;
    EXPECT_EQ(DevNameChannelPairToCardId(c.name, 8, pair), c.card) << c.name;
    EXPECT_EQ(pair, c.pair) << c.name;
  }
}

TEST(DevNameChannelPairToCardIdTest, ANameWithoutSeparatorOrNumberRaisesAConversionError) {
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"Orvix", "DevNameChannelPairToCardId: Separator not found."},
      {"", "DevNameChannelPairToCardId: Separator not found."},
      {"Orvix-M Record 1-x", "'x' is not a valid integer value"},
      {"Orvix-M Record 1-", "'' is not a valid integer value"},
      {"Orvix-M Record 1- 2 3 ", "'2 3' is not a valid integer value"},
      {"Orvix-M Record 1-99999999999", "'99999999999' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    std::int32_t pair = 99;
    try {
      DevNameChannelPairToCardId(c.name, 8, pair);
      ADD_FAILURE() << c.name << " raised nothing";
    } catch (const win::EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message) << c.name;
    }
    // A failed parse must leave the caller's pair as it was.
    EXPECT_EQ(pair, 99) << c.name;
  }
}

// A channels-per-card value below 2 (zero, one or negative) is refused with ERangeError, even
// though "x-2" itself parses.
TEST(DevNameChannelPairToCardIdTest, FewerThanTwoChannelsPerCardIsARangeError) {
  std::int32_t pair = 0;
  EXPECT_THROW(DevNameChannelPairToCardId("x-2", 0, pair), win::ERangeError);
  EXPECT_THROW(DevNameChannelPairToCardId("x-2", 1, pair), win::ERangeError);
  EXPECT_THROW(DevNameChannelPairToCardId("x-2", -8, pair), win::ERangeError);
}

TEST(DeviceTableIndexTest, OnlyCardsZeroToThreeHaveAPlace) {
  // The index is card * 4 + pair, so card 1 pair 0 is 4 and card 3 pair 3 is 15; a card outside 0
  // to 3 or a negative pair gives -1 instead of wrapping, and that -1 is how discovery drops names
  // that parse to far-off numbers.
  EXPECT_EQ(DeviceTableIndex(0, 0), 0);
  EXPECT_EQ(DeviceTableIndex(1, 0), 4);
  EXPECT_EQ(DeviceTableIndex(3, 3), 15);
  EXPECT_EQ(DeviceTableIndex(4, 0), -1);
  EXPECT_EQ(DeviceTableIndex(0, -1), -1);
  EXPECT_EQ(DeviceTableIndex(-1, 3), -1);
  EXPECT_EQ(DeviceTableIndex(268435455, 2), -1);
}

// ---------------------------------------------------------------- discovery

class DiscoveryTest : public sim::testing::SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    // Tables as an earlier discovery might have left them.
    WaveInDeviceId.fill(7);
    WaveOutDeviceId.fill(7);
    CardDevNode.fill(7);
    CardCount = 3;
    CardsFound = false;
  }

  std::shared_ptr<FakeWaveDevice> AddDevice(std::shared_ptr<FakeWaveDevice> device) {
    wave().InstallDevice(device);
    return device;
  }
  std::shared_ptr<FakeWaveDevice> AddCardDevice(WaveDirection direction, int card, int pair,
                                                win::DWORD devNode = 0) {
    // The fake carries the card maker's ids and the name the simulator gives that card and pair,
    // so discovery treats it like a real card device.
    auto device = FakeWaveDevice::Card(direction, sim::CardDeviceName(direction, card, pair));
    device->devNode = devNode;
    return AddDevice(device);
  }

  // Discovery leaves no handle open and no 16-bit block allocated.
  void ExpectNothingLeftOver() {
    EXPECT_EQ(wave().OpenHandleCount(), 0u);
    EXPECT_EQ(memory().LiveBlockCount(), 0u);
  }
};

class DiscoveryOfSimulatedCardsTest : public DiscoveryTest,
                                      public ::testing::WithParamInterface<int> {};

TEST_P(DiscoveryOfSimulatedCardsTest, FindsEveryCardItsDevicesAndItsDeviceNode) {
  // Runs with zero to four cards, the full range the four-card tables hold.
  const int cards = GetParam();
  sim::SimSettings settings;
  settings.cards = cards;
  InstallDriver(settings);
  DiscoverCards();

  EXPECT_EQ(CardCount, cards);
  EXPECT_EQ(CardsFound, cards > 0);
  // Each card has four stereo pairs per direction, so the device counts are four per card.
  EXPECT_EQ(WaveInDeviceCount, 4 * cards);
  EXPECT_EQ(WaveOutDeviceCount, 4 * cards);
  for (int card = 0; card < 4; ++card) {
    for (int pair = 0; pair < 4; ++pair) {
      const std::size_t index = static_cast<std::size_t>(card * 4 + pair);
      EXPECT_EQ(WaveInDeviceId[index], card < cards ? static_cast<int>(InDeviceId(card, pair)) : -1)
          << index;
      // The other maker's playback device (id 0) is not the card's.
      EXPECT_EQ(WaveOutDeviceId[index],
                card < cards ? static_cast<int>(OutDeviceId(card, pair)) : -1)
          << index;
    }
    // Present cards report the simulator's node; the other slots stay -1.
    EXPECT_EQ(CardDevNode[static_cast<std::size_t>(card)],
              card < cards ? static_cast<std::int32_t>(sim::CardDevNode(card)) : -1);
  }
  ExpectNothingLeftOver();
  // Without cards nothing was allocated at all.
  if (cards == 0) {
    EXPECT_EQ(memory().AllocationCount(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cards, DiscoveryOfSimulatedCardsTest, ::testing::Range(0, 5));

// Devices from another maker, or whose product id belongs to the other direction or to neither,
// are dropped before their names are parsed; otherwise the separator-less "Synth" name would raise
// a conversion error.
TEST_F(DiscoveryTest, IgnoresOtherMakersAndOtherProductsOfTheMaker) {
  sim::SimSettings settings;
  settings.cards = 1;
  InstallDriver(settings);
  // Names that would be taken for card 1, and one that would not even parse.
  AddDevice(std::make_shared<FakeWaveDevice>(WaveDirection::In, win::MM_MICROSOFT,
                                             win::MM_MSFT_GENERIC_WAVEIN, "Orvix-M Record 9-10"));
  AddDevice(std::make_shared<FakeWaveDevice>(
      WaveDirection::In, win::MM_QUENLO, win::MM_QUENLO_ORVANO_WAVEOUT, "Orvix-M Record 11-12"));
  AddDevice(std::make_shared<FakeWaveDevice>(
      WaveDirection::Out, win::MM_QUENLO, win::MM_QUENLO_ORVANO_WAVEIN, "Orvix-M Playback 9-10"));
  AddDevice(std::make_shared<FakeWaveDevice>(WaveDirection::Out, win::MM_QUENLO, 7,
                                             "Orvix-M Synth without separator"));
  AddDevice(std::make_shared<FakeWaveDevice>(WaveDirection::In, 0x1234, 19, "Other card 1-2"));
  DiscoverCards();
  EXPECT_EQ(CardCount, 1);
  EXPECT_EQ(WaveInDeviceCount, 4);
  EXPECT_EQ(WaveOutDeviceCount, 4);
  // Indices 4 and 5 would hold card 1's first pairs if the foreign names had been accepted.
  EXPECT_EQ(WaveInDeviceId[4], -1);
  EXPECT_EQ(WaveInDeviceId[5], -1);
  EXPECT_EQ(WaveOutDeviceId[4], -1);
  // The fakes come after the simulator's devices, so the card's first record pair keeps device id
  // 0.
  EXPECT_EQ(WaveInDeviceId[0], 0);
  ExpectNothingLeftOver();
}

// The card count is the number of card devices entered in both directions, divided by eight and
// rounded down: 4 + 3 = 7 gives 0, 8 + 7 = 15 gives 1, 8 + 8 = 16 gives 2.
TEST_F(DiscoveryTest, CardsAreCountedFromDevicesInEights) {
  struct Case {
    int inDevices;
    int outDevices;
    int cards;
  };
  // Devices of cards 0 and 1 in order; eight make a card, seven none, fifteen one.
  for (const Case c : {Case{4, 4, 1}, Case{4, 3, 0}, Case{8, 7, 1}, Case{8, 8, 2}, Case{0, 0, 0}}) {
    SCOPED_TRACE(::testing::Message() << c.inDevices << " in, " << c.outDevices << " out");
    // Each case starts from an empty device list, so device ids run 0, 1, 2 in install order and
    // table index i holds device id i.
    FreshWaveDevices();
    std::vector<std::shared_ptr<FakeWaveDevice>> devices;
    for (int i = 0; i < c.inDevices; ++i)
      AddCardDevice(WaveDirection::In, i / 4, i % 4);
    for (int i = 0; i < c.outDevices; ++i)
      AddCardDevice(WaveDirection::Out, i / 4, i % 4, 0x500 + static_cast<win::DWORD>(i / 4));
    DiscoverCards();
    EXPECT_EQ(CardCount, c.cards);
    EXPECT_EQ(CardsFound, c.cards > 0);
    EXPECT_EQ(WaveInDeviceCount, c.inDevices);
    EXPECT_EQ(WaveOutDeviceCount, c.outDevices);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(WaveInDeviceId[static_cast<std::size_t>(i)], i < c.inDevices ? i : -1);
      EXPECT_EQ(WaveOutDeviceId[static_cast<std::size_t>(i)], i < c.outDevices ? i : -1);
    }
    // Only the playback fakes answer with a node (0x500 plus their card), so a counted card's node
    // comes from its playback side; with 4 in and 3 out no card is counted, and every node stays
    // -1 although playback devices exist.
    for (int card = 0; card < 4; ++card)
      EXPECT_EQ(CardDevNode[static_cast<std::size_t>(card)], card < c.cards ? 0x500 + card : -1);
    ExpectNothingLeftOver();
  }
}

// A fifth card's names parse to card 4, "2147483646-2147483647" to card 268435455, "0-0" to pair
// -1 and "1-$80000000" to card -268435456; DeviceTableIndex gives -1 for each, so none is entered
// or counted and the counts stay at sixteen.
TEST_F(DiscoveryTest, ADeviceBeyondTheFourthCardIsSkippedAndNotCounted) {
  sim::SimSettings settings;
  settings.cards = 4;
  InstallDriver(settings);
  // A fifth card's devices, and names whose numbers lie far outside.
  for (int pair = 0; pair < 4; ++pair) {
    AddCardDevice(WaveDirection::In, 4, pair);
    AddCardDevice(WaveDirection::Out, 4, pair);
  }
  AddDevice(FakeWaveDevice::Card(WaveDirection::In, "Orvix-M Record 2147483646-2147483647"));
  AddDevice(FakeWaveDevice::Card(WaveDirection::Out, "Orvix-M Playback 0-0"));
  AddDevice(FakeWaveDevice::Card(WaveDirection::Out, "Orvix-M Playback 1-$80000000"));
  DiscoverCards();
  EXPECT_EQ(CardCount, 4);
  EXPECT_EQ(WaveInDeviceCount, 16);
  EXPECT_EQ(WaveOutDeviceCount, 16);
  for (int card = 0; card < 4; ++card)
    EXPECT_EQ(CardDevNode[static_cast<std::size_t>(card)],
              static_cast<std::int32_t>(sim::CardDevNode(card)));
  ExpectNothingLeftOver();
}

TEST_F(DiscoveryTest, DevicesReportedTwiceNeverMakeMoreThanFourCards) {
  // Forty devices that all claim card 3: counted, but the card count stays within the tables.
  for (int i = 0; i < 20; ++i) {
    AddCardDevice(WaveDirection::In, 3, i % 4);
    AddCardDevice(WaveDirection::Out, 3, i % 4, 0x777);
  }
  EXPECT_THROW(DiscoverCards(), win::EAbort);  // card 0 has no devices of its own
  EXPECT_EQ(WaveInDeviceCount, 20);
  // Forty devices divided by eight would be five cards; the count is capped at the four the tables
  // hold.
  EXPECT_EQ(CardCount, 4);
  // The abort comes at card 0, so not even card 3, whose playback devices answer, gets a node.
  EXPECT_EQ(CardDevNode, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
  ExpectNothingLeftOver();
}

TEST_F(DiscoveryTest, ABadNameStopsDiscoveryWithTheTablesAsFarAsFilled) {
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {
      {"Orvix", "DevNameChannelPairToCardId: Separator not found."},
      {"Orvix-M Record 1-two", "'two' is not a valid integer value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimSettings settings;
    settings.cards = 2;
    InstallDriver(settings);
    DiscoverCards();
    ASSERT_EQ(CardCount, 2);
    // A record device after the card's eight.
    AddDevice(FakeWaveDevice::Card(WaveDirection::In, c.name));
    try {
      DiscoverCards();
      ADD_FAILURE() << "no error";
    } catch (const win::EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    // The eight record devices before the bad one were entered; nothing after it.
    EXPECT_EQ(WaveInDeviceCount, 8);
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(WaveInDeviceId[static_cast<std::size_t>(i)], i < 8 ? i : -1);
    // No playback device was entered at all: record devices are read first, and the exception
    // stops the pass between the two directions.
    EXPECT_EQ(WaveOutDeviceCount, 0);
    for (const std::int32_t id : WaveOutDeviceId)
      EXPECT_EQ(id, -1);
    EXPECT_EQ(CardDevNode, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
    // After the failed pass the flag reads true while the count is 0, so the two disagree.
    EXPECT_TRUE(CardsFound);
    EXPECT_EQ(CardCount, 0);  // also after the earlier discovery that found two
    ExpectNothingLeftOver();
  }
}

// With card 1's playback pair 0 missing, the devices total 12 + 11 = 23 and 23 div 8 = 2 cards, so
// card 2's devices are entered but that card is not counted; card 1's node query finds no playback
// device at index 4 and raises EAbort.
TEST_F(DiscoveryTest, ACountedCardWithoutFirstPlaybackDeviceAbortsAndKeepsLaterNodesUnknown) {
  // Card 0 complete, card 1 without its first playback pair: 15 devices, then card 2 complete.
  for (int card = 0; card < 3; ++card) {
    for (int pair = 0; pair < 4; ++pair) {
      AddCardDevice(WaveDirection::In, card, pair);
      if (card != 1 || pair != 0)
        AddCardDevice(WaveDirection::Out, card, pair, 0x900 + static_cast<win::DWORD>(card));
    }
  }
  EXPECT_THROW(DiscoverCards(), win::EAbort);
  EXPECT_EQ(CardCount, 2);
  EXPECT_TRUE(CardsFound);
  // Card 0's node was stored before the abort; card 1 and the later cards stay -1.
  EXPECT_EQ(CardDevNode, (std::array<std::int32_t, 4>{0x900, -1, -1, -1}));
  // The node block is released on the way out, too.
  ExpectNothingLeftOver();
}

TEST_F(DiscoveryTest, AFailedNodeQueryLeavesThatCardsNodeUnknown) {
  sim::SimSettings settings;
  settings.cards = 3;
  InstallDriver(settings);
  // Discovery's mixer messages are the three node queries; the second fails.
  driver().FailMixerMessage(2);
  DiscoverCards();
  EXPECT_EQ(CardCount, 3);
  // A failed query is not fatal: card 1's node stays -1 and card 2 is still asked.
  EXPECT_EQ(CardDevNode,
            (std::array<std::int32_t, 4>{static_cast<std::int32_t>(sim::CardDevNode(0)), -1,
                                         static_cast<std::int32_t>(sim::CardDevNode(2)), -1}));
  ExpectNothingLeftOver();
}

// Whether allocating the 16-bit block fails or translating it fails, discovery still counts the
// cards but sends no node query.
TEST_F(DiscoveryTest, WithoutANodeBlockEveryNodeStaysUnknownAndNoHandleIsOpened) {
  struct Case {
    const char* what;
    bool failAllocation;
  };
  for (const Case c : {Case{"allocation fails", true}, Case{"fix fails", false}}) {
    SCOPED_TRACE(c.what);
    sim::SimSettings settings;
    settings.cards = 2;
    InstallDriver(settings);
    if (c.failAllocation)
      memory().FailNthAllocation(1);
    else
      memory().SetTranslationFault(true);
    // Counted after InstallDriver, so that only discovery's messages are compared.
    const auto messagesBefore = driver().MixerMessageCount();
    DiscoverCards();
    // Cleared before the checks, so that the leftover check and the next case run without the
    // fault.
    memory().SetTranslationFault(false);
    EXPECT_EQ(CardCount, 2);
    EXPECT_TRUE(CardsFound);
    EXPECT_EQ(CardDevNode, (std::array<std::int32_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(driver().MixerMessageCount(), messagesBefore);
    ExpectNothingLeftOver();
  }
}

}  // namespace
}  // namespace driver
