// The settings dialog's frame: construction, change tracking, the apply protocol, closing, the
// chain of dialogs over several cards and the view state kept per card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appbase/about.h"
#include "platform/win/msgbox.h"
#include "platform/win/registry.h"
#include "settings/dialog_fixture.h"

namespace settings {
namespace {

// Text of the error box that a refused or failed apply brings up; ErrorBox pairs it with the
// dialog's handle, the caption and the flags, so a test can compare a whole recorded box in one
// expectation.
constexpr char kNotModifiable[] =
    "The settings of the Orvano driver can not be modified at this time.\r\n"
    "Please close all applications which use the Orvano.";
// Text of the information box for a change of the restricted DirectSound device; when both boxes
// come up, the tests below expect it before the error box.
constexpr char kRestartNotice[] =
    "Please restart windows to get the DirectSound device changes in effect.";

// Adds helpers to DialogTest that build the boxes the dialog is expected to show and that make
// setconfig fail, so each test can compare whole lists of boxes and commands.
class DialogFrameTest : public testing::DialogTest {
 protected:
  win::MessageBoxRecorder::Box ErrorBox() const {
    return {dialog->Handle(), kNotModifiable, "Error", win::MB_OK | win::MB_ICONERROR};
  }
  win::MessageBoxRecorder::Box RestartNotice() const {
    return {dialog->Handle(), kRestartNotice, "Orvano Info", win::MB_OK | win::MB_ICONINFORMATION};
  }
  // Returns the boxes recorded so far and empties the recorder, so each later expectation sees
  // only the boxes from the step just taken.
  std::vector<win::MessageBoxRecorder::Box> TakeBoxes() {
    auto shown = boxes().boxes;
    boxes().boxes.clear();
    return shown;
  }
  // A change of the page "Audio" that enables Apply and nothing else of interest.
  void EditSomething() { dialog->chkWriteIsPlayCursor->Toggle(); }
  // Every setconfig launch from now on fails to start.
  void FailSetconfig() {
    // The spaces around setconfig keep setconfig_onthefly from matching. Every other launch,
    // including reconfigurable, gets 33 and goes through, so only the final step of an apply
    // fails.
    shell().SetLaunchFault([](const win::ShellLaunch& launch) -> win::HINSTANCE {
      return launch.parameters.find(" setconfig ") != std::string::npos ? 2 : 33;
    });
  }
};

TEST_F(DialogFrameTest, ConstructionShowsTheCardAndStartsUnmodified) {
  // Card index 1 of 2, so the caption counts from one and shows "#2".
  Open(1, 2);
  EXPECT_EQ(dialog->Caption(), "Orvano Settings Card #2");
  EXPECT_EQ(dialog->ClientWidth(), 449);
  EXPECT_EQ(dialog->ClientHeight(), 512);
  EXPECT_EQ(dialog->Position(), forms::TPosition::poScreenCenter);
  EXPECT_EQ(dialog->tabCmdView->Caption(), "View by Command");
  EXPECT_EQ(dialog->tabChnView->Caption(), "View by Channel");
  EXPECT_EQ(dialog->tabMatrixView->Caption(), "View by Matrix");
  ASSERT_EQ(dialog->lstChannel->Items.Count(), 16);
  EXPECT_EQ(dialog->lstChannel->Items[0], "Channel 1");
  EXPECT_EQ(dialog->lstChannel->Items[15], "Channel 16");
  // All three view selectors start on their first item when no stored view state exists.
  for (forms::TComboBox* list : {dialog->lstDevice, dialog->lstCommand, dialog->lstChannel})
    EXPECT_EQ(list->ItemIndex(), 0) << list->Name();
  EXPECT_EQ(dialog->pgMain->ActivePage()->Name(), "tabAudio");
  EXPECT_FALSE(dialog->Modified()) << "loading ran handlers, but construction ends unmodified";
  EXPECT_FALSE(dialog->btnApply->Enabled());
  // English shown, German kept.
  struct Caption {
    controls::TExtButton* button;
    const char* english;
    const char* german;
  };
  // Each button shows its English caption and keeps the German one beside it.
  for (const Caption c :
       {Caption{dialog->btnNext, ">>", ">>"}, Caption{dialog->btnAbout, "&Info", "&Info"},
        Caption{dialog->btnCancel, "&Cancel", "&Abbruch"},
        Caption{dialog->btnApply, "&Apply", "\xC3\x9C&bernehmen"},
        Caption{dialog->btnOk, "&Ok", "&Ok"}}) {
    EXPECT_EQ(c.button->Caption(), c.english);
    EXPECT_EQ(c.button->CaptionGerman(), c.german);
  }
  // These flags tie Enter and Escape to Ok and Cancel, which EnterIsOkAndEscapeIsCancel drives
  // through UserDialogKey.
  EXPECT_TRUE(dialog->btnOk->Default());
  EXPECT_TRUE(dialog->btnCancel->Cancel());
  EXPECT_TRUE(TakeCommands().empty()) << "opening sends nothing to the driver";
}

// Next is offered only when another card follows within both the card count and the record's four
// slices. {3, 6} stays off because there is no fifth slice, and {0, 0} because there are no cards.
TEST_F(DialogFrameTest, NextIsOfferedUpToTheLastCardAndNeverPastTheRecord) {
  struct Case {
    int card;
    int cards;
    bool next;
  };
  const Case cases[] = {{0, 1, false}, {0, 2, true},  {1, 2, false}, {2, 4, true},
                        {3, 4, false}, {3, 6, false}, {0, 0, false}};
  // Installed once for every case; Open skips InstallCards while a driver exists.
  InstallCards(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.card) + " of " + std::to_string(c.cards));
    Open(c.card, c.cards);
    EXPECT_EQ(dialog->btnNext->Enabled(), c.next);
    EXPECT_EQ(dialog->CardIndex(), c.card);
    // Pressed anyway (by code), a disabled ">>" opens nothing.
    if (!c.next) {
      // A click made by code skips the check on Enabled that a user's click would meet, so this
      // shows that the handler refuses by itself.
      dialog->btnNext->Click();
      EXPECT_EQ(dialog->NextDialog(), nullptr);
    }
    CloseAndFree();
  }
  DriverConfigRecord record;
  // Index 4 points past the fourth slice, so construction throws before any window exists.
  EXPECT_THROW(TdlgCfg(owner, &record, 4, 5), win::ERangeError) << "no fifth slice to edit";
}

