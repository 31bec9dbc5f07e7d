// The keyboard as the form handles it: Tab's order and its stops, Space and Enter pressing the
// focused control as a click does, the arrows on radio buttons and page tabs, Ctrl+Tab turning a
// page control's pages, Enter and Escape, and Alt with a caption's accelerator, also when several
// captions on the visible page share its letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/buttons.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "support/headless_scope.h"

namespace forms {
namespace {

// Builds a shift state from the three flags; kNone leaves every flag at its default, while kAlt
// and kCtrl set one flag each.
TShiftState Shift(bool shift, bool ctrl = false, bool alt = false) {
  TShiftState s;
  s.Shift = shift;
  s.Ctrl = ctrl;
  s.Alt = alt;
  return s;
}
const TShiftState kNone{};
const TShiftState kAlt = Shift(false, false, true);
const TShiftState kCtrl = Shift(false, true);

// Each test gets a 500 × 400 form owned by Application; the handlers that Make and MakePages
// install write into events, which the tests compare as exact sequences.
class KeyboardTest : public ::testing::Test {
 public:
  KeyboardTest() {
    form = new TForm(Application);
    form->SetBounds(0, 0, 500, 400);
  }
  // Every control made here is owned by form, and names must be unique within an owner, so a test
  // has to free a control before it makes another with the same name.
  template <class T>
  T* Make(TWinControl* parent, const std::string& name, int left, int top,
          const std::string& caption = "") {
    auto* c = new T(form);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(left, top, 60, 17);
    c->SetCaption(caption);
    // The handler captures c and reads its name at click time, logging for example "ok.Click".
    c->OnClick = [this, c](TObject*) { events.push_back(c->Name() + ".Click"); };
    return c;
  }
  // The label has no name, so it cannot collide with the named controls; the accelerator in its
  // caption hands the focus to target, as the accelerator tests expect.
  TLabel* MakeLabel(TWinControl* parent, const std::string& caption, TWinControl* target) {
    auto* label = new TLabel(form);
    label->SetParent(parent);
    label->SetCaption(caption);
    label->FocusControl = target;
    return label;
  }
  // The sheets are owned by form but parented to the page control, which makes them its pages in
  // the order given; the change handler logs the control's name and the page now active, for
  // example "pages.Change two".
  TPageControl* MakePages(TWinControl* parent, const std::string& name,
                          const std::vector<std::string>& pages) {
    auto* control = new TPageControl(form);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(0, 0, 400, 200);
    for (const std::string& page : pages) {
      auto* sheet = new TTabSheet(form);
      sheet->SetName(page);
      sheet->SetCaption(page);
      sheet->SetParent(control);
    }
    control->OnChange = [this, control](TObject*) {
      events.push_back(control->Name() + ".Change " + control->ActivePage()->Name());
    };
    return control;
  }
  void Show() {
    form->Show();
    // Runs whatever showing the form queued before any key is pressed.
    Application->ProcessMessages();
  }
  // A key as the user presses it in the form's window; true when something used it.
  bool Press(win::WORD key, TShiftState shift = kNone) {
    const bool used = form->UserKeyDown(key, shift);
    // Pending work such as repaints runs here, so a check after Press sees the key's full effect.
    Application->ProcessMessages();
    return used;
  }
  std::string FocusName() const {
    // With no active control the name reads "(none)".
    return form->ActiveControl() ? form->ActiveControl()->Name() : "(none)";
  }
  // The names Tab (or Shift+Tab) reaches, one a press, from the control that has the focus.
  std::vector<std::string> Tabs(int count, bool back = false) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
      // Each press starts from wherever the previous one left the focus.
      Press(win::VK_TAB, Shift(back));
      names.push_back(FocusName());
    }
    return names;
  }

  testsupport::HeadlessScope env;
  TForm* form = nullptr;
  std::vector<std::string> events;
};

// ---------------------------------------------------------------- Tab

