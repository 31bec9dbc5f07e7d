/*
 * Checks that the settings record keeps the driver's byte layout: an 880-byte record of four
 * 220-byte card slices, each holding four 24-byte MIDI port slices from offset 120. AllFields
 * lists every field with an offset written out by hand and a read and write through the program's
 * accessors. The tests write through those accessors and compare the little-endian bytes found at
 * each offset. They also cover flag normalisation, sync mode encoding, index range errors,
 * single-bit filter edits and the on-the-fly block. Random records seeded per test parameter show
 * that reading and writing back leaves bytes the program does not edit as they were.
 */
#include "settings/DriverConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace settings {
namespace {

using Bytes = std::array<std::uint8_t, DriverConfigRecord::kSize>;

// Every field of the record with its offset as the driver knows it (written out here, not taken
// from the layout constants), and how the program reads and writes it.
struct Field {
  // The kind sets the width: filter words take 2 bytes, flags and integers a full dword.
  enum Kind { kFlag, kInt, kWord };
  std::string name;
  std::size_t offset;  // in the whole record
  Kind kind;
  // Results widen to int64 so that one type holds flags as 0 or 1, signed 32-bit integers and
  // 16-bit words.
  std::function<std::int64_t(const DriverConfigRecord&)> read;
  std::function<void(DriverConfigRecord&, std::int64_t)> write;

