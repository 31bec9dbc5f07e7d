// The hidden main window and the control window: ending on the system's broadcasts, a card's
// removal, and the control window's own behaviour.
#include <string>
#include <vector>

#include "app/AppMessages.h"
#include "app/FormUtils.h"
#include "app/Mixctrl.h"
#include "app/about.h"
#include "app/app_fixture.h"
#include "app/startup.h"
#include "app/tbmainf.h"
#include "driver/CardDiscovery.h"
#include "driver/DriverCall.h"
#include "platform/win/broadcast.h"
#include "platform/win/msgbox.h"
#include "platform/win/sysmenu.h"
#include "platform/win/winpos.h"

namespace app {
namespace {

class ShellTest : public testing::AppTest {
 protected:
  void SetUp() override {
    testing::AppTest::SetUp();
    driver::DriverCallEnabled = 1;
  }
  void TearDown() override {
    QuitFlag = false;
    driver::DriverCallEnabled = 0;
    frmMain = nullptr;
    MixControlWnd = nullptr;
    AboutBox = nullptr;
    testing::AppTest::TearDown();
  }
  void CreateWindows(int cards) {
    sim::SimSettings settings;
    settings.cards = cards;
    Install(settings);
    forms::Application->CreateForm(frmMain);
    forms::Application->CreateForm(MixControlWnd);
    forms::Application->CreateForm(AboutBox);
  }
  // The words of the configuration commands sent so far.
  std::vector<std::string> Commands() {
    std::vector<std::string> words;
    for (const auto& launch : shell->Launches()) {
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
    std::function<void()> broadcast;
    bool ends;
  };
  const Case cases[] = {
      {"first card", 2, [] { win::BroadcastDeviceQueryRemove(sim::CardDevNode(0)); }, true},
      {"second card", 2, [] { win::BroadcastDeviceQueryRemove(sim::CardDevNode(1)); }, true},
      {"a card that is not installed", 2,
       [] { win::BroadcastDeviceQueryRemove(sim::CardDevNode(2)); }, false},
      {"another device", 2, [] { win::BroadcastDeviceQueryRemove(0x1234); }, false},
      {"no card at all", 0, [] { win::BroadcastDeviceQueryRemove(sim::CardDevNode(0)); }, false},
      {"another device type", 2,
       [] {
         win::DEV_BROADCAST_HDR volume;
         volume.dbch_size = 12;
         volume.dbch_devicetype = 2;
         win::BroadcastDeviceChange(win::DBT_DEVICEQUERYREMOVE, win::EncodeDevBroadcastHdr(volume));
       },
       false},
      {"removal complete", 2, [] { win::BroadcastDeviceRemoveComplete(sim::CardDevNode(0)); },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateWindows(c.cards);
    QuitFlag = false;
    env.boxes().boxes.clear();
    shell->ClearLaunches();
    std::vector<std::uint8_t> markSent;
    shell->SetLaunchFault([&](const win::ShellLaunch& launch) -> win::HINSTANCE {
      if (launch.parameters.find(" setconfig ") != std::string::npos) {
        const auto at = launch.parameters.find('$');
        const auto block =
            static_cast<win::DWORD>(std::stoul(launch.parameters.substr(at + 1, 8), nullptr, 16));
        markSent.assign(4, 0);
        win::WOWReadVDM(block, markSent);
      }
      return 33;
    });
    c.broadcast();
    EXPECT_EQ(QuitFlag, c.ends);
    if (c.ends) {
      EXPECT_EQ(Commands(), (std::vector<std::string>{"getconfig", "setconfig"}));
      EXPECT_EQ(markSent, (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}))
          << "the mark, in the record as a whole";
      EXPECT_EQ(MixControlWnd, nullptr);
    } else {
      EXPECT_TRUE(Commands().empty());
      EXPECT_NE(MixControlWnd, nullptr);
    }
    shell->SetLaunchFault(nullptr);
    while (!forms::Application->Forms().empty())
      forms::TComponent::Free(forms::Application->Forms().back());
    frmMain = nullptr;
    MixControlWnd = nullptr;
    AboutBox = nullptr;
    driver->Uninstall();
    driver.reset();
  }
}

TEST_F(ShellTest, RemovalStillEndsWhenTheConfigurationCannotBeFetched) {
  CreateWindows(1);
  shell->FailNextLaunches(1, win::ERROR_FILE_NOT_FOUND);
  win::BroadcastDeviceQueryRemove(sim::CardDevNode(0));
  EXPECT_TRUE(QuitFlag);
  EXPECT_EQ(MixControlWnd, nullptr);
  EXPECT_TRUE(Commands().empty() || Commands() == std::vector<std::string>{"getconfig"});
}

TEST_F(ShellTest, SessionEndSavesTheControlWindowAndEnds) {
  CreateWindows(1);
  EXPECT_EQ(win::SendMessage(frmMain->Handle(), win::WM_QUERYENDSESSION, 0, 0), 1);
  win::SendMessage(frmMain->Handle(), win::WM_ENDSESSION, 0, 0);  // the session goes on
  EXPECT_FALSE(QuitFlag);
  MixControlWnd->Show();
  MixControlWnd->chkStayOnTop->SetChecked(true);
  EXPECT_TRUE(win::EndSession());
  EXPECT_TRUE(QuitFlag);
  win::TRegIniFile stored("software\\quenlo\\Orvano", registry);
  EXPECT_EQ(stored.ReadString("Orvano", "chkStayOnTop", "?"), "1");
  EXPECT_TRUE(stored.ValueExists("Orvano", "Height"));
  EXPECT_FALSE(MixControlWnd->chkStayOnTop->Checked()) << "closing unticks every box";
}

TEST_F(ShellTest, EndingAfterTheControlWindowWasClosedKeepsWhatItStored) {
  CreateWindows(1);
  MixControlWnd->Show();
  MixControlWnd->chkStayOnTop->SetChecked(true);
  MixControlWnd->Close();
  EXPECT_FALSE(MixControlWnd->chkStayOnTop->Checked());
  EXPECT_TRUE(win::EndSession());
  EXPECT_TRUE(QuitFlag);
  win::TRegIniFile stored("software\\quenlo\\Orvano", registry);
  EXPECT_EQ(stored.ReadString("Orvano", "chkStayOnTop", "?"), "1");
}

TEST_F(ShellTest, NoCardEndsWithAMessageOwnedByTheControlWindow) {
  CreateWindows(0);
  ASSERT_EQ(env.boxes().boxes.size(), 1u);
  EXPECT_EQ(env.boxes().boxes[0], (win::MessageBoxRecorder::Box{
                                      MixControlWnd->Handle(), "Orvano driver could not be opened.",
                                      "Error", win::MB_OK | win::MB_ICONERROR}));
  EXPECT_TRUE(QuitFlag);
  MixControlWnd->Show();
  MixControlWnd->Close();
  EXPECT_TRUE(registry->writes.empty()) << "without a card nothing is restored or saved";
}

TEST_F(ShellTest, ControlWindowKeepsItsSizeRemembersItsBoxesAndAddsAboutOnce) {
  CreateWindows(2);
  const int height = ControlWndHeight;
  EXPECT_EQ(height, MixControlWnd->Height() - MixControlWnd->ClientHeight() + 96);
  MixControlWnd->SetBounds(30, 40, 400, 300);  // dragging the frame
  EXPECT_EQ(MixControlWnd->Width(), 151);
  EXPECT_EQ(MixControlWnd->Height(), height);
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
  EXPECT_FALSE(win::IsWindowTopmost(MixControlWnd->Handle()));
  EXPECT_FALSE(MixControlWnd->Visible());
  MixControlWnd->Show();
  EXPECT_TRUE(MixControlWnd->chkStayOnTop->Checked()) << "the stored box comes back on showing";
  EXPECT_TRUE(win::IsWindowTopmost(MixControlWnd->Handle()));
  EXPECT_EQ(MixControlWnd->Left(), 30);

  // Boxes whose windows cannot be opened yet untick themselves; a notice for nobody is ignored.
  MixControlWnd->chkAnalogInputs->SetChecked(true);
  MixControlWnd->chkSettings->SetChecked(true);
  EXPECT_FALSE(MixControlWnd->chkAnalogInputs->Checked());
  EXPECT_FALSE(MixControlWnd->chkSettings->Checked());
  EXPECT_EQ(Commands().back(), "getconfig");
  win::SendMessage(MixControlWnd->Handle(), UM_WINDOWCLOSED, 0, 0);
}

TEST_F(ShellTest, AboutItemOfTheSystemMenuShowsTheAboutBoxModally) {
  CreateWindows(1);
  MixControlWnd->Show();
  bool shown = false;
  env.backend().OnIdle = [&] {
    shown = AboutBox->Modal();
    AboutBox->OKButton->Click();
  };
  win::ChooseSystemMenuItem(MixControlWnd->Handle(), kAboutCommand);
  forms::Application->ProcessMessages();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(AboutBox->Visible());
  EXPECT_NE(AboutBox, nullptr) << "hidden, not destroyed";
}

}  // namespace
}  // namespace app
