// What both mixer windows do alike, run against each: the meters driven by the window's ticks,
// the system menu's check marks, the hint switch kept between openings, windows that cannot be
// used (a block not allocated, a first read that fails) and a window with nothing shown.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "appbase/FormUtils.h"
#include "mixer/Ainp.h"
#include "mixer/Aout.h"
#include "mixer/mixer_fixture.h"
#include "platform/win/sysmenu.h"
#include "platform/win/wow16.h"

namespace mixer {
namespace {

template <class W>
class MixerWindowTest : public testing::WindowTest<W> {
 protected:
  using Base = testing::WindowTest<W>;
  static constexpr bool kOutputs = std::is_same_v<W, TfrmAnalogOut>;

  // The window's system-menu item of a component, as the user sees it.
  win::MenuItem MenuItemOf(forms::TComponent* object) {
    const win::UINT id = app::SysMenuCommand(object);
    for (const auto& item :
         win::GetMenuItems(win::GetSystemMenu(Base::window->Handle(), win::FALSE))) {
      if (item.id == id) return item;
    }
    ADD_FAILURE() << "no menu item for " << object->Name();
    return {};
  }
  void Command(forms::TComponent* object) {
    win::SendMessage(Base::window->Handle(), win::WM_SYSCOMMAND, app::SysMenuCommand(object), 0);
  }
  // The section boxes of the control area.
  std::vector<forms::TCheckBox*> SectionBoxes() {
    return forms::ChildrenOfType<forms::TCheckBox>(Base::window->ControlArea());
  }
  // Every set message the driver received since the last call.
  std::vector<typename Base::Sent> SetMessagesSent() {
    std::vector<typename Base::Sent> sets;
    for (const auto& s : Base::TakeSent()) {
      if (s.message == driver::MIX_IN_SET_GAIN || s.message == driver::MIX_IN_SET_MUTE ||
          s.message == driver::WODM_SETVOLUME || s.message == driver::MIX_OUT_SET_MUTE ||
          s.message == driver::MIX_OUT_SET_MONITOR)
        sets.push_back(s);
    }
    return sets;
  }
  // The blocks a window allocates: mute and levels, and the gain block (inputs) or the volume
  // and route blocks and four notice arrays (outputs).
  static constexpr int kBlocks = kOutputs ? 8 : 3;
};

using Windows = ::testing::Types<TfrmAnalogInp, TfrmAnalogOut>;
TYPED_TEST_SUITE(MixerWindowTest, Windows);

TYPED_TEST(MixerWindowTest, MetersFallAndReleaseTheirPeakOnTheWindowsTicks) {
  sim::SimSettings settings;
  settings.signal = sim::TestSignal::FullScale;
  this->InstallCards(1, settings);
  this->Open(1);
  this->timers().Advance(100);  // the first poll: every channel at full scale
  forms::Application->ProcessMessages();
  controls::TLevelMeter* meter = this->window->Meter(0);
  const int top = meter->LitIndex();  // full scale
  ASSERT_GT(top, meter->Count() / 2);
  ASSERT_EQ(meter->PeakIndex(), top);
  // Channel 1 falls silent (muted elsewhere); channel 2 goes on at full scale.
  if constexpr (TestFixture::kOutputs) {
    this->driver().SetOutputMute(0, 0, true);
  } else {
    this->driver().SetInputMute(0, 0, true);
  }
  this->timers().Advance(400);  // ten ticks
  forms::Application->ProcessMessages();
  EXPECT_LE(meter->LitIndex(), top - 9) << "one LED a tick";
  EXPECT_GE(meter->LitIndex(), top - 11);
  EXPECT_EQ(meter->PeakIndex(), top) << "the peak is held";
  EXPECT_EQ(this->window->Meter(1)->LitIndex(), top);
  // The hold lasts 3000 ms from the last full-scale reading.
  this->timers().Advance(2550);
  forms::Application->ProcessMessages();
  EXPECT_EQ(meter->PeakIndex(), top) << "still held before 3000 ms";
  this->timers().Advance(100);
  forms::Application->ProcessMessages();
  EXPECT_EQ(meter->PeakIndex(), 0) << "released after 3000 ms";
  EXPECT_EQ(meter->LitIndex(), 0);
  EXPECT_EQ(this->window->Meter(1)->PeakIndex(), top);
}

TYPED_TEST(MixerWindowTest, SystemMenuCheckMarksFollowTheBoxesTheControlAreaAndHints) {
  this->Open(1);
  for (forms::TCheckBox* box : this->SectionBoxes()) {
    SCOPED_TRACE(box->Name());
    if (!box->Enabled()) continue;  // the punch-in box is the menu's alone while disabled
    box->Toggle();                  // the user's click on the box
    EXPECT_EQ(this->MenuItemOf(box).Checked(), box->Checked());
    this->Command(box);  // and the menu's item
    EXPECT_EQ(this->MenuItemOf(box).Checked(), box->Checked());
    this->Command(box);
    EXPECT_EQ(this->MenuItemOf(box).Checked(), box->Checked());
  }
  if constexpr (TestFixture::kOutputs) {
    // The punch-in box, enabled with the monitoring section, ticked by the user.
    auto* window = this->window;
    if (!window->chkPlaybackSel->Checked()) window->chkPlaybackSel->Toggle();
    ASSERT_TRUE(window->chkPunchMode->Enabled());
    for (int click = 0; click < 2; ++click) {
      window->chkPunchMode->Toggle();
      EXPECT_EQ(this->MenuItemOf(window->chkPunchMode).Checked(), window->chkPunchMode->Checked());
    }
  }
  forms::TPanel* area = this->window->ControlArea();
  this->Command(area);
  EXPECT_FALSE(area->Visible());
  EXPECT_FALSE(this->MenuItemOf(area).Checked());
  this->window->ToggleControlArea();
  EXPECT_TRUE(this->MenuItemOf(area).Checked());
  const bool hints = this->window->ShowHint();
  this->Command(this->window);
  EXPECT_EQ(this->window->ShowHint(), !hints);
  EXPECT_EQ(this->MenuItemOf(this->window).Checked(), !hints);
}

TYPED_TEST(MixerWindowTest, TheHintSwitchComesBackToEveryControl) {
  this->Open(2);
  const bool designed = this->window->ShowHint();
  this->Command(this->window);  // " Show Hints"
  this->CloseAndFree();
  this->Open(2);
  EXPECT_EQ(this->window->ShowHint(), !designed);
  EXPECT_EQ(this->MenuItemOf(this->window).Checked(), !designed);
  EXPECT_EQ(this->MuteButton(1, 5)->ShowHint(), !designed);
  EXPECT_EQ(this->window->chkPeakMeter->ShowHint(), !designed);
  EXPECT_EQ(this->template Find<forms::TCheckBox>("chkLink1314")->ShowHint(), !designed);
}

// A stored width or height the window could never be dragged to (0, -1: a damaged value) opens
// the window at its designed size, which it then stores, instead of at its smallest; the
// smallest width the user can drag to (112) is kept.
TYPED_TEST(MixerWindowTest, AStoredSizeBelowTheSmallestOpensTheDesignedSize) {
  this->Open(2);
  const std::string section = this->window->Caption();
  const int designedWidth = this->window->Width();
  const int designedHeight = this->window->Height();
  this->CloseAndFree();
  ASSERT_GT(designedWidth, 112);
  struct Case {
    int width, height;
    int opensWidth;
  };
  const Case cases[] = {
      {0, designedHeight, designedWidth},
      {-1, designedHeight, designedWidth},
      {111, designedHeight, designedWidth},
      {0, 0, designedWidth},
      {-1, -1, designedWidth},
      {112, designedHeight, 112},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
    win::TRegIniFile stored("software\\quenlo\\Orvano");
    stored.WriteInteger(section, "Width", c.width);
    stored.WriteInteger(section, "Height", c.height);
    this->Open(2);
    EXPECT_EQ(this->window->Width(), c.opensWidth);
    if (c.opensWidth == designedWidth) {
      EXPECT_EQ(this->window->Height(), designedHeight);
    }
    this->CloseAndFree();
    EXPECT_EQ(stored.ReadInteger(section, "Width", -2), c.opensWidth) << "stored as it opened";
  }
}

// Where one card's strips end: the first strip of each card and every channel number name
// their card, with the hints on.
TYPED_TEST(MixerWindowTest, HintsTellWhereEachCardStarts) {
  this->Open(3);
  struct Case {
    int fader;  // counted from 0 over all cards
    const char* stripHint;
  };
  for (const Case& c : {Case{0, "Card 1"}, Case{2, ""}, Case{6, ""}, Case{8, "Card 2"},
                        Case{10, ""}, Case{16, "Card 3"}, Case{22, ""}}) {
    forms::TWinControl* strip = this->Fader(c.fader)->Parent();
    EXPECT_EQ(strip->Hint(), c.stripHint) << "the strip of fader " << c.fader;
  }
  std::vector<std::string> numberHints;
  for (auto* label : forms::ChildrenOfType<forms::TLabel>(this->window->pnNumbers)) {
    if (label->Caption() == "8" || label->Caption() == "9" || label->Caption() == "24")
      numberHints.push_back(label->Hint());
  }
  EXPECT_EQ(numberHints, (std::vector<std::string>{"Card 1, channel 8", "Card 2, channel 9",
                                                   "Card 3, channel 24"}));
  this->Command(this->window);  // " Show Hints" switched: the new hints follow too
  EXPECT_EQ(this->Fader(8)->Parent()->ShowHint(), this->window->ShowHint());
}

TYPED_TEST(MixerWindowTest, AWindowWithoutOneOfItsBlocksIsNeverReady) {
  for (int n = 1; n <= TestFixture::kBlocks + 1; ++n) {
    SCOPED_TRACE(n);
    this->InstallCards(2);
    this->memory().FailNthAllocation(static_cast<std::uint64_t>(n));
    this->Open(2);
    const bool allBlocks = n > TestFixture::kBlocks;
    EXPECT_EQ(this->window->Ready(), allBlocks);
    EXPECT_EQ(this->window->Visible(), allBlocks);
    // A window the control window frees unshown asks the driver for nothing.
    EXPECT_EQ(this->driver().RegistrationCount(), allBlocks && TestFixture::kOutputs ? 24u : 0u);
    this->CloseAndFree();
    EXPECT_EQ(this->wave().OpenHandleCount(), 0u);
    EXPECT_EQ(this->memory().LiveBlockCount(), 0u) << "every block given back";
    this->UninstallDriver();
  }
}

TYPED_TEST(MixerWindowTest, AWindowWhoseFirstReadFailedSendsNothing) {
  this->InstallCards(1);
  sim::Driver& driver = this->driver();
  driver.SetInputMute(0, 3, true);
  driver.SetOutputMute(0, 3, true);
  // The last mute read of the first showing fails (the outputs window first registers its
  // twelve notices and reads four routes).
  driver.FailMixerMessage(TestFixture::kOutputs ? 12 + 4 + 4 : 4);
  this->Open(1);
  ASSERT_TRUE(this->window->Visible());
  ASSERT_FALSE(this->window->Ready());
  EXPECT_FALSE(this->window->SendsToDriver());
  forms::TControl* body = this->MuteButton(0, 2)->Parent();
  while (body->Parent() != this->window)
    body = body->Parent();
  EXPECT_FALSE(body->Enabled()) << "the window shows it takes no input";
  this->TakeSent();
  // Should a click get through, muting channel 3 must not unmute channel 4.
  forms::TSpeedButton* channel3 = this->MuteButton(0, 2);
  testing::WindowTest<TypeParam>::UserClick(channel3);
  testing::WindowTest<TypeParam>::UserDrag(this->Fader(5), 100);
  this->template Find<forms::TCheckBox>("chkLink78")->Toggle();
  this->template Find<forms::TCheckBox>("chkLink78")->Toggle();
  EXPECT_TRUE(this->SetMessagesSent().empty());
  EXPECT_TRUE(TestFixture::kOutputs ? driver.OutputMuted(0, 3) : driver.InputMuted(0, 3));
}

TYPED_TEST(MixerWindowTest, AWindowWithNothingShownStaysTallEnoughToRightClick) {
  this->Open(1);
  const int full = this->window->FixedHeight();
  for (forms::TCheckBox* box : this->SectionBoxes()) {
    if (box->Checked() && box->Enabled()) box->Toggle();
  }
  this->window->ToggleControlArea();
  EXPECT_EQ(this->window->ClientHeight(), kEmptyClientHeight);
  EXPECT_EQ(this->window->FixedHeight(), this->window->Height());
  EXPECT_EQ(this->DragTo(300, 2), std::make_pair(300, this->window->FixedHeight()));
  this->window->ToggleControlArea();
  EXPECT_EQ(this->window->ClientHeight(), this->window->ControlArea()->Height())
      << "the control area alone, no more";
  for (forms::TCheckBox* box : this->SectionBoxes()) {
    if (!box->Checked() && box->Enabled() && box != this->window->FindComponent("chkPunchMode"))
      box->Toggle();
  }
  EXPECT_EQ(this->window->Height(), full);
  EXPECT_EQ(this->window->FixedHeight(), full);
}

}  // namespace
}  // namespace mixer
