/*
 * Checks the ownership, naming and layout rules of the forms model's components and controls.
 * Probe and ProbeControl push their label into a shared log from their destructors, so a test can
 * read the order in which an owner or a parent destroyed them after a single Free call. The other
 * tests build a small tree of panels, labels or bevels, change one thing, and compare counts,
 * names, font and colour, aligned rectangles or the parent's child-layout version with fixed
 * values. The last three tests open a HeadlessScope for their whole run.
 */
#include "platform/forms/component.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/forms/controls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "support/headless_scope.h"

namespace forms {
namespace {

// Records its own destruction into a shared log.
class Probe : public TComponent {
 public:
  // The log is held by reference, so the vector must outlive every probe; each test declares it
  // before the owner, so it is destroyed last.
  Probe(TComponent* owner, std::string name, std::vector<std::string>& log)
      : TComponent(owner), label_(std::move(name)), log_(log) {}
  // The label is logged in the derived destructor body, which runs before TComponent's destructor
  // frees the owned components, so an owner always appears ahead of everything it owns.
  ~Probe() override { log_.push_back(label_); }

 private:
  std::string label_;
  std::vector<std::string>& log_;
};

// The same logging as Probe, on a TPanel, so destruction through the parent link can be traced as
// well as through ownership.
class ProbeControl : public TPanel {
 public:
  ProbeControl(TComponent* owner, std::string name, std::vector<std::string>& log)
      : TPanel(owner), label_(std::move(name)), log_(log) {}
  ~ProbeControl() override { log_.push_back(label_); }

 private:
  std::string label_;
  std::vector<std::string>& log_;
};

TEST(ComponentTest, OwnerKeepsCreationOrderAndDestroysTheLastFirst) {
  std::vector<std::string> log;
  auto* owner = new Probe(nullptr, "owner", log);
  auto* a = new Probe(owner, "a", log);
  auto* b = new Probe(owner, "b", log);
  new Probe(b, "b1", log);
  new Probe(owner, "c", log);
  // b1 is owned by b, not by owner, so only a, b and c count here.
  ASSERT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(0), a);
  EXPECT_EQ(owner->Components(1), b);
  // owner has no owner of its own, so this Free is the only thing that destroys it.
  TComponent::Free(owner);
  // Each destructor logs before its owned components go: the owner first, then c, b (with
  // b1), a.
  EXPECT_EQ(log, (std::vector<std::string>{"owner", "c", "b", "b1", "a"}));
}

TEST(ComponentTest, FreedComponentLeavesItsOwnerAndOthersAreTold) {
  std::vector<std::string> log;
  // A stack owner: whatever it still owns when the test ends, here the label, goes with its
  // destructor as the scope closes.
  TComponent owner(nullptr);
  auto* a = new Probe(&owner, "a", log);
  auto* label = new TLabel(&owner);
  auto* focus = new TPanel(&owner);
  label->FocusControl = focus;
  // Freeing the panel removes it from owner's list and also tells the label, whose FocusControl is
  // cleared rather than left pointing at a destroyed control.
  TComponent::Free(focus);
  EXPECT_EQ(label->FocusControl, nullptr);
  EXPECT_EQ(owner.ComponentCount(), 2);
  TComponent::Free(a);
  EXPECT_EQ(owner.ComponentCount(), 1);
  EXPECT_EQ(owner.Components(0), label);
}

TEST(ComponentTest, ParentDestroysItsChildrenWhoeverOwnsThem) {
  std::vector<std::string> log;
  TComponent owner(nullptr);
  auto* panel = new ProbeControl(&owner, "panel", log);
  auto* child1 = new ProbeControl(&owner, "child1", log);
  auto* child2 = new ProbeControl(child1, "child2-owned-by-child1", log);
  child1->SetParent(panel);
  child2->SetParent(panel);  // owned by one control, parented to another, as a fader's knob
  // Freeing the panel destroys both children through the parent link, although child1 is owned by
  // owner and child2 by child1; both also leave owner, so its count drops from 3 to 0.
  TComponent::Free(panel);
  EXPECT_EQ(owner.ComponentCount(), 0);
  // child2 goes first as the topmost child; child1 then has nothing left to free.
  EXPECT_EQ(log, (std::vector<std::string>{"panel", "child2-owned-by-child1", "child1"}));
}

TEST(ComponentTest, OwnedPartParentedElsewhereGoesWithItsOwner) {
  std::vector<std::string> log;
  TComponent owner(nullptr);
  auto* panel = new ProbeControl(&owner, "panel", log);
  auto* groove = new ProbeControl(&owner, "groove", log);
  auto* knob = new ProbeControl(groove, "knob", log);
  groove->SetParent(panel);
  knob->SetParent(panel);
  // Freeing groove destroys knob as its owned part even though knob's parent is panel, and both
  // come off panel's control list.
  TComponent::Free(groove);
  EXPECT_EQ(panel->ControlCount(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"groove", "knob"}));
}