TEST_F(KeyboardTest, TabVisitsTheStopsByTabOrderEachParentBeforeItsChildrenRoundTheForm) {
  // Written in an order unlike Tab's: the tab orders decide, those without one come after the
  // others in the order they were made; a panel is no stop, but its children follow it.
  auto* last = Make<TCheckBox>(form, "last", 10, 300);
  // Tab order 2 puts last after the panel's group, although it is made first.
  last->SetTabOrder(2);
  auto* panel = new TPanel(form);
  panel->SetName("panel");
  panel->SetParent(form);
  panel->SetBounds(10, 100, 300, 100);
  // Tab order 1 places the panel between first and last, and its own children take their turns
  // inside it.
  panel->SetTabOrder(1);
  // inner2 is made before inner1; the tab orders set below swap their turns.
  auto* inner2 = Make<TButton>(panel, "inner2", 100, 10);
  auto* inner1 = Make<TCheckBox>(panel, "inner1", 10, 10);
  inner1->SetTabOrder(0);
  inner2->SetTabOrder(1);
  // A speed button without a tab order still gets a stop, after inner1 and inner2.
  Make<TSpeedButton>(panel, "innerUnordered", 200, 10);
  auto* first = Make<TComboBox>(form, "first", 10, 10);
  first->SetTabOrder(0);
  Make<TCheckBox>(form, "unordered", 10, 350);
  // Not stops: a hidden box, a disabled box, a box on a disabled panel, a radio button that is
  // not the chosen one of its group, a control whose stop is switched off.
  Make<TCheckBox>(form, "hidden", 200, 300)->Hide();
  Make<TCheckBox>(form, "disabled", 200, 320)->SetEnabled(false);
  auto* off = new TPanel(form);
  off->SetParent(form);
  off->SetBounds(300, 300, 100, 50);
  off->SetEnabled(false);
  Make<TCheckBox>(off, "onDisabledPanel", 5, 5);
  auto* radioA = Make<TRadioButton>(form, "radioA", 350, 10);
  // radioB is left unchecked, so only radioA stands for the group.
  auto* radioB = Make<TRadioButton>(form, "radioB", 350, 30);
  radioA->SetChecked(true);
  Make<TCheckBox>(form, "noStop", 200, 340)->SetTabStop(false);
  Show();

  const std::vector<std::string> forward{"first", "inner1",    "inner2", "innerUnordered",
                                         "last",  "unordered", "radioA", "first"};
  // Trace: first (0), then the panel's inner1, inner2 and innerUnordered, then last (2), then
  // unordered and radioA in creation order, and round to first.
  EXPECT_EQ(Tabs(8), forward) << "from no focus the first stop, then round the form";
  const std::vector<std::string> back{"radioA", "unordered", "last",  "innerUnordered",
                                      "inner2", "inner1",    "first", "radioA"};
  // Shift+Tab walks the same ring backwards, starting from first, where the forward run ended.
  EXPECT_EQ(Tabs(8, true), back);
  // The chosen radio button is the group's stop.
  radioB->SetChecked(true);
  // Shift+Tab from first wraps to the group's stop, which is now radioB.
  form->SetActiveControl(first);
  EXPECT_EQ(Tabs(1, true), std::vector<std::string>{"radioB"});
}

TEST_F(KeyboardTest, TabSkipsTheControlsOfPagesNotShownAndStaysPutWithOneStop) {
  auto* pages = MakePages(form, "pages", {"one", "two"});
  Make<TCheckBox>(pages->Pages(0), "onOne", 10, 10);
  Make<TCheckBox>(pages->Pages(1), "onTwo", 10, 10);
  Show();
  // The page control is a stop itself; only the box on the shown page follows it, and Tab then
  // wraps back to pages.
  EXPECT_EQ(Tabs(3), (std::vector<std::string>{"pages", "onOne", "pages"}));
  // The focus is still on pages after the switch, so Tab reaches onTwo first.
  pages->UserSelectPage(1);
  EXPECT_EQ(Tabs(2), (std::vector<std::string>{"onTwo", "pages"}));

  // With only one stop, Tab keeps it there; with none, Tab goes nowhere but is still the form's.
  auto* lone = new TForm(Application);
  auto* box = new TCheckBox(lone);
  box->SetParent(lone);
  lone->Show();
  // UserKeyDown is called directly because Press works only on form; Tab is reported used even
  // though the focus stays on box.
  EXPECT_TRUE(lone->UserKeyDown(win::VK_TAB, kNone));
  EXPECT_EQ(lone->ActiveControl(), box);
  EXPECT_TRUE(lone->UserKeyDown(win::VK_TAB, kNone));
  EXPECT_EQ(lone->ActiveControl(), box);
  box->SetEnabled(false);
  // With box disabled no control is left to visit, so the search returns nullptr.
  EXPECT_EQ(lone->FindNextControl(box, true), nullptr);
}

