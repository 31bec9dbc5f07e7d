// The settings dialog's page "Midi": which bit each filter box shows and writes in its three
// views, the system-message bits, switching the filters off, the ports with and without stream
// optimizing, and what reaches the driver.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "settings/dialog_fixture.h"
#include "sim/config_store.h"

namespace settings {
namespace {

constexpr std::int32_t kOn = -1;

// The command positions as the dialog lists them, the word of cmdFilters each one edits, and
// the command's text in the three views.
struct Command {
  int word;
  const char* listItem;    // lstCommand
  const char* channelBox;  // the box of the channel view
  const char* matrixRow;   // the row panel of the matrix view
};
constexpr std::array<Command, kCmdFilterWords> kCommands = {{
    {1, "Note on", "Note &on", " Note on"},
    {0, "Note off", "Note o&ff", " Note off"},
    {2, "Polyphonic Aftertouch", "Po&lyphonic Aftertouch", " Poly. Aftertouch"},
    {5, "Channel Aftertouch", "Cha&nnel Aftertouch", " Chn. Aftertouch"},
    {3, "Control / Mode change", "Control/Mode c&hange", " Mode change"},
    {4, "Program Change", "Progra&m change", " Program change"},
    {6, "Pitch Wheel Control", "Pitch &Wheel Control", " Pitch Weel Control"},
}};

// The system messages that have a box: the MIDI status byte and the box's caption. The bit a box
// writes follows from the status byte: F0 to F6 give bits 0 to 6, F8 to FF bits 7 to 14 (End of
// Exclusive, F7, has none).
struct SystemMessage {
  std::uint8_t status;
  const char* caption;
  int Bit() const { return status <= 0xF6 ? status - 0xF0 : status - 0xF1; }
};
constexpr std::array<SystemMessage, 11> kSystemMessages = {{
    {0xF0, "System E&xclusive"},
    {0xF1, "Midi &Time Code"},
    {0xF2, "Son&g Position Pointer"},
    {0xF3, "Song Sele&ct"},
    {0xF6, "Tune Re&quest"},
    {0xF8, "Time Cloc&k"},
    {0xFA, "&Start"},
    {0xFB, "Cont&inue"},
    {0xFC, "Sto&p"},
    {0xFE, "&Active Sensing"},
    {0xFF, "S&ystem Reset"},
}};

enum class View { Command, Channel, Matrix };
constexpr View kViews[] = {View::Command, View::Channel, View::Matrix};
const char* NameOf(View view) {
  switch (view) {
    case View::Command:
      return "by command";
    case View::Channel:
      return "by channel";
    case View::Matrix:
      return "by matrix";
  }
  return "";
}

// Every control inside `parent`, however deep.
void Walk(const forms::TWinControl* parent, const std::function<void(forms::TControl*)>& f) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    forms::TControl* control = parent->Controls(i);
    f(control);
    if (auto* inner = dynamic_cast<forms::TWinControl*>(control)) Walk(inner, f);
  }
}

// The check box directly inside `panel` with the tag `tag`; fails the test if there is none.
forms::TCheckBox* BoxIn(const forms::TWinControl* panel, int tag) {
  forms::TCheckBox* found = nullptr;
  for (int i = 0; i < panel->ControlCount(); ++i) {
    auto* box = dynamic_cast<forms::TCheckBox*>(panel->Controls(i));
    if (box && box->Tag() == tag) {
      EXPECT_EQ(found, nullptr) << "two boxes with tag " << tag << " in " << panel->Name();
      found = box;
    }
  }
  EXPECT_NE(found, nullptr) << "no box with tag " << tag << " in " << panel->Name();
  return found;
}

int BoxCount(const forms::TWinControl* panel) {
  int count = 0;
  for (int i = 0; i < panel->ControlCount(); ++i)
    count += dynamic_cast<forms::TCheckBox*>(panel->Controls(i)) != nullptr;
  return count;
}

