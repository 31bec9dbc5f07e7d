// Cloning a designed strip of controls for a further card.
#include "controls/clone.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controls/Class_b.h"
#include "controls/audioctl32.h"
#include "controls_fixture.h"
#include "platform/forms/buttons.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/stdctrls.h"
#include "platform/win/mmtimer.h"
#include "platform/win/sysutils.h"

namespace controls {
namespace {

using forms::TControl;
using forms::TObject;

// One card's strip, as a mixer window designs it.
class CloneTest : public fixture::ShownFormTest {
 protected:
  CloneTest() {
    strip = Make<forms::TPanel>("pnStrip", form, 0, 0, 700, 300);

    lbNumber = Make<TExtLabel>("lbNumber", strip, 10, 4, 20, 13);
    lbNumber->SetCaptionEnglish("1");
    lbNumber->SetCaptionGerman("1");
    lbNumber->ModifyFont([](forms::TFont& f) {
      f.Name = "Arial";
      f.Style.Bold = true;
    });
    lbNumber->SetTag(0);
    Make<forms::TLabel>("", strip, 10, 280, 40, 13)->SetCaption("unnamed");

    chkLink = Make<TExtCheckBox>("chkLink12", strip, 10, 250, 60, 17);
    chkLink->SetCaptionEnglish(" Link");
    chkLink->SetCaptionGerman(" Koppeln");
    chkLink->SetChecked(true);
    chkLink->SetHint("Link the pair");
    chkLink->SetShowHint(true);
    chkLink->SetTag(-1);
    chkLink->OnClick = [this](TObject* sender) { clicks.push_back(sender); };

    fader = Make<TSlider>("sldGain1", strip, 40, 30, 4, 112);
    fader->SetMoveRestriction(6);
    fader->SetBtnHeight(26);
    fader->SetBtnWidth(18);
    fader->SetMax(164);
    fader->SetMin(31);
    fader->SetPosition(98);
    fader->SetNumber(0);
    fader->SetLinkCheck(chkLink);
    fader->OnChange = [this](TObject* sender) { changes.push_back(sender); };

    meter = Make<TLevelMeter>("mtrIn1", strip, 10, 30, 12, 164);
    meter->SetLumiHeight(5);
    meter->SetHeight(163);
    meter->SetNumLumisRed(1);
    meter->SetNumLumisOrange(12);
    meter->SetTimerInterval(40);
    meter->SetLevelMaxHold(3000);
    meter->SetTimerEnable(true);
    meter->SetLevel(1146);
    meter->SetTag(3);

    pnMute = Make<forms::TPanel>("pnMute", strip, 60, 200, 80, 30);
    pnMute->SetBevelOuter(forms::TPanelBevel::bvLowered);
    pnMute->SetBevelWidth(2);
    sbMute = Make<forms::TSpeedButton>("sbMute1", pnMute, 4, 4, 20, 20);
    sbMute->SetGroupIndex(1);
    sbMute->SetAllowAllUp(true);
    sbMute->SetDown(true);
    sbMute->NumGlyphs = 2;
    sbMute->Hide();
    sbSolo = Make<TExtSpeedButton>("sbSolo1", pnMute, 30, 4, 20, 20);
    sbSolo->SetGroupIndex(2);
    sbSolo->SetAllowAllUp(true);
    sbSolo->SetCaptionEnglish("S");
    sbSolo->OnDown = [this](TObject* sender) { downs.push_back(sender); };
    sbSolo->SetDown(true);
    downs.clear();
    lbAfter = Make<forms::TLabel>("lbAfterPanel", strip, 60, 240, 40, 13);

    grpSync = Make<TExtGroupBox>("grpSync", strip, 150, 30, 120, 80);
    grpSync->SetCaptionEnglish("Sync");
    rbMaster = Make<TExtRadioButton>("rbMaster", grpSync, 8, 16, 80, 17);
    rbMaster->SetCaptionEnglish("Master");
    rbMaster->SetCaptionGerman("Meister");
    rbMaster->SetChecked(true);
    btnApply = Make<TExtButton>("btnApply", grpSync, 8, 40, 60, 25);
    btnApply->SetCaptionEnglish("Apply");

    Make<forms::TBevel>("bvLine", strip, 0, 290, 300, 2)->SetShape(forms::TBevelShape::bsTopLine);
    Settle();
    changes.clear();
  }
  ~CloneTest() override { meter->SetTimerEnable(false); }