// ---------------------------------------------------------------- Space and Enter

// Each control pressed by a key and, on a twin, by the mouse: the same handlers in the same
// order, the same state after.
TEST_F(KeyboardTest, SpaceAndEnterPressTheFocusedControlAsAClickDoes) {
  // Each case holds a key, a factory, the mouse-side action, the expected events of the control
  // named "c", and a reader for its state afterwards.
  struct Case {
    const char* name;
    win::WORD key;
    std::function<TWinControl*(KeyboardTest&, const std::string&)> make;
    std::function<void(TWinControl&)> click;
    std::vector<std::string> events;  // of the control called "c"
    std::function<bool(TWinControl&)> state;
  };
  // Returns a factory for a speed button with the given group, all-up permission and starting
  // state; its mouse handlers also log, so a key press must produce the same MouseDown and MouseUp
  // as a real click.
  auto speed = [](int group, bool allowAllUp, bool down) {
    return [=](KeyboardTest& t, const std::string& name) -> TWinControl* {
      auto* b = t.Make<TSpeedButton>(t.form, name, 10, 10, "M");
      b->SetGroupIndex(group);
      b->SetAllowAllUp(allowAllUp);
      b->SetDown(down);
      b->OnMouseDown = [&t, b](TObject*, TMouseButton, TShiftState, int, int) {
        t.events.push_back(b->Name() + ".MouseDown");
      };
      b->OnMouseUp = [&t, b](TObject*, TMouseButton, TShiftState, int, int) {
        t.events.push_back(b->Name() + ".MouseUp");
      };
      return b;
    };
  };
  auto mouseClick = [](TWinControl& c) {
    // (3, 3) lies inside the 60 × 17 bounds that Make gives.
    c.MouseDown(TMouseButton::mbLeft, {}, 3, 3);
    c.MouseUp(TMouseButton::mbLeft, {}, 3, 3);
  };
  auto isDown = [](TWinControl& c) { return static_cast<TSpeedButton&>(c).Down(); };
  const std::vector<std::string> pressed{"c.MouseDown", "c.MouseUp", "c.Click"};
  const Case cases[] = {
      {"check box, Space",
       win::VK_SPACE,
       [](KeyboardTest& t, const std::string& n) { return t.Make<TCheckBox>(t.form, n, 10, 10); },
       [](TWinControl& c) { static_cast<TCheckBox&>(c).Toggle(); },
       {"c.Click"},
       [](TWinControl& c) { return static_cast<TCheckBox&>(c).Checked(); }},
      {"button, Space",
       win::VK_SPACE,
       [](KeyboardTest& t, const std::string& n) { return t.Make<TButton>(t.form, n, 10, 10); },
       [](TWinControl& c) { c.Click(); },
       {"c.Click"},
       [](TWinControl&) { return false; }},
      {"button, Enter",
       win::VK_RETURN,
       [](KeyboardTest& t, const std::string& n) { return t.Make<TButton>(t.form, n, 10, 10); },
       [](TWinControl& c) { c.Click(); },
       {"c.Click"},
       [](TWinControl&) { return false; }},
      {"radio button, Space",
       win::VK_SPACE,
       [](KeyboardTest& t, const std::string& n) {
         return t.Make<TRadioButton>(t.form, n, 10, 10);
       },
       [](TWinControl& c) { static_cast<TRadioButton&>(c).UserSelect(); },
       {"c.Click"},
       [](TWinControl& c) { return static_cast<TRadioButton&>(c).Checked(); }},
      {"speed button without a group, Space", win::VK_SPACE, speed(0, false, false), mouseClick,
       pressed, [](TWinControl& c) { return static_cast<TSpeedButton&>(c).Down(); }},
      {"speed button up, Space", win::VK_SPACE, speed(1, true, false), mouseClick, pressed, isDown},
      {"speed button down, all up allowed, Enter", win::VK_RETURN, speed(1, true, true), mouseClick,
       pressed, isDown},
      // The group's rule holds: the last pressed button stays down, and the click still comes.
      {"speed button down, all up refused, Space", win::VK_SPACE, speed(1, false, true), mouseClick,
       pressed, isDown},
  };
  // Trace: the check box toggles to checked; buttons have no state; the radio button becomes
  // checked; a speed button without a group does not stay down; one in group 1 goes down from up,
  // comes up when all-up is allowed, and stays down when all-up is refused.
  const bool expectedState[] = {true, false, false, true, false, true, false, true};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One twin at a time: two buttons of one group, or two radio buttons, would meet.
    events.clear();
    // The mouse twin is named "m"; replacing the first letter of each of its events turns
    // "m.Click" into "c.Click" for the comparison below.
    TWinControl* byMouse = c.make(*this, "m");
    c.click(*byMouse);
    std::vector<std::string> mouseEvents = events;
    for (std::string& e : mouseEvents)
      e.replace(0, 1, "c");
    const bool mouseState = c.state(*byMouse);
    TComponent::Free(byMouse);

    events.clear();
    TWinControl* byKey = c.make(*this, "c");
    // Called in every round: after the first round the form is already visible, and the call also
    // runs pending messages.
    Show();
    byKey->SetFocus();
    // Press must report the key as used.
    EXPECT_TRUE(Press(c.key));
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(events, mouseEvents) << "as the mouse's click";
    EXPECT_EQ(c.state(*byKey), expectedState[i]);
    EXPECT_EQ(c.state(*byKey), mouseState);
    EXPECT_EQ(form->ActiveControl(), byKey) << "the focus stays";
    TComponent::Free(byKey);
    ++i;
  }
}

