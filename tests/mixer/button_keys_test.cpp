// The mixer windows' buttons and boxes by keyboard: Space (and Enter on the speed buttons) on a
// mute button, a route button, a link box or a section box sends the driver what a click sends
// and leaves the window as a click leaves it; Tab reaches them strip by strip; a button that takes
// the focus out of sight is scrolled into view.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "mixer/Ainp.h"
#include "mixer/Aout.h"
#include "mixer/mixer_fixture.h"

namespace mixer {
namespace {

template <class W>
class ButtonKeysTest : public testing::WindowTest<W> {
 protected:
  using Base = testing::WindowTest<W>;
  static constexpr bool kOutputs = std::is_same_v<W, TfrmAnalogOut>;

  // The same card on every open: card 2's channel 10 muted, the others not, no route.
  void SetCards() {
    sim::Driver& d = Base::driver();
    for (int card = 0; card < 2; ++card) {
      for (int channel = 0; channel < 8; ++channel) {
        const bool muted = card == 1 && channel == 1;
        if constexpr (kOutputs) {
          d.SetOutputMute(card, channel, muted);
        } else {
          d.SetInputMute(card, channel, muted);
        }
      }
      for (int pair = 0; kOutputs && pair < 4; ++pair)
        d.SetMonitorRoute(card, pair, 0xFFFF0000);
    }
  }

  // What an action sent the driver and left on the window: each message with the slot whose
  // handle it went to, then every button's and box's state and the window's height.
  struct Outcome {
    std::vector<std::string> sent;
    std::string state;
  };
  Outcome OutcomeOf(const std::function<void(W*)>& before, const std::function<void(W*)>& act) {
    if (!Base::HasDriver()) Base::InstallCards(2);
    SetCards();
    // The window keeps its boxes in the registry as it closes: each open starts from none.
    Base::registry().tree = win::RegistryTree{};
    W* window = Base::Open(2);
    before(window);
    forms::Application->ProcessMessages();
    Base::TakeSent();
    act(window);
    forms::Application->ProcessMessages();
    Outcome outcome;
    for (const auto& s : Base::TakeSent()) {
      std::string where = "another handle";
      for (int slot = 0; slot < 32; ++slot) {
        if (window->ControlHandle(slot) == s.handle) where = "slot " + std::to_string(slot);
        if constexpr (kOutputs) {
          if (window->MonitorHandle(slot) == s.handle) where = "monitor " + std::to_string(slot);
        }
      }
      // A value is compared; an address (of the window's blocks, which each open allocates
      // anew) is not.
      const bool value =
          s.message == driver::MIX_IN_SET_MUTE || s.message == driver::MIX_OUT_SET_MUTE ||
          s.message == driver::MIX_IN_SET_GAIN || s.message == driver::WODM_SETVOLUME ||
          s.message == driver::MIX_OUT_SET_MONITOR;
      outcome.sent.push_back(std::to_string(s.message) + " " + where +
                             (value ? " " + std::to_string(s.param1) : std::string()));
    }
    for (int i = 0; i < window->ComponentCount(); ++i) {
      forms::TComponent* c = window->Components(i);
      if (auto* b = dynamic_cast<forms::TSpeedButton*>(c)) outcome.state += b->Down() ? 'D' : 'u';
      if (auto* x = dynamic_cast<forms::TCheckBox*>(c)) outcome.state += x->Checked() ? 'X' : 'o';
    }
    outcome.state += " " + std::to_string(window->Height());
    Base::CloseAndFree();
    return outcome;
  }

