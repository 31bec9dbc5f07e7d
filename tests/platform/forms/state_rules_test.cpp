// The rules by which a control's state change runs its handler: a change made by code runs the
// same handler as the user's, only when the state really changes, and never while loading.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/buttons.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/stdctrls.h"
#include "support/headless_scope.h"

namespace forms {
namespace {

// Each test gets a headless environment and a parentless panel that serves as the parent of the
// controls it makes.
class StateRulesTest : public ::testing::Test {
 protected:
  testsupport::HeadlessScope env;
  TPanel parent{nullptr};
};

// One checkbox scenario: the starting state, whether grey is allowed, the action, the expected
// OnClick count and the final state.
struct CheckBoxCase {
  const char* name;
  TCheckBoxState initial;
  bool allowGrayed;
  std::function<void(TCheckBox&)> act;
  int clicks;
  TCheckBoxState expected;
};

TEST_F(StateRulesTest, CheckBox) {
  using S = TCheckBoxState;
  // A user toggle goes from Unchecked to Checked, or with AllowGrayed from Unchecked to Grayed and
  // from Grayed to Checked; a code write clicks only when the state really changes.
  const CheckBoxCase cases[] = {
      {"code ticks", S::cbUnchecked, false, [](TCheckBox& c) { c.SetChecked(true); }, 1,
       S::cbChecked},
      {"code unticks", S::cbChecked, false, [](TCheckBox& c) { c.SetChecked(false); }, 1,
       S::cbUnchecked},
      {"code repeats ticked", S::cbChecked, false, [](TCheckBox& c) { c.SetChecked(true); }, 0,
       S::cbChecked},
      {"code repeats unticked", S::cbUnchecked, false, [](TCheckBox& c) { c.SetChecked(false); }, 0,
       S::cbUnchecked},
      {"user ticks", S::cbUnchecked, false, [](TCheckBox& c) { c.Toggle(); }, 1, S::cbChecked},
      {"user unticks", S::cbChecked, false, [](TCheckBox& c) { c.Toggle(); }, 1, S::cbUnchecked},
      {"user greys", S::cbUnchecked, true, [](TCheckBox& c) { c.Toggle(); }, 1, S::cbGrayed},
      {"user ticks grey", S::cbGrayed, true, [](TCheckBox& c) { c.Toggle(); }, 1, S::cbChecked},
      {"loading stores only", S::cbUnchecked, false,
       [](TCheckBox& c) {
         // Follows the reader's order: the write between BeginLoading and Loaded stores cbChecked
         // without OnClick, and Loaded does not fire it afterwards.
         c.BeginLoading();
         c.SetChecked(true);
         static_cast<TComponent&>(c).Loaded();
       },
       0, S::cbChecked},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    TCheckBox box(nullptr);
    // The box is parented for the case and detached at the end, because this local box is
    // destroyed before the fixture's panel.
    box.SetParent(&parent);
    box.SetAllowGrayed(tc.allowGrayed);
    // The initial state is set before OnClick is assigned, so it never counts as a click.
    box.SetState(tc.initial);
    int clicks = 0;
    bool checkedInHandler = false;
    box.OnClick = [&](TObject* sender) {
      EXPECT_EQ(sender, &box);
      checkedInHandler = box.State() == tc.expected;  // the state is set before the handler
      ++clicks;
    };
    tc.act(box);
    EXPECT_EQ(clicks, tc.clicks);
    EXPECT_EQ(box.State(), tc.expected);
    if (tc.clicks) {
      EXPECT_TRUE(checkedInHandler);
    }
    box.SetParent(nullptr);
  }
}

TEST_F(StateRulesTest, RadioButtonRunsItsHandlerOnlyWhenSelectedAndDeselectsItsSiblings) {
  struct Case {
    const char* name;
    int initiallyChecked;  // -1: none
    std::function<void(std::vector<TRadioButton*>&)> act;
    std::vector<int> clicks;
    std::vector<bool> checked;
  };
  const Case cases[] = {
      {"code selects", 0, [](auto& b) { b[1]->SetChecked(true); }, {0, 1, 0}, {false, true, false}},
      {"code selects the selected",
       1,
       [](auto& b) { b[1]->SetChecked(true); },
       {0, 0, 0},
       {false, true, false}},
      {"code deselects",
       1,
       [](auto& b) { b[1]->SetChecked(false); },
       {0, 0, 0},
       {false, false, false}},
      {"user selects", 0, [](auto& b) { b[2]->UserSelect(); }, {0, 0, 1}, {false, false, true}},
      {"user selects the selected",
       2,
       [](auto& b) { b[2]->UserSelect(); },
       {0, 0, 0},
       {false, false, true}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    // Siblings are the radio buttons sharing a parent: three on group, plus one outsider on other
    // that must stay ticked throughout.
    TPanel group(nullptr);
    TPanel other(nullptr);
    std::vector<TRadioButton*> buttons;
    std::vector<int> clicks(3, 0);
    for (int i = 0; i < 3; ++i) {
      auto* b = new TRadioButton(&group);
      b->SetParent(&group);
      buttons.push_back(b);
    }
    auto* outsider = new TRadioButton(&other);
    outsider->SetParent(&other);
    outsider->SetChecked(true);
    // Ticked before any handler is assigned, so the initial selection counts no click.
    if (tc.initiallyChecked >= 0)
      buttons[static_cast<std::size_t>(tc.initiallyChecked)]->SetChecked(true);
    for (int i = 0; i < 3; ++i)
      buttons[static_cast<std::size_t>(i)]->OnClick = [&clicks, i](TObject*) {
        ++clicks[static_cast<std::size_t>(i)];
      };
    tc.act(buttons);
    EXPECT_EQ(clicks, tc.clicks);
    std::vector<bool> checked;
    for (auto* b : buttons)
      checked.push_back(b->Checked());
    EXPECT_EQ(checked, tc.checked);
    EXPECT_TRUE(outsider->Checked()) << "a radio button on another parent is not a sibling";
  }
}

TEST_F(StateRulesTest, TrackBarClampsBeforeItsHandlerAndRunsItOnlyOnAChange) {
  struct Case {
    const char* name;
    int initial;
    std::function<void(TTrackBar&)> act;
    int changes;
    int expected;
  };
  // The cases rely on a fresh bar's range being 0 to 10: 15 clamps to 10 and runs OnChange once
  // from 3, while -3 at 0 and 99 at 10 clamp to the current position and run nothing.
  const Case cases[] = {
      {"code moves", 0, [](TTrackBar& t) { t.SetPosition(5); }, 1, 5},
      {"code repeats", 5, [](TTrackBar& t) { t.SetPosition(5); }, 0, 5},
      {"code above max is clamped", 3, [](TTrackBar& t) { t.SetPosition(15); }, 1, 10},
      {"code below min at min", 0, [](TTrackBar& t) { t.SetPosition(-3); }, 0, 0},
      {"code above max at max", 10, [](TTrackBar& t) { t.SetPosition(99); }, 0, 10},
      {"user moves", 2, [](TTrackBar& t) { t.UserSetPosition(7); }, 1, 7},
      {"smaller range pulls it in", 8, [](TTrackBar& t) { t.SetMax(6); }, 1, 6},
      {"wider range leaves it", 8, [](TTrackBar& t) { t.SetMax(60); }, 0, 8},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    TTrackBar bar(nullptr);
    // The initial position is set before OnChange is assigned, so it counts no change.
    bar.SetPosition(tc.initial);
    int changes = 0;
    int seen = -1;
    bar.OnChange = [&](TObject*) {
      ++changes;
      seen = bar.Position();
    };
    tc.act(bar);
    EXPECT_EQ(changes, tc.changes);
    EXPECT_EQ(bar.Position(), tc.expected);
    if (tc.changes) {
      EXPECT_EQ(seen, tc.expected);
    }
  }
  TTrackBar bar(nullptr);
  // Min 11 is above the default Max of 10, so SetMin throws win::Exception and leaves Min at 0.
  EXPECT_THROW(bar.SetMin(11), win::Exception);
  EXPECT_EQ(bar.Min(), 0);
}

TEST_F(StateRulesTest, TrackBarReadWithPositionBeforeItsRangeKeepsThePosition) {
  TTrackBar bar(nullptr);
  int changes = 0;
  bar.OnChange = [&](TObject*) { ++changes; };
  // Outside loading, 60 on a fresh bar would clamp to 10; between BeginLoading and Loaded it must
  // survive until Max 100 and Min 1 are written, with no OnChange, which is the order tckLatency
  // uses in the demo description.
  bar.BeginLoading();
  bar.SetPosition(60);
  bar.SetMax(100);
  bar.SetMin(1);
  static_cast<TComponent&>(bar).Loaded();
  EXPECT_EQ(bar.Position(), 60);
  EXPECT_EQ(changes, 0);
}

TEST_F(StateRulesTest, ComboBoxRunsNoHandlerForCodeAndClickThenChangeForTheUser) {
  TComboBox box(nullptr);
  box.Items.Assign({"Channel 1", "Channel 2", "Channel 3"});
  std::vector<std::string> log;
  box.OnClick = [&](TObject*) { log.push_back("click " + std::to_string(box.ItemIndex())); };
  box.OnChange = [&](TObject*) { log.push_back("change " + std::to_string(box.ItemIndex())); };
  // A code write selects silently and still updates Text.
  box.SetItemIndex(1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(box.Text(), "Channel 2");
  // A user pick runs OnClick and then OnChange, and both see the new index.
  box.UserSelect(2);
  EXPECT_EQ(log, (std::vector<std::string>{"click 2", "change 2"}));
  log.clear();
  box.SetItemIndex(3);  // past the list: no selection rather than a wrong one
  EXPECT_EQ(box.ItemIndex(), -1);
  box.SetItemIndex(-7);
  EXPECT_EQ(box.ItemIndex(), -1);
  box.SetItemIndex(0);
  // Clearing the items also drops the selection to -1, again without a handler.
  box.Items.Clear();
  EXPECT_EQ(box.ItemIndex(), -1);
  EXPECT_TRUE(log.empty());
}

class SpeedButtonTest : public StateRulesTest {
 protected:
  TSpeedButton* Make(int group, bool allowAllUp) {
    auto* b = new TSpeedButton(&parent);
    b->SetParent(&parent);
    b->SetGroupIndex(group);
    b->SetAllowAllUp(allowAllUp);
    // Each click appends the clicked button, so tests check both the count and the order.
    b->OnClick = [this, b](TObject*) { clicks.push_back(b); };
    return b;
  }
  // A press and release at one point; 5,5 counts as inside the button and 5,500 as outside, as
  // ClicksFollowTheMouse shows.
  static void Press(TSpeedButton* b, int x = 5, int y = 5) {
    b->MouseDown(TMouseButton::mbLeft, {}, x, y);
    b->MouseUp(TMouseButton::mbLeft, {}, x, y);
  }
  std::vector<TSpeedButton*> clicks;
};

TEST_F(SpeedButtonTest, GroupRulesForDownFromCode) {
  struct Case {
    const char* name;
    int group;
    bool allowAllUp;
    bool startDown;
    bool write;
    bool expected;
  };
  // Group 0 refuses Down; in a group without AllowAllUp, writing false cannot raise a down button,
  // while with AllowAllUp it can.
  const Case cases[] = {
      {"group 0 cannot be down", 0, false, false, true, false},
      {"grouped goes down", 1, false, false, true, true},
      {"grouped stays down without all-up", 1, false, true, false, true},
      {"grouped comes up with all-up", 1, true, true, false, false},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    TSpeedButton* b = Make(tc.group, tc.allowAllUp);
    if (tc.startDown) b->SetDown(true);
    b->SetDown(tc.write);
    EXPECT_EQ(b->Down(), tc.expected);
    EXPECT_TRUE(clicks.empty()) << "writing Down never clicks";
    // Freed in each case, so the next case's button does not share a group with it.
    TComponent::Free(b);
  }
}

TEST_F(SpeedButtonTest, PressingOneReleasesTheOthersOfItsGroupOnly) {
  TSpeedButton* a = Make(1, false);
  TSpeedButton* b = Make(1, false);
  TSpeedButton* other = Make(2, false);
  // other is in group 2, so putting b down in group 1 releases only a.
  a->SetDown(true);
  other->SetDown(true);
  b->SetDown(true);
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  EXPECT_TRUE(other->Down());
}

TEST_F(SpeedButtonTest, ClicksFollowTheMouse) {
  TSpeedButton* plain = Make(0, false);
  TSpeedButton* grouped = Make(3, true);
  // A group 0 button clicks but pops back up after the press.
  Press(plain);
  EXPECT_FALSE(plain->Down());
  Press(grouped);
  EXPECT_TRUE(grouped->Down());
  Press(grouped);  // all-up allowed: the second press releases it
  EXPECT_FALSE(grouped->Down());
  EXPECT_EQ(clicks, (std::vector<TSpeedButton*>{plain, grouped, grouped}));
  clicks.clear();
  Press(grouped, 5, 500);  // released outside the button: no click, no change
  EXPECT_FALSE(grouped->Down());
  EXPECT_TRUE(clicks.empty());
  grouped->MouseUp(TMouseButton::mbLeft, {}, 5, 5);  // an up without a down is no click
  EXPECT_TRUE(clicks.empty());
}

}  // namespace
}  // namespace forms