  std::size_t Size() const { return kind == kWord ? 2 : 4; }
};

// Yields 221 fields: the removal mark, plus per card 9 flags, 6 integers and 4 ports of 10 fields
// each (4 × 55 = 220).
std::vector<Field> AllFields() {
  std::vector<Field> fields;
  // Offset 0 lies inside card 0's slice; TheRemovalMarkIsTheFirstDwordOfCardZerosSlice relies on
  // that overlap.
  fields.push_back({"removalMark", 0, Field::kFlag,
                    [](const DriverConfigRecord& r) { return r.RemovalMark() ? 1 : 0; },
                    [](DriverConfigRecord& r, std::int64_t v) { r.SetRemovalMark(v != 0); }});
  using FlagGet = bool (ConstCardConfig::*)() const;
  using FlagSet = void (CardConfig::*)(bool) const;
  using IntGet = std::int32_t (ConstCardConfig::*)() const;
  using IntSet = void (CardConfig::*)(std::int32_t) const;
  struct FlagSpec {
    const char* name;
    std::size_t offset;
    FlagGet get;
    FlagSet set;
  };
  struct IntSpec {
    const char* name;
    std::size_t offset;
    IntGet get;
    IntSet set;
  };
  // Offsets are relative to the card slice; base is added per card below.
  const FlagSpec flags[] = {
      {"master", 8, &ConstCardConfig::Master, &CardConfig::SetMaster},
      {"msgRate", 28, &ConstCardConfig::MsgRate, &CardConfig::SetMsgRate},
      {"syncPlay", 36, &ConstCardConfig::SyncPlay, &CardConfig::SetSyncPlay},
      {"syncRec", 40, &ConstCardConfig::SyncRec, &CardConfig::SetSyncRec},
      {"syncGroup", 44, &ConstCardConfig::SyncGroup, &CardConfig::SetSyncGroup},
      {"syncChainA", 48, &ConstCardConfig::SyncChainA, &CardConfig::SetSyncChainA},
      {"syncChainB", 52, &ConstCardConfig::SyncChainB, &CardConfig::SetSyncChainB},
      {"writeIsPlayCursor", 76, &ConstCardConfig::WriteIsPlayCursor,
       &CardConfig::SetWriteIsPlayCursor},
      {"restrictedDev", 92, &ConstCardConfig::RestrictedDev, &CardConfig::SetRestrictedDev},
  };
  const IntSpec ints[] = {
      {"latency", 80, &ConstCardConfig::Latency, &CardConfig::SetLatency},
      {"restrictedRate", 84, &ConstCardConfig::RestrictedRate, &CardConfig::SetRestrictedRate},
      {"restrictedRes", 88, &ConstCardConfig::RestrictedRes, &CardConfig::SetRestrictedRes},
      {"restrictedDevIndex", 96, &ConstCardConfig::RestrictedDevIndex,
       &CardConfig::SetRestrictedDevIndex},
      {"kerning", 112, &ConstCardConfig::Kerning, &CardConfig::SetKerning},
      {"preload", 116, &ConstCardConfig::Preload, &CardConfig::SetPreload},
  };
  for (int card = 0; card < 4; ++card) {
    // Card 3 starts at 3 × 220 = 660, the base the sync mode tests write to directly.
    const std::size_t base = 220 * static_cast<std::size_t>(card);
    const std::string prefix = "card " + std::to_string(card) + " ";
    for (const FlagSpec& f : flags) {
      fields.push_back(
          {prefix + f.name, base + f.offset, Field::kFlag,
           [=](const DriverConfigRecord& r) { return (r.Card(card).*f.get)() ? 1 : 0; },
           [=](DriverConfigRecord& r, std::int64_t v) { (r.Card(card).*f.set)(v != 0); }});
    }
    for (const IntSpec& f : ints) {
      fields.push_back(
          {prefix + f.name, base + f.offset, Field::kInt,
           [=](const DriverConfigRecord& r) { return std::int64_t{(r.Card(card).*f.get)()}; },
           [=](DriverConfigRecord& r, std::int64_t v) {
             (r.Card(card).*f.set)(static_cast<std::int32_t>(v));
           }});
    }
    for (int port = 0; port < 4; ++port) {
      // For example, card 1 port 2 gives 220 + 120 + 48 = 388, the 220 + 168 used in
      // ChannelSixteenIsBitFifteenOfTheWord.
      const std::size_t portBase = base + 120 + 24 * static_cast<std::size_t>(port);
      const std::string portName = prefix + "port " + std::to_string(port) + " ";
      fields.push_back({portName + "optStream", portBase + 0, Field::kFlag,
                        [=](const DriverConfigRecord& r) {
                          return r.Card(card).MidiPort(port).OptStream() ? 1 : 0;
                        },
                        [=](DriverConfigRecord& r, std::int64_t v) {
                          r.Card(card).MidiPort(port).SetOptStream(v != 0);
                        }});
      fields.push_back({portName + "filtersOn", portBase + 4, Field::kFlag,
                        [=](const DriverConfigRecord& r) {
                          return r.Card(card).MidiPort(port).FiltersOn() ? 1 : 0;
                        },
                        [=](DriverConfigRecord& r, std::int64_t v) {
                          r.Card(card).MidiPort(port).SetFiltersOn(v != 0);
                        }});
      // The seven command words fill bytes 8 to 21 of the port slice; the system word at 22 ends
      // the 24-byte slice.
      for (int word = 0; word < 7; ++word) {
        fields.push_back({portName + "cmdFilters " + std::to_string(word),
                          portBase + 8 + 2 * static_cast<std::size_t>(word), Field::kWord,
                          [=](const DriverConfigRecord& r) {
                            return std::int64_t{r.Card(card).MidiPort(port).CmdFilters(word)};
                          },
                          [=](DriverConfigRecord& r, std::int64_t v) {
                            r.Card(card).MidiPort(port).SetCmdFilters(word,
                                                                      static_cast<win::WORD>(v));
                          }});
      }
      fields.push_back({portName + "sysDataFilters", portBase + 22, Field::kWord,
                        [=](const DriverConfigRecord& r) {
                          return std::int64_t{r.Card(card).MidiPort(port).SysDataFilters()};
                        },
                        [=](DriverConfigRecord& r, std::int64_t v) {
                          r.Card(card).MidiPort(port).SetSysDataFilters(static_cast<win::WORD>(v));
                        }});
    }
  }
  return fields;
}

Bytes RandomBytes(std::mt19937& random) {
  Bytes bytes;
  // Each byte keeps the low 8 bits of one generator draw, so a seed always yields the same record
  // sequence.
  for (auto& b : bytes)
    b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Joins size bytes, lowest first: bytes 5A A5 give 0xA55A. Shifts reach 24 at most, so size must
// be 4 or less.
std::uint32_t LittleEndianAt(std::span<const std::uint8_t> bytes, std::size_t offset,
                             std::size_t size) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < size; ++i)
    value |= static_cast<std::uint32_t>(bytes[offset + i]) << (8 * i);
  return value;
}