TEST_F(DialogFrameTest, NextOpensTheFurtherCardsAsNestedModalDialogs) {
  Open(0, 4);
  // Pins the first dialog so the offset of each nested one can be measured: card n must sit at 100
  // + 24n, 80 + 24n, so card 2 is at 148, 128.
  dialog->SetBounds(100, 80, dialog->Width(), dialog->Height());
  struct Seen {
    int card;
    int left;
    int top;
    bool modal;
    bool next;
    win::LPARAM notice;
  };
  std::vector<Seen> seen;
  // The innermost dialog: the first time its loop idles it opens the next card if it can, then
  // it is closed with Cancel.
  backend().OnIdle = [&] {
    TdlgCfg* top = dialog;
    while (top->NextDialog())
      top = top->NextDialog();
    if (top == dialog) return;
    // True on arriving at a new card. It is false when control comes back to a card whose deeper
    // dialog just closed, so that card is cancelled rather than recorded twice.
    const bool first = seen.empty() || seen.back().card < top->CardIndex();
    if (first) {
      seen.push_back({top->CardIndex(), top->Left(), top->Top(), top->Modal(),
                      top->btnNext->Enabled(), testing::NoticeOf(top)});
      if (top->btnNext->Enabled()) {
        top->btnNext->Click();
        return;
      }
    }
    top->btnCancel->Click();
  };
  // Blocks inside the nested modal loops until every further dialog is cancelled; the hook is
  // cleared afterwards so later idles do nothing.
  dialog->btnNext->Click();
  backend().OnIdle = nullptr;
  // Delivers the posted close notices to the owner, so closedNotices is complete before it is
  // checked.
  forms::Application->ProcessMessages();

  ASSERT_EQ(seen.size(), 3u);
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(seen[i].card);
    EXPECT_EQ(seen[i].card, static_cast<int>(i) + 1);
    EXPECT_EQ(seen[i].left, 100 + 24 * (seen[i].card));
    EXPECT_EQ(seen[i].top, 80 + 24 * (seen[i].card));
    EXPECT_TRUE(seen[i].modal);
  }
  EXPECT_TRUE(seen[0].next);
  EXPECT_TRUE(seen[1].next);
  EXPECT_FALSE(seen[2].next) << "the last card leads nowhere";
  EXPECT_EQ(dialog->NextDialog(), nullptr) << "each freed when it returned";
  EXPECT_TRUE(dialog->Visible());
  EXPECT_EQ(dialog->CardIndex(), 0);
  // Each further dialog told the control window it closed, innermost first; the first one is
  // still open.
  EXPECT_EQ(owner->closedNotices,
            (std::vector<win::LPARAM>{seen[2].notice, seen[1].notice, seen[0].notice}));
  EXPECT_TRUE(TakeCommands().empty());
}

