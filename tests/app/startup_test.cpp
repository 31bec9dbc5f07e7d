/*
 * Runs the program's start-up against the simulated driver and checks what it shows and creates:
 * the messages for each driver state and which states let it go on, the tray icon's add and
 * delete, ending by a session end or a card removal from inside modal loops, and whether the form
 * descriptions load. Tests that reach the message loop end it from backend().OnIdle, which runs
 * whenever the loop waits. Tests expected to stop before the loop call RunStartup alone. Tests
 * that run start-up more than once rebuild the application in between, because an ended program's
 * state would carry over.
 */
#include "app/startup.h"

#include <string>
#include <vector>

#include "app/Mixctrl.h"
#include "app/app_fixture.h"
#include "app/tbmainf.h"
#include "appbase/AppMessages.h"
#include "appbase/FormUtils.h"
#include "appbase/about.h"
#include "driver/DriverCall.h"
#include "platform/win/broadcast.h"
#include "platform/win/icons.h"
#include "platform/win/msgbox.h"
#include "platform/win/registry.h"
#include "platform/win/sysmenu.h"

namespace app {
namespace {

using Box = win::MessageBoxRecorder::Box;

class StartupTest : public testing::AppTest {
 protected:
  // Start-up as the program runs it, with the loop ended by a session end once it waits.
  void RunEndedBySessionEnd() {
    // The hook fires the first time the loop waits, so the logoff ends the loop. Without it,
    // RunStartup would never return.
    backend().OnIdle = [] { win::EndSession(win::ENDSESSION_LOGOFF); };
    RunStartup();
  }
};

TEST_F(StartupTest, DriverStatesGiveTheirMessagesAndOnlyReadyGoesOn) {
  const std::string kNoAudio = "No audio functions available at this device.";
  struct Case {
    const char* name;
    sim::CardStates states;
    std::vector<std::string> texts;
    bool windows;
  };
  // The messages name card #i for the i-th entry of states. In these cases an error in the first
  // entry keeps the windows from being made, while an error only in a later entry still lets
  // start-up go on.
  const Case cases[] = {
      {"all ready", {1, 1, 1, 0, 0}, {}, true},
      {"card errors still start",
       {1, 1, -30, 0, 0},
       {"The hardware of Orvano card #2 could not be initialized. \r\nFpga could not be "
        "initialized.\r\n" +
        kNoAudio},
       true},
      {"driver and card fail",
       {-31, -25, 0, 0, 0},
       {"The hardware of Orvano card #0 could not be initialized. \r\nCard memory check "
        "failed.\r\n" +
            kNoAudio,
        "The hardware of Orvano card #1 could not be initialized. \r\nIRQ could not be "
        "occupied.\r\n" +
            kNoAudio},
       false},
      {"-17 ends silently", {-17, -25, 0, 0, 0}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimSettings settings;
    settings.cards = 2;
    settings.states = c.states;
    InstallDriver(settings);
    boxes().boxes.clear();
    QuitFlag = false;
    // Only cases that reach the loop need the session end. The others return from RunStartup
    // before anything waits.
    if (c.windows) {
      RunEndedBySessionEnd();
    } else {
      RunStartup();
    }
    std::vector<std::string> texts;
    for (const Box& b : boxes().boxes)
      texts.push_back(b.text);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(frmMain != nullptr, c.windows);
    // Two tray calls are expected, the add at start and the delete at the end. A start-up that
    // stops early touches the tray not at all.
    EXPECT_EQ(tray().calls.size(), c.windows ? 2u : 0u);
    // A fresh program for the next case: this one has ended.
    forms::DoneApplication();
    forms::InitApplication();
    tray().calls.clear();
  }
}

TEST_F(StartupTest, ReadyDriverShowsTheIconUntilTheSessionEnds) {
  InstallDriver();
  RunEndedBySessionEnd();
  ASSERT_EQ(tray().calls.size(), 2u);
  const auto& add = tray().calls[0];
  EXPECT_EQ(add.message, win::NIM_ADD);
  EXPECT_TRUE(add.result);
  // The encoded record is 88 bytes long. The 64-byte tip starts at byte 24 and so ends at byte 87.
  // The 19 characters of "Settings for Orvano" put the terminator at byte 24 + 19 = 43.
  EXPECT_EQ(add.data.cbSize, 88u);
  EXPECT_EQ(add.data.uID, 0u);
  EXPECT_EQ(add.data.uFlags, 7u);
  EXPECT_EQ(add.data.uCallbackMessage, 0x466u);
  EXPECT_NE(add.data.hIcon, 0u);
  EXPECT_EQ(win::TipText(add.data), "Settings for Orvano");
  const auto encoded = win::EncodeNotifyIconData(add.data);
  EXPECT_EQ(encoded[24], 'S');
  EXPECT_EQ(encoded[24 + 19], 0) << "the rest of the 64-byte tip is zero";
  EXPECT_EQ(encoded[87], 0);
  ASSERT_NE(MixControlWnd, nullptr);
  EXPECT_EQ(add.data.hWnd, MixControlWnd->Handle());
  EXPECT_EQ(tray().calls[1].message, win::NIM_DELETE);
  // The delete names the same icon handle as the add, and afterwards no icon is left alive.
  EXPECT_EQ(tray().calls[1].data.hIcon, add.data.hIcon);
  EXPECT_EQ(win::LiveIconCount(), 0u) << "the icon is destroyed at the end";
  EXPECT_EQ(forms::Application->MainForm(), frmMain) << "created first, the main window";
  EXPECT_FALSE(frmMain->Visible());
  EXPECT_FALSE(MixControlWnd->Visible());
  EXPECT_TRUE(boxes().boxes.empty());
}

TEST_F(StartupTest, IconThatCannotBeAddedEndsTheProgramSilently) {
  InstallDriver();
  // Only the add is refused, so the test can see that start-up gives up silently after that single
  // call.
  tray().refuse = [](win::DWORD message, const win::NOTIFYICONDATA&) {
    return message == win::NIM_ADD;
  };
  RunStartup();  // no loop: it would wait for ever
  ASSERT_EQ(tray().calls.size(), 1u);
  // The about box exists even though the loop never ran, so it is created before the icon is
  // added.
  EXPECT_NE(AboutBox, nullptr);
  EXPECT_EQ(win::LiveIconCount(), 0u);
  EXPECT_TRUE(boxes().boxes.empty());
}

TEST_F(StartupTest, DriverThatCannotBeReachedIsReportedNotSilent) {
  InstallDriver();
  shell().FailNextLaunches(1, win::ERROR_FILE_NOT_FOUND);
  RunStartup();
  // The first launch, the one that fetches the driver's state, fails. The message has owner 0
  // because no window exists yet.
  ASSERT_EQ(boxes().boxes.size(), 1u);
  EXPECT_EQ(boxes().boxes[0], (Box{0, "Orvano driver could not be opened.", "Error",
                                   win::MB_OK | win::MB_ICONERROR}));
  EXPECT_EQ(frmMain, nullptr);
  EXPECT_TRUE(tray().calls.empty());
}

TEST_F(StartupTest, DoubleClickOnTheIconShowsTheControlWindowSingleClicksDoNot) {
  InstallDriver();
  int step = 0;
  // The hook counts the waits of the loop. Wait 0 sends a single click and a right click. Wait 1
  // checks that neither showed the window, then minimizes it and double-clicks. Wait 2 checks that
  // the window is shown in the normal state and ends the session. A fourth wait means the logoff
  // did not end the loop.
  backend().OnIdle = [&] {
    switch (step++) {
      case 0:
        tray().Click(MixControlWnd->Handle(), 0);
        tray().RightClick(MixControlWnd->Handle(), 0);
        break;
      case 1:
        EXPECT_FALSE(MixControlWnd->Visible());
        MixControlWnd->SetWindowState(forms::TWindowState::wsMinimized);
        tray().DoubleClick(MixControlWnd->Handle(), 0);
        break;
      case 2:
        EXPECT_TRUE(MixControlWnd->Visible());
        EXPECT_EQ(MixControlWnd->WindowState(), forms::TWindowState::wsNormal);
        win::EndSession(win::ENDSESSION_LOGOFF);
        break;
      default:
        FAIL() << "the session end did not end the loop";
    }
  };
  RunStartup();
  EXPECT_EQ(step, 3);
}

TEST_F(StartupTest, QuitFlagSetInAModalDialogTakesEffectWhenItReturns) {
  InstallDriver();
  int step = 0;
  // The first wait opens the about box modally. Its own loop then runs this hook again with step
  // above 0. Those later waits first remove the card, which only sets QuitFlag, and then click OK.
  // ShowModal therefore returns with QuitFlag already set, and the program's loop ends after it.
  backend().OnIdle = [&] {
    if (step++ == 0) {
      AboutBox->ShowModal();  // a dialog's own loop, inside the program's
      EXPECT_TRUE(QuitFlag);
      return;
    }
    // Inside the dialog: the card is removed, then the user closes the dialog.
    EXPECT_TRUE(AboutBox->Modal());
    if (!QuitFlag) {
      win::BroadcastDeviceQueryRemove(sim::CardDevNode(0));
      return;
    }
    dynamic_cast<forms::TButton*>(AboutBox->FindComponent("OKButton"))->Click();
  };
  RunStartup();
  EXPECT_FALSE(AboutBox->Visible());
}

// The end of the session ends the program as the system ends a process: an open dialog does not
// keep it, nor does a state that cannot be saved (reported once).
TEST_F(StartupTest, SessionEndEndsTheProgramFromADialogEvenWhenNothingCanBeSaved) {
  // The same run is made once with the registry accepting writes and once with it refusing them.
  // Both must end the program from the open about box.
  for (const bool saveFails : {false, true}) {
    SCOPED_TRACE(saveFails ? "the registry refuses" : "saved");
    InstallDriver();
    QuitFlag = false;
    registry().refuseWrite = [saveFails](const std::string&, const std::string&) {
      return saveFails;
    };
    int step = 0;
    backend().OnIdle = [&] {
      switch (step++) {
        case 0:
          tray().DoubleClick(MixControlWnd->Handle(), 0);
          break;
        case 1:
          ASSERT_TRUE(MixControlWnd->Visible());
          win::ChooseSystemMenuItem(MixControlWnd->Handle(), kAboutCommand);
          break;
        case 2:
          ASSERT_TRUE(AboutBox->Modal());
          // As the signal's request is handled: a failure goes to the application's handler.
          try {
            win::EndSession(win::ENDSESSION_LOGOFF);
          } catch (...) {
            forms::Application->HandleException(nullptr);
          }
          break;
        default:
          // Ending the loop here keeps a broken program from hanging the test after the failure is
          // recorded.
          ADD_FAILURE() << "the program waits for the dialog to be closed";
          QuitFlag = true;
      }
    };
    RunStartup();
    EXPECT_EQ(step, 3);
    EXPECT_TRUE(QuitFlag);
    EXPECT_FALSE(AboutBox->Modal());
    EXPECT_FALSE(AboutBox->Visible());
    std::vector<std::string> texts;
    for (const Box& b : boxes().boxes)
      texts.push_back(b.text);
    if (saveFails) {
      EXPECT_EQ(texts, std::vector<std::string>{"Konnte Daten f\xC3\xBCr 'chkAnalogInputs' "
                                                "nicht setzen."});
    } else {
      EXPECT_TRUE(texts.empty());
      // When writes succeed, the control window's place is stored under the program's key.
      EXPECT_TRUE(win::TRegIniFile("software\\quenlo\\Orvano").ValueExists("Orvano", "Top"));
    }
    // A fresh program for the next round: this one has ended.
    forms::DoneApplication();
    forms::InitApplication();
    boxes().boxes.clear();
    tray().calls.clear();
  }
}

// The driver's start-up messages wait for the user; a session that ends meanwhile ends the
// program there, before any window is made.
TEST_F(StartupTest, SessionEndDuringTheDriversMessagesEndsTheProgram) {
  sim::SimSettings settings;
  settings.cards = 2;
  settings.states = {1, -30, -25, 0, 0};  // ready, with two card errors: two messages
  InstallDriver(settings);
  int shown = 0;
  // A box's own loop, as the real one runs while it waits for the user.
  boxes().answer = [&](const Box&) {
    ++shown;
    while (!forms::Application->Terminated())
      forms::Application->HandleMessage();
    return win::IDOK;
  };
  // The hook runs inside the first box's loop, because no other loop waits before the windows are
  // made.
  backend().OnIdle = [] { win::EndSession(); };
  RunStartup();
  EXPECT_EQ(shown, 2) << "the second box returns at once";
  EXPECT_EQ(frmMain, nullptr);
  EXPECT_TRUE(tray().calls.empty());
}

TEST_F(StartupTest, EveryFormDescriptionOfTheProgramLoads) {
  // The forms are created straight from their descriptions without a driver, so only their loading
  // is tested.
  forms::Application->CreateForm(frmMain);
  forms::Application->CreateForm(MixControlWnd);
  forms::Application->CreateForm(AboutBox);
  EXPECT_EQ(frmMain->Caption(), "frmMain");
  EXPECT_EQ(MixControlWnd->chkStayOnTop->Caption(), " Always On &Top");
  EXPECT_EQ(MixControlWnd->chkSettings->Caption(), " &Settings");
  // The check box is the second component in the description's order.
  EXPECT_EQ(MixControlWnd->Components(1), MixControlWnd->chkAnalogInputs);
  EXPECT_EQ(AboutBox->lbVersion->Caption(), "Version 4.05");
  EXPECT_EQ(AboutBox->lbSys->Caption(), "for Windows(tm) 95/98/ME");
  EXPECT_EQ(AboutBox->ClientWidth(), 294);
  EXPECT_EQ(AboutBox->ClientHeight(), 296);
  // A non-empty picture shows that the image data in the description was read.
  EXPECT_FALSE(dynamic_cast<forms::TImage*>(AboutBox->FindComponent("Image1"))->Picture().empty());
}

}  // namespace
}  // namespace app
