// The keyboard's focus in the model: which control of a form has it, who is told as it moves,
// the scroll boxes that bring it into view, and a control that leaves the form taking it along.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "support/headless_scope.h"

namespace forms {
namespace {

class FocusTest : public ::testing::Test {
 protected:
  FocusTest() {
    form = new TForm(Application);
    form->SetBounds(0, 0, 400, 300);
    // A scroll box 100 pixels square holding a panel of 400 × 400 with a box far inside.
    box = new TScrollBox(form);
    box->SetParent(form);
    box->SetBorderStyle(TBorderStyle::bsNone);
    box->SetBounds(10, 10, 100, 100);
    panel = new TPanel(form);
    panel->SetParent(box);
    panel->SetBounds(0, 0, 400, 400);
    check = MakeCheck(panel, 250, 300);
    near = MakeCheck(form, 200, 10);
    form->Show();
    Application->ProcessMessages();
  }
  TCheckBox* MakeCheck(TWinControl* parent, int left, int top) {
    auto* c = new TCheckBox(form);
    c->SetParent(parent);
    c->SetBounds(left, top, 60, 17);
    return c;
  }

  testsupport::HeadlessScope env;
  TForm* form = nullptr;
  TScrollBox* box = nullptr;
  TPanel* panel = nullptr;
  TCheckBox* check = nullptr;
  TCheckBox* near = nullptr;
};

TEST_F(FocusTest, AControlGettingTheFocusOutOfSightIsScrolledJustIntoView) {
  check->SetFocus();
  EXPECT_TRUE(check->Focused());
  // Its right and bottom edges (310, 317) at the box's.
  EXPECT_EQ(box->HorzPosition(), 310 - 100);
  EXPECT_EQ(box->VertPosition(), 317 - 100);
  // A control already in view moves nothing.
  near->SetFocus();
  check->SetFocus();
  EXPECT_EQ(box->HorzPosition(), 210);
  // Back at the top left.
  auto* first = MakeCheck(panel, 5, 5);
  first->SetFocus();
  EXPECT_EQ(box->HorzPosition(), 5);
  EXPECT_EQ(box->VertPosition(), 5);
}

TEST_F(FocusTest, ExitRunsBeforeEnterAndOnlyForARealMove) {
  std::vector<std::string> events;
  check->OnEnter = [&](TObject*) { events.push_back("enter check"); };
  check->OnExit = [&](TObject*) { events.push_back("exit check"); };
  near->OnEnter = [&](TObject*) { events.push_back("enter near"); };
  check->SetFocus();
  form->FocusChanged(check);  // the window system repeating it
  near->SetFocus();
  EXPECT_EQ(events, (std::vector<std::string>{"enter check", "exit check", "enter near"}));
  EXPECT_EQ(form->ActiveControl(), near);
}

TEST_F(FocusTest, OnlyAControlThatIsShownAndEnabledOnThisFormTakesTheFocus) {
  panel->SetEnabled(false);
  EXPECT_FALSE(check->CanFocus());
  EXPECT_THROW(check->SetFocus(), win::EInvalidOperation);
  panel->SetEnabled(true);
  box->Hide();
  EXPECT_THROW(check->SetFocus(), win::EInvalidOperation);
  box->Show();
  auto* other = new TForm(Application);
  other->Show();
  EXPECT_THROW(other->SetActiveControl(check), win::EInvalidOperation);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(other->ActiveControl(), nullptr);
}

TEST_F(FocusTest, AControlLeavingTheFormTakesTheFocusWithIt) {
  check->SetFocus();
  panel->SetParent(nullptr);  // the focused box's parent goes
  EXPECT_EQ(form->ActiveControl(), nullptr);
  panel->SetParent(box);
  check->SetFocus();
  TComponent::Free(check);
  EXPECT_EQ(form->ActiveControl(), nullptr);
  near->SetFocus();
  EXPECT_EQ(form->ActiveControl(), near);
}

}  // namespace
}  // namespace forms
