// The hidden main window and the control window: ending on the system's broadcasts, a card's
// removal, and the control window's own behaviour.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/Mixctrl.h"
#include "app/app_fixture.h"
#include "app/startup.h"
#include "app/tbmainf.h"
#include "appbase/Activation.h"
#include "appbase/AppMessages.h"
#include "appbase/FormUtils.h"
#include "appbase/about.h"
#include "driver/CardDiscovery.h"
#include "driver/DriverCall.h"
#include "mixer/Ainp.h"
#include "mixer/Aout.h"
#include "platform/win/broadcast.h"
#include "platform/win/msgbox.h"
#include "platform/win/sysmenu.h"
#include "platform/win/winpos.h"
#include "settings/frmCfg.h"

namespace app {
namespace {

// Each test builds the windows on a newly installed simulated driver. Tests that loop over cases
// free every form and uninstall the driver at the end of each case, so the next case starts with
// no leftover window or driver state.
class ShellTest : public testing::AppTest {
 protected:
  void SetUp() override {
    testing::AppTest::SetUp();
    // Driver calls are switched on so the program's configuration commands are actually launched
    // and can be read back through Commands().
    driver::DriverCallEnabled = 1;
  }
  // The forms are created in a fixed order: the main window first, then the control window, then
  // the about box. With 0 cards the control window still exists, and it owns the "driver could not
  // be opened" message.
  void CreateWindows(int cards) {
    sim::SimSettings settings;
    settings.cards = cards;
    InstallDriver(settings);
    forms::Application->CreateForm(frmMain);
    forms::Application->CreateForm(MixControlWnd);
    forms::Application->CreateForm(AboutBox);
  }
  // The words of the configuration commands sent so far.
  std::vector<std::string> Commands() {
    // The command is the second space-separated word of a launch's parameters. For example, "a
    // setconfig $00012345" gives start 2 and the word "setconfig". If there is no second space,
    // find gives npos and the substring runs to the end.
    std::vector<std::string> words;
    for (const auto& launch : shell().Launches()) {
      const auto start = launch.parameters.find(' ') + 1;
      words.push_back(launch.parameters.substr(start, launch.parameters.find(' ', start) - start));
    }
    return words;
  }
};

TEST_F(ShellTest, RemovalQueriesOfOurCardsHandTheConfigurationBackAndEnd) {
  struct Case {
    const char* name;
    int cards;
    std::function<bool()> broadcast;  // true when a window refused the removal
    bool ends;
  };
  // Only a query to remove an installed card of ours ends the program. A card index past the two
  // installed, a foreign device number, a run with no card, a header of another device type and a
  // completed removal all leave it running.
  const Case cases[] = {
      {"first card", 2, [] { return win::BroadcastDeviceQueryRemove(sim::CardDevNode(0)); }, true},
      {"second card", 2, [] { return win::BroadcastDeviceQueryRemove(sim::CardDevNode(1)); }, true},
      {"a card that is not installed", 2,
       [] { return win::BroadcastDeviceQueryRemove(sim::CardDevNode(2)); }, false},
      {"another device", 2, [] { return win::BroadcastDeviceQueryRemove(0x1234); }, false},
      {"no card at all", 0, [] { return win::BroadcastDeviceQueryRemove(sim::CardDevNode(0)); },
       false},
      {"another device type", 2,
       [] {
         // A bare header is built by hand and encoded, so the rejection must come from the
         // program's check of the device type and not from a device number.
         win::DEV_BROADCAST_HDR volume;
         volume.dbch_size = 12;
         volume.dbch_devicetype = 2;
         return win::BroadcastDeviceChange(win::DBT_DEVICEQUERYREMOVE,
                                           win::EncodeDevBroadcastHdr(volume));
       },
       false},
      {"removal complete", 2,
       [] {
         win::BroadcastDeviceRemoveComplete(sim::CardDevNode(0));
         return false;
       },
       false},
  };
  // Each case makes new windows and clears QuitFlag, the recorded boxes and the launches, because
  // an earlier case's results would otherwise be counted here.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateWindows(c.cards);
    QuitFlag = false;
    boxes().boxes.clear();
    shell().ClearLaunches();
    // What the driver holds before, and the whole record the program hands back.
    const sim::ConfigRecord held = driver().Config();
    std::vector<std::uint8_t> sent;
    // Every launch passes through this hook. For setconfig, the 8 hex digits after '$' give the
    // address of the block the program hands over, and held.size() bytes are read from it. Every
    // launch returns 33, a value above 32, which the shell launch convention treats as success.
    shell().SetLaunchFault([&](const win::ShellLaunch& launch) -> win::HINSTANCE {
      if (launch.parameters.find(" setconfig ") != std::string::npos) {
        const auto at = launch.parameters.find('$');
        const auto block =
            static_cast<win::DWORD>(std::stoul(launch.parameters.substr(at + 1, 8), nullptr, 16));
        // The vector is sized to the held record before the read, so the comparison below covers
        // exactly the record's bytes.
        sent.assign(held.size(), 0);
        win::WOWReadVDM(block, sent);
      }
      return 33;
    });
    // The return value tells whether any window refused the removal. The program's windows never
    // do, in any case.
    EXPECT_FALSE(c.broadcast()) << "the program never refuses a removal";
    EXPECT_EQ(QuitFlag, c.ends);
    if (c.ends) {
      // Ending fetches the configuration and then sends it back, in that order and with no other
      // command.
      EXPECT_EQ(Commands(), (std::vector<std::string>{"getconfig", "setconfig"}));
      // Every byte as getconfig delivered it, but for the removal mark.
      std::vector<std::uint8_t> expected(held.begin(), held.end());
      // The removal mark takes the record's first four bytes. Every byte after them must come back
      // unchanged.
      std::fill_n(expected.begin(), 4, 0xFF);
      EXPECT_EQ(sent, expected);
      // Ending frees the control window, and its global pointer is cleared with it.
      EXPECT_EQ(MixControlWnd, nullptr);
      // The freed window's handlers are gone with it.
      EXPECT_FALSE(forms::Application->OnActivate);
      EXPECT_FALSE(forms::Application->OnDeactivate);
      // This call runs with no handler left and must reach nothing of the freed window.
      ControlWndActiveChanged(forms::Application);
    } else {
      EXPECT_TRUE(Commands().empty());
      EXPECT_NE(MixControlWnd, nullptr);
    }
    // The hook captures this iteration's held and sent by reference. It is removed before they go
    // out of scope, and before the teardown makes launches of its own.
    shell().SetLaunchFault(nullptr);
    // Forms are freed from the back of the list until none is left. The driver is then uninstalled
    // so the next CreateWindows installs a new one.
    while (!forms::Application->Forms().empty())
      forms::TComponent::Free(forms::Application->Forms().back());
    UninstallDriver();
  }
}

TEST_F(ShellTest, OpenedWindowsReachTheControlWindowsActivationHandlerWhileItExists) {
  CreateWindows(1);
  auto* opened = new forms::TForm(MixControlWnd);  // as a mixer window is owned
  MixControlWnd->Show();
  MixControlWnd->chkStayOnTop->SetChecked(true);
  // The opened window starts out not topmost. The activation call below can only make it topmost
  // through the control window's handler.
  SetStayOnTop(opened, false);
  // Because the control window's stay-on-top box is ticked, its handler makes the activated window
  // topmost too.
  ControlWndActiveChanged(opened);
  EXPECT_TRUE(win::IsWindowTopmost(opened->Handle())) << "the control window's handler ran";
  EXPECT_TRUE(win::IsWindowTopmost(MixControlWnd->Handle()));
  // Freeing the control window also drops the handler it installed on the application.
  CloseAndFreeForm(MixControlWnd);
  ControlWndActiveChanged(nullptr);  // nobody to reach any more: nothing happens
  EXPECT_FALSE(forms::Application->OnActivate);
}

TEST_F(ShellTest, RemovalStillEndsWhenTheConfigurationCannotBeFetched) {
  CreateWindows(1);
  // Only the first launch, the getconfig, fails. The removal must still end the program without
  // sending a setconfig.
  shell().FailNextLaunches(1, win::ERROR_FILE_NOT_FOUND);
  win::BroadcastDeviceQueryRemove(sim::CardDevNode(0));
  EXPECT_TRUE(QuitFlag);
  EXPECT_EQ(MixControlWnd, nullptr);
  // Whether the failed launch is recorded is left open, but no setconfig may follow it.
  EXPECT_TRUE(Commands().empty() || Commands() == std::vector<std::string>{"getconfig"});
}

TEST_F(ShellTest, RemovalEndsTheProgramAlsoWhenTheStateCannotBeSaved) {
  CreateWindows(1);
  MixControlWnd->Show();
  registry().refuseWrite = [](const std::string&, const std::string&) { return true; };
  // The exception from the refused save escapes the broadcast, yet QuitFlag is already set by
  // then, so the program still ends.
  EXPECT_THROW(win::BroadcastDeviceQueryRemove(sim::CardDevNode(0)), win::ERegistryException);
  EXPECT_TRUE(QuitFlag);
}

TEST_F(ShellTest, SessionEndSavesTheControlWindowAndEnds) {
  CreateWindows(1);
  // Answering 1 to the query lets the session end.
  EXPECT_EQ(win::SendMessage(frmMain->Handle(), win::WM_QUERYENDSESSION, 0, 0), 1);
  // WM_ENDSESSION with wParam 0 means the session goes on, so nothing may end here.
  win::SendMessage(frmMain->Handle(), win::WM_ENDSESSION, 0, 0);  // the session goes on
  EXPECT_FALSE(QuitFlag);
  MixControlWnd->Show();
  MixControlWnd->chkStayOnTop->SetChecked(true);
  // A real session end saves the shown window's box and height before closing it.
  EXPECT_TRUE(win::EndSession());
  EXPECT_TRUE(QuitFlag);
  win::TRegIniFile stored("software\\quenlo\\Orvano");
  EXPECT_EQ(stored.ReadString("Orvano", "chkStayOnTop", "?"), "1");
  EXPECT_TRUE(stored.ValueExists("Orvano", "Height"));
  EXPECT_FALSE(MixControlWnd->chkStayOnTop->Checked()) << "closing unticks every box";
}

TEST_F(ShellTest, EndingAfterTheControlWindowWasClosedKeepsWhatItStored) {
  CreateWindows(1);
  MixControlWnd->Show();
  MixControlWnd->chkStayOnTop->SetChecked(true);
  // Closing stores the ticked box before unticking it.
  MixControlWnd->Close();
  EXPECT_FALSE(MixControlWnd->chkStayOnTop->Checked());
  // The session end finds the window already hidden, and it must not overwrite the stored "1" with
  // the unticked state.
  EXPECT_TRUE(win::EndSession());
  EXPECT_TRUE(QuitFlag);
  win::TRegIniFile stored("software\\quenlo\\Orvano");
  EXPECT_EQ(stored.ReadString("Orvano", "chkStayOnTop", "?"), "1");
}

TEST_F(ShellTest, NoCardEndsWithAMessageOwnedByTheControlWindow) {
  CreateWindows(0);
  // One message is shown at window creation, owned by the control window, and it sets QuitFlag.
  ASSERT_EQ(boxes().boxes.size(), 1u);
  EXPECT_EQ(boxes().boxes[0], (win::MessageBoxRecorder::Box{
                                  MixControlWnd->Handle(), "Orvano driver could not be opened.",
                                  "Error", win::MB_OK | win::MB_ICONERROR}));
  EXPECT_TRUE(QuitFlag);
  MixControlWnd->Show();
  MixControlWnd->Close();
  // Showing and closing the window without a card neither reads nor writes the registry.
  EXPECT_TRUE(registry().writes.empty()) << "without a card nothing is restored or saved";
}

TEST_F(ShellTest, ControlWindowKeepsItsSizeRemembersItsBoxesAndAddsAboutOnce) {
  CreateWindows(2);
  const int height = ControlWndHeight;
  // The fixed height is the window's frame (Height minus ClientHeight) plus a client area of 96.
  EXPECT_EQ(height, MixControlWnd->Height() - MixControlWnd->ClientHeight() + 96);
  MixControlWnd->SetBounds(30, 40, 400, 300);  // dragging the frame
  // A drag to 400 by 300 keeps the window 151 wide and at its fixed height, while the position 30,
  // 40 is kept.
  EXPECT_EQ(MixControlWnd->Width(), 151);
  EXPECT_EQ(MixControlWnd->Height(), height);
  // Repeated showing must not add the About item more than once.
  for (int i = 0; i < 3; ++i) {
    MixControlWnd->Show();
    MixControlWnd->Close();
  }
  int abouts = 0;
  for (const auto& item :
       win::GetMenuItems(win::GetSystemMenu(MixControlWnd->Handle(), win::FALSE))) {
    if (item.text == " About...") ++abouts;
  }
  EXPECT_EQ(abouts, 1);

  MixControlWnd->Show();
  MixControlWnd->chkStayOnTop->SetChecked(true);
  EXPECT_TRUE(win::IsWindowTopmost(MixControlWnd->Handle()));
  MixControlWnd->Close();
  // Closing drops the topmost state and hides the window. Showing brings back the stored box, the
  // topmost state and the dragged position.
  EXPECT_FALSE(win::IsWindowTopmost(MixControlWnd->Handle()));
  EXPECT_FALSE(MixControlWnd->Visible());
  MixControlWnd->Show();
  EXPECT_TRUE(MixControlWnd->chkStayOnTop->Checked()) << "the stored box comes back on showing";
  EXPECT_TRUE(win::IsWindowTopmost(MixControlWnd->Handle()));
  EXPECT_EQ(MixControlWnd->Left(), 30);
}

// A closed window's notice names the window. One that names none (0, which an unopened
// window's empty reference must not be taken for) or a window the control window did not open
// leaves every box as it is.
TEST_F(ShellTest, AClosedNoticeForNoWindowOrAnotherLeavesTheBoxesAlone) {
  CreateWindows(1);
  MixControlWnd->Show();
  const std::vector<controls::TExtCheckBox*> boxes{
      MixControlWnd->chkAnalogInputs, MixControlWnd->chkAnalogOutputs, MixControlWnd->chkSettings,
      MixControlWnd->chkStayOnTop};
  // Ticked as if their windows were open: the handlers, which cannot open them yet, held back.
  for (controls::TExtCheckBox* box : boxes) {
    // The click handler is held back while ticking, so no window is opened. It is then restored,
    // so the notices below are handled with the real handlers in place.
    const forms::TNotifyEvent handler = box->OnClick;
    box->OnClick = nullptr;
    box->SetChecked(true);
    box->OnClick = handler;
  }
  // The two notices are 0 and the about box, a window the control window did not open. Neither may
  // untick any box.
  const std::pair<const char*, win::LPARAM> notices[] = {
      {"no window", 0}, {"the about box", reinterpret_cast<win::LPARAM>(AboutBox)}};
  for (const auto& [name, window] : notices) {
    SCOPED_TRACE(name);
    // SendMessage handles the notice at once, so the boxes can be checked straight after it.
    win::SendMessage(MixControlWnd->Handle(), UM_WINDOWCLOSED, 0, window);
    for (const controls::TExtCheckBox* box : boxes)
      EXPECT_TRUE(box->Checked()) << box->Name();
  }
}

// The box closes with a click on OK, with Enter and with Escape, as every dialog of the desktop.
TEST_F(ShellTest, AboutItemOfTheSystemMenuShowsTheAboutBoxModally) {
  CreateWindows(1);
  MixControlWnd->Show();
  using Key = forms::TForm::TDialogKey;
  // Each closing is tried in turn. The about box is only hidden, so the same box is reused for the
  // next closing.
  const std::vector<std::pair<std::string, std::function<void()>>> closings = {
      {"OK clicked",
       [] { dynamic_cast<forms::TButton*>(AboutBox->FindComponent("OKButton"))->Click(); }},
      {"Enter", [] { AboutBox->UserDialogKey(Key::Enter); }},
      {"Escape", [] { AboutBox->UserDialogKey(Key::Escape); }},
  };
  for (const auto& [how, close] : closings) {
    bool shown = false;
    int idles = 0;
    // The hook runs whenever the about box's modal loop waits. shown records whether the box was
    // modal at the time.
    backend().OnIdle = [&] {
      shown = AboutBox->Modal();
      // Still open at the second wait: the key did nothing; Ok ends the loop so the test can say
      // so.
      if (++idles == 1) {
        close();
      } else {
        AboutBox->SetModalResult(forms::mrOk);
      }
    };
    // Choosing the system menu item opens the box modally, and processing the pending messages
    // runs its loop.
    win::ChooseSystemMenuItem(MixControlWnd->Handle(), kAboutCommand);
    forms::Application->ProcessMessages();
    EXPECT_TRUE(shown) << how;
    // A count of 1 means the first gesture alone closed the box, with no second wait needed.
    EXPECT_EQ(idles, 1) << how << " closes the box";
    EXPECT_FALSE(AboutBox->Visible()) << how;
    EXPECT_NE(AboutBox, nullptr) << "hidden, not destroyed";
  }
}

// With nothing stored, the mixer windows open beside the control window, not over it, on the
// smallest screen the program is made for.
TEST_F(ShellTest, AtTheirFirstPlacesTheMixerWindowsLeaveTheControlWindowInSight) {
  CreateWindows(1);
  MixControlWnd->Show();
  MixControlWnd->chkAnalogInputs->SetChecked(true);
  MixControlWnd->chkAnalogOutputs->SetChecked(true);
  // The windows are placed when the pending messages are handled, so their bounds are read after
  // that.
  forms::Application->ProcessMessages();
  auto rect = [](const forms::TForm* f) {
    return forms::Bounds(f->Left(), f->Top(), f->Width(), f->Height());
  };
  // 1024 by 768 is the smallest screen the placement must fit. The control window and both mixer
  // windows must lie wholly on it.
  const forms::TRect screen{0, 0, 1024, 768};
  const forms::TRect control = rect(MixControlWnd);
  EXPECT_EQ(control.Intersect(screen), control);
  for (const forms::TForm* window : {static_cast<forms::TForm*>(mixer::frmAnalogInp),
                                     static_cast<forms::TForm*>(mixer::frmAnalogOut)}) {
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(control.Intersect(rect(window)).IsEmpty())
        << window->Name() << " covers the control window";
    EXPECT_EQ(rect(window).Intersect(screen), rect(window))
        << window->Name() << " on a 1024 x 768 screen";
  }
}

TEST_F(ShellTest, AnalogInputsBoxOpensAndFreesItsWindow) {
  CreateWindows(2);
  MixControlWnd->Show();
  // A reference to the global pointer follows it as the program sets and clears it.
  auto*& window = mixer::frmAnalogInp;
  MixControlWnd->chkAnalogInputs->SetChecked(true);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->Owner(), MixControlWnd);
  mixer::TfrmAnalogInp* first = window;
  // Calling the click handler with the box ticked and the window open must not create a second
  // window.
  MixControlWnd->chkAnalogInputsClick(MixControlWnd->chkAnalogInputs);
  EXPECT_EQ(window, first) << "ticked with the window open: nothing";