  // A key pressed with the focus on the control, as the window gets it.
  static void KeyOn(forms::TWinControl* control, win::WORD key) {
    control->SetFocus();
    EXPECT_TRUE(control->ParentForm()->UserKeyDown(key, {})) << "the key was used";
  }
  forms::TSpeedButton* Route(W* window, int card, int pair, RouteButtonRole role, int input = -1) {
    if constexpr (kOutputs) {
      forms::TPanel* panel = window->RoutePanel(card, pair);
      for (int i = 0; panel && i < panel->ControlCount(); ++i) {
        auto* b = dynamic_cast<forms::TSpeedButton*>(panel->Controls(i));
        if (b && RoleOf(b) == role && (input < 0 || b->Tag() == input)) return b;
      }
    }
    (void)window, (void)card, (void)pair, (void)role, (void)input;
    return nullptr;
  }
};

using Windows = ::testing::Types<TfrmAnalogInp, TfrmAnalogOut>;
TYPED_TEST_SUITE(ButtonKeysTest, Windows);

TYPED_TEST(ButtonKeysTest, SpaceOrEnterOnACard2ControlSendsAndLeavesWhatAClickDoes) {
  using W = TypeParam;
  struct Case {
    const char* name;
    bool outputsOnly;
    std::function<void(W*)> before;
    std::function<forms::TWinControl*(W*)> target;
    win::WORD key;
  };
  auto none = [](W*) {};
  auto mute = [this](int channel) {
    return [this, channel](W*) -> forms::TWinControl* { return this->MuteButton(1, channel); };
  };
  auto find = [](const char* name) {
    return [name](W* w) { return dynamic_cast<forms::TWinControl*>(w->FindComponent(name)); };
  };
  auto box = [](W* w, const char* name) {
    return dynamic_cast<forms::TCheckBox*>(w->FindComponent(name));
  };
  auto route = [this](int pair, RouteButtonRole role, int input = -1) {
    return [=, this](W* w) -> forms::TWinControl* { return this->Route(w, 1, pair, role, input); };
  };
  auto click = [this](int pair, RouteButtonRole role, int input = -1) {
    return [=, this](W* w) { TestFixture::UserClick(this->Route(w, 1, pair, role, input)); };
  };
  const Case cases[] = {
      {"card 2's channel 9 muted by Space", false, none, mute(0), win::VK_SPACE},
      {"card 2's channel 10, muted by the driver, unmuted by Enter", false, none, mute(1),
       win::VK_RETURN},
      {"card 2's last channel by Space", false, none, mute(7), win::VK_SPACE},
      {"card 2's first link box ticked again by Space", false,
       [box](W* w) { box(w, "chkLink910")->Toggle(); }, find("chkLink910"), win::VK_SPACE},
      {"the level meter section hidden by Space", false, none, find("chkPeakMeter"), win::VK_SPACE},
      {"IN 5-6 on card 2's output pair 1-2 by Space", true, none,
       route(0, RouteButtonRole::Input, 2), win::VK_SPACE},
      {"IN 5-6 released again by Enter", true, click(0, RouteButtonRole::Input, 2),
       route(0, RouteButtonRole::Input, 2), win::VK_RETURN},
      {"OnRec with IN 1-2 down by Enter", true, click(3, RouteButtonRole::Input, 0),
       route(3, RouteButtonRole::OnRec), win::VK_RETURN},
      {"OnPunch in punch-in mode releases OnRec of its group, by Space", true,
       [=](W* w) {
         box(w, "chkPunchMode")->Toggle();
         click(1, RouteButtonRole::Input, 1)(w);
         click(1, RouteButtonRole::OnRec)(w);
       },
       route(1, RouteButtonRole::OnPunch), win::VK_SPACE},
      {"the monitoring section hidden by Space", true, none, find("chkPlaybackSel"), win::VK_SPACE},
  };
  for (const Case& c : cases) {
    if (c.outputsOnly && !TestFixture::kOutputs) continue;
    SCOPED_TRACE(c.name);
    const auto byKey = this->OutcomeOf(c.before, [&](W* w) {
      forms::TWinControl* target = c.target(w);
      ASSERT_NE(target, nullptr);
      TestFixture::KeyOn(target, c.key);
    });
    const auto byClick = this->OutcomeOf(c.before, [&](W* w) {
      forms::TWinControl* target = c.target(w);
      if (auto* b = dynamic_cast<forms::TSpeedButton*>(target)) {
        TestFixture::UserClick(b);
      } else {
        dynamic_cast<forms::TCheckBox*>(target)->Toggle();
      }
    });
    const auto idle = this->OutcomeOf(c.before, [](W*) {});
    EXPECT_TRUE(byKey.sent != idle.sent || byKey.state != idle.state) << "the key did something";
    EXPECT_EQ(byKey.sent, byClick.sent);
    EXPECT_EQ(byKey.state, byClick.state);
  }
}

TYPED_TEST(ButtonKeysTest, AMuteKeySendsTheMuteOfItsPairOnItsCardsLeftSlot) {
  // What the message is, from the design: card 2's channel 9 muted beside channel 10, which the
  // driver holds muted: both words 0xFFFF, on card 2's first pair slot (8).
  const auto outcome = this->OutcomeOf(
      [](TypeParam*) {},
      [&](TypeParam*) { TestFixture::KeyOn(this->MuteButton(1, 0), win::VK_SPACE); });
  const win::UINT setMute =
      TestFixture::kOutputs ? driver::MIX_OUT_SET_MUTE : driver::MIX_IN_SET_MUTE;
  const std::string expected = std::to_string(setMute) + " slot 8 " + std::to_string(0xFFFFFFFFu);
  // The outputs window then reads the mute back on the driver's notice of it.
  if (TestFixture::kOutputs) {
    EXPECT_EQ(outcome.sent, (std::vector<std::string>{
                                expected, std::to_string(driver::MIX_OUT_GET_MUTE) + " slot 8"}));
  } else {
    EXPECT_EQ(outcome.sent, std::vector<std::string>{expected});
  }
}

// Tab's stops in the order the user meets them: the route panels' buttons (outputs), then strip
// by strip the left fader, the right fader, the two mute buttons and the link box, card after
// card, then the section boxes, and round again.
TYPED_TEST(ButtonKeysTest, TabGoesThroughEveryCardsButtonsStripByStripThenTheSectionBoxes) {
  this->InstallCards(2);
  TypeParam* window = this->Open(2);
  std::vector<forms::TWinControl*> expected;
  for (int card = 0; card < 2 && TestFixture::kOutputs; ++card) {
    for (int pair = 0; pair < 4; ++pair) {
      for (int input = 0; input < 4; ++input)
        expected.push_back(this->Route(window, card, pair, RouteButtonRole::Input, input));
      expected.push_back(this->Route(window, card, pair, RouteButtonRole::OnRec));
      // OnPunch is hidden outside punch-in mode.
    }
  }
  for (int card = 0; card < 2; ++card) {
    for (int pair = 0; pair < 4; ++pair) {
      const int channel = card * 8 + 2 * pair;
      expected.push_back(this->Fader(channel));
      expected.push_back(this->Fader(channel + 1));
      expected.push_back(this->MuteButton(card, 2 * pair));
      expected.push_back(this->MuteButton(card, 2 * pair + 1));
      expected.push_back(this->Fader(channel)->LinkCheck());
    }
  }
  const std::vector<const char*> boxes =
      TestFixture::kOutputs
          ? std::vector<const char*>{"chkPlaybackSel", "chkPunchMode", "chkPeakMeter", "chkSlider"}
          : std::vector<const char*>{"chkPeakMeter", "chkGainSlider"};
  for (const char* name : boxes)
    expected.push_back(this->template Find<forms::TWinControl>(name));
  for (forms::TWinControl* c : expected)
    ASSERT_NE(c, nullptr);
  std::vector<forms::TWinControl*> reached;
  window->SetActiveControl(nullptr);
  for (std::size_t i = 0; i <= expected.size(); ++i) {
    window->UserKeyDown(win::VK_TAB, {});
    reached.push_back(window->ActiveControl());
  }
  expected.push_back(expected.front());  // round again
  EXPECT_EQ(reached, expected);

  // A hidden section's controls are no stops: without the faders, Tab goes from the last
  // button before them (or from nothing) straight to the section boxes.
  this->template Find<forms::TCheckBox>(TestFixture::kOutputs ? "chkSlider" : "chkGainSlider")
      ->Toggle();
  forms::TWinControl* lastBefore =
      TestFixture::kOutputs ? this->Route(window, 1, 3, RouteButtonRole::OnRec) : nullptr;
  window->SetActiveControl(lastBefore);
  window->UserKeyDown(win::VK_TAB, {});
  EXPECT_EQ(window->ActiveControl(),
            this->template Find<forms::TWinControl>(TestFixture::kOutputs ? "chkPlaybackSel"
                                                                          : "chkPeakMeter"));
}

TYPED_TEST(ButtonKeysTest, ACard2ButtonTakingTheFocusOutOfSightIsScrolledIntoView) {
  this->InstallCards(2);
  TypeParam* window = this->Open(2);
  auto* box = this->template Find<forms::TScrollBox>("ScrollBox");
  std::vector<forms::TWinControl*> targets{this->MuteButton(1, 7)};
  if (TestFixture::kOutputs) targets.push_back(this->Route(window, 1, 3, RouteButtonRole::OnRec));
  for (forms::TWinControl* target : targets) {
    ASSERT_NE(target, nullptr);
    box->SetHorzPosition(0);
    forms::Application->ProcessMessages();
    ASSERT_FALSE(this->backend().Exposed(target)) << target->Name();
    target->SetFocus();
    forms::Application->ProcessMessages();
    EXPECT_TRUE(this->backend().Exposed(target)) << target->Name();
    // Whole, inside the box's client area.
    const int left = target->FormOrigin().X - box->FormOrigin().X;
    EXPECT_GE(left, 0);
    EXPECT_LE(left + target->Width(), box->ClientWidth());
    window->SetActiveControl(nullptr);
  }
  this->TakeSent();
}

}  // namespace
}  // namespace mixer