// Offsets where two byte images differ.
std::vector<std::size_t> Differences(std::span<const std::uint8_t> a,
                                     std::span<const std::uint8_t> b) {
  std::vector<std::size_t> at;
  // Walks a's length and indexes b at the same positions, so b must be at least as long as a.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) at.push_back(i);
  return at;
}

TEST(DriverConfigRecordTest, SizesAreTheDriversAndANewRecordIsZero) {
  EXPECT_EQ(DriverConfigRecord::kSize, 880u);
  EXPECT_EQ(CardConfig::kSize, 220u);
  EXPECT_EQ(MidiPortConfig::kSize, 24u);
  EXPECT_EQ(OnTheFlyBlock::kSize, 144u);
  DriverConfigRecord record;
  // A default-constructed record must be all zero bytes.
  EXPECT_EQ(Differences(record.Bytes(), Bytes{}), std::vector<std::size_t>{});
}

TEST(DriverConfigRecordTest, EveryFieldIsWrittenAtItsOffsetAndReadBack) {
  for (const Field& field : AllFields()) {
    SCOPED_TRACE(field.name);
    DriverConfigRecord record;
    // A flag write of 1 stores -1, so the expected dword is 0xFFFFFFFF rather than 1.
    const std::int64_t value = field.kind == Field::kFlag   ? 1
                               : field.kind == Field::kWord ? 0xA55A
                                                            : -123456789;
    field.write(record, value);
    // The negative integer is compared as its two's-complement dword.
    const std::uint32_t expected = field.kind == Field::kFlag ? 0xFFFFFFFFu
                                   : field.kind == Field::kWord
                                       ? 0xA55Au
                                       : static_cast<std::uint32_t>(-123456789);
    EXPECT_EQ(LittleEndianAt(record.Bytes(), field.offset, field.Size()), expected);
    EXPECT_EQ(field.read(record), value);
  }
}

TEST(DriverConfigRecordTest, FlagsReadAnyNonZeroAsOnAndAreWrittenAsMinusOneOrZero) {
  struct Case {
    std::uint32_t stored;
    bool on;
  };
  // Any non-zero dword, including a lone high or middle bit, reads as on. Writing the read value
  // back stores exactly -1 or 0.
  for (const Case c : {Case{0, false}, Case{1, true}, Case{0x80000000u, true},
                       Case{0x00000100u, true}, Case{0xFFFFFFFFu, true}}) {
    DriverConfigRecord record;
    // Card 1's slice starts at 220; its master flag sits 8 bytes in.
    win::PutLE32(record.Bytes(), 220 + 8, c.stored);  // card 1, master
    EXPECT_EQ(record.Card(1).Master(), c.on) << std::hex << c.stored;
    record.Card(1).SetMaster(record.Card(1).Master());
    EXPECT_EQ(win::GetLE32(record.Bytes(), 220 + 8), c.on ? 0xFFFFFFFFu : 0u);
  }
}

TEST(DriverConfigRecordTest, TheRemovalMarkIsTheFirstDwordOfCardZerosSlice) {
  DriverConfigRecord record;
  record.SetRemovalMark(true);
  EXPECT_EQ(win::GetLE32(record.Bytes(), 0), 0xFFFFFFFFu);
  EXPECT_EQ(win::GetLE32(record.Card(0).Bytes(), 0), 0xFFFFFFFFu);
  // The same dword of the other slices is reserved: the mark does not touch it.
  for (int card = 1; card < 4; ++card)
    EXPECT_EQ(win::GetLE32(record.Card(card).Bytes(), 0), 0u);
}

