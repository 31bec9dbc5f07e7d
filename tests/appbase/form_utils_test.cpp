/*
 * Checks that SaveFormSettings writes one value per tagged control of a window, plus its place,
 * size and hint flag, into a registry section that matches the window's caption, and that
 * LoadFormSettings restores them on a freshly built window. The Window struct builds the same form
 * in code for each use. Settings() opens the fixture's in-memory registry, so tests can check the
 * stored value types and plant odd, out-of-range or off-screen values before a load. Further tests
 * cover the click handlers a load runs, the abort and the all-or-nothing write of a save, the
 * system menu items built from a panel's check boxes, and the topmost and close-and-free helpers.
 */
#include "appbase/FormUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/audioctl32.h"
#include "platform/forms/buttons.h"
#include "platform/win/registry.h"
#include "platform/win/sysmenu.h"
#include "platform/win/winpos.h"
#include "support/headless_scope.h"

namespace app {
namespace {

using forms::TComponent;
using win::TRegDataType;

// A window with one persisted control of every kind, built in code.
struct Window {
  // Every control is owned by the form. The bounds set here (left 10, top 20, 300 x 200) are the
  // values the tests expect back, and the ones kept when a stored value is rejected.
  explicit Window(forms::TComponent* owner) : form(new forms::TForm(owner)) {
    // The caption names the registry section the save and load calls use; the fixture's section
    // constant holds the same text.
    form->SetCaption("Orvano Analog Inputs");
    form->SetBounds(10, 20, 300, 200);
    panel = Make<forms::TPanel>("pnChecks");
    box = Make<forms::TCheckBox>("chkLink12", panel);
    box2 = Make<forms::TCheckBox>("chkPeakMeter", panel);
    // Both boxes share left 8, so the system menu lists this one (top 8) before chkLink12 (top
    // 28).
    box2->SetBounds(8, 8, 90, 17);
    box->SetBounds(8, 28, 90, 17);
    box->SetCaption(" Link &1-2");
    box2->SetCaption(" &Level Meter");
    pages = Make<forms::TPageControl>("pgMain");
    // Three sheets give valid page indexes 0 to 2; a stored index outside that range is ignored.
    for (int i = 0; i < 3; ++i) {
      auto* sheet = new forms::TTabSheet(form);
      sheet->SetPageControl(pages);
    }
    button = Make<forms::TSpeedButton>("btnMute1");
    button->SetGroupIndex(1);
    button->SetAllowAllUp(true);
    fader = Make<controls::TSlider>("Slider1");
    edit = Make<forms::TEdit>("edName");
    list = Make<forms::TComboBox>("lstDevice");
    // Three items make indexes 0 to 2 valid, so a stored 9 is ignored.
    list->Items.Assign({"A", "B", "C"});
    // Tag 0 shares no bit with the mask -1 passed to save and load, so this box is never written;
    // controls made through Make get tag -1 and are.
    untagged = Make<forms::TCheckBox>("chkSettings");
    untagged->SetTag(0);
  }
  // Creates a control owned by the form, named for its registry value, tagged -1 so the mask
  // selects it, and parented to the given container or else the form.
  template <class T>
  T* Make(const std::string& name, forms::TWinControl* parent = nullptr) {
    auto* c = new T(form);
    c->SetName(name);
    c->SetTag(-1);
    c->SetParent(parent ? parent : form);
    return c;
  }
  forms::TForm* form;
  forms::TPanel* panel;
  forms::TCheckBox* box;
  forms::TCheckBox* box2;
  forms::TPageControl* pages;
  forms::TSpeedButton* button;
  controls::TSlider* fader;
  forms::TEdit* edit;
  forms::TComboBox* list;
  forms::TCheckBox* untagged;
};

// The registry is the scope's, in memory.
class FormUtilsTest : public ::testing::Test, protected testsupport::HeadlessScope {
 protected:
  FormUtilsTest() { controls::RegisterAudioctl32(); }
  win::TRegIniFile Settings() { return win::TRegIniFile("software\\quenlo\\Orvano"); }

