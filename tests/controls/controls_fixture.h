// A shown form on the headless backend and fresh platform services (virtual multimedia timers
// among them), with the system's control classes registered.
#pragma once

#include <gtest/gtest.h>

#include "controls/Class_b.h"
#include "controls/audioctl32.h"
#include "platform/forms/forms.h"
#include "support/headless_scope.h"

namespace controls::fixture {

class ShownFormTest : public ::testing::Test, protected testsupport::HeadlessScope {
 protected:
  ShownFormTest() {
    RegisterClass_b();
    RegisterAudioctl32();
    form = new forms::TForm(forms::Application);
    form->SetBounds(0, 0, 800, 600);
    form->Show();
    Settle();
  }

  // Handles whatever is queued: posted messages and paints.
  void Settle() { forms::Application->ProcessMessages(); }

  forms::TForm* form = nullptr;  // freed with the application
};

}  // namespace controls::fixture
