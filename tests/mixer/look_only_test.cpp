// Looking at the cards never changes them: both mixer windows, with four cards, shown, scrolled
// through, widened, reopened and told of changes elsewhere, send no set message and leave every
// value the driver holds as it was.
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "mixer/Ainp.h"
#include "mixer/Aout.h"
#include "mixer/mixer_fixture.h"

namespace mixer {
namespace {

// Everything the user can change of the four cards, as the driver holds it.
struct CardValues {
  std::vector<win::WORD> gains, volumes;
  std::vector<bool> inputMutes, outputMutes;
  std::vector<win::DWORD> routes;
  bool operator==(const CardValues&) const = default;
};

template <class W>
class LookOnlyTest : public testing::WindowTest<W> {
 protected:
  using Base = testing::WindowTest<W>;

  // Values a window would round or a linked strip would force together if it wrote them back.
  void SetUpCards() {
    Base::InstallCards(4);
    sim::Driver& d = Base::driver();
    d.SetInputGain(0, 0, 0x3000);
    d.SetInputGain(0, 1, 0x6400);  // a linked pair whose channels differ
    d.SetInputGain(1, 2, 0x30FF);  // a low byte the fader cannot show
    d.SetInputGain(2, 5, 0x1000);  // below the fader's travel
    d.SetInputGain(3, 7, 0xA400);
    d.SetOutputVolume(0, 0, 0xFFFF);  // full: shown as 127, which is 0xFE00
    d.SetOutputVolume(1, 1, 0x0800);
    d.SetOutputVolume(2, 4, 0x1234);
    d.SetOutputVolume(3, 6, 0x0000);  // below the fader's travel
    d.SetInputMute(1, 3, true);
    d.SetOutputMute(2, 6, true);
    d.SetMonitorRoute(3, 1, 0x00020000);
    d.SetMonitorRoute(2, 3, 0x00010001);
  }
  CardValues Values() {
    CardValues v;
    sim::Driver& d = Base::driver();
    for (int card = 0; card < 4; ++card) {
      for (int channel = 0; channel < 8; ++channel) {
        v.gains.push_back(d.InputGain(card, channel));
        v.volumes.push_back(d.OutputVolume(card, channel));
        v.inputMutes.push_back(d.InputMuted(card, channel));
        v.outputMutes.push_back(d.OutputMuted(card, channel));
      }
      for (int pair = 0; pair < 4; ++pair)
        v.routes.push_back(d.MonitorRoute(card, pair));
    }
    return v;
  }
  std::vector<typename Base::Sent> SetMessagesSent() {
    std::vector<typename Base::Sent> sets;
    for (const auto& s : Base::TakeSent()) {
      switch (s.message) {
        case driver::MIX_IN_SET_GAIN:
        case driver::MIX_IN_SET_MUTE:
        case driver::WODM_SETVOLUME:
        case driver::MIX_OUT_SET_MUTE:
        case driver::MIX_OUT_SET_MONITOR:
          sets.push_back(s);
          break;
        default:
          break;
      }
    }
    return sets;
  }
  // Everything a user does to look: through every card and back, the window as wide as it goes.
  void LookAround() {
    forms::Application->ProcessMessages();
    Base::UserScroll(16);
    Base::UserScroll(-16);
    Base::DragTo(5000, Base::window->Height());
    forms::Application->ProcessMessages();
    Base::UserScroll(16);
  }
};

using Windows = ::testing::Types<TfrmAnalogInp, TfrmAnalogOut>;
TYPED_TEST_SUITE(LookOnlyTest, Windows);

TYPED_TEST(LookOnlyTest, ScrollingWideningAndReopeningSendNothing) {
  this->SetUpCards();
  const CardValues before = this->Values();
  this->Open(4);
  this->LookAround();
  for (controls::TSlider* fader : this->window->Faders())
    EXPECT_TRUE(fader->Placed()) << "fader " << fader->Number() << " was never painted";
  EXPECT_TRUE(this->SetMessagesSent().empty());

  // Opened again as wide as it was left: every card shows at once.
  this->CloseAndFree();
  this->Open(4);
  this->LookAround();
  if constexpr (std::is_same_v<TypeParam, TfrmAnalogOut>) {
    // Told of changes made elsewhere (here none), the window reads and sends nothing back.
    for (win::UINT notice :
         {driver::UM_VOLUMECHANGED, driver::UM_MUTECHANGED, driver::UM_MONITORCHANGED}) {
      for (win::LPARAM where : {0x00000000, 0x00030002, 0x00020003})
        win::PostMessage(this->window->Handle(), notice, 0, where);
    }
    forms::Application->ProcessMessages();
  }
  EXPECT_TRUE(this->SetMessagesSent().empty());
  EXPECT_EQ(this->Values(), before);
}

TYPED_TEST(LookOnlyTest, AMoveSendsOnlyWhatTheUserMoved) {
  this->SetUpCards();
  this->Open(4);
  this->LookAround();
  this->TakeSent();
  // Unlinked, the left fader of output or input pair 1-2 moves; the right channel goes back as
  // the driver holds it, not rounded to the fader's step.
  this->template Find<forms::TCheckBox>("chkLink12")->Toggle();
  EXPECT_TRUE(this->SetMessagesSent().empty()) << "unticking a link box sends nothing";
  constexpr bool outputs = std::is_same_v<TypeParam, TfrmAnalogOut>;
  testing::WindowTest<TypeParam>::UserDrag(this->Fader(1), outputs ? 61 : 60);
  const auto sent = this->SetMessagesSent();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].handle, this->window->ControlHandle(1));
  if constexpr (outputs) {
    EXPECT_EQ(sent[0].param1, 0x7A00FFFFu) << "0xFFFF stays 0xFFFF beside the moved channel";
  } else {
    EXPECT_EQ(sent[0].param1, 0x3C003000u);
  }
  // Moved again: the unmoved channel still goes back as the driver holds it.
  testing::WindowTest<TypeParam>::UserDrag(this->Fader(1), 40);
  const auto again = this->SetMessagesSent();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].param1 & 0xFFFFu, outputs ? 0xFFFFu : 0x3000u);
  EXPECT_NE(again[0].param1 >> 16, sent[0].param1 >> 16) << "the moved channel moved";
}

}  // namespace
}  // namespace mixer