TEST_F(KeyboardTest, ASpeedButtonPressedByKeyReleasesTheOtherButtonOfItsGroup) {
  auto* a = Make<TSpeedButton>(form, "a", 10, 10, "A");
  auto* b = Make<TSpeedButton>(form, "b", 40, 10, "B");
  for (TSpeedButton* button : {a, b}) {
    // Both buttons share group 3 with all-up allowed; a starts down.
    button->SetGroupIndex(3);
    button->SetAllowAllUp(true);
  }
  a->SetDown(true);
  Show();
  b->SetFocus();
  // Space on b presses it: b goes down, a comes up, and only b.Click is logged, because Make
  // installs no mouse handlers.
  Press(win::VK_SPACE);
  EXPECT_TRUE(b->Down());
  EXPECT_FALSE(a->Down());
  EXPECT_EQ(events, std::vector<std::string>{"b.Click"});
  // Alt or Ctrl with Space is not a press; nor is a disabled button pressed by UserPress.
  events.clear();
  Press(win::VK_SPACE, kCtrl);
  b->SetEnabled(false);
  // UserPress on a disabled button logs nothing, and b stays down from the earlier Space press.
  b->UserPress();
  EXPECT_TRUE(b->Down());
  EXPECT_TRUE(events.empty());
}

TEST_F(KeyboardTest, AFocusedSpeedButtonShowsADottedFrameInsideItsBevel) {
  auto* button = Make<TSpeedButton>(form, "button", 10, 10, "M");
  // A 20 × 16 button: the expected frame 3,3,17,13 is its rectangle inset by 3 on each side.
  button->SetBounds(10, 10, 20, 16);
  auto* other = Make<TCheckBox>(form, "other", 10, 40);
  Show();
  auto marked = [&] {
    // LastPaint gives the drawing operations the backend recorded for the button's latest paint,
    // as strings.
    const auto& ops = env.backend().LastPaint(button);
    return std::find(ops.begin(), ops.end(), "DrawFocusRect 3,3,17,13") != ops.end();
  };
  EXPECT_FALSE(marked());
  button->SetFocus();
  // Processing messages lets the repaint run before the record is read.
  Application->ProcessMessages();
  EXPECT_TRUE(marked()) << "repainted as the focus came";
  other->SetFocus();
  Application->ProcessMessages();
  EXPECT_FALSE(marked()) << "and as it went";
}

