// The fader by keyboard and wheel: the keys' and the wheel's steps, the ends, the report as the
// user's move, the focus and its mark, and a focused fader brought into a scroll box's view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/audioctl32.h"
#include "controls_fixture.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/win/sysutils.h"

namespace controls {
namespace {

using forms::TObject;
using forms::TShiftState;

constexpr win::WORD kKeyA = 0x41;

class SliderKeysTest : public fixture::ShownFormTest {
 protected:
  // A fader as the mixer windows set it up (112 pixels high, a 18 × 26 knob, 100 pixels of
  // travel), on `parent` (the form unless told), placed by its first paint.
  TSlider* MakeFader(int min, int max, int position, forms::TWinControl* parent = nullptr) {
    auto* fader = new TSlider(form);
    fader->SetParent(parent ? parent : form);
    fader->SetBounds(40, 20, 4, 112);
    fader->SetMoveRestriction(6);
    fader->SetBtnHeight(26);
    fader->SetBtnWidth(18);
    fader->SetMax(max);
    fader->SetMin(min);
    fader->SetPosition(position);
    Settle();
    fader->OnChange = [this](TObject* sender) {
      auto* moved = static_cast<TSlider*>(sender);
      reports.push_back({moved->Position(), moved->MovedByUser()});
    };
    return fader;
  }

  // A key as the backend hands it to the control with the focus; true when the control used
  // it.
  static bool Press(TSlider& fader, win::WORD key, TShiftState shift = {}) {
    fader.KeyDown(key, shift);
    return key == 0;
  }

  static bool KnobShowsFocus(const std::vector<std::string>& paint) {
    return std::any_of(paint.begin(), paint.end(),
                       [](const std::string& op) { return op.rfind("DrawFocusRect", 0) == 0; });
  }