  // The window's close notice unticks the box, which frees the window.
  window->Close();
  // Close only posts the notice, so the window is still there until the pending messages are
  // handled.
  EXPECT_EQ(window, first) << "freed only when the notice is handled";
  forms::Application->ProcessMessages();
  EXPECT_EQ(window, nullptr);
  EXPECT_FALSE(MixControlWnd->chkAnalogInputs->Checked());
  // A second notice naming the freed window compares only the pointer's value and must not tick or
  // untick anything.
  win::SendMessage(
      MixControlWnd->Handle(), UM_WINDOWCLOSED, 0,
      static_cast<win::LPARAM>(reinterpret_cast<std::intptr_t>(static_cast<forms::TForm*>(first))));
  EXPECT_FALSE(MixControlWnd->chkAnalogInputs->Checked()) << "a late second notice is ignored";

  // Closing the control window with the window open frees it; showing it again reopens it.
  MixControlWnd->chkAnalogInputs->SetChecked(true);
  // Closing the control window frees the mixer window but keeps its box ticked. Showing the
  // control window again reopens the window from that box.
  MixControlWnd->Close();
  EXPECT_EQ(window, nullptr);
  MixControlWnd->Show();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->Visible());
  EXPECT_TRUE(MixControlWnd->chkAnalogInputs->Checked());

  // A window that cannot get its shared blocks is freed unshown and leaves nothing stored.
  MixControlWnd->chkAnalogInputs->SetChecked(false);
  registry().writes.clear();
  // The first allocation after this line fails, which is the window's first shared block, so the
  // window cannot be set up.
  memory().FailNthAllocation(1);
  MixControlWnd->chkAnalogInputs->SetChecked(true);
  EXPECT_EQ(window, nullptr);
  EXPECT_FALSE(MixControlWnd->chkAnalogInputs->Checked());
  EXPECT_TRUE(registry().writes.empty());
  // No control handle on the simulated audio device stays open after the failed window is freed.
  EXPECT_EQ(wave().OpenHandleCount(), 0u) << "its control handles closed with it";
}

