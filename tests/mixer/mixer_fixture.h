// A mixer window against the simulated driver: fresh services with a virtual clock for the
// meter timers, cards discovered as the control window discovers them, and a plain form standing
// in for the control window that owns the mixer windows and hears their close notices.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "appbase/AppMessages.h"
#include "controls/audioctl32.h"
#include "driver/CardDiscovery.h"
#include "driver/MixerMessages.h"
#include "platform/forms/buttons.h"
#include "platform/forms/forms.h"
#include "platform/win/kernel.h"
#include "platform/win/mmtimer.h"
#include "platform/win/registry.h"
#include "sim/driver.h"
#include "support/headless_scope.h"
#include "support/owner_form.h"
#include "support/program_globals.h"

namespace mixer::testing {

using testsupport::OwnerForm;

class MixerTest : public ::testing::Test, protected testsupport::HeadlessScope {
 protected:
  // Virtual clocks: the meter timers run when a test moves them on, and the driver's levels,
  // which follow the kernel's clock, stand still in between.
  MixerTest() : HeadlessScope(testsupport::ServicesOptions()) {
    owner = new OwnerForm(forms::Application);
  }
  void TearDown() override {
    forms::TComponent::Free(owner);  // frees the windows it owns
  }

  void InstallCards(int cards, sim::SimSettings settings = {}) {
    settings.cards = cards;
    InstallDriver(settings);
    driver::DiscoverCards();
    driver().ClearReceivedMessages();  // discovery's own messages
  }

  // The mixer messages the driver received since the last call, as (message, handle, param1).
  struct Sent {
    win::UINT message;
    win::DWORD handle;
    win::DWORD param1;
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> TakeSent(win::UINT only = 0) {
    std::vector<Sent> sent;
    for (const auto& m : driver().ReceivedMessages()) {
      if (only == 0 || m.message == only) sent.push_back({m.message, m.handle, m.param1});
    }
    driver().ClearReceivedMessages();
    return sent;
  }

  OwnerForm* owner = nullptr;

 private:
  testsupport::ProgramGlobalsScope globals_;
};

// One mixer window of class W, opened as the control window opens it, with the helpers its tests
// share.
template <class W>
class WindowTest : public MixerTest {
 protected:
  W* Open(int cards) {
    if (!HasDriver()) InstallCards(cards);
    window = new W(owner);
    window->AfterConstruction();
    if (window->Ready()) window->Show();
    return window;
  }
  void CloseAndFree() {
    window->Close();
    forms::TComponent::Free(window);
    window = nullptr;
  }
  template <class T>
  T* Find(const std::string& name) {
    return dynamic_cast<T*>(window->FindComponent(name));
  }
  controls::TSlider* Fader(int number) {
    for (controls::TSlider* f : window->Faders()) {
      if (f->Number() == number) return f;
    }
    return nullptr;
  }
  forms::TSpeedButton* MuteButton(int card, int channel) {
    for (int i = 0; i < window->ComponentCount(); ++i) {
      auto* b = dynamic_cast<forms::TSpeedButton*>(window->Components(i));
      if (b && b->Caption() == "M" && b->Tag() == channel && b->Parent()->Tag() == card) return b;
    }
    return nullptr;
  }
  // The outer size the window ends up with when the user drags its frame to w × h.
  std::pair<int, int> DragTo(int w, int h) {
    window->SetBounds(window->Left(), window->Top(), w, h);
    return {window->Width(), window->Height()};
  }
  int Frame() const { return window->Height() - window->ClientHeight(); }
  // A click of the left mouse button, as the user makes it.
  static void UserClick(forms::TSpeedButton* button) {
    button->MouseDown(forms::TMouseButton::mbLeft, {}, 1, 1);
    button->MouseUp(forms::TMouseButton::mbLeft, {}, 1, 1);
  }
  // The user grabs a fader's knob and drags it, in one move, to where it shows `position`: the
  // knob stands round((Max - Min) x offset / travel + Min), halves to even, at `offset` pixels
  // above its lowest place.
  static void UserDrag(controls::TSlider* fader, int position) {
    int target = -1;
    for (int offset = 0; offset <= fader->Travel() && target < 0; ++offset) {
      const double ratio = static_cast<double>(offset) / fader->Travel();
      if (std::nearbyint((fader->Max() - fader->Min()) * ratio + fader->Min()) == position)
        target = offset;
    }
    ASSERT_GE(target, 0) << "no place of the knob shows " << position;
    forms::TPanel* knob = fader->Knob();
    fader->KnobMouseDown(knob, forms::TMouseButton::mbLeft, {}, 5, 10);
    fader->KnobMouseMove(knob, {}, 5, 10 - (target - fader->Offset()));
    fader->KnobMouseUp(knob, forms::TMouseButton::mbLeft, {}, 5, 10 - (target - fader->Offset()));
    ASSERT_EQ(fader->Position(), position);
  }
  // The scroll box's arrow clicked `steps` times to the right (negative: left), each click
  // followed by what the screen does (paints).
  void UserScroll(int steps) {
    auto* box = Find<forms::TScrollBox>("ScrollBox");
    for (int i = 0; i < std::abs(steps); ++i) {
      box->ScrollSteps(steps > 0 ? 1 : -1, 0);
      forms::Application->ProcessMessages();
    }
  }

  W* window = nullptr;
};

}  // namespace mixer::testing