class MidiPageTest : public testing::DialogTest {
 protected:
  // The matrix row of a command position.
  forms::TPanel* MatrixRow(int position) const {
    forms::TPanel* found = nullptr;
    for (int i = 0; i < dialog->pnMatrixView->ControlCount(); ++i) {
      auto* row = dynamic_cast<forms::TPanel*>(dialog->pnMatrixView->Controls(i));
      if (row && row != dialog->pnChnLabels && row->Tag() == position) found = row;
    }
    EXPECT_NE(found, nullptr) << "no matrix row " << position;
    return found;
  }
  // The box that shows command position `position` on channel `channel` in `view`, with the
  // view's selections made as the user makes them.
  forms::TCheckBox* SelectBox(View view, int position, int channel) {
    switch (view) {
      case View::Command:
        dialog->pgFilterView->UserSelectPage(0);
        dialog->lstCommand->UserSelect(position);
        return BoxIn(dialog->pnCmdView, channel);
      case View::Channel:
        dialog->pgFilterView->UserSelectPage(1);
        dialog->lstChannel->UserSelect(channel);
        return BoxIn(dialog->pnChnView, position);
      case View::Matrix:
        dialog->pgFilterView->UserSelectPage(2);
        return BoxIn(MatrixRow(position), channel);
    }
    return nullptr;
  }
  forms::TCheckBox* SysBox(int bit) const { return BoxIn(dialog->pnSysData, bit); }
  forms::TButton* Button(const char* name) const {
    auto* button = dynamic_cast<forms::TButton*>(dialog->FindComponent(name));
    EXPECT_NE(button, nullptr) << name;
    return button;
  }
  ConstMidiPortConfig WorkingPort(int port) const { return dialog->CardCfg().MidiPort(port); }
  // Apply, so that the "modified" mark shows only what comes after.
  void ApplyNow() {
    dialog->btnApply->Click();
    ASSERT_FALSE(dialog->Modified());
    TakeCommands();
  }
  // Ok; the driver's record as it then holds it.
  DriverConfigRecord ApplyWithOk() {
    dialog->btnOk->Click();
    EXPECT_FALSE(dialog->Visible());
    return DriverRecord();
  }
  static std::array<std::uint8_t, CardConfig::kSize> BytesOf(ConstCardConfig card) {
    std::array<std::uint8_t, CardConfig::kSize> bytes{};
    std::ranges::copy(card.Bytes(), bytes.begin());
    return bytes;
  }
};