// ---------------------------------------------------------------- arrows

TEST_F(KeyboardTest, ArrowsChooseTheNextRadioButtonOfTheGroupAndTakeTheFocusAlong) {
  auto* a = Make<TRadioButton>(form, "a", 10, 10);
  Make<TRadioButton>(form, "b", 10, 30);
  auto* c = Make<TRadioButton>(form, "c", 10, 50);
  auto* d = Make<TRadioButton>(form, "d", 10, 70);
  a->SetChecked(true);
  c->SetEnabled(false);
  Show();
  a->SetFocus();
  events.clear();
  struct Step {
    win::WORD key;
    const char* focus;
  };
  // c is disabled and skipped; the group wraps at both ends.
  for (const Step& step :
       {Step{win::VK_DOWN, "b"}, Step{win::VK_RIGHT, "d"}, Step{win::VK_DOWN, "a"},
        Step{win::VK_UP, "d"}, Step{win::VK_LEFT, "b"}}) {
    // From a: Down goes to b, Right skips disabled c to reach d, Down wraps to a, Up wraps to d,
    // and Left skips c to reach b; each move checks and clicks the new button.
    EXPECT_TRUE(Press(step.key));
    EXPECT_EQ(FocusName(), step.focus);
    EXPECT_TRUE(static_cast<TRadioButton*>(form->ActiveControl())->Checked());
  }
  EXPECT_EQ(events,
            (std::vector<std::string>{"b.Click", "d.Click", "a.Click", "d.Click", "b.Click"}));
  // Only b, the last button reached, is checked.
  EXPECT_FALSE(a->Checked() || c->Checked() || d->Checked());
}

TEST_F(KeyboardTest, ArrowsOnAFocusedPageControlChooseTheTabBesideStoppingAtTheEnds) {
  auto* pages = MakePages(form, "pages", {"one", "two", "three", "four"});
  pages->Pages(2)->SetTabVisible(false);
  Show();
  pages->SetFocus();
  struct Step {
    win::WORD key;
    const char* page;
  };
  // "three" has no tab: the arrows step over it.
  for (const Step& step :
       {Step{win::VK_RIGHT, "two"}, Step{win::VK_DOWN, "four"}, Step{win::VK_RIGHT, "four"},
        Step{win::VK_LEFT, "two"}, Step{win::VK_UP, "one"}, Step{win::VK_LEFT, "one"},
        Step{win::VK_END, "four"}, Step{win::VK_HOME, "one"}}) {
    // At an end, Right on four and Left on one change nothing yet still count as used; the
    // expected events list only the six real changes out of eight presses.
    EXPECT_TRUE(Press(step.key)) << "used also at an end";
    EXPECT_EQ(pages->ActivePage()->Name(), step.page);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"pages.Change two", "pages.Change four",
                                              "pages.Change two", "pages.Change one",
                                              "pages.Change four", "pages.Change one"}));
  EXPECT_EQ(FocusName(), "pages");
}

TEST_F(KeyboardTest, AFocusedPageControlMarksItsActiveTab) {
  auto* pages = MakePages(form, "pages", {"one", "two"});
  auto* other = Make<TCheckBox>(form, "other", 10, 250);
  Show();
  auto marks = [&] {
    int count = 0;
    for (const std::string& op : env.backend().LastPaint(pages))
      count += op.rfind("DrawFocusRect", 0) == 0;
    return count;
  };
  EXPECT_EQ(marks(), 0);
  pages->SetFocus();
  Application->ProcessMessages();
  // Exactly one frame, around the active tab, while the control is focused.
  EXPECT_EQ(marks(), 1);
  other->SetFocus();
  Application->ProcessMessages();
  EXPECT_EQ(marks(), 0);
}

// ---------------------------------------------------------------- Ctrl+Tab