TEST_F(DialogFrameTest, OkSendsOnlyWhatWasChangedAndClosesWithItsNotice) {
  struct Case {
    const char* name;
    bool edit;
    std::vector<std::string> commands;
  };
  const Case cases[] = {
      {"unmodified", false, {}},
      {"modified", true, {"reconfigurable", "setconfig"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The owner outlives each case's dialog, so its notices are cleared per case.
    owner->closedNotices.clear();
    Open();
    if (c.edit) EditSomething();
    dialog->btnOk->Click();
    EXPECT_EQ(TakeCommands(), c.commands);
    EXPECT_FALSE(dialog->Visible());
    EXPECT_TRUE(TakeBoxes().empty());
    // The close notice arrives as a message and shows up only after the queue is processed.
    forms::Application->ProcessMessages();
    EXPECT_EQ(owner->closedNotices, std::vector<win::LPARAM>{testing::NoticeOf(dialog)});
    // Ok has already closed the dialog, so it is only freed here.
    forms::TComponent::Free(dialog);
    dialog = nullptr;
  }
  // What Ok applied is the driver's now.
  const sim::ConfigRecord held = driver().Config();
  EXPECT_TRUE(std::equal(held.begin(), held.end(), config.Bytes().begin()));
}

// Three faults at successive points: the driver refuses reconfigurable, no launch starts at all,
// or reconfigurable passes and setconfig fails.
TEST_F(DialogFrameTest, ARefusedApplyKeepsTheDialogOpenAndModified) {
  enum class Fault { Busy, NoRunner, NoSetconfig };
  struct Case {
    const char* name;
    Fault fault;
    std::vector<std::string> commands;
    bool sliceCopied;  // the working copy already reached the shared record
  };
  const Case cases[] = {
      {"driver busy", Fault::Busy, {"reconfigurable"}, false},
      {"runner does not start", Fault::NoRunner, {"reconfigurable"}, false},
      {"setconfig does not start", Fault::NoSetconfig, {"reconfigurable", "setconfig"}, true},
  };
  InstallCards();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open();
    EditSomething();
    // The working copy's value after the toggle; comparing the shared slice with it shows whether
    // the copy had already reached the shared record.
    const bool edited = dialog->CardCfg().WriteIsPlayCursor();
    switch (c.fault) {
      case Fault::Busy:
        driver().SetRefuseReconfiguration(true);
        break;
      case Fault::NoRunner:
        shell().SetLaunchFault([](const win::ShellLaunch&) -> win::HINSTANCE { return 2; });
        break;
      case Fault::NoSetconfig:
        FailSetconfig();
        break;
    }
    // Apply: the error, Apply stays enabled.
    dialog->btnApply->Click();
    EXPECT_EQ(TakeBoxes(), std::vector{ErrorBox()});
    EXPECT_TRUE(dialog->Modified());
    EXPECT_EQ(TakeCommands(), c.commands);
    // The working slice is copied into the shared record only after reconfigurable succeeds. So
    // only the setconfig fault leaves the edit there, and an equal value marks that case.
    EXPECT_EQ(config.Card(0).WriteIsPlayCursor() == edited, c.sliceCopied);
    // Ok: the same error, and the dialog stays open.
    dialog->btnOk->Click();
    EXPECT_EQ(TakeBoxes(), std::vector{ErrorBox()});
    EXPECT_TRUE(dialog->Visible());
    EXPECT_TRUE(dialog->Modified());
    EXPECT_EQ(TakeCommands(), c.commands);
    forms::Application->ProcessMessages();
    // While the dialog stays open, the owner gets no close notice.
    EXPECT_TRUE(owner->closedNotices.empty());
    // Cancel then closes without another attempt.
    dialog->btnCancel->Click();
    EXPECT_FALSE(dialog->Visible());
    EXPECT_TRUE(TakeCommands().empty());
    EXPECT_TRUE(TakeBoxes().empty());
    forms::Application->ProcessMessages();
    EXPECT_EQ(owner->closedNotices.size(), 1u);
    owner->closedNotices.clear();
    forms::TComponent::Free(dialog);
    dialog = nullptr;
    // Both faults are reset so that the next case starts with a willing driver and shell.
    driver().SetRefuseReconfiguration(false);
    shell().SetLaunchFault(nullptr);
  }
}

TEST_F(DialogFrameTest, ASuccessfulApplyLeavesNothingForOk) {
  // After a successful Apply, the working copy, the shared slice and the driver agree and Modified
  // is false, so Ok has nothing left to send.
  Open();
  EditSomething();
  dialog->btnApply->Click();
  EXPECT_EQ(TakeCommands(), (std::vector<std::string>{"reconfigurable", "setconfig"}));
  EXPECT_FALSE(dialog->Modified());
  const sim::ConfigRecord held = driver().Config();
  EXPECT_TRUE(std::equal(held.begin(), held.end(), config.Bytes().begin()));
  EXPECT_TRUE(std::equal(dialog->CardCfg().Bytes().begin(), dialog->CardCfg().Bytes().end(),
                         config.Card(0).Bytes().begin()));
  dialog->btnOk->Click();
  EXPECT_TRUE(TakeCommands().empty());
  EXPECT_FALSE(dialog->Visible());
}

TEST_F(DialogFrameTest, GigaSamplerMovesReachTheDriverOnTheFlyButNotAsAnEdit) {
  // Each of the two moves yields one setconfig_onthefly, and neither marks the dialog modified, so
  // Ok adds no reconfigurable or setconfig. The driver keeps the last values, 0 and 20.
  Open();
  dialog->tckKerning->UserSetPosition(0);
  dialog->tckPreload->UserSetPosition(20);
  EXPECT_FALSE(dialog->Modified());
  dialog->btnOk->Click();
  EXPECT_EQ(TakeCommands(), (std::vector<std::string>{"setconfig_onthefly", "setconfig_onthefly"}));
  EXPECT_EQ(driver().OnTheFly(), std::make_pair(0, 20));
  EXPECT_FALSE(dialog->Visible());
}

TEST_F(DialogFrameTest, TheRestartNoticeComesOnEveryAttemptUntilTheDriverOnceAccepts) {
  Open();
  // The notice comes on every attempt that the driver refuses. Once reconfigurable passes, the
  // shared slice holds the new restriction even though setconfig fails, so the successful retry
  // finds nothing changed and shows no notice.
  dialog->chkRestrictedDev->Toggle();
  driver().SetRefuseReconfiguration(true);
  for (int attempt = 0; attempt < 2; ++attempt) {
    dialog->btnApply->Click();
    EXPECT_EQ(TakeBoxes(), (std::vector{RestartNotice(), ErrorBox()}));
  }
  // Accepted, though setconfig then fails: the shared slice holds the new restriction.
  driver().SetRefuseReconfiguration(false);
  FailSetconfig();
  dialog->btnApply->Click();
  EXPECT_EQ(TakeBoxes(), (std::vector{RestartNotice(), ErrorBox()}));
  shell().SetLaunchFault(nullptr);
  dialog->btnApply->Click();
  EXPECT_TRUE(TakeBoxes().empty());
  EXPECT_FALSE(dialog->Modified());
  // Another device, another notice; other changes, none.
  dialog->boxDevices->UserSelect(3);
  dialog->btnApply->Click();
  EXPECT_EQ(TakeBoxes(), std::vector{RestartNotice()});
  EditSomething();
  dialog->btnApply->Click();
  EXPECT_TRUE(TakeBoxes().empty());
  // The device box's item 3 is stored in the record as 2.
  EXPECT_EQ(driver().Config()[layout::kRestrictedDevIndex], 2);
}

TEST_F(DialogFrameTest, CancelDropsTheEditsButNotTheModeAlreadyWritten) {
  // Picking a mode writes the master flag into the shared record at once. Cancel drops the other
  // edits but not that write, so the expected record is the fetched one with only master cleared.
  OpenWith([](CardConfig card) { card.SetMode(SyncMode::Master); });
  const DriverConfigRecord before = config;
  dialog->btnAutonom->UserSelect();
  dialog->chkNoMsgRate->Toggle();
  dialog->chkRestricted->Toggle();
  EXPECT_FALSE(config.Card(0).Master()) << "the mode reaches the shared record at once";
  dialog->btnCancel->Click();
  EXPECT_TRUE(TakeCommands().empty());
  DriverConfigRecord expected = before;
  expected.Card(0).SetMaster(false);
  EXPECT_EQ(config, expected) << "everything else as fetched";
}

// Each case writes the raw master and chain words at slice offsets 8, 48 and 52. Only the master
// word, and nothing else in the record, is checked right after the click and again after Cancel.
TEST_F(DialogFrameTest, EveryModeGoesIntoTheSharedSliceAtOnceAndStaysThereAfterCancel) {
  // Only master goes to the shared slice at once; the chain flags wait for an apply.
  struct Case {
    const char* name;
    std::uint32_t master, chainA, chainB;  // as stored
    controls::TExtRadioButton* TdlgCfg::*button;
    std::uint32_t sharedMaster;  // in the shared slice right after the click
  };
  const Case cases[] = {
      {"Slave to Master", 0, 1, 0, &TdlgCfg::btnMaster, 0xFFFFFFFF},
      {"Autonomous to Master", 0, 0, 0, &TdlgCfg::btnMaster, 0xFFFFFFFF},
      {"Master to Slave", 1, 0, 0, &TdlgCfg::btnSlave, 0},
      {"Autonomous to Slave", 0, 0, 0, &TdlgCfg::btnSlave, 0},
      {"Master to Autonomous", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, &TdlgCfg::btnAutonom, 0},
      {"Slave to Autonomous", 0, 0xFFFFFFFF, 0xFFFFFFFF, &TdlgCfg::btnAutonom, 0},
  };
  InstallCards(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second card, so that the slice's place in the record counts.
    OpenWith(
        [&](CardConfig card) {
          // The stored words are set as raw little-endian values, so mixes such as 1 and
          // 0xFFFFFFFF can be used as they stand.
          win::PutLE32(card.Bytes(), 8, c.master);
          win::PutLE32(card.Bytes(), 48, c.chainA);
          win::PutLE32(card.Bytes(), 52, c.chainB);
        },
        1, 2);
    const DriverConfigRecord fetched = config;
    (dialog->*c.button)->UserSelect();
    DriverConfigRecord expected = fetched;
    // The card-1 slice starts where the 220-byte card-0 slice ends, the last reserved range ending
    // at 216 + 4, so its master word is at 220 + 8 = 228.
    win::PutLE32(expected.Bytes(), 220 + 8, c.sharedMaster);
    EXPECT_EQ(config, expected) << "master alone, at once";
    dialog->btnCancel->Click();
    EXPECT_TRUE(TakeCommands().empty());
    EXPECT_EQ(config, expected) << "Cancel does not take it back";
    CloseAndFree();
  }
}

// The stored word at offset 92 is varied while the device index is set to 1. Any nonzero word (1,
// 5 or 0xFFFFFFFF) counts as on, so only a toggle of the box differs from the shared slice and
// brings a notice.
TEST_F(DialogFrameTest, TheRestartNoticeComparesTheRestrictionAsOnOrOffAndComesFirst) {
  struct Case {
    const char* name;
    std::uint32_t storedDev;  // restrictedDev as the driver keeps it
    bool toggle;              // the user switches the restriction
    bool notice;
  };
  const Case cases[] = {
      {"stored 1, other edits", 1, false, false},
      {"stored 5, other edits", 5, false, false},
      {"stored -1, other edits", 0xFFFFFFFF, false, false},
      {"stored 0, other edits", 0, false, false},
      {"stored 5, switched off", 5, true, true},
      {"stored 0, switched on", 0, true, true},
  };
  InstallCards();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWith([&](CardConfig card) {
      win::PutLE32(card.Bytes(), 92, c.storedDev);
      card.SetRestrictedDevIndex(1);
    });
    if (c.toggle) dialog->chkRestrictedDev->Toggle();
    EditSomething();
    // What the driver had been asked when each box came up.
    std::vector<std::vector<std::string>> askedBefore;
    // Runs as each box comes up, records the commands sent so far and answers OK. A single empty
    // list shows that the notice appeared before reconfigurable was sent.
    boxes().answer = [&](const win::MessageBoxRecorder::Box&) {
      askedBefore.push_back(TakeCommands());
      return win::IDOK;
    };
    dialog->btnApply->Click();
    boxes().answer = nullptr;
    if (c.notice) {
      EXPECT_EQ(TakeBoxes(), std::vector{RestartNotice()});
      EXPECT_EQ(askedBefore, std::vector<std::vector<std::string>>{{}})
          << "the notice comes before the driver is asked";
    } else {
      EXPECT_TRUE(TakeBoxes().empty());
    }
    EXPECT_FALSE(dialog->Modified());
    // Applied once, the restriction gives no notice again.
    EditSomething();
    dialog->btnApply->Click();
    EXPECT_TRUE(TakeBoxes().empty());
    CloseAndFree();
  }
}