  // Built after the HeadlessScope base, so the headless services and in-memory registry exist when
  // its controls are created.
  Window w{forms::Application};
  const std::string section = "Orvano Analog Inputs";
};

TEST_F(FormUtilsTest, EveryKindIsWrittenWithItsTypeAndReadBack) {
  w.box->SetChecked(true);
  w.panel->Hide();
  w.pages->SetActivePageIndex(2);
  w.button->SetDown(true);
  w.fader->SetPosition(42);
  w.edit->SetText(
      "Gr\xC3\xBC\xC3\x9F"
      "e");
  w.list->SetItemIndex(1);
  w.form->SetShowHint(true);
  SaveFormSettings(w.form, "Orvano", "", -1, true);

  auto s = Settings();
  struct Expect {
    const char* name;
    TRegDataType type;
    std::string text;
  };
  // Check states, the button's Down, the panel's visibility and the edit text are stored as
  // strings. Page index, slider position, item index, bounds and the hint flag are stored as
  // integers.
  const Expect expected[] = {
      {"pnChecks", TRegDataType::rdString, "0"},
      {"chkLink12", TRegDataType::rdString, "1"},
      {"chkPeakMeter", TRegDataType::rdString, "0"},
      {"pgMain", TRegDataType::rdInteger, "2"},
      {"btnMute1", TRegDataType::rdString, "1"},
      {"Slider1", TRegDataType::rdInteger, "42"},
      {"edName", TRegDataType::rdString,
       "Gr\xC3\xBC\xC3\x9F"
       "e"},
      {"lstDevice", TRegDataType::rdInteger, "1"},
      {"Top", TRegDataType::rdInteger, "20"},
      {"Left", TRegDataType::rdInteger, "10"},
      {"Width", TRegDataType::rdInteger, "300"},
      {"Height", TRegDataType::rdInteger, "200"},
      {"Hints", TRegDataType::rdInteger, "1"},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(s.GetDataType(section, e.name), e.type);
    EXPECT_EQ(s.ReadString(section, e.name, "?"), e.text);
  }
  EXPECT_FALSE(s.ValueExists(section, "chkSettings")) << "its tag lacks the mask's bits";
  // Exactly these 13 values; the unnamed tab sheets and the untagged box add nothing.
  EXPECT_EQ(s.ReadSection(section).size(), std::size(expected));

  // The second window lacks the changes made above, so each check below reflects only what the
  // load read.
  Window fresh(forms::Application);
  LoadFormSettings(fresh.form, "Orvano", "", -1, true);
  EXPECT_TRUE(fresh.box->Checked());
  EXPECT_FALSE(fresh.panel->Visible());
  EXPECT_EQ(fresh.pages->ActivePageIndex(), 2);
  EXPECT_TRUE(fresh.button->Down());
  EXPECT_EQ(fresh.fader->Position(), 42);
  EXPECT_EQ(fresh.edit->Text(),
            "Gr\xC3\xBC\xC3\x9F"
            "e");
  EXPECT_EQ(fresh.list->ItemIndex(), 1);
  EXPECT_EQ(fresh.form->BoundsRect(), w.form->BoundsRect());
  EXPECT_TRUE(fresh.form->ShowHint());
}

TEST_F(FormUtilsTest, StoredValuesAreReadFromEitherTypeAndOddOnesIgnored) {
  struct Case {
    const char* name;
    const char* value;  // stored as a string
    std::function<bool(Window&)> check;
  };
  // Each value is planted as a string, even where a save would write an integer. An index past the
  // last page or item, a negative page index and a non-number leave the control as it was (page 0,
  // item 2, position 0). 2 and 5 count as true, 0 as false.
  const Case cases[] = {
      {"pgMain", "1", [](Window& x) { return x.pages->ActivePageIndex() == 1; }},
      {"pgMain", "7", [](Window& x) { return x.pages->ActivePageIndex() == 0; }},
      {"pgMain", "-1", [](Window& x) { return x.pages->ActivePageIndex() == 0; }},
      {"lstDevice", "9", [](Window& x) { return x.list->ItemIndex() == 2; }},
      {"Slider1", "x", [](Window& x) { return x.fader->Position() == 0; }},
      {"chkLink12", "2", [](Window& x) { return x.box->Checked(); }},
      {"Hints", "0", [](Window& x) { return !x.form->ShowHint(); }},
      {"Hints", "5", [](Window& x) { return x.form->ShowHint(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    // Item 2 is preselected so that an ignored list value shows as an unchanged 2.
    Window x(forms::Application);
    x.list->SetItemIndex(2);
    auto s = Settings();
    s.WriteString(section, c.name, c.value);
    LoadFormSettings(x.form, "Orvano", "", -1, true);
    EXPECT_TRUE(c.check(x));
    // Removed so the next case loads only its own planted value.
    s.DeleteKey(section, c.name);
  }
  // A value that is a string stays one when the window writes it back.
  auto s = Settings();
  s.WriteString(section, "pgMain", "5");
  w.pages->SetActivePageIndex(1);
  // The stored "5" is replaced by the current page index 1, still typed as a string.
  SaveFormSettings(w.form, "Orvano", "", -1, false);
  EXPECT_EQ(s.GetDataType(section, "pgMain"), TRegDataType::rdString);
  EXPECT_EQ(s.ReadString(section, "pgMain", ""), "1");
}

// A stored place where no one could reach the window brings it onto the screen; a place on the
// screen is kept to the pixel, also one that shows only a strip of the title bar.
TEST_F(FormUtilsTest, RestoredWindowOffEveryScreenComesBackOn) {
  auto screens = std::make_shared<win::WindowPosModel>();
  screens->SetScreens({{0, 0, 1024, 736}});
  win::SetWindowPosService(screens);
  struct Case {
    int top, left;
    int restoredTop, restoredLeft;
  };
  // Only Top and Left are planted, so the size stays 300 x 200. -10000 moves to 0; 4000 moves to
  // 736 - 200 = 536 and 1024 - 300 = 724, putting the bottom right corner at the screen's. A top
  // of -40 becomes 0 while its left of 100 stays.
  const Case cases[] = {
      {-10000, -10000, 0, 0}, {4000, 4000, 736 - 200, 1024 - 300},
      {200, 300, 200, 300},   {-20, -290, -20, -290},
      {735, 1023, 735, 1023}, {-40, 100, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.top << ", " << c.left);
    auto s = Settings();
    s.WriteInteger(section, "Top", c.top);
    s.WriteInteger(section, "Left", c.left);
    LoadFormSettings(w.form, "Orvano", "", -1, true);
    EXPECT_EQ(w.form->Top(), c.restoredTop);
    EXPECT_EQ(w.form->Left(), c.restoredLeft);
    EXPECT_EQ(w.form->Width(), 300);
    EXPECT_EQ(w.form->Height(), 200);
  }
  win::SetWindowPosService(nullptr);
}

// A stored size the window could never be dragged to (0, -1: a damaged value) keeps the designed
// size, as a place off every screen does; the smallest size the window can have is kept. This
// window has the system's limits: 112 x 27 at the least.
TEST_F(FormUtilsTest, AStoredSizeBelowTheSmallestKeepsTheDesignedSize) {
  struct Case {
    int width, height;
    int restoredWidth, restoredHeight;
  };
  // Width and height are judged separately: 0 x 150 keeps the designed width and takes the height,
  // and 250 x -1 does the reverse. 111 x 26 is one below both limits.
  const Case cases[] = {
      {0, 0, 300, 200},   {-1, -1, 300, 200}, {111, 26, 300, 200},
      {112, 27, 112, 27}, {0, 150, 300, 150}, {250, -1, 250, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    Window x(forms::Application);
    auto s = Settings();
    s.WriteInteger(section, "Width", c.width);
    s.WriteInteger(section, "Height", c.height);
    LoadFormSettings(x.form, "Orvano", "", -1, true);
    EXPECT_EQ(x.form->Width(), c.restoredWidth);
    EXPECT_EQ(x.form->Height(), c.restoredHeight);
  }
}

// With nothing stored, a load leaves a state set in code (box2 checked) and the designed bounds,
// given as left, top, right, bottom, untouched.
TEST_F(FormUtilsTest, FirstStartKeepsTheDesignAndWritesNothing) {
  w.box2->SetChecked(true);
  LoadFormSettings(w.form, "Orvano", "", -1, true);
  EXPECT_TRUE(w.box2->Checked());
  EXPECT_EQ(w.form->BoundsRect(), (forms::TRect{10, 20, 310, 220}));
  EXPECT_TRUE(registry().writes.empty());
}

// The box goes from unchecked to the stored true and is clicked once. The speed button is clicked
// on every load, so the second load adds only its click.
TEST_F(FormUtilsTest, RestoringRunsTheHandlersAsTheUserWould) {
  int boxClicks = 0;
  int buttonClicks = 0;
  w.box->OnClick = [&](forms::TObject*) { ++boxClicks; };
  w.button->OnClick = [&](forms::TObject*) { ++buttonClicks; };
  auto s = Settings();
  s.WriteBool(section, "chkLink12", true);
  s.WriteBool(section, "btnMute1", false);  // the same state as now: still clicked
  LoadFormSettings(w.form, "Orvano", "", -1, false);
  EXPECT_EQ(boxClicks, 1);
  EXPECT_EQ(buttonClicks, 1);
  LoadFormSettings(w.form, "Orvano", "", -1, false);
  EXPECT_EQ(boxClicks, 1) << "no change, no click";
  EXPECT_EQ(buttonClicks, 2);
}

// The save stops with EAbort at the page control. The earlier chkLink12 stays written, while the
// later button and the window place are not.
TEST_F(FormUtilsTest, PageControlWithoutActivePageStopsTheWrite) {
  w.pages->SetActivePage(nullptr);
  EXPECT_THROW(SaveFormSettings(w.form, "Orvano", "", -1, true), win::EAbort);
  auto s = Settings();
  EXPECT_TRUE(s.ValueExists(section, "chkLink12"));
  EXPECT_FALSE(s.ValueExists(section, "btnMute1")) << "later components are not written";
  EXPECT_FALSE(s.ValueExists(section, "Top"));
  // A sheet of another page control is not a page of pgMain, so asking its index also throws
  // EAbort.
  forms::TPageControl other(nullptr);
  auto* foreign = new forms::TTabSheet(&other);
  foreign->SetPageControl(&other);
  EXPECT_THROW(PageIndexOf(w.pages, foreign), win::EAbort);
}

// A window's save is one write of the registry: all of its values, or (refused) none.
TEST_F(FormUtilsTest, SaveIsOneWriteAndARefusedOneKeepsNothing) {
  SaveFormSettings(w.form, "Orvano", "", -1, true);
  EXPECT_EQ(registry().writeCount, 1);
  EXPECT_GT(registry().writes.size(), 8u);

  w.box->SetChecked(!w.box->Checked());
  w.form->SetLeft(w.form->Left() + 5);
  const auto stored = registry().tree;
  // Refusing Slider1 fails the whole save: the changed box and the moved Left are both absent, and
  // the refused write is not counted.
  registry().refuseWrite = [](const std::string&, const std::string& name) {
    return name == "Slider1";
  };
  try {
    SaveFormSettings(w.form, "Orvano", "", -1, true);
    FAIL() << "no error";
  } catch (const win::ERegistryException& e) {
    EXPECT_STREQ(e.what(), "Konnte Daten f\xC3\xBCr 'Slider1' nicht setzen");
  }
  EXPECT_EQ(registry().tree, stored) << "neither the box before the refused value nor the place";
  EXPECT_EQ(registry().writeCount, 1);
}

TEST_F(FormUtilsTest, SystemMenuItemsInTheirOrderAndKeptInStep) {
  // From the end of the menu, size - 7 is box2's item, size - 4 the control-area item mapped to
  // the panel, and size - 3 the hints item mapped to the form.
  const win::HMENU menu = AddSysMenuItems(w.panel, nullptr, false);
  std::vector<std::string> texts;
  const auto items = win::GetMenuItems(menu);
  for (const auto& item : items)
    texts.push_back(item.Separator() ? "-" : item.text);
  const std::vector<std::string> tail(texts.end() - 8, texts.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"-", " &Level Meter", " Link &1-2", "-",
                                            " Show Window Control Area", " Show Hints", "-",
                                            " About..."}));
  const auto& hintsItem = items[items.size() - 3];
  EXPECT_EQ(SysMenuObject(w.form, hintsItem.id), w.form);
  EXPECT_EQ(SysMenuObject(w.form, items[items.size() - 7].id), w.box2);
  EXPECT_EQ(SysMenuObject(w.form, items[items.size() - 4].id), w.panel);
  EXPECT_EQ(items.back().id, kAboutCommand);
  // Command ids below 0xF000 keep their low four bits clear, since Windows uses those bits of a
  // system command itself.
  for (const auto& item : items) {
    if (!item.Separator() && item.id < 0xF000) {
      EXPECT_EQ(item.id % 16, 0u) << item.text;
    }
  }

  // UpdateSysMenuItem sets the check mark of the item matching the given object: the hints item
  // follows ShowHint, the box item Checked.
  w.form->SetShowHint(!w.form->ShowHint());
  w.box->SetChecked(true);
  UpdateSysMenuItem(w.form);
  UpdateSysMenuItem(w.box);
  EXPECT_EQ(win::GetMenuState(menu, kHintsCommand, win::MF_BYCOMMAND) & win::MF_CHECKED,
            w.form->ShowHint() ? win::MF_CHECKED : 0u);
  EXPECT_TRUE(win::GetMenuState(menu, SysMenuCommand(w.box), win::MF_BYCOMMAND) & win::MF_CHECKED);

  // A control the menu does not represent changes no item, whatever its own state: the fader
  // (a panel of its own kind) hidden and with hints the other way round from its form's.
  const std::vector<win::MenuItem> before = win::GetMenuItems(menu);
  w.fader->SetVisible(false);
  w.fader->SetShowHint(!w.form->ShowHint());
  UpdateSysMenuItem(w.fader);
  EXPECT_EQ(win::GetMenuItems(menu), before);
}

TEST_F(FormUtilsTest, CheckBoxesAreOrderedByLeftThenTopAsUnsignedNumbers) {
  // Left is compared as unsigned, so -5 sorts last. The other two share left 8 and sort by top,
  // third (3) before box2 (90).
  w.box->SetBounds(-5, 0, 90, 17);  // a negative left is a large unsigned key: last
  w.box2->SetBounds(8, 90, 90, 17);
  auto* third = w.Make<forms::TCheckBox>("chkThird", w.panel);
  third->SetBounds(8, 3, 90, 17);
  third->SetCaption("third");
  // Read back from the form's own system menu; with true as the last argument the tail holds two
  // separators before the fixed items.
  AddSysMenuItems(w.panel, nullptr, true);
  std::vector<std::string> texts;
  for (const auto& item : win::GetMenuItems(win::GetSystemMenu(w.form->Handle(), win::FALSE))) {
    texts.push_back(item.Separator() ? "-" : item.text);
  }
  const std::vector<std::string> tail(texts.end() - 10, texts.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"-", "third", " &Level Meter", " Link &1-2", "-", "-",
                                            " Show Window Control Area", " Show Hints", "-",
                                            " About..."}));
}

// CloseAndFreeForm runs OnClose, frees the form and nulls the caller's pointer, so a second call
// on it does nothing.
TEST_F(FormUtilsTest, StayOnTopAndCloseAndFree) {
  SetStayOnTop(w.form, true);
  EXPECT_TRUE(win::IsWindowTopmost(w.form->Handle()));
  SetStayOnTop(w.form, false);
  EXPECT_FALSE(win::IsWindowTopmost(w.form->Handle()));
  bool closed = false;
  w.form->OnClose = [&](forms::TObject*, forms::TCloseAction&) { closed = true; };
  forms::TForm* held = w.form;
  CloseAndFreeForm(held);
  EXPECT_TRUE(closed);
  EXPECT_EQ(held, nullptr);
  CloseAndFreeForm(held);  // empty: nothing
}

}  // namespace
}  // namespace app