TEST_F(MidiPageTest, EveryCaptionInEnglishWithItsGermanKept) {
  Open();
  struct Caption {
    const char* name;
    const char* english;
    const char* german;
  };
  std::vector<Caption> captions = {
      {"grpMidiFilter", " Filter ", " Filter "},
      {"lbDevice", "&Device:", "Ger\xC3\xA4&t:"},
      {"chkOptStream", "Midi St&ream Optimizing active", "Midi St&ream Optimierung aktiv"},
      {"chkFiltersON", "Filters acti&ve", "Filter akti&v"},
      {"grpCommands", " Command Filters ", " Befehlsfilter "},
      {"grpSysData", " System Data Filters ", " System Daten Filter "},
      {"lbAllChannels", "Switch Filter for this Command for all Channels",
       "Schalte Filter f\xC3\xBCr diesen Befehl f\xC3\xBCr alle Kan\xC3\xA4le"},
      {"btnSetAll", "On", "An"},
      {"btnClearAll", "Off", "Aus"},
  };
  std::vector<std::string> chn, kan;
  for (int c = 0; c < kMidiChannels; ++c) {
    chn.push_back("Chn. " + std::to_string(c + 1));
    kan.push_back("Kan. " + std::to_string(c + 1));
  }
  for (int c = 0; c < kMidiChannels; ++c) {
    const forms::TCheckBox* box = BoxIn(dialog->pnCmdView, c);
    ASSERT_NE(box, nullptr);
    captions.push_back({box->Name().c_str(), chn[c].c_str(), kan[c].c_str()});
  }
  for (const Caption& c : captions) {
    SCOPED_TRACE(c.name);
    forms::TComponent* component = dialog->FindComponent(c.name);
    ASSERT_NE(component, nullptr);
    auto check = [&](const auto* control) {
      ASSERT_NE(control, nullptr);
      EXPECT_EQ(control->Caption(), c.english);
      EXPECT_EQ(control->CaptionEnglish(), c.english);
      EXPECT_EQ(control->CaptionGerman(), c.german);
    };
    if (auto* box = dynamic_cast<controls::TExtCheckBox*>(component)) {
      check(box);
    } else if (auto* group = dynamic_cast<controls::TExtGroupBox*>(component)) {
      check(group);
    } else if (auto* label = dynamic_cast<controls::TExtLabel*>(component)) {
      check(label);
    } else {
      check(dynamic_cast<controls::TExtButton*>(component));
    }
  }
  // The lists: ports, commands in the dialog's order, channels as set at construction.
  EXPECT_EQ(dialog->lstDevice->Items.Items(),
            (std::vector<std::string>{"Orvix-M Midi Out 1", "Orvix-M Midi Out 2",
                                      "Orvix-M Midi In 1", "Orvix-M Midi In 2"}));
  ASSERT_EQ(dialog->lstCommand->Items.Count(), kCmdFilterWords);
  for (int p = 0; p < kCmdFilterWords; ++p) {
    EXPECT_EQ(dialog->lstCommand->Items[p], kCommands[p].listItem);
    EXPECT_EQ(BoxIn(dialog->pnChnView, p)->Caption(), kCommands[p].channelBox);
    EXPECT_EQ(MatrixRow(p)->Caption(), kCommands[p].matrixRow);
    EXPECT_EQ(MatrixRow(p)->Alignment(), forms::TAlignment::taLeftJustify);
    EXPECT_EQ(BoxCount(MatrixRow(p)), kMidiChannels);
  }
  EXPECT_EQ(BoxCount(dialog->pnCmdView), kMidiChannels);
  EXPECT_EQ(BoxCount(dialog->pnChnView), kCmdFilterWords);
  // The header's column numbers stand over the boxes of every row.
  for (int c = 0; c < kMidiChannels; ++c) {
    SCOPED_TRACE(c);
    const forms::TControl* number = nullptr;
    for (int i = 0; i < dialog->pnChnLabels->ControlCount(); ++i) {
      if (dialog->pnChnLabels->Controls(i)->Caption() == std::to_string(c + 1))
        number = dialog->pnChnLabels->Controls(i);
    }
    ASSERT_NE(number, nullptr);
    for (int p = 0; p < kCmdFilterWords; ++p) {
      const forms::TCheckBox* box = BoxIn(MatrixRow(p), c);
      EXPECT_EQ(box->Width(), 14);
      EXPECT_EQ(box->Caption(), "");
      EXPECT_LE(number->Left(), box->Left());
      EXPECT_GE(number->Left() + number->Width(), box->Left() + box->Width());
    }
  }
  // The system boxes, one per message that has a bit, each tagged with the bit its status byte
  // gives.
  EXPECT_EQ(BoxCount(dialog->pnSysData), static_cast<int>(kSystemMessages.size()));
  for (const SystemMessage& m : kSystemMessages)
    EXPECT_EQ(SysBox(m.Bit())->Caption(), m.caption) << std::hex << int{m.status};
  EXPECT_EQ(dialog->pgFilterView->Style(), forms::TTabStyle::tsFlatButtons);
}