TEST_F(DialogFrameTest, EnterIsOkAndEscapeIsCancel) {
  Open();
  EditSomething();
  // Escape closes without sending anything; Enter applies the edit as Ok does.
  EXPECT_TRUE(dialog->UserDialogKey(forms::TForm::TDialogKey::Escape));
  EXPECT_FALSE(dialog->Visible());
  EXPECT_TRUE(TakeCommands().empty());
  // Escape already closed the dialog, so it is freed here; the next Open replaces the pointer.
  forms::TComponent::Free(dialog);
  Open();
  EditSomething();
  EXPECT_TRUE(dialog->UserDialogKey(forms::TForm::TDialogKey::Enter));
  EXPECT_FALSE(dialog->Visible());
  EXPECT_EQ(TakeCommands(), (std::vector<std::string>{"reconfigurable", "setconfig"}));
}

TEST_F(DialogFrameTest, EveryLabelWithAnAcceleratorNamesAControlOnItsOwnPage) {
  // Alt and the label's letter move the focus to that control, so it must be one the user can
  // reach where the label shows.
  Open();
  // Walks the parent chain to the nearest tab sheet, or null when the control is on no page. A
  // label and a control that are both off the pages compare equal.
  auto pageOf = [](const forms::TControl* control) -> const forms::TControl* {
    for (; control; control = control->Parent()) {
      if (dynamic_cast<const forms::TTabSheet*>(control)) return control;
    }
    return nullptr;
  };
  // A single & before another character marks an accelerator, "&&" is a literal ampersand and is
  // skipped, and a & at the very end counts for nothing. So "&Device:" counts, and "A&&B" does
  // not.
  auto accelerated = [](const std::string& caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
      if (caption[i] != '&') continue;
      if (caption[i + 1] != '&') return true;
      ++i;
    }
    return false;
  };
  std::vector<std::string> labelled;
  for (int i = 0; i < dialog->ComponentCount(); ++i) {
    const auto* label = dynamic_cast<const forms::TLabel*>(dialog->Components(i));
    if (!label || !accelerated(label->Caption())) continue;
    SCOPED_TRACE(label->Name() + " " + label->Caption());
    ASSERT_NE(label->FocusControl, nullptr);
    EXPECT_EQ(pageOf(label->FocusControl), pageOf(label));
    EXPECT_TRUE(label->FocusControl->TabStop());
    labelled.push_back(label->Caption() + " " + label->FocusControl->Name());
  }
  EXPECT_EQ(labelled, std::vector<std::string>{"&Device: lstDevice"});
}

