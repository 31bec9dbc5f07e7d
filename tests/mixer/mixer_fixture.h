// A mixer window against the simulated driver: fresh services with a virtual clock for the
// meter timers, cards discovered as the control window discovers them, and a plain form standing
// in for the control window that owns the mixer windows and hears their close notices.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "appbase/AppMessages.h"
#include "driver/CardDiscovery.h"
#include "driver/MixerMessages.h"
#include "platform/forms/forms.h"
#include "platform/win/kernel.h"
#include "platform/win/mmtimer.h"
#include "platform/win/registry.h"
#include "sim/driver.h"

namespace mixer::testing {

// Stands in for the control window: owns the mixer windows and keeps their close notices.
class OwnerForm : public forms::TForm {
 public:
  using forms::TForm::TForm;
  std::vector<win::LPARAM> closedNotices;
  void Dispatch(forms::TMessage& message) override {
    if (message.Msg == app::UM_WINDOWCLOSED) closedNotices.push_back(message.LParam);
    forms::TForm::Dispatch(message);
  }
};

class MixerTest : public app::testing::AppTest {
 protected:
  void SetUp() override {
    app::testing::AppTest::SetUp();
    win::SetTimerService(timers);
    win::SetKernelService(kernel);
    owner = new OwnerForm(forms::Application);
  }
  void TearDown() override {
    forms::TComponent::Free(owner);  // frees the windows it owns
    driver::CardCount = 0;
    driver::CardsFound = false;
    win::SetTimerService(nullptr);
    win::SetKernelService(nullptr);
    app::testing::AppTest::TearDown();
  }

  void InstallCards(int cards) {
    sim::SimSettings settings;
    settings.cards = cards;
    Install(settings);
    driver::DiscoverCards();
    driver->ClearReceivedMessages();  // discovery's own messages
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
    for (const auto& m : driver->ReceivedMessages()) {
      if (only == 0 || m.message == only) sent.push_back({m.message, m.handle, m.param1});
    }
    driver->ClearReceivedMessages();
    return sent;
  }

  std::shared_ptr<win::VirtualTimers> timers = std::make_shared<win::VirtualTimers>();
  std::shared_ptr<win::VirtualKernel> kernel = std::make_shared<win::VirtualKernel>();
  OwnerForm* owner = nullptr;
};

}  // namespace mixer::testing
