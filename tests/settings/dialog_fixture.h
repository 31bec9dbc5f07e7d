// The settings dialog against the simulated driver: the shared record fetched with getconfig as
// the control window fetches it, a plain form standing in for the control window that owns the
// first dialog and keeps the close notices, and the driver's commands as the shell saw them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "appbase/AppMessages.h"
#include "driver/DriverCall.h"
#include "platform/forms/forms.h"
#include "settings/DriverConfig.h"
#include "settings/frmCfg.h"
#include "sim/driver.h"
#include "support/owner_form.h"

namespace settings::testing {

using testsupport::OwnerForm;

using testsupport::NoticeOf;

class DialogTest : public app::testing::AppTest {
 protected:
  void SetUp() override {
    app::testing::AppTest::SetUp();
    driver::DriverCallEnabled = 1;
    owner = new OwnerForm(forms::Application);
  }
  void TearDown() override {
    forms::TComponent::Free(owner);  // frees the dialogs it owns
    dialog = nullptr;
    driver::DriverCallEnabled = 0;
    app::testing::AppTest::TearDown();
  }

  // The simulated driver with `cards` cards, every MIDI port as the page "Midi" shows it before
  // it loads one (see QuietPort).
  void InstallCards(int cards = 1) {
    sim::SimSettings settings;
    settings.cards = cards;
    InstallDriver(settings);
    DriverConfigRecord record = DriverRecord();
    for (int card = 0; card < kMaxCards; ++card) {
      for (int port = 0; port < kMidiPortCount; ++port)
        QuietPort(record.Card(card).MidiPort(port));
    }
    ASSERT_TRUE(SetConfig(1, record));
    shell().ClearLaunches();
  }
  // Showing the dialog loads the selected MIDI port by ticking boxes, and every box that changes
  // enables Apply, as it is meant to; the simulated driver's own ports (stream optimizing on and
  // filters off on the Out ports) would do so. A port set like this changes no box, so the other
  // pages' tests see only what their own page does.
  static void QuietPort(MidiPortConfig port) {
    port.SetOptStream(false);
    port.SetFiltersOn(true);
    for (int word = 0; word < kCmdFilterWords; ++word)
      port.SetCmdFilters(word, 0);
    // Only the bits without a box (4, 5, 8, 12 and 15) may stay set.
    port.SetSysDataFilters(static_cast<win::WORD>(port.SysDataFilters() & 0x9130));
  }
  // Sends `record` to the driver, then fetches it into the shared record as the control window
  // does; the commands so far are forgotten.
  void StoreInDriver(DriverConfigRecord record) {
    ASSERT_TRUE(SetConfig(1, record));
    ASSERT_TRUE(GetConfig(1, config));
    shell().ClearLaunches();
  }
  // The record the driver would deliver now, for editing before StoreInDriver.
  DriverConfigRecord DriverRecord() {
    const sim::ConfigRecord held = driver().Config();
    return DriverConfigRecord(std::span<const std::uint8_t, DriverConfigRecord::kSize>(held));
  }
  // Opens the dialog of `card` (out of `cards`) on the shared record and shows it.
  TdlgCfg* Open(int card = 0, int cards = 1) {
    if (!HasDriver()) InstallCards(cards);
    if (!fetched_) {
      EXPECT_TRUE(GetConfig(1, config));
      shell().ClearLaunches();
    }
    fetched_ = true;
    dialog = new TdlgCfg(owner, &config, static_cast<std::uint8_t>(card),
                         static_cast<std::uint8_t>(cards));
    dialog->AfterConstruction();
    dialog->Show();
    return dialog;
  }
  // Opens the dialog of `card` on a record whose slice `edit` changed first.
  template <class Edit>
  TdlgCfg* OpenWith(Edit edit, int card = 0, int cards = 1) {
    if (!HasDriver()) InstallCards(cards);
    DriverConfigRecord record = DriverRecord();
    edit(record.Card(card));
    StoreInDriver(record);
    fetched_ = true;
    return Open(card, cards);
  }
  void CloseAndFree() {
    if (!dialog) return;
    dialog->Close();
    forms::TComponent::Free(dialog);
    dialog = nullptr;
  }

  // The words of the configuration commands sent since the last call.
  std::vector<std::string> TakeCommands() {
    std::vector<std::string> words;
    for (const auto& launch : shell().Launches()) {
      const auto start = launch.parameters.find(' ') + 1;
      words.push_back(launch.parameters.substr(start, launch.parameters.find(' ', start) - start));
    }
    shell().ClearLaunches();
    return words;
  }

  DriverConfigRecord config;  // the shared record, as the control window's ConfigBuffer
  OwnerForm* owner = nullptr;
  TdlgCfg* dialog = nullptr;

 private:
  bool fetched_ = false;
};

}  // namespace settings::testing