// Every failed index check must throw before touching bytes; the final comparison confirms the
// record is still all zero.
TEST(DriverConfigRecordTest, IndexesOutsideTheRecordRaiseARangeError) {
  DriverConfigRecord record;
  EXPECT_THROW(record.Card(4), win::ERangeError);
  EXPECT_THROW(record.Card(-1), win::ERangeError);
  EXPECT_THROW(record.Card(0).MidiPort(4), win::ERangeError);
  EXPECT_THROW(record.Card(0).MidiPort(0).CmdFilters(7), win::ERangeError);
  EXPECT_THROW(record.Card(0).MidiPort(0).SetCmdFilterOn(0, 16, true), win::ERangeError);
  EXPECT_THROW(record.Card(0).MidiPort(0).SetSysDataFilterOn(16, true), win::ERangeError);
  EXPECT_THROW(CmdFilterWordOfPosition(7), win::ERangeError);
  try {
    // The message gives the bad index and the allowed range.
    record.Card(4);
  } catch (const win::ERangeError& e) {
    EXPECT_EQ(e.Message(), "Card index 4 is outside 0..3");
  }
  EXPECT_EQ(Differences(record.Bytes(), Bytes{}), std::vector<std::size_t>{});
}

// Master wins whenever its dword is non-zero, whatever the chain flags hold. Otherwise either
// chain flag being non-zero gives Slave, and all three zero give Autonomous.
TEST(SyncModeTest, DecodingFollowsMasterThenEitherChainFlag) {
  struct Case {
    std::uint32_t master, chainA, chainB;
    SyncMode mode;
  };
  const Case cases[] = {
      {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, SyncMode::Master},
      {1, 0, 0, SyncMode::Master},  // master with both chain flags clear
      {0, 0xFFFFFFFF, 0xFFFFFFFF, SyncMode::Slave},
      {0, 1, 0, SyncMode::Slave},  // only one chain flag set
      {0, 0, 7, SyncMode::Slave},
      {0, 0, 0, SyncMode::Autonomous},
  };
  for (const Case& c : cases) {
    DriverConfigRecord record;
    // 660 is card 3's base, so these are its master, chainA and chainB dwords.
    win::PutLE32(record.Bytes(), 660 + 8, c.master);
    win::PutLE32(record.Bytes(), 660 + 48, c.chainA);
    win::PutLE32(record.Bytes(), 660 + 52, c.chainB);
    EXPECT_EQ(record.Card(3).Mode(), c.mode) << c.master << " " << c.chainA << " " << c.chainB;
  }
}