TEST(ComponentTest, NamesAreIdentifiersUniqueWithinTheOwner) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName("chkLink12");
  // Lookup ignores case, so a second name differing only in case counts as a duplicate and throws.
  EXPECT_EQ(owner.FindComponent("CHKLINK12"), a);
  EXPECT_THROW(b->SetName("chklink12"), win::EComponentError);
  // Names must be identifiers: one that starts with a digit or holds a space throws.
  EXPECT_THROW(b->SetName("1abc"), win::EComponentError);
  EXPECT_THROW(b->SetName("a b"), win::EComponentError);
  b->SetName("");  // unnamed components are allowed and never found by name
  EXPECT_EQ(owner.FindComponent(""), nullptr);
}

TEST(ControlTest, FontAndColourFollowTheParentUntilSetOwn) {
  testsupport::HeadlessScope env;
  TPanel parent(nullptr);
  auto* child = new TPanel(&parent);
  // Colour must be asked to follow the parent, while the font follows without a call, as the Arial
  // check shows.
  child->SetParentColor(true);
  child->SetParent(&parent);
  parent.ModifyFont([](TFont& f) { f.Name = "Arial"; });
  parent.SetColor(clNavy);
  EXPECT_EQ(child->Font().Name, "Arial");
  EXPECT_EQ(child->Color(), clNavy);
  // Setting any part of the child's own font turns ParentFont off, so the parent's next font
  // change leaves the child's Arial and -24 alone.
  child->ModifyFont([](TFont& f) { f.Height = -24; });
  EXPECT_FALSE(child->ParentFont());
  parent.ModifyFont([](TFont& f) { f.Name = "MS Sans Serif"; });
  EXPECT_EQ(child->Font().Name, "Arial");
  EXPECT_EQ(child->Font().Height, -24);
}

TEST(ControlTest, AlignedChildrenShareTheParentAndCloseUpWhenOneHides) {
  testsupport::HeadlessScope env;
  TPanel parent(nullptr);
  // No bevel, so the client area is the full 200 × 300 and the rectangles below start at 0.
  parent.SetBevelOuter(TPanelBevel::bvNone);
  parent.SetBounds(0, 0, 200, 300);
  auto make = [&](TAlign align, int top, int height) {
    auto* p = new TPanel(&parent);
    p->SetBounds(0, top, 50, height);
    p->SetParent(&parent);
    p->SetAlign(align);
    return p;
  };
  TPanel* first = make(TAlign::alTop, 0, 40);
  TPanel* second = make(TAlign::alTop, 100, 30);
  TPanel* bottom = make(TAlign::alBottom, 0, 20);
  TPanel* client = make(TAlign::alClient, 0, 10);
  // The two top panels stack by their tops (0 before 100) at 0–40 and 40–70, the bottom one takes
  // 280–300, and the client panel fills what is left, 70–280, whatever its own height of 10.
  EXPECT_EQ(first->BoundsRect(), (TRect{0, 0, 200, 40}));
  EXPECT_EQ(second->BoundsRect(), (TRect{0, 40, 200, 70}));
  EXPECT_EQ(bottom->BoundsRect(), (TRect{0, 280, 200, 300}));
  EXPECT_EQ(client->BoundsRect(), (TRect{0, 70, 200, 280}));
  // Hiding first lets second rise to 0–30 and the client panel grow up to 30.
  first->Hide();
  EXPECT_EQ(second->Top(), 0);
  EXPECT_EQ(client->BoundsRect(), (TRect{0, 30, 200, 280}));
  first->Show();  // comes back above the other, by its remembered place
  EXPECT_EQ(first->Top(), 0);
  EXPECT_EQ(second->Top(), 40);
}

// What a backend keeps of the children's layout holds exactly while the version stays.
TEST(ControlTest, ChildLayoutVersionChangesWithEveryChangeOfTheChildrensLayout) {
  testsupport::HeadlessScope machine;
  TPanel parent(nullptr);
  auto* a = new TBevel(&parent);
  a->SetParent(&parent);
  auto* b = new TBevel(&parent);
  b->SetParent(&parent);
  // The cases run in order on the same children, so later ones see earlier changes: a is freed
  // only after its own cases, and b's caption changes after b has left the parent.
  const struct {
    const char* what;
    std::function<void()> change;
    bool changesLayout;
  } cases[] = {
      {"a child moves", [&] { a->SetBounds(5, 5, 10, 10); }, true},
      {"a child is resized", [&] { a->SetWidth(12); }, true},
      {"a child hides", [&] { b->SetVisible(false); }, true},
      {"a child shows", [&] { b->SetVisible(true); }, true},
      {"a child goes to the front", [&] { a->BringToFront(); }, true},
      {"a child comes", [&] { (new TBevel(&parent))->SetParent(&parent); }, true},
      {"a child leaves", [&] { b->SetParent(nullptr); }, true},
      {"a child goes", [&] { TComponent::Free(a); }, true},
      {"the parent moves", [&] { parent.SetBounds(1, 1, 100, 100); }, false},
      {"a child's caption changes", [&] { b->SetCaption("b"); }, false},
  };
  for (const auto& c : cases) {
    const std::uint64_t before = parent.ChildLayoutVersion();
    c.change();
    // Only whether the version changed is checked, not by how much.
    EXPECT_EQ(parent.ChildLayoutVersion() != before, c.changesLayout) << c.what;
  }
}

}  // namespace
}  // namespace forms