TEST_F(MidiPageTest, EveryCommandAndChannelIsOneBitAndTheThreeViewsAgree) {
  // The second Out port, so that a port's offset counts; filters active, nothing set.
  constexpr int kPort = 1;
  Open();
  dialog->pgMain->UserSelectPage(1);
  dialog->lstDevice->UserSelect(kPort);
  const auto before = BytesOf(dialog->CardCfg());
  for (int position = 0; position < kCmdFilterWords; ++position) {
    for (int channel = 0; channel < kMidiChannels; ++channel) {
      for (View view : kViews) {
        SCOPED_TRACE(std::string(kCommands[position].listItem) + ", channel " +
                     std::to_string(channel + 1) + ", ticked " + NameOf(view));
        forms::TCheckBox* box = SelectBox(view, position, channel);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->Enabled());
        box->Toggle();
        // Exactly that bit, in the word the command position names.
        auto expected = before;
        const std::size_t at = layout::kMidiPorts + kPort * layout::kMidiPortSize +
                               layout::kCmdFilters + 2 * kCommands[position].word;
        win::PutLE16(std::span(expected), at, static_cast<win::WORD>(1u << channel));
        EXPECT_EQ(BytesOf(dialog->CardCfg()), expected);
        // Every view shows it once it is chosen.
        for (View other : kViews)
          EXPECT_TRUE(SelectBox(other, position, channel)->Checked()) << NameOf(other);
        SelectBox(view, position, channel)->Toggle();
        EXPECT_EQ(BytesOf(dialog->CardCfg()), before);
      }
    }
  }
  // The same bits on another port's view: its own, untouched.
  dialog->lstDevice->UserSelect(0);
  EXPECT_FALSE(SelectBox(View::Matrix, 1, 15)->Checked());
}

TEST_F(MidiPageTest, ATickInTheMatrixReachesTheDriverAndShowsInTheOtherViews) {
  Open();
  const DriverConfigRecord fetched = config;
  SelectBox(View::Matrix, 1, 15)->Toggle();  // " Note off", column 16
  EXPECT_TRUE(dialog->Modified());
  EXPECT_TRUE(SelectBox(View::Command, 1, 15)->Checked());
  EXPECT_EQ(BoxIn(dialog->pnCmdView, 15)->Caption(), "Chn. 16");
  EXPECT_TRUE(SelectBox(View::Channel, 1, 15)->Checked());
  EXPECT_EQ(dialog->lstChannel->Items[dialog->lstChannel->ItemIndex()], "Channel 16");
  DriverConfigRecord expected = fetched;
  expected.Card(0).MidiPort(0).SetCmdFilters(0, 0x8000);
  EXPECT_EQ(ApplyWithOk(), expected) << "bit 15 of word 0 and nothing else";
}

TEST_F(MidiPageTest, OnAndOffSwitchTheSelectedCommandForAllChannels) {
  struct Case {
    const char* name;
    win::WORD stored;
    const char* button;
    win::WORD shown;
    bool modifies;
  };
  const Case cases[] = {
      {"On from none", 0x0000, "btnSetAll", 0xFFFF, true},
      {"On from some", 0x8421, "btnSetAll", 0xFFFF, true},
      {"On when all are set already", 0xFFFF, "btnSetAll", 0xFFFF, false},
      {"Off from all", 0xFFFF, "btnClearAll", 0x0000, true},
      {"Off from some", 0x0101, "btnClearAll", 0x0000, true},
      {"Off when none is set", 0x0000, "btnClearAll", 0x0000, false},
  };
  constexpr int kPort = 1;
  constexpr int kProgramChange = 5;  // word 4
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWith([&](CardConfig card) {
      testing::DialogTest::QuietPort(card.MidiPort(kPort));
      card.MidiPort(kPort).SetCmdFilters(4, c.stored);
      card.MidiPort(kPort).SetCmdFilters(3, 0x1234);  // a neighbour, which stays
    });
    dialog->lstDevice->UserSelect(kPort);
    dialog->pgFilterView->UserSelectPage(0);
    dialog->lstCommand->UserSelect(kProgramChange);
    ApplyNow();
    Button(c.button)->Click();
    EXPECT_EQ(dialog->Modified(), c.modifies);
    for (int channel = 0; channel < kMidiChannels; ++channel)
      EXPECT_EQ(BoxIn(dialog->pnCmdView, channel)->Checked(), ((c.shown >> channel) & 1) != 0);
    EXPECT_EQ(WorkingPort(kPort).CmdFilters(4), c.shown);
    EXPECT_EQ(WorkingPort(kPort).CmdFilters(3), 0x1234);
    const DriverConfigRecord stored = ApplyWithOk();
    EXPECT_EQ(stored.Card(0).MidiPort(kPort).CmdFilters(4), c.shown);
    EXPECT_EQ(TakeCommands().empty(), !c.modifies);
    CloseAndFree();
  }
}

