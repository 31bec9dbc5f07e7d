// The mixer windows' faders by keyboard and wheel: a key or a notch sends the driver exactly what
// a drag of the knob to the same place sends, a linked partner follows, a fader that takes the
// focus out of sight is scrolled into view, and a window that is not ready sends nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "mixer/Ainp.h"
#include "mixer/Aout.h"
#include "mixer/mixer_fixture.h"
#include "platform/win/sysutils.h"

namespace mixer {
namespace {

template <class W>
class FaderKeysTest : public testing::WindowTest<W> {
 protected:
  using Base = testing::WindowTest<W>;
  static constexpr bool kOutputs = std::is_same_v<W, TfrmAnalogOut>;

  // The same values on every open: channels 1 and 2 of card 2 apart, so that a linked move
  // shows in the unmoved half of the message.
  void SetCard2() {
    sim::Driver& d = Base::driver();
    if constexpr (kOutputs) {
      d.SetOutputVolume(1, 0, 0x5000);
      d.SetOutputVolume(1, 1, 0x3000);
    } else {
      d.SetInputGain(1, 0, 0x5000);
      d.SetInputGain(1, 1, 0x3000);
    }
  }
  win::UINT SetMessage() const {
    return kOutputs ? driver::WODM_SETVOLUME : driver::MIX_IN_SET_GAIN;
  }
  // Opens the window on two cards as they were set, with card 2's first pair linked or not,
  // lets `move` act on card 2's first fader and gives back the fader's messages it sent, each
  // with the slot whose control handle it went to in place of the handle (every open has
  // handles of its own).
  std::vector<typename Base::Sent> SentBy(bool linked,
                                          const std::function<void(controls::TSlider*)>& move) {
    SetCard2();
    Base::Open(2);
    controls::TSlider* fader = Base::Fader(8);
    EXPECT_TRUE(fader && fader->LinkCheck());
    if (fader->LinkCheck()->Checked() != linked) fader->LinkCheck()->Toggle();
    Base::TakeSent();
    move(fader);
    forms::Application->ProcessMessages();
    auto sent = Base::TakeSent(SetMessage());
    for (auto& each : sent) {
      for (int slot = 0; slot < 32; ++slot) {
        if (Base::window->ControlHandle(slot) == each.handle) {
          each.handle = static_cast<win::DWORD>(slot);
          break;
        }
      }
    }
    Base::CloseAndFree();
    return sent;
  }
  static void Key(controls::TSlider* fader, win::WORD key) {
    fader->SetFocus();
    win::WORD code = key;
    fader->KeyDown(code, {});
    EXPECT_EQ(code, 0) << "the fader used the key";
  }
};

using Windows = ::testing::Types<TfrmAnalogInp, TfrmAnalogOut>;
TYPED_TEST_SUITE(FaderKeysTest, Windows);

TYPED_TEST(FaderKeysTest, AKeyOnCard2SendsWhatADragToThePlaceSends) {
  this->InstallCards(2);
  // Home and End reach the ends; End then Page Up the first tenth (44 of the gain range 31..164,
  // 16 of the volume range 4..127), a place a drag reaches too.
  struct Case {
    const char* name;
    std::vector<win::WORD> keys;
  };
  const Case cases[] = {
      {"Home", {win::VK_HOME}},
      {"End", {win::VK_END}},
      {"End, Page Up", {win::VK_END, win::VK_PRIOR}},
  };
  for (bool linked : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (linked ? ", linked" : ", unlinked"));
      int reached = 0;
      const auto byKeys = this->SentBy(linked, [&](controls::TSlider* fader) {
        for (win::WORD key : c.keys)
          TestFixture::Key(fader, key);
        reached = fader->Position();
      });
      ASSERT_EQ(byKeys.size(), c.keys.size()) << "one message per key";
      const auto byDrag = this->SentBy(linked, [&](controls::TSlider* fader) {
        testing::WindowTest<TypeParam>::UserDrag(fader, reached);
      });
      ASSERT_EQ(byDrag.size(), 1u);
      EXPECT_EQ(byKeys.back(), byDrag[0]);
      EXPECT_EQ(byKeys.back().handle, 8u) << "card 2's first pair, not card 1's";
    }
  }
}

TYPED_TEST(FaderKeysTest, TheWheelSendsWhatADragToThePlaceSends) {
  this->InstallCards(2);
  int reached = 0;
  const auto byWheel = this->SentBy(false, [&](controls::TSlider* fader) {
    forms::TShiftState shift;
    shift.Shift = true;
    EXPECT_TRUE(fader->Knob()->MouseWheel(shift, -120 * 20, 5, 5));  // to the bottom
    EXPECT_TRUE(fader->MouseWheel(shift, 120, 2, 40));               // a tenth up
    reached = fader->Position();
  });
  ASSERT_EQ(byWheel.size(), 2u);
  EXPECT_EQ(reached, TestFixture::kOutputs ? 16 : 44);
  const auto byDrag = this->SentBy(false, [&](controls::TSlider* fader) {
    testing::WindowTest<TypeParam>::UserDrag(fader, reached);
  });
  ASSERT_EQ(byDrag.size(), 1u);
  EXPECT_EQ(byWheel.back(), byDrag[0]);
}

