// The settings dialog by keyboard alone: Tab reaches every control that takes input, in the
// order they are read, on both pages and in every view of the MIDI filters; the arrows choose the
// page and the view on a focused row of tabs and move through the MIDI matrix as through its
// grid; Ctrl+Tab turns the pages from inside them; Alt and a caption's letter, also where
// captions share it; Enter is Ok and Escape Cancel from anywhere.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/dialog_fixture.h"

namespace settings {
namespace {

forms::TShiftState Mods(bool shift, bool ctrl, bool alt) {
  forms::TShiftState s;
  s.Shift = shift;
  s.Ctrl = ctrl;
  s.Alt = alt;
  return s;
}
const forms::TShiftState kNone{};
const forms::TShiftState kAlt = Mods(false, false, true);
const forms::TShiftState kCtrl = Mods(false, true, false);
const forms::TShiftState kCtrlShift = Mods(true, true, false);

// The views of the MIDI filters, in the order of their tabs.
constexpr int kCommandView = 0;
constexpr int kChannelView = 1;
constexpr int kMatrixView = 2;

class DialogKeysTest : public testing::DialogTest {
 public:
  using testing::DialogTest::dialog;

  // A key as the user presses it in the dialog's window; true when something used it.
  bool Press(win::WORD key, forms::TShiftState shift = kNone) {
    const bool used = dialog->UserKeyDown(key, shift);
    forms::Application->ProcessMessages();
    return used;
  }
  // The matrix box of a command position (row) and a channel (column).
  forms::TCheckBox* MatrixBox(int row, int channel) const {
    for (int i = 0; i < dialog->pnMatrixView->ControlCount(); ++i) {
      auto* panel = dynamic_cast<forms::TWinControl*>(dialog->pnMatrixView->Controls(i));
      if (!panel || panel == dialog->pnChnLabels || panel->Tag() != row) continue;
      for (int j = 0; j < panel->ControlCount(); ++j) {
        auto* box = dynamic_cast<forms::TCheckBox*>(panel->Controls(j));
        if (box && box->Tag() == channel) return box;
      }
    }
    ADD_FAILURE() << "no matrix box " << row << "/" << channel;
    return nullptr;
  }
  // A control as the tests name it: its name, or "matrix row/channel" for the unnamed boxes.
  std::string Describe(const forms::TWinControl* c) const {
    if (!c) return "(none)";
    if (!c->Name().empty()) return c->Name();
    if (c->Parent() && c->Parent()->Parent() == dialog->pnMatrixView) {
      return "matrix " + std::to_string(c->Parent()->Tag()) + "/" + std::to_string(c->Tag());
    }
    return "(unnamed)";
  }
  std::string Focus() const { return Describe(dialog->ActiveControl()); }
  // What Tab (or Shift+Tab) reaches, one a press, from the control that has the focus, until it
  // comes back there (at most `limit` presses).
  std::vector<std::string> TabRound(bool back = false, int limit = 300) {
    const forms::TWinControl* start = dialog->ActiveControl();
    std::vector<std::string> reached;
    for (int i = 0; i < limit; ++i) {
      Press(win::VK_TAB, Mods(back, false, false));
      reached.push_back(Focus());
      if (dialog->ActiveControl() == start) break;
    }
    return reached;
  }
  // A record whose Audio page enables every control: Master without the group box, a latency
  // set by hand, a playback format and a device restricted.
  static void EverythingEnabled(CardConfig card) {
    card.SetMode(SyncMode::Master);
    card.SetSyncGroup(false);
    card.SetLatency(20);
    card.SetRestrictedRate(44100);
    card.SetRestrictedRes(2);
    card.SetRestrictedDev(true);
    card.SetRestrictedDevIndex(0);
  }
};

std::vector<std::string> Named(std::initializer_list<const char*> names) {
  return {names.begin(), names.end()};
}
std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::vector<std::string> kSystemBoxes =
    Named({"chkSysSysExclusive", "chkSysTimeCode", "chkSysSongPosition", "chkSysSongSelect",
           "chkSysTuneRequest", "chkSysTimeClock", "chkSysStart", "chkSysContinue", "chkSysStop",
           "chkSysActiveSensing", "chkSysSystemReset"});

TEST_F(DialogKeysTest, TabReachesEveryControlOfTheAudioPageThatTakesInputInReadingOrder) {
  struct Case {
    const char* name;
    std::function<void(CardConfig)> edit;
    int cards;
    std::vector<std::string> round;  // from the page tabs, back to them
  };
  const Case cases[] = {
      {"every control enabled, two cards", &DialogKeysTest::EverythingEnabled, 2,
       Named({"btnMaster",
              "chkSyncPlay",
              "chkSyncRec",
              "chkSyncGroup",
              "btnManLatency",
              "barLatency",
              "chkWriteIsPlayCursor",
              "chkRestricted",
              "boxRestrictedRes",
              "boxRestrictedRate",
              "chkRestrictedDev",
              "boxDevices",
              "tckKerning",
              "tckPreload",
              "chkNoMsgRate",
              "btnNext",
              "btnAbout",
              "btnCancel",
              "btnOk",
              "pgMain"})},
      // A slave's start/stop boxes, the automatic latency's bar, the lists of restrictions that
      // are off, ">>" on the only card and the unmodified Apply take no input: Tab passes them.
      {"Slave, nothing restricted, one card",
       [](CardConfig card) {
         card.SetMode(SyncMode::Slave);
         card.SetSyncGroup(true);
         card.SetSyncPlay(true);
         card.SetSyncRec(true);
         card.SetLatency(0);
         card.SetRestrictedRate(0);
         card.SetRestrictedDev(false);
       },
       1,
       Named({"btnSlave", "btnAutoLatency", "chkWriteIsPlayCursor", "chkRestricted",
              "chkRestrictedDev", "tckKerning", "tckPreload", "chkNoMsgRate", "btnAbout",
              "btnCancel", "btnOk", "pgMain"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWith(c.edit, 0, c.cards);
    ASSERT_FALSE(dialog->btnApply->Enabled());
    dialog->pgMain->SetFocus();
    EXPECT_EQ(TabRound(), c.round);
    // Shift+Tab goes the same way back.
    std::vector<std::string> back(c.round.rbegin() + 1, c.round.rend());
    back.push_back("pgMain");
    EXPECT_EQ(TabRound(true), back);
    CloseAndFree();
  }
}

TEST_F(DialogKeysTest, TabReachesEveryControlOfTheMidiPageInEachViewInReadingOrder) {
  Open();
  std::vector<std::string> matrix;
  for (int row = 0; row < 7; ++row) {
    for (int channel = 0; channel < 16; ++channel)
      matrix.push_back("matrix " + std::to_string(row) + "/" + std::to_string(channel));
  }
  std::vector<std::string> channels;
  for (int channel = 1; channel <= 16; ++channel)
    channels.push_back("chkChn" + std::to_string(channel));
  const std::vector<std::string> head =
      Named({"lstDevice", "chkOptStream", "chkFiltersON", "pgFilterView"});
  const std::vector<std::string> tail = Named({"btnAbout", "btnCancel", "btnOk", "pgMain"});
  struct Case {
    int view;
    std::vector<std::string> inView;
  };
  const Case cases[] = {
      {kCommandView,
       Concat({Named({"lstCommand"}), channels, Named({"btnSetAll", "btnClearAll"})})},
      {kChannelView, Named({"lstChannel", "chkCmdNoteOn", "chkCmdNoteOff", "chkCmdPolyAftertouch",
                            "chkCmdChnAftertouch", "chkCmdModeChange", "chkCmdProgramChange",
                            "chkCmdPitchWheel"})},
      {kMatrixView, matrix},
  };
  dialog->pgMain->UserSelectPage(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    dialog->pgFilterView->UserSelectPage(c.view);
    dialog->pgMain->SetFocus();
    EXPECT_EQ(TabRound(), Concat({head, c.inView, kSystemBoxes, tail}));
  }
  // With the filters off, everything inside the two filter groups is passed over.
  dialog->chkFiltersON->Toggle();
  dialog->pgMain->SetFocus();
  EXPECT_EQ(TabRound(), Concat({Named({"lstDevice", "chkOptStream", "chkFiltersON", "btnAbout",
                                       "btnCancel", "btnApply", "btnOk", "pgMain"})}));
}

TEST_F(DialogKeysTest, TheArrowsOnAFocusedRowOfTabsChooseThePageOrTheViewAsAClickWould) {
  Open();
  dialog->pgMain->SetFocus();
  EXPECT_TRUE(Press(win::VK_RIGHT));
  EXPECT_EQ(dialog->pgMain->ActivePage()->Name(), "tabMidi");
  EXPECT_TRUE(Press(win::VK_RIGHT)) << "at the last page the arrow is still the tabs'";
  EXPECT_EQ(dialog->pgMain->ActivePage()->Name(), "tabMidi");
  EXPECT_EQ(Focus(), "pgMain");

  // In the matrix, note off on channel 1 is ticked by Space; the channel view, chosen by the
  // arrows on its tab, loads the bit as a click on the tab loads it.
  dialog->pgFilterView->UserSelectPage(kMatrixView);
  MatrixBox(1, 0)->SetFocus();
  EXPECT_TRUE(Press(win::VK_SPACE));
  EXPECT_TRUE(dialog->CardCfg().MidiPort(0).CmdFilterOn(CmdFilterWordOfPosition(1), 0));
  ASSERT_FALSE(static_cast<forms::TCheckBox*>(dialog->FindComponent("chkCmdNoteOff"))->Checked())
      << "the channel view not yet loaded";
  dialog->pgFilterView->SetFocus();
  EXPECT_TRUE(Press(win::VK_LEFT));
  EXPECT_EQ(dialog->pgFilterView->ActivePage(), dialog->tabChnView);
  EXPECT_TRUE(static_cast<forms::TCheckBox*>(dialog->FindComponent("chkCmdNoteOff"))->Checked());
  EXPECT_TRUE(Press(win::VK_HOME));
  EXPECT_EQ(dialog->pgFilterView->ActivePage(), dialog->tabCmdView);
  EXPECT_TRUE(Press(win::VK_END));
  EXPECT_EQ(dialog->pgFilterView->ActivePage(), dialog->tabMatrixView);
  EXPECT_EQ(Focus(), "pgFilterView");
}

TEST_F(DialogKeysTest, CtrlTabTurnsThePagesOrTheViewsAroundTheFocusFromAnywhereInside) {
  Open();
  struct Case {
    const char* name;
    int page;
    int view;
    const char* focus;
    win::WORD key;
    forms::TShiftState shift;
    const char* pageAfter;
    const char* viewAfter;
    const char* focusAfter;
  };
  const Case cases[] = {
      {"from a box of the Audio page to the Midi page", 0, kCommandView, "chkWriteIsPlayCursor",
       win::VK_TAB, kCtrl, "tabMidi", "tabCmdView", "pgMain"},
      {"round from the Midi page, by Ctrl+Page Down", 1, kCommandView, "lstDevice", win::VK_NEXT,
       kCtrl, "tabAudio", "tabCmdView", "pgMain"},
      {"back by Ctrl+Page Up", 0, kCommandView, "pgMain", win::VK_PRIOR, kCtrl, "tabMidi",
       "tabCmdView", "pgMain"},
      {"inside a view: the next view", 1, kCommandView, "chkChn5", win::VK_TAB, kCtrl, "tabMidi",
       "tabChnView", "pgFilterView"},
      {"inside a view, back round", 1, kCommandView, "lstCommand", win::VK_TAB, kCtrlShift,
       "tabMidi", "tabMatrixView", "pgFilterView"},
      {"from the Ok button: the dialog's pages", 0, kCommandView, "btnOk", win::VK_TAB, kCtrl,
       "tabMidi", "tabCmdView", "btnOk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog->pgMain->SetActivePageIndex(c.page);
    dialog->pgFilterView->SetActivePageIndex(c.view);
    static_cast<forms::TWinControl*>(dialog->FindComponent(c.focus))->SetFocus();
    EXPECT_TRUE(Press(c.key, c.shift));
    EXPECT_EQ(dialog->pgMain->ActivePage()->Name(), c.pageAfter);
    EXPECT_EQ(dialog->pgFilterView->ActivePage()->Name(), c.viewAfter);
    EXPECT_EQ(Focus(), c.focusAfter);
  }
}

// The designed captions share letters on each page: "&Ok" with " &Optimized Cursor Handling"
// and "Note &on", "&Apply" with "&Autonomous" and "&Active Sensing", "&Info" with "Cont&inue",
// "&Cancel" with "Song Sele&ct". A shared letter takes the focus from owner to owner, in the tab
// order; a letter with one owner uses it.
TEST_F(DialogKeysTest, AltAndALetterOnEachPageAlsoWhereCaptionsShareIt) {
  struct Case {
    const char* name;
    int page;
    int view;
    win::WORD key;
    std::vector<std::string> focus;  // after each press, from the page tabs
  };
  const Case cases[] = {
      {"O on the Audio page", 0, kCommandView, 'O',
       Named({"chkWriteIsPlayCursor", "btnOk", "chkWriteIsPlayCursor"})},
      {"O in the channel view", 1, kChannelView, 'O',
       Named({"chkCmdNoteOn", "btnOk", "chkCmdNoteOn"})},
      {"I on the Midi page", 1, kCommandView, 'I',
       Named({"chkSysContinue", "btnAbout", "chkSysContinue"})},
      {"C on the Midi page", 1, kMatrixView, 'C', Named({"chkSysSongSelect", "btnCancel"})},
      {"D: the device label's list", 1, kCommandView, 'D', Named({"lstDevice"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    dialog->pgMain->SetActivePageIndex(c.page);
    dialog->pgFilterView->SetActivePageIndex(c.view);
    dialog->pgMain->SetFocus();
    std::vector<std::string> reached;
    for (std::size_t i = 0; i < c.focus.size(); ++i) {
      EXPECT_TRUE(Press(c.key, kAlt));
      reached.push_back(Focus());
    }
    EXPECT_EQ(reached, c.focus);
    EXPECT_TRUE(dialog->Visible());
    EXPECT_FALSE(dialog->Modified()) << "a shared letter presses nothing";
    EXPECT_TRUE(TakeCommands().empty());
    CloseAndFree();
  }
}

TEST_F(DialogKeysTest, ALetterWithOneOwnerUsesItAndAnOwnerThatTakesNoInputDoesNotCount) {
  OpenWith([](CardConfig card) { card.SetMode(SyncMode::Master); });
  dialog->pgMain->SetFocus();
  // Apply is disabled: "&Autonomous" alone owns the A, and is selected.
  ASSERT_FALSE(dialog->btnApply->Enabled());
  EXPECT_TRUE(Press('A', kAlt));
  EXPECT_TRUE(dialog->btnAutonom->Checked());
  EXPECT_EQ(Focus(), "btnAutonom");
  // Now Apply is enabled and shares it: the focus goes there, nothing is applied.
  ASSERT_TRUE(dialog->btnApply->Enabled());
  TakeCommands();
  EXPECT_TRUE(Press('A', kAlt));
  EXPECT_EQ(Focus(), "btnApply");
  EXPECT_TRUE(Press('A', kAlt));
  EXPECT_EQ(Focus(), "btnAutonom");
  EXPECT_TRUE(TakeCommands().empty());
  // One box alone: toggled, with the focus.
  const bool rate = dialog->chkNoMsgRate->Checked();
  EXPECT_TRUE(Press('E', kAlt));
  EXPECT_NE(dialog->chkNoMsgRate->Checked(), rate);
  EXPECT_EQ(Focus(), "chkNoMsgRate");
  // The Midi page's "System E&xclusive" is not shown: no owner there.
  EXPECT_FALSE(Press('X', kAlt));
  dialog->pgMain->UserSelectPage(1);
  EXPECT_TRUE(Press('X', kAlt));
  EXPECT_TRUE(dialog->CardCfg().MidiPort(0).SysDataFilterOn(0));
  EXPECT_EQ(Focus(), "chkSysSysExclusive");
  // "&Cancel" alone on the Audio page: pressed, the dialog closes and applies nothing.
  dialog->pgMain->UserSelectPage(0);
  TakeCommands();
  EXPECT_TRUE(Press('C', kAlt));
  EXPECT_FALSE(dialog->Visible());
  EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(DialogKeysTest, EnterIsOkAndEscapeIsCancelFromAnyControl) {
  struct Case {
    const char* name;
    std::function<forms::TWinControl*(DialogKeysTest&)> focus;
    win::WORD key;
    std::vector<std::string> commands;
  };
  const Case cases[] = {
      {"Enter from a matrix box", [](DialogKeysTest& t) { return t.MatrixBox(3, 3); },
       win::VK_RETURN, Named({"reconfigurable", "setconfig"})},
      {"Enter from a list", [](DialogKeysTest& t) { return t.dialog->lstDevice; }, win::VK_RETURN,
       Named({"reconfigurable", "setconfig"})},
      {"Escape from a box",
       [](DialogKeysTest& t) { return t.MatrixBox(3, 3); },
       win::VK_ESCAPE,
       {}},
      {"Escape from the Ok button",
       [](DialogKeysTest& t) { return t.dialog->btnOk; },
       win::VK_ESCAPE,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    dialog->pgMain->UserSelectPage(1);
    dialog->pgFilterView->UserSelectPage(kMatrixView);
    // A change, so that Ok has something to apply.
    static_cast<forms::TCheckBox*>(dialog->FindComponent("chkSysStop"))->Toggle();
    c.focus(*this)->SetFocus();
    TakeCommands();
    EXPECT_TRUE(Press(c.key));
    EXPECT_FALSE(dialog->Visible());
    EXPECT_EQ(TakeCommands(), c.commands);
    CloseAndFree();
  }
}

TEST_F(DialogKeysTest, TheArrowsMoveThroughTheMatrixAsThroughItsGridStoppingAtItsEdges) {
  Open();
  dialog->pgMain->UserSelectPage(1);
  dialog->pgFilterView->UserSelectPage(kMatrixView);
  struct Case {
    int row;
    int channel;
    win::WORD key;
    int rowAfter;
    int channelAfter;
  };
  const Case cases[] = {
      {0, 0, win::VK_RIGHT, 0, 1},  {0, 1, win::VK_LEFT, 0, 0},    {3, 7, win::VK_DOWN, 4, 7},
      {3, 7, win::VK_UP, 2, 7},     {0, 0, win::VK_LEFT, 0, 0},    {0, 0, win::VK_UP, 0, 0},
      {6, 15, win::VK_DOWN, 6, 15}, {6, 15, win::VK_RIGHT, 6, 15}, {0, 15, win::VK_RIGHT, 0, 15},
      {5, 0, win::VK_DOWN, 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.channel) + " key " +
                 std::to_string(c.key));
    MatrixBox(c.row, c.channel)->SetFocus();
    EXPECT_TRUE(Press(c.key)) << "used, also at an edge";
    EXPECT_EQ(Focus(),
              "matrix " + std::to_string(c.rowAfter) + "/" + std::to_string(c.channelAfter));
  }
  EXPECT_FALSE(dialog->Modified()) << "moving ticks nothing";
  // With Shift the arrow is not the grid's.
  MatrixBox(2, 2)->SetFocus();
  Press(win::VK_RIGHT, Mods(true, false, false));
  EXPECT_EQ(Focus(), "matrix 2/2");
}

}  // namespace
}  // namespace settings