TEST_F(MidiPageTest, EachSystemBoxIsItsOwnBitAndTheBitsWithoutABoxStay) {
  // The five bits without a box (4, 5, 8, 12, 15) set, and Start (bit 9).
  constexpr win::WORD kStored = 0x9130 | 0x0200;
  constexpr int kPort = 2;  // an In port
  OpenWith([&](CardConfig card) {
    testing::DialogTest::QuietPort(card.MidiPort(kPort));
    card.MidiPort(kPort).SetSysDataFilters(kStored);
  });
  dialog->lstDevice->UserSelect(kPort);
  ApplyNow();
  for (const SystemMessage& m : kSystemMessages) {
    SCOPED_TRACE(m.caption);
    const bool stored = ((kStored >> m.Bit()) & 1) != 0;
    forms::TCheckBox* box = SysBox(m.Bit());
    EXPECT_EQ(box->Checked(), stored);
    box->Toggle();
    EXPECT_EQ(WorkingPort(kPort).SysDataFilters(), kStored ^ (1u << m.Bit()));
    box->Toggle();
    EXPECT_EQ(WorkingPort(kPort).SysDataFilters(), kStored);
  }
  EXPECT_EQ(SysBox(7)->Caption(), "Time Cloc&k");
  EXPECT_EQ(SysBox(13)->Caption(), "&Active Sensing");
  SysBox(7)->Toggle();
  SysBox(13)->Toggle();
  EXPECT_EQ(ApplyWithOk().Card(0).MidiPort(kPort).SysDataFilters(), kStored | 0x2080);
}

TEST_F(MidiPageTest, FiltersOffDisableTheirControlsWhichStillShowTheBits) {
  OpenWith([](CardConfig card) {
    MidiPortConfig port = card.MidiPort(0);
    port.SetFiltersOn(false);
    port.SetCmdFilters(1, 0x0003);  // Note on, channels 1 and 2
    port.SetSysDataFilterOn(7, true);
    card.MidiPort(1).SetFiltersOn(true);
  });
  // The groups, the port list and the two port boxes stay usable; everything inside the two
  // groups does not, and still shows the bits.
  auto insideEnabled = [&](bool expected) {
    int seen = 0;
    for (forms::TWinControl* group :
         std::initializer_list<forms::TWinControl*>{dialog->grpCommands, dialog->grpSysData}) {
      EXPECT_TRUE(group->Enabled());
      Walk(group, [&](forms::TControl* control) {
        ++seen;
        EXPECT_EQ(control->Enabled(), expected) << control->Name() << " in " << group->Name();
      });
    }
    EXPECT_GT(seen, 112 + 16 + 7 + 11);
  };
  EXPECT_FALSE(dialog->chkFiltersON->Checked());
  insideEnabled(false);
  for (const forms::TControl* control : std::initializer_list<const forms::TControl*>{
           dialog->lstDevice, dialog->chkOptStream, dialog->chkFiltersON})
    EXPECT_TRUE(control->Enabled()) << control->Name();
  EXPECT_TRUE(BoxIn(dialog->pnCmdView, 0)->Checked());
  EXPECT_TRUE(BoxIn(dialog->pnCmdView, 1)->Checked());
  EXPECT_TRUE(BoxIn(MatrixRow(0), 1)->Checked());
  EXPECT_TRUE(SysBox(7)->Checked());
  EXPECT_EQ(win::GetLE32Signed(WorkingPort(0).Bytes(), layout::kFiltersOn), 0);

  // A port with filters active enables them; back on the first port they go off again.
  dialog->lstDevice->UserSelect(1);
  insideEnabled(true);
  dialog->lstDevice->UserSelect(0);
  insideEnabled(false);

  // Ticking the box switches them on: -1, everything enabled, the bits as they were.
  ApplyNow();
  const auto before = BytesOf(dialog->CardCfg());
  dialog->chkFiltersON->Toggle();
  EXPECT_TRUE(dialog->Modified());
  insideEnabled(true);
  EXPECT_EQ(win::GetLE32Signed(WorkingPort(0).Bytes(), layout::kFiltersOn), kOn);
  auto expected = before;
  win::PutLE32(std::span(expected), layout::kMidiPorts + layout::kFiltersOn, kFlagOn);
  EXPECT_EQ(BytesOf(dialog->CardCfg()), expected);
  dialog->chkFiltersON->Toggle();
  insideEnabled(false);
  EXPECT_EQ(BytesOf(dialog->CardCfg()), before);
}