class PageKeysTest : public KeyboardTest {
 public:
  PageKeysTest() {
    // The pages nest: inner lies on outer's second page, onB on inner's page b, and ok outside
    // both.
    outer = MakePages(form, "outer", {"first", "second"});
    onFirst = Make<TCheckBox>(outer->Pages(0), "onFirst", 10, 10);
    inner = MakePages(outer->Pages(1), "inner", {"a", "b", "c"});
    onB = Make<TCheckBox>(inner->Pages(1), "onB", 10, 10);
    ok = Make<TButton>(form, "ok", 10, 300);
    Show();
    // Clears anything logged while building and showing, so each test starts with an empty log.
    events.clear();
  }
  TPageControl* outer = nullptr;
  TPageControl* inner = nullptr;
  TCheckBox* onFirst = nullptr;
  TCheckBox* onB = nullptr;
  TButton* ok = nullptr;
};

TEST_F(PageKeysTest, CtrlTabTurnsThePagesOfTheInnermostPageControlAroundTheFocusRoundTheRow) {
  struct Case {
    const char* name;
    std::function<TWinControl*(PageKeysTest&)> focus;  // after the pages are set
    int outerPage;
    int innerPage;
    win::WORD key;
    TShiftState shift;
    std::vector<std::string> events;
    const char* focusAfter;
  };
  const TShiftState ctrlShift = Shift(true, true);
  const Case cases[] = {
      {"Ctrl+Tab on the outer page: the outer control, the focus to its tabs",
       [](PageKeysTest& t) { return t.onFirst; },
       0,
       0,
       win::VK_TAB,
       kCtrl,
       {"outer.Change second"},
       "outer"},
      {"Ctrl+Page Down likewise",
       [](PageKeysTest& t) { return t.onFirst; },
       0,
       0,
       win::VK_NEXT,
       kCtrl,
       {"outer.Change second"},
       "outer"},
      {"Ctrl+Tab round from the last page",
       [](PageKeysTest& t) { return t.outer; },
       1,
       0,
       win::VK_TAB,
       kCtrl,
       {"outer.Change first"},
       "outer"},
      {"Ctrl+Shift+Tab back round",
       [](PageKeysTest& t) { return t.outer; },
       0,
       0,
       win::VK_TAB,
       ctrlShift,
       {"outer.Change second"},
       "outer"},
      {"Ctrl+Page Up back",
       [](PageKeysTest& t) { return t.outer; },
       1,
       0,
       win::VK_PRIOR,
       kCtrl,
       {"outer.Change first"},
       "outer"},
      {"inside the inner control: the inner one turns",
       [](PageKeysTest& t) { return t.onB; },
       1,
       1,
       win::VK_TAB,
       kCtrl,
       {"inner.Change c"},
       "inner"},
      {"inside the inner control, back round",
       [](PageKeysTest& t) { return t.inner; },
       1,
       0,
       win::VK_TAB,
       ctrlShift,
       {"inner.Change c"},
       "inner"},
      {"outside every page control: the form's first",
       [](PageKeysTest& t) { return t.ok; },
       0,
       0,
       win::VK_TAB,
       kCtrl,
       {"outer.Change second"},
       "ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The outer page is set first, so a focus target on its second page, inner or onB, is shown
    // when SetFocus runs.
    outer->SetActivePageIndex(c.outerPage);
    inner->SetActivePageIndex(c.innerPage);
    c.focus(*this)->SetFocus();
    events.clear();
    // The focus moves to the page control that turned, except from ok, which lies in no page
    // control: then the form's first page control, outer, turns and ok keeps the focus.
    EXPECT_TRUE(Press(c.key, c.shift));
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(FocusName(), c.focusAfter);
  }
}

TEST_F(PageKeysTest, APageControlThatRefusesTheChangeKeepsItsPageAndTheFocus) {
  // Vetoes every change: the key is still used, but the page and the focus stay.
  outer->OnChanging = [](TObject*, bool& allow) { allow = false; };
  onFirst->SetFocus();
  EXPECT_TRUE(Press(win::VK_TAB, kCtrl));
  EXPECT_EQ(outer->ActivePageIndex(), 0);
  EXPECT_EQ(FocusName(), "onFirst");
  // Without a page control that takes input, Ctrl+Tab is not the form's.
  outer->SetEnabled(false);
  ok->SetFocus();
  EXPECT_FALSE(Press(win::VK_TAB, kCtrl));
}

// ---------------------------------------------------------------- Enter, Escape

TEST_F(KeyboardTest, EnterPressesTheDefaultButtonAndEscapeTheCancelButtonFromAnyControl) {
  auto* box = Make<TCheckBox>(form, "box", 10, 10);
  auto* ok = Make<TButton>(form, "ok", 10, 300);
  ok->SetDefault(true);
  auto* cancel = Make<TButton>(form, "cancel", 100, 300);
  cancel->SetCancel(true);
  auto* other = Make<TButton>(form, "other", 200, 300);
  Show();
  struct Case {
    const char* name;
    TWinControl* focus;
    win::WORD key;
    std::vector<std::string> events;
  };
  // Enter presses the default button unless another button has the focus, in which case it presses
  // that button; Escape goes to cancel from any control, and both work with no focus at all.
  const Case cases[] = {
      {"Enter on a box", box, win::VK_RETURN, {"ok.Click"}},
      {"Escape on a box", box, win::VK_ESCAPE, {"cancel.Click"}},
      {"Enter with no focus", nullptr, win::VK_RETURN, {"ok.Click"}},
      {"Enter on another button presses that one", other, win::VK_RETURN, {"other.Click"}},
      {"Escape on another button", other, win::VK_ESCAPE, {"cancel.Click"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form->SetActiveControl(c.focus);
    events.clear();
    EXPECT_TRUE(Press(c.key));
    EXPECT_EQ(events, c.events);
  }
  // A disabled default button is not pressed, and Enter is left to the window.
  ok->SetEnabled(false);
  box->SetFocus();
  events.clear();
  EXPECT_FALSE(Press(win::VK_RETURN));
  EXPECT_TRUE(events.empty());
}

// ---------------------------------------------------------------- accelerators

// A dialog whose captions share letters, as designed: "&Ok" and " &Optimized" on the first page,
// "&Apply" and "&Autonomous", "Note &on" on the second page with "&Ok", a label for the list.
class AcceleratorTest : public KeyboardTest {
 public:
  AcceleratorTest() {
    pages = MakePages(form, "pages", {"audio", "midi"});
    // Tab orders 0 to 3 put the pages ahead of info, apply and ok, so the search for a letter's
    // next owner goes through the pages' controls before the buttons.
    pages->SetTabOrder(0);
    TWinControl* audio = pages->Pages(0);
    autonomous = Make<TRadioButton>(audio, "autonomous", 10, 10, "&Autonomous");
    // The leading space before the marker does not stop O from counting as this box's letter.
    optimized = Make<TCheckBox>(audio, "optimized", 10, 30, " &Optimized Cursor Handling");
    list = Make<TComboBox>(audio, "list", 100, 60);
    MakeLabel(audio, "&Device:", list);
    unique = Make<TCheckBox>(audio, "unique", 10, 90, "E&xclusive");
    TWinControl* midi = pages->Pages(1);
    noteOn = Make<TCheckBox>(midi, "noteOn", 10, 10, "Note &on");
    // Not kept in a field; it appears only through its name "active" in FocusName.
    Make<TCheckBox>(midi, "active", 10, 30, "&Active Sensing");
    info = Make<TButton>(form, "info", 10, 300, "&Info");
    apply = Make<TButton>(form, "apply", 100, 300, "&Apply");
    ok = Make<TButton>(form, "ok", 200, 300, "&Ok");
    ok->SetDefault(true);
    info->SetTabOrder(1);
    apply->SetTabOrder(2);
    ok->SetTabOrder(3);
    Show();
  }
  TPageControl* pages = nullptr;
  TRadioButton* autonomous = nullptr;
  TCheckBox* optimized = nullptr;
  TComboBox* list = nullptr;
  TCheckBox* unique = nullptr;
  TCheckBox* noteOn = nullptr;
  TButton* info = nullptr;
  TButton* apply = nullptr;
  TButton* ok = nullptr;
};

TEST_F(AcceleratorTest, ASharedLetterMovesTheFocusToItsNextOwnerInTabOrderAndPressesNothing) {
  struct Case {
    const char* name;
    int page;
    TWinControl* start;
    win::WORD key;
    std::vector<std::string> focus;  // after each of the presses
  };
  const Case cases[] = {
      {"O on the first page, from the tabs", 0, nullptr, 'O', {"optimized", "ok", "optimized"}},
      {"O on the first page, from its box", 0, nullptr, 'O', {"ok", "optimized", "ok"}},
      {"A from the Info button", 0, nullptr, 'A', {"apply", "autonomous", "apply"}},
      {"O on the second page: Note on", 1, nullptr, 'O', {"noteOn", "ok", "noteOn"}},
      {"A on the second page: Active Sensing", 1, nullptr, 'A', {"active", "apply", "active"}},
  };
  // Each case's start is nullptr; the real starting controls come from this array, one per case,
  // in order.
  TWinControl* starts[] = {pages, optimized, info, pages, pages};
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pages->SetActivePageIndex(c.page);
    starts[i++]->SetFocus();
    events.clear();
    std::vector<std::string> reached;
    for (std::size_t press = 0; press < c.focus.size(); ++press) {
      // From pages on the first page, O's shown owners in tab order are optimized, then ok; each
      // press moves on and wraps, giving optimized, ok, optimized. From info, A reaches apply
      // (order 2), wraps into the pages to autonomous, then returns to apply.
      EXPECT_TRUE(Press(c.key, kAlt));
      reached.push_back(FocusName());
    }
    EXPECT_EQ(reached, c.focus);
    EXPECT_TRUE(events.empty()) << "a shared letter presses nothing";
    // A shared letter only moves the focus, so neither the box nor the radio button is set.
    EXPECT_FALSE(optimized->Checked());
    EXPECT_FALSE(autonomous->Checked());
  }
}

TEST_F(AcceleratorTest, TheOnlyOwnerOfALetterIsUsedAtOnce) {
  struct Case {
    const char* name;
    win::WORD key;
    TShiftState shift;
    std::vector<std::string> events;
    const char* focus;
  };
  const Case cases[] = {
      {"a button alone is pressed, the focus stays", 'I', kAlt, {"info.Click"}, "pages"},
      {"a box alone is toggled and takes the focus", 'X', kAlt, {"unique.Click"}, "unique"},
      {"with Shift too", 'X', Shift(true, false, true), {"unique.Click"}, "unique"},
      {"a label gives its control the focus", 'D', kAlt, {}, "list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the pages' focus. 'I' presses info without moving the focus; 'X'
    // toggles unique and focuses it, and the Shift case toggles it back; 'D' goes through the
    // label to list and logs nothing.
    pages->SetFocus();
    events.clear();
    EXPECT_TRUE(Press(c.key, c.shift));
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(FocusName(), c.focus);
  }
  EXPECT_FALSE(unique->Checked()) << "toggled twice";
}

TEST_F(AcceleratorTest, OnlyShownAndEnabledOwnersCountAndOtherKeysAreNotAccelerators) {
  pages->SetFocus();
  // Ctrl with Alt, or the letter alone, is no accelerator.
  EXPECT_FALSE(Press('X', Shift(false, true, true)));
  EXPECT_FALSE(Press('X'));
  EXPECT_FALSE(unique->Checked());
  // No caption marks Q.
  EXPECT_FALSE(Press('Q', kAlt));
  // With the box on the first page disabled, "&Ok" is the only O left there and is pressed.
  optimized->SetEnabled(false);
  events.clear();
  EXPECT_TRUE(Press('O', kAlt));
  EXPECT_EQ(events, std::vector<std::string>{"ok.Click"});
  // The second page's "&Active Sensing" is not shown: "&Apply" and "&Autonomous" share the A.
  events.clear();
  Press('A', kAlt);
  Press('A', kAlt);
  // Both presses only move the focus between apply and autonomous.
  EXPECT_TRUE(events.empty());
  // A label whose control cannot take the focus owns nothing.
  list->SetEnabled(false);
  EXPECT_FALSE(Press('D', kAlt));
  // Nor does a label on a page not shown, even when its control lies outside the pages.
  auto* port = Make<TComboBox>(form, "port", 320, 250);
  MakeLabel(pages->Pages(1), "&Port:", port);
  EXPECT_FALSE(Press('P', kAlt));
  pages->UserSelectPage(1);
  // Showing the second page makes the label count, and its control port gets the focus.
  EXPECT_TRUE(Press('P', kAlt));
  EXPECT_EQ(FocusName(), "port");
}

}  // namespace
}  // namespace forms