TEST_F(DialogFrameTest, InfoShowsTheAboutBoxModally) {
  Open();
  // The hook reports whether the box is modal and presses its OK button, which ends the modal loop
  // that the Info click entered.
  forms::Application->CreateForm(app::AboutBox);
  bool modal = false;
  backend().OnIdle = [&] {
    modal = app::AboutBox->Modal();
    dynamic_cast<forms::TButton*>(app::AboutBox->FindComponent("OKButton"))->Click();
  };
  dialog->btnAbout->Click();
  backend().OnIdle = nullptr;
  EXPECT_TRUE(modal);
  EXPECT_FALSE(app::AboutBox->Visible());
  forms::TComponent::Free(app::AboutBox);
  EXPECT_EQ(app::AboutBox, nullptr) << "the reference clears itself";
}

TEST_F(DialogFrameTest, EachCardKeepsItsPagesAndSelectionsBetweenOpenings) {
  // View state is kept per card in a section named by the card's number counted from one. The
  // position is written but never read back.
  InstallCards(2);
  Open(0, 2);
  dialog->pgMain->UserSelectPage(1);
  dialog->pgFilterView->UserSelectPage(2);
  dialog->lstDevice->UserSelect(3);
  dialog->lstCommand->UserSelect(5);
  dialog->lstChannel->UserSelect(15);
  dialog->SetBounds(10, 20, dialog->Width(), dialog->Height());
  CloseAndFree();
  // Card index 0's values are under the section for card #1.
  win::TRegIniFile stored("software\\quenlo\\Orvano");
  EXPECT_EQ(stored.ReadInteger("Orvano Settings Card #1", "lstCommand", -9), 5);
  EXPECT_EQ(stored.ReadInteger("Orvano Settings Card #1", "Left", -9), 10);
  EXPECT_TRUE(stored.ValueExists("Orvano Settings Card #1", "Hints"));
  // The device box is part of the record, not of the view state, so it is never stored here.
  EXPECT_FALSE(stored.ValueExists("Orvano Settings Card #1", "boxDevices"));

  Open(1, 2);
  EXPECT_EQ(dialog->pgMain->ActivePageIndex(), 0) << "the second card has a section of its own";
  EXPECT_EQ(dialog->lstChannel->ItemIndex(), 0);
  CloseAndFree();

  Open(0, 2);
  EXPECT_EQ(dialog->pgMain->ActivePageIndex(), 1);
  EXPECT_EQ(dialog->pgFilterView->ActivePageIndex(), 2);
  EXPECT_EQ(dialog->lstDevice->ItemIndex(), 3);
  EXPECT_EQ(dialog->lstCommand->ItemIndex(), 5);
  EXPECT_EQ(dialog->lstChannel->ItemIndex(), 15);
  EXPECT_NE(dialog->Left(), 10) << "the position is stored, never restored: always centred";
  EXPECT_FALSE(dialog->Modified());
}