TEST_F(MidiPageTest, StreamOptimizingIsOfferedOnTheOutPortsOnly) {
  struct Case {
    const char* name;
    int from;
    std::int32_t fromOpt;
    int to;
    std::int32_t toOpt;
    bool ticked, enabled;
    std::int32_t working;  // the new port's optStream afterwards
    bool modifies;
  };
  const Case cases[] = {
      {"Out 1 optimizing, then In 1: taken back", 0, kOn, 2, kOn, false, false, 0, true},
      {"Out 2 optimizing, then In 2 without", 1, 1, 3, 0, false, false, 0, true},
      {"Out 1 without, then In 1: passed through", 0, 0, 2, 7, false, false, 7, false},
      {"In 1, then Out 2 optimizing (any non-zero)", 2, 0, 1, 1, true, true, kOn, true},
      {"Out 1 optimizing, then Out 2 without", 0, kOn, 1, 0, false, true, 0, true},
      {"Out 1 optimizing, then Out 2 optimizing", 0, kOn, 1, kOn, true, true, kOn, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWith([&](CardConfig card) {
      for (int port = 0; port < kMidiPortCount; ++port)
        testing::DialogTest::QuietPort(card.MidiPort(port));
      win::PutLE32(card.MidiPort(c.from).Bytes(), layout::kOptStream,
                   static_cast<win::DWORD>(c.fromOpt));
      win::PutLE32(card.MidiPort(c.to).Bytes(), layout::kOptStream,
                   static_cast<win::DWORD>(c.toOpt));
    });
    dialog->lstDevice->UserSelect(c.from);
    EXPECT_EQ(dialog->chkOptStream->Checked(), IsMidiOutPort(c.from) && c.fromOpt != 0);
    EXPECT_EQ(dialog->chkOptStream->Enabled(), IsMidiOutPort(c.from));
    ApplyNow();
    const auto before = BytesOf(dialog->CardCfg());
    dialog->lstDevice->UserSelect(c.to);
    EXPECT_EQ(dialog->chkOptStream->Checked(), c.ticked);
    EXPECT_EQ(dialog->chkOptStream->Enabled(), c.enabled);
    EXPECT_EQ(win::GetLE32Signed(WorkingPort(c.to).Bytes(), layout::kOptStream), c.working);
    EXPECT_EQ(dialog->Modified(), c.modifies);
    // Nothing else of the slice changed.
    auto expected = before;
    win::PutLE32(std::span(expected),
                 layout::kMidiPorts + c.to * layout::kMidiPortSize + layout::kOptStream,
                 static_cast<win::DWORD>(c.working));
    EXPECT_EQ(BytesOf(dialog->CardCfg()), expected);
    CloseAndFree();
  }
  // On an Out port the user's tick is the field.
  OpenWith([](CardConfig card) { testing::DialogTest::QuietPort(card.MidiPort(0)); });
  dialog->lstDevice->UserSelect(0);
  dialog->chkOptStream->Toggle();
  EXPECT_TRUE(dialog->Modified());
  EXPECT_EQ(win::GetLE32Signed(ApplyWithOk().Card(0).MidiPort(0).Bytes(), layout::kOptStream), kOn);
}

TEST_F(MidiPageTest, APortChangeReloadsEveryViewAndSwitchingViewsChangesNothing) {
  OpenWith([](CardConfig card) {
    for (int port = 0; port < kMidiPortCount; ++port) {
      testing::DialogTest::QuietPort(card.MidiPort(port));
      // Port p: Note on (word 1) on channel p + 1, Pitch Wheel (word 6) on channel 16 - p.
      card.MidiPort(port).SetCmdFilterOn(1, port, true);
      card.MidiPort(port).SetCmdFilterOn(6, 15 - port, true);
      card.MidiPort(port).SetSysDataFilterOn(port == 3 ? 14 : 0, true);
    }
  });
  dialog->pgMain->UserSelectPage(1);
  dialog->pgFilterView->UserSelectPage(2);
  dialog->lstCommand->UserSelect(0);
  dialog->lstChannel->UserSelect(3);
  ApplyNow();
  const auto before = BytesOf(dialog->CardCfg());
  dialog->lstDevice->UserSelect(3);
  // Loaded for port 3 while the matrix shows, without choosing the other pages.
  for (int position = 0; position < kCmdFilterWords; ++position) {
    for (int channel = 0; channel < kMidiChannels; ++channel) {
      const bool set = (position == 0 && channel == 3) || (position == 6 && channel == 12);
      EXPECT_EQ(BoxIn(MatrixRow(position), channel)->Checked(), set) << position << "/" << channel;
    }
  }
  for (int channel = 0; channel < kMidiChannels; ++channel)
    EXPECT_EQ(BoxIn(dialog->pnCmdView, channel)->Checked(), channel == 3) << channel;
  for (int position = 0; position < kCmdFilterWords; ++position)
    EXPECT_EQ(BoxIn(dialog->pnChnView, position)->Checked(), position == 0) << position;
  EXPECT_TRUE(SysBox(14)->Checked());
  EXPECT_FALSE(SysBox(0)->Checked());
  // Going round the pages and lists reads the bits and writes the same back.
  for (int round = 0; round < 2; ++round) {
    for (int page : {0, 1, 2, 1, 0, 2}) {
      dialog->pgFilterView->UserSelectPage(page);
      dialog->lstCommand->UserSelect((page + round) % kCmdFilterWords);
      dialog->lstChannel->UserSelect((page * 5 + round) % kMidiChannels);
    }
    dialog->lstDevice->UserSelect(round);
  }
  EXPECT_EQ(BytesOf(dialog->CardCfg()), before);
}

TEST_F(MidiPageTest, ChoosingAViewByItsTabAloneShowsWhatTheOtherViewsChanged) {
  // Each view's list is chosen once, then only the tabs: the list's own handler never runs
  // again, so only the page change can bring a view up to date.
  Open();
  const DriverConfigRecord fetched = config;
  dialog->pgMain->UserSelectPage(1);
  dialog->pgFilterView->UserSelectPage(0);
  dialog->lstCommand->UserSelect(0);  // Note on
  dialog->pgFilterView->UserSelectPage(1);
  dialog->lstChannel->UserSelect(0);  // Channel 1
  dialog->pgFilterView->UserSelectPage(2);
  BoxIn(MatrixRow(0), 0)->Toggle();  // Note on, channel 1
  BoxIn(MatrixRow(0), 4)->Toggle();  // Note on, channel 5
  BoxIn(MatrixRow(6), 0)->Toggle();  // Pitch Wheel, channel 1

  dialog->pgFilterView->UserSelectPage(0);
  for (int channel = 0; channel < kMidiChannels; ++channel)
    EXPECT_EQ(BoxIn(dialog->pnCmdView, channel)->Checked(), channel == 0 || channel == 4)
        << "command view, channel " << channel + 1;
  BoxIn(dialog->pnCmdView, 9)->Toggle();  // Note on, channel 10
  BoxIn(dialog->pnCmdView, 4)->Toggle();  // Note on, channel 5 off again

  dialog->pgFilterView->UserSelectPage(1);
  for (int position = 0; position < kCmdFilterWords; ++position)
    EXPECT_EQ(BoxIn(dialog->pnChnView, position)->Checked(), position == 0 || position == 6)
        << "channel view, " << kCommands[position].listItem;
  BoxIn(dialog->pnChnView, 6)->Toggle();  // Pitch Wheel, channel 1 off again

  dialog->pgFilterView->UserSelectPage(2);
  for (int position = 0; position < kCmdFilterWords; ++position) {
    for (int channel = 0; channel < kMidiChannels; ++channel)
      EXPECT_EQ(BoxIn(MatrixRow(position), channel)->Checked(),
                position == 0 && (channel == 0 || channel == 9))
          << "matrix, " << kCommands[position].listItem << ", channel " << channel + 1;
  }
  // A stale view would have written its stale bits back; only the edits arrive.
  DriverConfigRecord expected = fetched;
  expected.Card(0).MidiPort(0).SetCmdFilters(1, 0x0201);
  EXPECT_EQ(ApplyWithOk(), expected);
}

TEST_F(MidiPageTest, HandlersWithoutASelectionWorkOnTheFirstItem) {
  OpenWith([](CardConfig card) {
    testing::DialogTest::QuietPort(card.MidiPort(0));
    card.MidiPort(0).SetCmdFilterOn(1, 0, true);
  });
  // Lists left without a selection (as a damaged stored value would leave them before showing
  // mends it): the first port, command and channel, and nothing past the record's ports.
  for (forms::TComboBox* list : {dialog->lstDevice, dialog->lstCommand, dialog->lstChannel})
    list->SetItemIndex(-1);
  dialog->lstDeviceChange(dialog->lstDevice);
  EXPECT_TRUE(BoxIn(dialog->pnCmdView, 0)->Checked());
  EXPECT_TRUE(BoxIn(dialog->pnChnView, 0)->Checked());
  BoxIn(dialog->pnCmdView, 2)->Toggle();
  BoxIn(dialog->pnChnView, 6)->Toggle();
  SysBox(3)->Toggle();
  EXPECT_EQ(WorkingPort(0).CmdFilters(1), 0x0005);
  EXPECT_EQ(WorkingPort(0).CmdFilters(6), 0x0001);
  EXPECT_TRUE(WorkingPort(0).SysDataFilterOn(3));
}

TEST_F(MidiPageTest, ShowingThePortAsTheDriverKeepsItMarksTheDialogModifiedYetSendsItUnchanged) {
  // The simulated driver's own record: the first Out port optimizes its stream with its filters
  // off, so showing it ticks and unticks boxes, whose handlers enable Apply.
  InstallCards();
  DriverConfigRecord record = DriverRecord();
  sim::ConfigRecord defaults = sim::DefaultConfigRecord();
  std::ranges::copy(defaults, record.Bytes().begin());
  StoreInDriver(record);
  Open();
  ASSERT_TRUE(dialog->chkOptStream->Checked());
  ASSERT_FALSE(dialog->chkFiltersON->Checked());
  EXPECT_TRUE(dialog->Modified());
  EXPECT_EQ(ApplyWithOk(), record) << "an apply sends the values it loaded";
}

}  // namespace
}  // namespace settings