// A state that cannot be saved (the registry refuses every write, as a configuration directory
// that cannot be written or a full disk does) never keeps a window open: whichever way the user
// closes, the windows close, the boxes follow them, and the failure is reported once.
TEST_F(ShellTest, AStateThatCannotBeSavedNeverKeepsAWindowOpen) {
  CreateWindows(1);
  struct Case {
    const char* what;
    std::vector<forms::TCheckBox*> open;  // ticked before the registry refuses
    std::function<void()> close;          // the user's gesture
    bool controlWindowCloses;
  };
  // The control window is held in a local so the gesture lambdas capture a pointer that stays
  // valid for every case.
  TMixControlWnd* control = MixControlWnd;
  const Case cases[] = {
      {"unticking Analog Inputs",
       {control->chkAnalogInputs},
       [&] { forms::Application->UserAction([&] { control->chkAnalogInputs->Toggle(); }); },
       false},
      {"closing the Analog Inputs window",
       {control->chkAnalogInputs},
       [&] { forms::Application->UserAction([&] { mixer::frmAnalogInp->Close(); }); },
       false},
      {"closing the control window with both mixer windows open",
       {control->chkAnalogInputs, control->chkAnalogOutputs},
       [&] { forms::Application->UserAction([&] { control->Close(); }); },
       true},
      {"closing the control window with the settings open",
       {control->chkSettings},
       [&] { forms::Application->UserAction([&] { control->Close(); }); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Writes are allowed while the case opens its windows, and only refused once the windows are
    // up, so only the closing meets the failure.
    registry().refuseWrite = nullptr;
    control->Show();
    for (forms::TCheckBox* box : c.open)
      box->SetChecked(true);
    forms::Application->ProcessMessages();
    // The boxes are cleared so only the closing's message is counted.
    boxes().boxes.clear();
    registry().refuseWrite = [](const std::string&, const std::string&) { return true; };

    c.close();
    forms::Application->ProcessMessages();

    EXPECT_EQ(mixer::frmAnalogInp, nullptr);
    EXPECT_EQ(mixer::frmAnalogOut, nullptr);
    EXPECT_EQ(settings::dlgCfg, nullptr);
    for (auto* box : {control->chkAnalogInputs, control->chkAnalogOutputs, control->chkSettings})
      EXPECT_FALSE(box->Checked()) << box->Name();
    // The control window stays visible unless the gesture closed it. Every mixer window and the
    // dialog are freed either way.
    EXPECT_EQ(control->Visible(), !c.controlWindowCloses);
    ASSERT_EQ(boxes().boxes.size(), 1u) << "reported once";
    // rfind at position 0 tests that the text starts with the registry failure message, whatever
    // name follows the quote.
    EXPECT_EQ(boxes().boxes[0].text.rfind("Konnte Daten f\xC3\xBCr '", 0), 0u)
        << boxes().boxes[0].text;
    EXPECT_EQ(boxes().boxes[0].style, win::MB_OK | win::MB_ICONSTOP);
  }
}

TEST_F(ShellTest, SettingsBoxOpensTheFirstDialogOnAFreshConfigurationAndFreesItThroughTheUntick) {
  CreateWindows(2);
  MixControlWnd->Show();
  auto*& dialog = settings::dlgCfg;
  shell().ClearLaunches();
  MixControlWnd->chkSettings->SetChecked(true);
  ASSERT_NE(dialog, nullptr);
  // Opening the settings fetches the configuration once. The control window's buffer then holds
  // the same bytes as the driver.
  EXPECT_EQ(Commands(), std::vector<std::string>{"getconfig"});
  const sim::ConfigRecord held = driver().Config();
  EXPECT_TRUE(std::equal(held.begin(), held.end(), MixControlWnd->ConfigBuffer.Bytes().begin()));
  EXPECT_TRUE(dialog->Visible());
  // The dialog is modeless, owned by the control window, and shows card 0 of the 2 installed.
  EXPECT_FALSE(dialog->Modal());
  EXPECT_EQ(dialog->Owner(), MixControlWnd);
  EXPECT_EQ(dialog->CardIndex(), 0);
  EXPECT_EQ(dialog->CardCount(), 2);
  settings::TdlgCfg* first = dialog;
  // Calling the click handler with the dialog open must not make a second dialog.
  MixControlWnd->chkSettingsClick(MixControlWnd->chkSettings);
  EXPECT_EQ(dialog, first) << "ticked with the dialog open: nothing";

  // The dialog of the second card closes: its notice is not the first dialog's.
  backend().OnIdle = [&] { first->NextDialog()->btnCancel->Click(); };
  first->btnNext->Click();
  backend().OnIdle = nullptr;
  forms::Application->ProcessMessages();
  // The second dialog's close notice names that dialog, so the first dialog and the ticked box
  // stay as they are.
  EXPECT_EQ(dialog, first);
  EXPECT_TRUE(MixControlWnd->chkSettings->Checked());

  // The first dialog's own notice unticks the box, which frees it; a late notice is ignored.
  first->btnCancel->Click();
  EXPECT_EQ(dialog, first) << "freed only when the notice is handled";
  forms::Application->ProcessMessages();
  EXPECT_EQ(dialog, nullptr);
  EXPECT_FALSE(MixControlWnd->chkSettings->Checked());
  // A second notice with the freed dialog's pointer must leave the unticked box alone.
  win::SendMessage(
      MixControlWnd->Handle(), UM_WINDOWCLOSED, 0,
      static_cast<win::LPARAM>(reinterpret_cast<std::intptr_t>(static_cast<forms::TForm*>(first))));

  // Closing the control window frees the dialog without applying its edits, and showing the
  // window again does not reopen it.
  MixControlWnd->chkSettings->SetChecked(true);
  ASSERT_NE(dialog, nullptr);
  // The toggled box is an edit that closing the control window must discard without sending a
  // setconfig.
  dialog->chkNoMsgRate->Toggle();
  shell().ClearLaunches();
  MixControlWnd->Close();
  EXPECT_EQ(dialog, nullptr);
  EXPECT_TRUE(Commands().empty());
  MixControlWnd->Show();
  EXPECT_EQ(dialog, nullptr);
  EXPECT_FALSE(MixControlWnd->chkSettings->Checked());

  // Without the configuration there is no dialog, and no message either.
  boxes().boxes.clear();
  // The getconfig launch fails. The box unticks itself and no message is shown.
  shell().FailNextLaunches(1, win::ERROR_FILE_NOT_FOUND);
  MixControlWnd->chkSettings->SetChecked(true);
  EXPECT_EQ(dialog, nullptr);
  EXPECT_FALSE(MixControlWnd->chkSettings->Checked());
  EXPECT_TRUE(boxes().boxes.empty());
}

TEST_F(ShellTest, EndingWhileAFurtherCardsDialogOrTheInfoIsOpenEndsTheirLoopsFirst) {
  enum class End { Session, Removal };
  enum class Open { NextCard, InfoOfNextCard, Info };
  struct Case {
    const char* name;
    End end;
    Open open;
  };
  const Case cases[] = {
      {"session end over the second card's dialog", End::Session, Open::NextCard},
      {"removal over the second card's dialog", End::Removal, Open::NextCard},
      {"session end over the info of the second card's dialog", End::Session, Open::InfoOfNextCard},
      {"removal over the info", End::Removal, Open::Info},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateWindows(2);
    MixControlWnd->Show();
    MixControlWnd->chkSettings->SetChecked(true);
    settings::TdlgCfg* first = settings::dlgCfg;
    ASSERT_NE(first, nullptr);
    first->chkNoMsgRate->Toggle();  // an edit, which must not be applied
    shell().ClearLaunches();
    bool ended = false;
    backend().OnIdle = [&] {
      // The chain of NextDialog pointers is followed to the dialog opened last.
      settings::TdlgCfg* top = first;
      while (top->NextDialog())
        top = top->NextDialog();
      const bool infoWanted = c.open != Open::NextCard;
      // Info is opened over the first dialog in the Info case, and over the second card's dialog
      // otherwise.
      const bool atTheRightDialog = c.open == Open::Info || top != first;
      // The handler returns after opening the about box. The ending then comes from a later wait
      // inside the about box's own loop.
      if (!ended && atTheRightDialog && infoWanted && !AboutBox->Modal()) {
        top->btnAbout->Click();
        return;
      }
      // ended makes the ending happen only once, because later waits inside the loops being wound
      // down run this hook again.
      if (!ended) {
        ended = true;
        if (c.end == End::Session) {
          win::EndSession();
        } else {
          // The removal of the second card of the two is one of our cards, so it ends the program.
          win::BroadcastDeviceQueryRemove(sim::CardDevNode(1));
        }
      }
    };
    // In the Info case the hook is called directly to open the info over the first dialog. In the
    // other cases, Next opens the second card's dialog, and its wait runs the hook.
    if (c.open == Open::Info) {
      backend().OnIdle();
    } else {
      first->btnNext->Click();
    }
    backend().OnIdle = nullptr;
    EXPECT_TRUE(ended);
    EXPECT_TRUE(QuitFlag);
    EXPECT_EQ(settings::dlgCfg, nullptr);
    EXPECT_FALSE(AboutBox->Modal());
    const auto commands = Commands();
    // A removal sends exactly its own record back. A session end sends none, and the dialog's
    // toggled box is never applied.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "setconfig"),
              c.end == End::Removal ? 1 : 0)
        << "only the removal's own record; the dialog's edit is dropped";
    forms::Application->ProcessMessages();  // the handed-over dialog goes
    for (forms::TForm* form : forms::Application->Forms())
      EXPECT_EQ(dynamic_cast<settings::TdlgCfg*>(form), nullptr) << "no dialog left";
    // QuitFlag is reset, and every form and the driver are dropped, so the next case starts its
    // own program.
    QuitFlag = false;
    while (!forms::Application->Forms().empty())
      forms::TComponent::Free(forms::Application->Forms().back());
    UninstallDriver();
  }
}

}  // namespace
}  // namespace app