TYPED_TEST(FaderKeysTest, ALinkedPartnerFollowsAKeyAndAnUnlinkedOneStays) {
  this->InstallCards(2);
  this->SetCard2();
  this->Open(2);
  controls::TSlider* left = this->Fader(8);
  controls::TSlider* right = this->Fader(9);
  ASSERT_TRUE(left->LinkCheck()->Checked());
  TestFixture::Key(left, win::VK_HOME);
  EXPECT_EQ(left->Position(), left->Max());
  EXPECT_EQ(right->Position(), left->Max());

  left->LinkCheck()->Toggle();
  TestFixture::Key(right, win::VK_END);
  EXPECT_EQ(right->Position(), right->Min());
  EXPECT_EQ(left->Position(), left->Max());
}

TYPED_TEST(FaderKeysTest, ACard2FaderTakingTheFocusOutOfSightIsScrolledIntoView) {
  this->Open(2);
  auto* box = this->template Find<forms::TScrollBox>("ScrollBox");
  // The window opens as wide as one card: card 2 lies beyond the box's right edge.
  controls::TSlider* fader = this->Fader(15);
  ASSERT_EQ(box->HorzPosition(), 0);
  ASSERT_FALSE(this->backend().Exposed(fader));
  fader->SetFocus();
  forms::Application->ProcessMessages();
  EXPECT_GT(box->HorzPosition(), 0);
  EXPECT_TRUE(this->backend().Exposed(fader));
  ASSERT_TRUE(fader->Placed()) << "placed by the paint its scroll set off";
  EXPECT_TRUE(this->backend().Exposed(fader->Knob()));
  const forms::TPoint knob = fader->Knob()->FormOrigin();
  const forms::TPoint boxOrigin = box->FormOrigin();
  EXPECT_GE(knob.X, boxOrigin.X);
  EXPECT_LE(knob.X + fader->Knob()->Width(), boxOrigin.X + box->ClientWidth());
  // Nothing was sent by looking: the knob's placement is not the user's move.
  EXPECT_TRUE(this->TakeSent(this->SetMessage()).empty());
}

// Tab's order inside a strip as the window system chains it: the children's tab orders, those
// without one after the others in the order they were made.
std::vector<forms::TWinControl*> TabStopsOf(const forms::TWinControl* strip) {
  std::vector<forms::TWinControl*> stops;
  for (int i = 0; i < strip->ControlCount(); ++i) {
    auto* child = dynamic_cast<forms::TWinControl*>(strip->Controls(i));
    if (child && child->TabStop()) stops.push_back(child);
  }
  auto rank = [](const forms::TWinControl* c) {
    return c->TabOrder() < 0 ? std::numeric_limits<int>::max() : c->TabOrder();
  };
  std::stable_sort(stops.begin(), stops.end(), [&](auto* a, auto* b) { return rank(a) < rank(b); });
  return stops;
}

// The mute buttons take the focus too, in the order they were made: between the faders and
// the link box.
TYPED_TEST(FaderKeysTest, TabGoesThroughEachStripFadersMuteButtonsThenLinkBoxOnEveryCard) {
  this->Open(2);
  for (int pair = 0; pair < 8; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair + 1));
    controls::TSlider* left = this->Fader(2 * pair);
    controls::TSlider* right = this->Fader(2 * pair + 1);
    forms::TSpeedButton* muteLeft = this->MuteButton(pair / 4, 2 * (pair % 4));
    forms::TSpeedButton* muteRight = this->MuteButton(pair / 4, 2 * (pair % 4) + 1);
    ASSERT_TRUE(left && right && left->LinkCheck() && muteLeft && muteRight);
    ASSERT_EQ(left->Parent(), right->Parent());
    EXPECT_EQ(
        TabStopsOf(left->Parent()),
        (std::vector<forms::TWinControl*>{left, right, muteLeft, muteRight, left->LinkCheck()}));
  }
}

TYPED_TEST(FaderKeysTest, AWindowWhoseFirstReadFailedTakesNoKeyOrWheelAndSendsNothing) {
  this->InstallCards(1);
  // The last mute read of the first showing fails (the outputs window first registers its
  // twelve notices and reads four routes).
  this->driver().FailMixerMessage(TestFixture::kOutputs ? 12 + 4 + 4 : 4);
  this->Open(1);
  ASSERT_FALSE(this->window->Ready());
  this->TakeSent();
  controls::TSlider* fader = this->Fader(2);
  EXPECT_THROW(fader->SetFocus(), win::EInvalidOperation);
  const int before = fader->Position();
  // Should a key or a turn get through all the same.
  for (win::WORD key : {win::VK_HOME, win::VK_END, win::VK_UP}) {
    win::WORD code = key;
    fader->KeyDown(code, {});
  }
  EXPECT_FALSE(fader->MouseWheel({}, 120, 2, 40));
  EXPECT_EQ(fader->Position(), before);
  // Even with its body taking input again, the window knows it never read what it shows.
  forms::TControl* body = fader;
  while (body->Parent() != this->window)
    body = body->Parent();
  ASSERT_FALSE(body->Enabled());
  body->SetEnabled(true);
  TestFixture::Key(fader, win::VK_HOME);
  EXPECT_TRUE(fader->MouseWheel({}, -120, 2, 40));
  EXPECT_EQ(fader->Position(), fader->Max() - 1);
  EXPECT_TRUE(this->TakeSent(this->SetMessage()).empty());
}

}  // namespace
}  // namespace mixer