  struct Report {
    int position;
    bool movedByUser;
    bool operator==(const Report&) const = default;
  };
  std::vector<Report> reports;
};

TEST_F(SliderKeysTest, EachKeyMovesToItsPlaceAndReportsItAsTheUsersMove) {
  struct Case {
    const char* name;
    int min, max, from;
    win::WORD key;
    int to;
  };
  // The gain range 31..164 pages by 13, 0..100 by 10, a range of 5 by at least 1.
  const Case cases[] = {
      {"Up", 31, 164, 31, win::VK_UP, 32},
      {"Right", 31, 164, 31, win::VK_RIGHT, 32},
      {"Down", 31, 164, 100, win::VK_DOWN, 99},
      {"Left", 31, 164, 100, win::VK_LEFT, 99},
      {"Page Up", 31, 164, 31, win::VK_PRIOR, 44},
      {"Page Down", 31, 164, 164, win::VK_NEXT, 151},
      {"Page Up, 0..100", 0, 100, 50, win::VK_PRIOR, 60},
      {"Page Down, 0..100", 0, 100, 50, win::VK_NEXT, 40},
      {"Page Up, 0..5", 0, 5, 2, win::VK_PRIOR, 3},
      {"Home: the top", 31, 164, 60, win::VK_HOME, 164},
      {"End: the bottom", 31, 164, 60, win::VK_END, 31},
      {"Page Up near the top stops at Max", 31, 164, 160, win::VK_PRIOR, 164},
      {"Page Down near the bottom stops at Min", 31, 164, 35, win::VK_NEXT, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSlider* fader = MakeFader(c.min, c.max, c.from);
    reports.clear();
    EXPECT_TRUE(Press(*fader, c.key));
    EXPECT_EQ(fader->Position(), c.to);
    // The knob stands where Position puts it: its centre 6 + offset pixels above the bottom.
    const double ratio = static_cast<double>(c.to - c.min) / (c.max - c.min);
    EXPECT_DOUBLE_EQ(fader->Ratio(), ratio);
    EXPECT_EQ(fader->Knob()->Top(),
              fader->Top() + 112 - 13 - 6 - static_cast<int>(std::lround(100 * ratio)));
    EXPECT_EQ(reports, (std::vector<Report>{{c.to, true}}));
    EXPECT_FALSE(fader->MovedByUser());  // only while the report runs
    forms::TComponent::Free(fader);
  }
}

TEST_F(SliderKeysTest, AKeyAtAnEndMovesNothingAndReportsNothing) {
  struct Case {
    const char* name;
    int position;
    win::WORD key;
  };
  const Case cases[] = {
      {"Up at the top", 164, win::VK_UP},     {"Page Up at the top", 164, win::VK_PRIOR},
      {"Home at the top", 164, win::VK_HOME}, {"Down at the bottom", 31, win::VK_DOWN},
      {"End at the bottom", 31, win::VK_END}, {"Page Down at the bottom", 31, win::VK_NEXT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSlider* fader = MakeFader(31, 164, c.position);
    reports.clear();
    EXPECT_TRUE(Press(*fader, c.key));  // still the fader's key: it goes nowhere else
    EXPECT_EQ(fader->Position(), c.position);
    EXPECT_TRUE(reports.empty());
    forms::TComponent::Free(fader);
  }
}

TEST_F(SliderKeysTest, RepeatedKeysWalkTheWholeRangeOnePositionAtATime) {
  TSlider* fader = MakeFader(31, 164, 31);
  for (int i = 0; i < 200; ++i)
    Press(*fader, win::VK_UP);
  EXPECT_EQ(fader->Position(), 164);
  ASSERT_EQ(reports.size(), 133u);  // every position once, none past the top
  for (std::size_t i = 0; i < reports.size(); ++i)
    EXPECT_EQ(reports[i].position, 32 + static_cast<int>(i));
}

TEST_F(SliderKeysTest, KeysTheFaderDoesNotUseGoOnToTheWindow) {
  TSlider* fader = MakeFader(31, 164, 60);
  EXPECT_FALSE(Press(*fader, kKeyA));
  TShiftState ctrl;
  ctrl.Ctrl = true;
  EXPECT_FALSE(Press(*fader, win::VK_UP, ctrl));
  TShiftState alt;
  alt.Alt = true;
  EXPECT_FALSE(Press(*fader, win::VK_DOWN, alt));
  EXPECT_EQ(fader->Position(), 60);
  EXPECT_TRUE(reports.empty());
  // Shift changes nothing for a key.
  TShiftState shift;
  shift.Shift = true;
  EXPECT_TRUE(Press(*fader, win::VK_UP, shift));
  EXPECT_EQ(fader->Position(), 61);
}

TEST_F(SliderKeysTest, AnOwnerKeyHandlerComesFirstAndMayTakeTheKey) {
  TSlider* fader = MakeFader(31, 164, 60);
  fader->OnKeyDown = [](TObject*, win::WORD& key, TShiftState) {
    if (key == win::VK_UP) key = 0;
  };
  EXPECT_TRUE(Press(*fader, win::VK_UP));
  EXPECT_EQ(fader->Position(), 60);
  EXPECT_TRUE(Press(*fader, win::VK_DOWN));
  EXPECT_EQ(fader->Position(), 59);
}

TEST_F(SliderKeysTest, TheWheelOverTheKnobOrTheGrooveMovesANotchAPositionAndShiftATenth) {
  struct Case {
    const char* name;
    bool overKnob;
    bool shift;
    std::vector<int> turns;
    int to;
    std::size_t reports;
  };
  const Case cases[] = {
      {"a notch away over the groove", false, false, {120}, 61, 1},
      {"a notch away over the knob", true, false, {120}, 61, 1},
      {"two notches towards", true, false, {-240}, 58, 1},
      {"Shift: a tenth", true, true, {120}, 73, 1},
      {"Shift: a tenth down over the groove", false, true, {-120}, 47, 1},
      {"a smooth wheel's thirds make a notch", true, false, {40, 40, 40}, 61, 1},
      {"a turn back starts afresh", true, false, {60, -60, 60}, 60, 0},
      {"far past the top", false, false, {120 * 500}, 164, 1},
      {"far past the bottom", true, true, {-120 * 50}, 31, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TSlider* fader = MakeFader(31, 164, 60);
    reports.clear();
    TShiftState shift;
    shift.Shift = c.shift;
    for (int turn : c.turns) {
      const bool used = c.overKnob ? fader->Knob()->MouseWheel(shift, turn, 5, 5)
                                   : fader->MouseWheel(shift, turn, 2, 50);
      EXPECT_TRUE(used);  // taken by the fader, so the scroll box around it does not scroll
    }
    EXPECT_EQ(fader->Position(), c.to);
    EXPECT_EQ(reports.size(), c.reports);
    for (const Report& r : reports)
      EXPECT_TRUE(r.movedByUser);
    forms::TComponent::Free(fader);
  }
}

TEST_F(SliderKeysTest, WhileTheHandHoldsTheKnobKeysAndWheelWait) {
  TSlider* fader = MakeFader(31, 164, 60);
  forms::TPanel* knob = fader->Knob();
  knob->MouseDown(forms::TMouseButton::mbLeft, {}, 5, 13);
  reports.clear();
  EXPECT_TRUE(Press(*fader, win::VK_UP));
  EXPECT_TRUE(fader->MouseWheel({}, 120, 2, 50));
  EXPECT_EQ(fader->Position(), 60);
  EXPECT_TRUE(reports.empty());
  knob->MouseUp(forms::TMouseButton::mbLeft, {}, 5, 13);
  Press(*fader, win::VK_UP);
  EXPECT_EQ(fader->Position(), 61);
}

TEST_F(SliderKeysTest, AFaderThatCannotTakeTheFocusTakesNoKeysAndNoWheel) {
  auto* body = new forms::TPanel(form);
  body->SetParent(form);
  body->SetBounds(0, 0, 300, 300);
  TSlider* fader = MakeFader(31, 164, 60, body);
  body->SetEnabled(false);
  reports.clear();
  EXPECT_FALSE(fader->CanFocus());
  EXPECT_THROW(fader->SetFocus(), win::EInvalidOperation);
  Press(*fader, win::VK_UP);
  EXPECT_FALSE(fader->MouseWheel({}, 120, 2, 50));  // handed on
  EXPECT_FALSE(fader->Knob()->MouseWheel({}, 120, 5, 5));
  EXPECT_EQ(fader->Position(), 60);
  EXPECT_TRUE(reports.empty());
  body->SetEnabled(true);
  fader->Hide();
  EXPECT_FALSE(fader->CanFocus());
}

TEST_F(SliderKeysTest, TheKnobShowsADottedFrameInsideItsBorderOnlyWhileTheFaderHasTheFocus) {
  TSlider* left = MakeFader(31, 164, 60);
  TSlider* right = MakeFader(31, 164, 60);
  right->SetLeft(80);
  Settle();
  EXPECT_TRUE(left->TabStop());
  EXPECT_FALSE(KnobShowsFocus(backend().LastPaint(left->Knob())));

  left->SetFocus();
  Settle();
  EXPECT_TRUE(left->Focused());
  EXPECT_EQ(form->ActiveControl(), left);
  // Inside the knob's three-pixel frame (border, raised bevel, border width) of 18 × 26.
  const auto& marked = backend().LastPaint(left->Knob());
  EXPECT_NE(std::find(marked.begin(), marked.end(), "DrawFocusRect 3,3,15,23"), marked.end());
  EXPECT_FALSE(KnobShowsFocus(backend().LastPaint(right->Knob())));

  // The mark follows the focus, and moves with the knob.
  right->SetFocus();
  Settle();
  EXPECT_FALSE(left->Focused());
  EXPECT_FALSE(KnobShowsFocus(backend().LastPaint(left->Knob())));
  EXPECT_TRUE(KnobShowsFocus(backend().LastPaint(right->Knob())));
  Press(*right, win::VK_HOME);
  Settle();
  EXPECT_TRUE(KnobShowsFocus(backend().LastPaint(right->Knob())));

  form->SetActiveControl(nullptr);
  Settle();
  EXPECT_FALSE(KnobShowsFocus(backend().LastPaint(right->Knob())));
}

TEST_F(SliderKeysTest, EnterAndExitRunAsTheFocusMovesAndAFreedFaderTakesTheFocusAlong) {
  TSlider* left = MakeFader(31, 164, 60);
  TSlider* right = MakeFader(31, 164, 60);
  std::vector<std::string> events;
  left->OnEnter = [&](TObject*) { events.push_back("enter left"); };
  left->OnExit = [&](TObject*) { events.push_back("exit left"); };
  right->OnEnter = [&](TObject*) { events.push_back("enter right"); };
  left->SetFocus();
  left->SetFocus();  // already there: nothing runs again
  right->SetFocus();
  EXPECT_EQ(events, (std::vector<std::string>{"enter left", "exit left", "enter right"}));

  forms::TComponent::Free(right);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  left->SetFocus();
  EXPECT_EQ(form->ActiveControl(), left);
}

TEST_F(SliderKeysTest, AFaderThatGetsTheFocusOutOfViewIsScrolledIntoView) {
  // A scroll box 200 pixels wide, its strip 600: the fader stands at 500, its knob from 493 to
  // 511 (18 pixels centred on the groove's 4). The knob is placed only when a paint finds it in
  // view, so the scroll must not wait for it.
  auto* box = new forms::TScrollBox(form);
  box->SetParent(form);
  box->SetBorderStyle(forms::TBorderStyle::bsNone);
  box->SetBounds(0, 0, 200, 300);
  auto* strip = new forms::TPanel(form);
  strip->SetParent(box);
  strip->SetBounds(0, 0, 600, 200);
  TSlider* fader = MakeFader(31, 164, 60, strip);
  fader->SetLeft(500);
  Settle();
  ASSERT_EQ(box->HorzPosition(), 0);

  fader->SetFocus();
  // As little as brings the whole knob in: its right edge at the box's right edge.
  EXPECT_EQ(box->HorzPosition(), 511 - 200);
  Settle();
  const int knobLeftInBox = strip->Left() + fader->Knob()->Left();
  EXPECT_GE(knobLeftInBox, 0);
  EXPECT_LE(knobLeftInBox + fader->Knob()->Width(), 200);

  // Back to a fader at the left edge: scrolled back as far as its knob's left edge.
  TSlider* first = MakeFader(31, 164, 60, strip);
  first->SetLeft(20);  // knob from 13
  Settle();
  first->SetFocus();
  EXPECT_EQ(box->HorzPosition(), 13);
}

}  // namespace
}  // namespace controls
