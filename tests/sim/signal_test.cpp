// The test signals as the program sees them: the levels that MIX_IN_GET_LEVELS and
// MIX_OUT_GET_LEVELS hand back for every channel of two cards, on the virtual clock.
#include "sim/signal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim_fixture.h"

namespace sim::testing {
namespace {

constexpr int kCards = 2;
constexpr WORD kUnityGain = 0x8000;
constexpr std::int32_t kFull = kLevelFullScale;

TEST(TestSignalNameTest, NamesParseInAnyCaseAndAroundBlanks) {
  struct Case {
    const char* text;
    std::optional<TestSignal> signal;
  };
  const Case cases[] = {
      {"programme", TestSignal::Programme},
      {"silence", TestSignal::Silence},
      {"full", TestSignal::FullScale},
      {"impulse", TestSignal::Impulse},
      {"sine", TestSignal::Sine},
      {" Sine\t", TestSignal::Sine},
      {"FULL", TestSignal::FullScale},
      {"", std::nullopt},
      {"noise", std::nullopt},
      {"sin", std::nullopt},
      {"sines", std::nullopt},
      {"full scale", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseTestSignal(c.text), c.signal) << '"' << c.text << '"';
  for (const TestSignal s : {TestSignal::Programme, TestSignal::Silence, TestSignal::FullScale,
                             TestSignal::Impulse, TestSignal::Sine})
    EXPECT_EQ(ParseTestSignal(TestSignalName(s)), s) << TestSignalName(s);
  EXPECT_EQ(TestSignalNames(), "programme, silence, full, impulse or sine");
}

// Two cards with the chosen signal, metering on for every pair in both directions, read
// through control handles the way the mixer windows read them.
class SignalTest : public SimTest {
 protected:
  void Start(std::optional<TestSignal> signal) {
    SimSettings settings;
    settings.cards = kCards;
    if (signal) settings.signal = *signal;
    InstallDriver(settings);
    for (int card = 0; card < kCards; ++card) {
      for (int pair = 0; pair < kPairsPerCard; ++pair) {
        in_[card][pair] = OpenIn(card, pair);
        out_[card][pair] = OpenOut(card, pair);
        ASSERT_EQ(win::waveInMessage(in_[card][pair], MIX_IN_METER_START, 0, 0), 0u);
        ASSERT_EQ(win::waveOutMessage(out_[card][pair], MIX_OUT_METER_START, 0, 0), 0u);
      }
    }
  }

  void SetUnityGain() {
    for (int card = 0; card < kCards; ++card) {
      for (int channel = 0; channel < kChannelsPerCard; ++channel)
        driver().SetInputGain(card, channel, kUnityGain);
    }
  }

  // Moves the virtual clock on to `timeMs`.
  void At(std::uint64_t timeMs) {
    ASSERT_GE(timeMs, kernel().Now());
    kernel().Advance(static_cast<DWORD>(timeMs - kernel().Now()));
  }

  Levels In(int card, int pair) { return Read(true, in_[card][pair]); }
  Levels Out(int card, int pair) { return Read(false, out_[card][pair]); }
  std::int32_t InChannel(int card, int channel) {
    const Levels l = In(card, channel / 2);
    return channel % 2 == 0 ? l.first : l.second;
  }
  std::int32_t OutChannel(int card, int channel) {
    const Levels l = Out(card, channel / 2);
    return channel % 2 == 0 ? l.first : l.second;
  }

  // Every pair of both cards and both directions reads `expected`.
  void ExpectEverywhere(const Levels& expected) {
    for (int card = 0; card < kCards; ++card) {
      for (int pair = 0; pair < kPairsPerCard; ++pair) {
        EXPECT_EQ(In(card, pair), expected) << "input, card " << card << ", pair " << pair;
        EXPECT_EQ(Out(card, pair), expected) << "output, card " << card << ", pair " << pair;
      }
    }
  }

 private:
  Levels Read(bool input, DWORD handle) {
    Block16 block(8);
    const DWORD result = input
                             ? win::waveInMessage(handle, MIX_IN_GET_LEVELS, block.address(), 0)
                             : win::waveOutMessage(handle, MIX_OUT_GET_LEVELS, block.address(), 0);
    EXPECT_EQ(result, 0u);
    return {static_cast<std::int32_t>(block.Dword(0)), static_cast<std::int32_t>(block.Dword(4))};
  }

  std::array<std::array<DWORD, kPairsPerCard>, kCards> in_{};
  std::array<std::array<DWORD, kPairsPerCard>, kCards> out_{};
};

TEST_F(SignalTest, SilenceIsNothingOnEveryChannelWhateverTheMixerDoes) {
  Start(TestSignal::Silence);
  SetUnityGain();
  ASSERT_TRUE(driver().SetMonitorRoute(0, 0, 0x00000000));  // input 1-2 heard on output 1-2
  for (const std::uint64_t t : {0, 1234, 60000}) {
    SCOPED_TRACE(t);
    At(t);
    ExpectEverywhere({0, 0});
  }
}

TEST_F(SignalTest, FullScaleGoesThroughGainVolumeMuteAndMonitoring) {
  Start(TestSignal::FullScale);
  At(777);
  // At the cards' default gain (fader 100 of unity 128) and full volume.
  for (int card = 0; card < kCards; ++card) {
    for (int pair = 0; pair < kPairsPerCard; ++pair) {
      EXPECT_EQ(In(card, pair), (Levels{25599, 25599})) << card << "/" << pair;
      EXPECT_EQ(Out(card, pair), (Levels{kFull, kFull})) << card << "/" << pair;
    }
  }
  struct Case {
    WORD gain;
    std::int32_t level;
  };
  for (const Case c :
       {Case{kUnityGain, kFull}, Case{0x4000, 16384}, Case{0xFFFF, kFull}, Case{0x0000, 0}}) {
    driver().SetInputGain(1, 5, c.gain);
    EXPECT_EQ(InChannel(1, 5), c.level) << "gain " << c.gain;
  }
  for (const Case c : {Case{0xFFFF, kFull}, Case{0x8000, 16384}, Case{0x0000, 0}}) {
    driver().SetOutputVolume(1, 2, c.gain);
    EXPECT_EQ(OutChannel(1, 2), c.level) << "volume " << c.gain;
  }
  driver().SetInputMute(0, 0, true);
  driver().SetOutputMute(0, 7, true);
  EXPECT_EQ(In(0, 0), (Levels{0, 25599}));
  EXPECT_EQ(Out(0, 3), (Levels{kFull, 0}));
  // A monitored input on a full playback clips at full scale.
  ASSERT_TRUE(driver().SetMonitorRoute(0, 1, 0x00010000));
  EXPECT_EQ(Out(0, 1), (Levels{kFull, kFull}));
}

TEST_F(SignalTest, ImpulseIsFullScaleForTheFirstHundredMillisecondsOfEverySecond) {
  Start(TestSignal::Impulse);
  SetUnityGain();
  struct Case {
    std::uint64_t t;
    bool on;
  };
  for (const Case c : {Case{0, true}, Case{50, true}, Case{99, true}, Case{100, false},
                       Case{500, false}, Case{999, false}, Case{1000, true}, Case{1099, true},
                       Case{1100, false}, Case{59000, true}, Case{59100, false}}) {
    SCOPED_TRACE(c.t);
    At(c.t);
    ExpectEverywhere(c.on ? Levels{kFull, kFull} : Levels{0, 0});
  }
}

// The mixer windows poll every 100 ms: whatever the phase, one poll a second finds the impulse.
TEST_F(SignalTest, EveryPollingPhaseSeesTheImpulseOnceASecond) {
  Start(TestSignal::Impulse);
  for (const std::uint64_t phase : {0, 37, 99}) {
    SCOPED_TRACE(phase);
    std::vector<std::uint64_t> seen;
    const std::uint64_t start = 10000 * (phase + 1) + phase;
    for (int poll = 0; poll < 30; ++poll) {
      At(start + 100u * poll);
      if (In(0, 0).first != 0) seen.push_back(kernel().Now());
    }
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1] - seen[0], 1000u);
    EXPECT_EQ(seen[2] - seen[1], 1000u);
  }
}

TEST_F(SignalTest, SineRunsFromSilenceToFullScaleAndBackEachChannelAnEighthBehind) {
  Start(TestSignal::Sine);
  SetUnityGain();
  // Every channel's level every 100 ms over three periods.
  constexpr std::uint64_t kStep = 100;
  constexpr std::size_t kSamples = 3 * kSinePeriodMs / kStep;
  std::map<std::string, std::vector<std::int32_t>> traces;
  for (std::size_t i = 0; i < kSamples; ++i) {
    At(i * kStep);
    for (int card = 0; card < kCards; ++card) {
      for (int channel = 0; channel < kChannelsPerCard; ++channel) {
        const std::string id = std::to_string(card) + "/" + std::to_string(channel);
        traces["in " + id].push_back(InChannel(card, channel));
        traces["out " + id].push_back(OutChannel(card, channel));
      }
    }
  }
  const std::vector<std::int32_t>& first = traces["in 0/0"];
  EXPECT_EQ(first[0], 0);
  EXPECT_EQ(first[kSinePeriodMs / 2 / kStep], kFull);
  EXPECT_EQ(first[kSinePeriodMs / kStep], 0);
  for (std::size_t i = 1; i <= kSinePeriodMs / 2 / kStep; ++i)
    EXPECT_GT(first[i], first[i - 1]) << "rising at " << i * kStep;
  for (std::size_t i = kSinePeriodMs / 2 / kStep + 1; i <= kSinePeriodMs / kStep; ++i)
    EXPECT_LT(first[i], first[i - 1]) << "falling at " << i * kStep;
  const std::size_t period = kSinePeriodMs / kStep;
  const std::size_t step = kSineStepMs / kStep;
  for (const auto& [id, trace] : traces) {
    SCOPED_TRACE(id);
    const int channel = id.back() - '0';
    for (std::size_t i = 0; i + period < kSamples; ++i)
      ASSERT_EQ(trace[i + period], trace[i]) << "the period, at " << i * kStep;
    // Channel c now is where channel 0 will be c steps later, on either card and direction.
    for (std::size_t i = 0; i + channel * step < kSamples; ++i)
      ASSERT_EQ(trace[i], first[i + channel * step]) << "at " << i * kStep;
  }
}

// The default: each channel at its own pace and loudness, pauses, a silent pair on every card
// (a different one on each), a hot pair that reaches full scale at the default gain.
TEST_F(SignalTest, ProgrammeDiffersByChannelWithSilentPairsPausesAndClippingPeaks) {
  Start(std::nullopt);
  struct Trace {
    std::int32_t max = 0;
    int zeros = 0;
    std::vector<std::int32_t> levels;
  };
  std::map<std::pair<bool, int>, Trace> traces;  // (input, card x 8 + channel)
  constexpr int kSamples = 400;                  // 40 s, one poll every 100 ms
  for (int i = 0; i < kSamples; ++i) {
    At(100u * i);
    for (int card = 0; card < kCards; ++card) {
      for (int channel = 0; channel < kChannelsPerCard; ++channel) {
        for (const bool input : {true, false}) {
          const std::int32_t level = input ? InChannel(card, channel) : OutChannel(card, channel);
          Trace& t = traces[{input, card * 8 + channel}];
          t.max = std::max(t.max, level);
          t.zeros += level == 0 ? 1 : 0;
          t.levels.push_back(level);
        }
      }
    }
  }
  // The silent pairs: inputs 7-8 and playback 3-4 on the first card, inputs 13-14 and playback
  // 9-10 on the second.
  const std::map<std::pair<bool, int>, bool> silent = {
      {{true, 6}, true},  {{true, 7}, true},  {{false, 2}, true}, {{false, 3}, true},
      {{true, 12}, true}, {{true, 13}, true}, {{false, 8}, true}, {{false, 9}, true}};
  for (const auto& [key, t] : traces) {
    SCOPED_TRACE(::testing::Message() << (key.first ? "input " : "output ") << key.second + 1);
    if (silent.contains(key)) {
      EXPECT_EQ(t.max, 0);
    } else {
      EXPECT_GT(t.max, 0);
      EXPECT_GT(t.zeros, 0) << "no pause";
      EXPECT_LT(t.zeros, kSamples / 2) << "mostly silent";
    }
  }
  auto input = [&](int channel) -> const Trace& { return traces[std::make_pair(true, channel)]; };
  // Loudness differs by channel: the hot pair clips, the others stay below it, the quiet one
  // well below.
  EXPECT_EQ(input(0).max, kFull);
  EXPECT_LT(input(2).max, input(0).max);
  EXPECT_LT(input(4).max, input(2).max);
  EXPECT_LT(input(4).max, kFull / 3);
  // Neighbours, the two sides of a pair included, do not move together.
  for (int channel = 0; channel + 1 < 6; ++channel)
    EXPECT_NE(input(channel).levels, input(channel + 1).levels) << channel;

  // The same clock gives the same levels.
  InstallDriver();
  SetKernelClock(testsupport::Clock::Virtual);
  const win::HWAVEIN h = OpenIn(0, 0);
  ASSERT_EQ(win::waveInMessage(h, MIX_IN_METER_START, 0, 0), 0u);
  Block16 block(8);
  for (int i = 0; i < 50; ++i) {
    At(100u * i);
    ASSERT_EQ(win::waveInMessage(h, MIX_IN_GET_LEVELS, block.address(), 0), 0u);
    ASSERT_EQ(static_cast<std::int32_t>(block.Dword(0)), input(0).levels[i]) << i;
  }
}

}  // namespace
}  // namespace sim::testing