  template <class T>
  T* Make(const std::string& name, forms::TWinControl* parent, int left, int top, int width,
          int height) {
    auto* control = new T(form);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
  }

  // Clones the strip into itself for card `card`, recording every copy OnClone is told about.
  void CloneCard(int card) {
    CloneComponents(strip, strip, 320 * card, 0, [this](TControl*& copy) {
      told.push_back(copy);
      copy->SetTag(copy->Tag() + 100);
    });
  }

  forms::TPanel* strip = nullptr;
  TExtLabel* lbNumber = nullptr;
  TExtCheckBox* chkLink = nullptr;
  TSlider* fader = nullptr;
  TLevelMeter* meter = nullptr;
  forms::TPanel* pnMute = nullptr;
  forms::TSpeedButton* sbMute = nullptr;
  TExtSpeedButton* sbSolo = nullptr;
  forms::TLabel* lbAfter = nullptr;
  TExtGroupBox* grpSync = nullptr;
  TExtRadioButton* rbMaster = nullptr;
  TExtButton* btnApply = nullptr;
  std::vector<TControl*> told;
  std::vector<TObject*> clicks;
  std::vector<TObject*> changes;
  std::vector<TObject*> downs;
};

TEST_F(CloneTest, EveryNamedChildIsCopiedShiftedWithItsContents) {
  const int before = strip->ControlCount();  // 8 named, an unnamed label, the fader's knob
  ASSERT_EQ(before, 10);
  std::vector<TControl*> named;
  for (int i = 0; i < before; ++i) {
    if (!strip->Controls(i)->Name().empty()) named.push_back(strip->Controls(i));
  }
  CloneCard(1);

  // Walk order; a container's children follow it at once.
  std::vector<std::string> classes;
  for (TControl* copy : told)
    classes.push_back(copy->ClassName());
  EXPECT_EQ(classes,
            (std::vector<std::string>{"TLabel", "TCheckBox", "TSlider", "TLevelMeter", "TPanel",
                                      "TSpeedButton", "TExtSpeedButton", "TLabel", "TGroupBox",
                                      "TExtRadioButton", "TButton", "TBevel"}));
  // Twice the children, less the unnamed label; the fader copy has put its knob there too.
  EXPECT_EQ(strip->ControlCount(), 2 * before - 1);

  const std::vector<std::size_t> topLevel{0, 1, 2, 3, 4, 7, 8, 11};
  ASSERT_EQ(named.size(), topLevel.size());
  for (std::size_t k = 0; k < named.size(); ++k) {
    const TControl* source = named[k];
    const TControl* copy = told[topLevel[k]];
    SCOPED_TRACE(source->Name());
    EXPECT_EQ(copy->Parent(), strip);
    EXPECT_EQ(copy->Left(), source->Left() + 320);
    EXPECT_EQ(copy->Top(), source->Top());
    EXPECT_EQ(copy->Width(), source->Width());
    EXPECT_EQ(copy->Height(), source->Height());
    EXPECT_EQ(copy->Tag(), source->Tag() + 100);  // OnClone saw the copied tag
    EXPECT_TRUE(copy->Name().empty());
    EXPECT_EQ(copy->Owner(), form);
  }

  // The panel's children went into the panel's copy, at their own places.
  auto* muteCopy = dynamic_cast<forms::TPanel*>(told[4]);
  ASSERT_NE(muteCopy, nullptr);
  EXPECT_EQ(told[5]->Parent(), muteCopy);
  EXPECT_EQ(told[5]->Left(), 4);
  EXPECT_EQ(told[6]->Parent(), muteCopy);
  EXPECT_EQ(muteCopy->BevelOuter(), forms::TPanelBevel::bvLowered);
  EXPECT_EQ(muteCopy->BevelWidth(), 2);
  // The label after the panel lies in the strip itself.
  EXPECT_EQ(told[7]->Parent(), strip);
  EXPECT_EQ(told[7]->Left(), 60 + 320);
  EXPECT_EQ(told[9]->Parent(), told[8]);
  EXPECT_EQ(told[10]->Parent(), told[8]);
}

TEST_F(CloneTest, CopiesCarryTheirSettingsButNotTheSecondLanguageOrPressedState) {
  CloneCard(1);
  auto* label = dynamic_cast<forms::TLabel*>(told[0]);
  EXPECT_EQ(label->ClassName(), "TLabel");
  EXPECT_EQ(label->Caption(), "1");
  EXPECT_EQ(label->Font(), lbNumber->Font());

  auto* check = dynamic_cast<forms::TCheckBox*>(told[1]);
  EXPECT_EQ(check->ClassName(), "TCheckBox");
  EXPECT_EQ(check->Caption(), " Link");
  EXPECT_TRUE(check->Checked());
  EXPECT_TRUE(check->ShowHint());
  EXPECT_EQ(check->Hint(), "Link the pair");
  EXPECT_EQ(check->Tag(), -1 + 100);

  auto* mute = dynamic_cast<forms::TSpeedButton*>(told[5]);
  EXPECT_FALSE(mute->Down());
  EXPECT_FALSE(mute->Visible());  // a plain speed button carries its visibility
  EXPECT_EQ(mute->GroupIndex(), 1);
  EXPECT_EQ(mute->NumGlyphs, 2);
  auto* solo = dynamic_cast<TExtSpeedButton*>(told[6]);
  EXPECT_FALSE(solo->Down());
  EXPECT_EQ(solo->Caption(), "S");
  EXPECT_EQ(solo->CaptionEnglish(), "");
  EXPECT_TRUE(downs.empty());
  solo->SetDown(true);  // the copy reports to the same handler
  EXPECT_EQ(downs, std::vector<TObject*>{solo});

  auto* radio = dynamic_cast<TExtRadioButton*>(told[9]);
  EXPECT_EQ(radio->Caption(), "Master");
  EXPECT_EQ(radio->CaptionEnglish(), "");
  EXPECT_EQ(radio->CaptionGerman(), "");
  EXPECT_TRUE(radio->Checked());
  EXPECT_EQ(told[8]->Caption(), "Sync");
  EXPECT_EQ(told[8]->ClassName(), "TGroupBox");
  EXPECT_EQ(told[10]->ClassName(), "TButton");
  EXPECT_EQ(static_cast<forms::TBevel*>(told[11])->Shape(), forms::TBevelShape::bsTopLine);
}

TEST_F(CloneTest, HandlersAreSharedAndNoneRunsWhileCopying) {
  CloneCard(1);
  EXPECT_TRUE(clicks.empty());  // the copy's Checked was written before its OnClick

  auto* check = dynamic_cast<forms::TCheckBox*>(told[1]);
  check->Toggle();
  EXPECT_EQ(clicks, std::vector<TObject*>{check});

  // The fader copy was built without its handler and reported once, at its first paint.
  auto* copy = dynamic_cast<TSlider*>(told[2]);
  EXPECT_EQ(changes, std::vector<TObject*>{copy});
  EXPECT_TRUE(copy->Placed());
  EXPECT_EQ(copy->Position(), 98);
  EXPECT_EQ(copy->Travel(), 100);
  EXPECT_EQ(copy->Number(), 0);
  EXPECT_EQ(copy->LinkCheck(), nullptr);
  EXPECT_EQ(copy->Knob()->Parent(), strip);
  EXPECT_EQ(copy->Knob()->Top(), fader->Knob()->Top());
  EXPECT_EQ(copy->Knob()->Left(), fader->Knob()->Left() + 320);
}

TEST_F(CloneTest, AMeterCopyCarriesItsTimerFlagButStartsNoTimer) {
  CloneCard(1);
  auto* copy = dynamic_cast<TLevelMeter*>(told[3]);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->TimerEnable());
  EXPECT_EQ(copy->TimerId(), 0u);
  EXPECT_EQ(timers().ActiveCount(), 1u);  // the designed meter's own
  EXPECT_EQ(copy->Count(), 40);
  // The level was written before the bounds, whose rebuild of the LEDs leaves them unlit and
  // writes level 0 for _On off; the lit index and the hold stay as the level set them.
  EXPECT_EQ(copy->Level(), 0);
  EXPECT_EQ(copy->LitIndex(), 8);
  EXPECT_EQ(copy->HoldCountdown(), 75);
  EXPECT_EQ(copy->Lumi(39)->ColorOn(), kLumiRed);
  EXPECT_EQ(copy->Lumi(27)->ColorOn(), kLumiOrange);
  EXPECT_EQ(copy->Tag(), 103);
}

TEST_F(CloneTest, ACopySetToNothingIsNeitherPlacedNorDescendedInto) {
  const int before = strip->ControlCount();
  int told = 0;
  CloneComponents(strip, strip, 320, 0, [&](TControl*& copy) {
    ++told;
    if (copy->ClassName() == "TPanel" || copy->ClassName() == "TBevel") {
      forms::TComponent::Free(copy);
      copy = nullptr;
    }
  });
  EXPECT_EQ(told, 10);                               // the panel's two buttons were never copied
  EXPECT_EQ(strip->ControlCount(), before + 6 + 1);  // and the copied fader's knob
}

TEST_F(CloneTest, ASecondCardCopiesOnlyTheDesignedControlsShiftedFurther) {
  CloneCard(1);
  const std::vector<TControl*> card1 = told;
  const int designed = 10;
  const int afterCard1 = strip->ControlCount();
  told.clear();
  // The strip now holds card 1's copies too, but they carry no name: only the designed controls
  // are copied again, each once.
  CloneCard(2);
  ASSERT_EQ(told.size(), card1.size());
  for (std::size_t k = 0; k < told.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(told[k]->ClassName(), card1[k]->ClassName());
    EXPECT_EQ(told[k]->Tag(), card1[k]->Tag()) << "a copy of a designed control, not of a copy";
    // Further right in the strip; inside a copied container at the same place as before.
    const int shift = told[k]->Parent() == strip ? 320 : 0;
    EXPECT_EQ(told[k]->Left(), card1[k]->Left() + shift);
  }
  EXPECT_EQ(told[0]->Left(), 10 + 640);
  EXPECT_EQ(strip->ControlCount(), afterCard1 + (afterCard1 - designed));
}

TEST_F(CloneTest, AnUnsupportedClassStopsTheCallAndNothingIsPlaced) {
  auto* host = Make<forms::TPanel>("pnHost", form, 0, 400, 300, 100);
  Make<forms::TLabel>("lbFirst", host, 0, 0, 20, 13);
  Make<forms::TEdit>("edName", host, 30, 0, 80, 21);
  Make<forms::TLabel>("lbLast", host, 120, 0, 20, 13);
  const int owned = form->ComponentCount();
  try {
    CloneComponents(host, host, 320, 0, nullptr);
    FAIL() << "no error";
  } catch (const win::EComponentError& e) {
    EXPECT_STREQ(e.what(), "CloneComponents: Komponentenklasse von edName nicht implementiert.");
  }
  EXPECT_EQ(host->ControlCount(), 3);
  EXPECT_EQ(form->ComponentCount(), owned + 1);  // the first label's copy, owned but unplaced
}

}  // namespace
}  // namespace controls