// SetMode rewrites all three dwords as -1 or 0. Starting both from zeros and from stray 1s shows
// that no earlier value survives.
TEST(SyncModeTest, SelectingAModeRewritesAllThreeFlags) {
  struct Case {
    SyncMode mode;
    std::uint32_t master, chainA, chainB;
  };
  const Case cases[] = {
      {SyncMode::Master, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
      {SyncMode::Slave, 0, 0xFFFFFFFF, 0xFFFFFFFF},
      {SyncMode::Autonomous, 0, 0, 0},
  };
  for (const Case& c : cases) {
    for (std::uint32_t before : {0u, 1u}) {
      DriverConfigRecord record;
      // Card 0 starts at offset 0, so slice offsets equal record offsets here.
      for (std::size_t offset : {8u, 48u, 52u})
        win::PutLE32(record.Bytes(), offset, before);
      // Loading selects the decoded mode again, which normalises the flags.
      record.Card(0).SetMode(c.mode);
      EXPECT_EQ(win::GetLE32(record.Bytes(), 8), c.master);
      EXPECT_EQ(win::GetLE32(record.Bytes(), 48), c.chainA);
      EXPECT_EQ(win::GetLE32(record.Bytes(), 52), c.chainB);
      EXPECT_EQ(record.Card(0).Mode(), c.mode);
    }
  }
}

// Card 1, port 2, command word 3 lies at 220 + 168 + 8 + 6. Channel 16 is bit 15, so the word
// reads 0x8000.
TEST(MidiFilterTest, ChannelSixteenIsBitFifteenOfTheWord) {
  DriverConfigRecord record;
  const MidiPortConfig port = record.Card(1).MidiPort(2);
  // The edits run 0x8000, then 0x8001 once bit 0 is set, then 0x0001 once bit 15 is cleared; each
  // edit touches only its bit.
  port.SetCmdFilterOn(3, 15, true);
  EXPECT_EQ(win::GetLE16(record.Bytes(), 220 + 168 + 8 + 6), 0x8000);
  port.SetCmdFilterOn(3, 0, true);
  EXPECT_EQ(port.CmdFilters(3), 0x8001);
  port.SetCmdFilterOn(3, 15, false);
  EXPECT_EQ(port.CmdFilters(3), 0x0001);
  EXPECT_TRUE(port.CmdFilterOn(3, 0));
  EXPECT_FALSE(port.CmdFilterOn(3, 15));
}

TEST(MidiFilterTest, SingleBitEditsKeepTheBitsWithoutABox) {
  DriverConfigRecord record;
  const MidiPortConfig port = record.Card(0).MidiPort(3);
  // Bits 4, 5, 8, 12 and 15 have no box; the driver gave them set.
  port.SetSysDataFilters(0x9130);
  constexpr int kBitsWithABox[] = {0, 1, 2, 3, 6, 7, 9, 10, 11, 13, 14};
  for (int bit : kBitsWithABox) {
    port.SetSysDataFilterOn(bit, true);
    EXPECT_TRUE(port.SysDataFilterOn(bit));
  }
  // The 11 boxed bits plus the 5 preset ones make all 16.
  EXPECT_EQ(port.SysDataFilters(), 0xFFFF);
  for (int bit : kBitsWithABox)
    port.SetSysDataFilterOn(bit, false);
  EXPECT_EQ(port.SysDataFilters(), 0x9130);
  // Card 0's port 3 starts at 120 + 72 = 192, and the system word lies 22 bytes in.
  EXPECT_EQ(win::GetLE16(record.Bytes(), 192 + 22), 0x9130);
}

TEST(OnTheFlyBlockTest, CarriesOnlyKerningAndPreload) {
  OnTheFlyBlock block;
  block.SetKerning(3);
  block.SetPreload(50);
  // Kerning sits at offset 40 and preload at 44 of the 144-byte block. Both values fit in their
  // dword's low byte, and every other byte must stay zero.
  std::array<std::uint8_t, 144> expected{};
  expected[40] = 3;
  expected[44] = 50;
  EXPECT_EQ(Differences(block.Bytes(), expected), std::vector<std::size_t>{});
  EXPECT_EQ(block.Kerning(), 3);
  EXPECT_EQ(block.Preload(), 50);
}

// Random records, as a driver with settings the program does not know might deliver them.
class RandomRecordTest : public ::testing::TestWithParam<unsigned> {};

// Runs 50 random records per seed. After reading every field, writing back integers and words,
// re-setting every filter bit to its read state and decoding each card's mode, not one byte may
// differ.
TEST_P(RandomRecordTest, ReadingAndWritingBackWithoutAnEditIsByteIdentical) {
  std::mt19937 random(GetParam());
  const auto fields = AllFields();
  for (int round = 0; round < 50; ++round) {
    const Bytes original = RandomBytes(random);
    DriverConfigRecord record(original);
    std::vector<std::int64_t> values;
    for (const Field& field : fields)
      values.push_back(field.read(record));
    // Flags are passed through unless edited; numbers and filter words are written back.
    for (std::size_t i = 0; i < fields.size(); ++i)
      if (fields[i].kind != Field::kFlag) fields[i].write(record, values[i]);
    // Single-bit edits that restore the read state leave the word as it was, too.
    for (int card = 0; card < 4; ++card) {
      for (int p = 0; p < 4; ++p) {
        const MidiPortConfig port = record.Card(card).MidiPort(p);
        for (int bit = 0; bit < 16; ++bit)
          port.SetSysDataFilterOn(bit, port.SysDataFilterOn(bit));
        for (int word = 0; word < 7; ++word)
          for (int channel = 0; channel < 16; ++channel)
            port.SetCmdFilterOn(word, channel, port.CmdFilterOn(word, channel));
      }
      (void)record.Card(card).Mode();  // decoding alone changes nothing
    }
    ASSERT_EQ(Differences(record.Bytes(), original), std::vector<std::size_t>{});
  }
}

// Each field gets a fresh copy of the same random record. Only bytes inside the written field's
// range may differ; bytes there that happen to get their old value back are allowed.
TEST_P(RandomRecordTest, EachFieldWriteChangesExactlyThatFieldsBytes) {
  std::mt19937 random(GetParam());
  const auto fields = AllFields();
  for (int round = 0; round < 10; ++round) {
    const Bytes original = RandomBytes(random);
    for (const Field& field : fields) {
      DriverConfigRecord record(original);
      const std::uint32_t raw = random();
      // Flags receive 0 or 1, words the low 16 bits, and integers the draw reinterpreted as
      // signed.
      const std::int64_t value = field.kind == Field::kFlag   ? raw & 1
                                 : field.kind == Field::kWord ? raw & 0xFFFF
                                                              : static_cast<std::int32_t>(raw);
      field.write(record, value);
      // A flag is expected as -1 or 0, whichever bit was drawn.
      const std::uint32_t expected = field.kind == Field::kFlag ? (value ? 0xFFFFFFFFu : 0u)
                                                                : static_cast<std::uint32_t>(value);
      ASSERT_EQ(LittleEndianAt(record.Bytes(), field.offset, field.Size()),
                field.kind == Field::kWord ? (expected & 0xFFFF) : expected)
          << field.name;
      for (std::size_t at : Differences(record.Bytes(), original))
        ASSERT_TRUE(at >= field.offset && at < field.offset + field.Size())
            << field.name << " changed byte " << at;
    }
  }
}

TEST_P(RandomRecordTest, ASingleFilterBitEditChangesOnlyThatBit) {
  std::mt19937 random(GetParam());
  // One random record per seed; each trial starts again from a copy of it.
  const Bytes original = RandomBytes(random);
  for (int trial = 0; trial < 200; ++trial) {
    DriverConfigRecord record(original);
    const int card = static_cast<int>(random() % 4);
    const int p = static_cast<int>(random() % 4);
    const MidiPortConfig port = record.Card(card).MidiPort(p);
    const bool system = random() % 2;
    const int word = static_cast<int>(random() % 7);
    const int bit = static_cast<int>(random() % 16);
    // For example, card 2, port 1, command word 3 gives 440 + 120 + 24 + 8 + 6 = 598.
    std::size_t offset =
        220 * static_cast<std::size_t>(card) + 120 + 24 * static_cast<std::size_t>(p);
    win::WORD before;
    if (system) {
      offset += 22;
      before = port.SysDataFilters();
      port.SetSysDataFilterOn(bit, !port.SysDataFilterOn(bit));
    } else {
      offset += 8 + 2 * static_cast<std::size_t>(word);
      before = port.CmdFilters(word);
      port.SetCmdFilterOn(word, bit, !port.CmdFilterOn(word, bit));
    }
    // Inverting the read state of one bit must flip exactly that bit. Only the two bytes of its
    // word may then differ from the original.
    EXPECT_EQ(win::GetLE16(record.Bytes(), offset), before ^ (1u << bit));
    for (std::size_t at : Differences(record.Bytes(), original))
      EXPECT_TRUE(at == offset || at == offset + 1) << at;
  }
}

// Each seed reruns every RandomRecordTest case on its own random sequence.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomRecordTest, ::testing::Values(1u, 2u, 3u, 20240601u));

}  // namespace
}  // namespace settings