// Each case writes one value out of range: pgMain has two pages, lstDevice four ports and
// lstChannel sixteen channels. Every selection must then fall back to item 0, as on construction.
TEST_F(DialogFrameTest, DamagedStoredSelectionsFallBackToTheConstructionsChoice) {
  struct Case {
    const char* name;
    const char* value;
    int stored;
  };
  const Case cases[] = {
      {"page past the pages", "pgMain", 2}, {"page below", "pgFilterView", -1},
      {"no port", "lstDevice", -1},         {"port past the list", "lstDevice", 4},
      {"no command", "lstCommand", -1},     {"channel past the list", "lstChannel", 16},
  };
  InstallCards();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    win::TRegIniFile stored("software\\quenlo\\Orvano");
    stored.WriteInteger("Orvano Settings Card #1", c.value, c.stored);
    Open();
    EXPECT_EQ(dialog->pgMain->ActivePageIndex(), 0);
    EXPECT_EQ(dialog->pgFilterView->ActivePageIndex(), 0);
    for (forms::TComboBox* list : {dialog->lstDevice, dialog->lstCommand, dialog->lstChannel})
      EXPECT_EQ(list->ItemIndex(), 0) << list->Name();
    CloseAndFree();
  }
}

}  // namespace
}  // namespace settings
