// The bilingual controls: the English text is shown, the German one only carried; the speed
// button reports the moment it becomes pressed.
#include "controls/Class_b.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls_fixture.h"
#include "platform/forms/reader.h"

namespace controls {
namespace {

using fixture::ShownFormTest;
using forms::TMouseButton;
using forms::TObject;

// Typed suite: each test runs once for every class in BilingualClasses, on a shown form from
// ShownFormTest.
template <class T>
class BilingualCaptionTest : public ShownFormTest {};

using BilingualClasses = ::testing::Types<TExtLabel, TExtButton, TExtCheckBox, TExtRadioButton,
                                          TExtGroupBox, TExtSpeedButton>;
TYPED_TEST_SUITE(BilingualCaptionTest, BilingualClasses);

TYPED_TEST(BilingualCaptionTest, EnglishIsShownAtOnceGermanIsOnlyStored) {
  auto* control = new TypeParam(this->form);
  control->SetParent(this->form);
  control->SetCaption("Start");

  // Storing the German text leaves the visible caption at "Start"; only SetCaptionEnglish also
  // writes the visible one.
  control->SetCaptionGerman("Ger\xC3\xA4t");
  EXPECT_EQ(control->Caption(), "Start");
  EXPECT_EQ(control->CaptionGerman(), "Ger\xC3\xA4t");

  control->SetCaptionEnglish("Device");
  EXPECT_EQ(control->Caption(), "Device");
  EXPECT_EQ(control->CaptionEnglish(), "Device");

  // The visible caption written directly leaves both stored texts alone.
  control->SetCaption("Other");
  EXPECT_EQ(control->CaptionEnglish(), "Device");
  EXPECT_EQ(control->CaptionGerman(), "Ger\xC3\xA4t");
}

// Form class for the reader. Publish ties each object name in the description to a member pointer,
// and OnDown = sbMuteDown to the member function, so the names must match the description.
class TBilingualForm : public forms::TForm {
 public:
  using forms::TForm::TForm;
  TExtCheckBox* chkStayOnTop = nullptr;
  TExtLabel* lbTitle = nullptr;
  TExtButton* btnOk = nullptr;
  TExtRadioButton* rbSlave = nullptr;
  TExtGroupBox* grpSync = nullptr;
  TExtSpeedButton* sbMute = nullptr;
  // One entry per OnDown call, holding the sender's name.
  std::vector<std::string> downs;

  // The mark flags a sender other than the object held in sbMute.
  void sbMuteDown(TObject* sender) {
    downs.push_back(static_cast<TExtSpeedButton*>(sender)->Name() +
                    (sender == sbMute ? "" : " (wrong sender)"));
  }
  void Publish(forms::Publisher& p) override {
    p.Field("chkStayOnTop", chkStayOnTop);
    p.Field("lbTitle", lbTitle);
    p.Field("btnOk", btnOk);
    p.Field("rbSlave", rbSlave);
    p.Field("grpSync", grpSync);
    p.Field("sbMute", sbMute);
    p.Handler("sbMuteDown", &TBilingualForm::sbMuteDown);
  }
};

// As the form descriptions carry them: the plain caption is the German text, then the English
// one, then the German one again.
constexpr const char* kBilingualForm = R"(object BilingualForm: TBilingualForm
  Caption = 'Orvano'
  object chkStayOnTop: TExtCheckBox
    Caption = ' Immer im &Vordergrund'
    CaptionEnglish = ' Always On &Top'
    CaptionGerman = ' Immer im &Vordergrund'
  end
  object lbTitle: TExtLabel
    Caption = 'Ger'#228't:'
    CaptionEnglish = 'Device:'
    CaptionGerman = 'Ger'#228't:'
  end
  object btnOk: TExtButton
    Caption = #220'bernehmen'
    CaptionEnglish = 'Apply'
    CaptionGerman = #220'bernehmen'
  end
  object grpSync: TExtGroupBox
    Caption = 'Synchronisation'
    CaptionEnglish = 'Sync'
    CaptionGerman = 'Synchronisation'
    object rbSlave: TExtRadioButton
      Caption = 'Extern'
      CaptionEnglish = 'External'
      CaptionGerman = 'Extern'
    end
  end
  object sbMute: TExtSpeedButton
    GroupIndex = 1
    AllowAllUp = True
    OnDown = sbMuteDown
    HintEnglish = 'Mute'
    HintGerman = 'Stumm'
    Caption = 'S'
    CaptionEnglish = 'M'
    CaptionGerman = 'S'
    Down = True
  end
end
)";

// Caption is read first, then CaptionEnglish replaces the shown text and CaptionGerman only
// stores. So every shown caption is English, and Hint follows HintEnglish the same way.
TEST_F(ShownFormTest, DescriptionShowsTheEnglishCaptions) {
  auto* read = new TBilingualForm(forms::Application);
  forms::ReadForm(*read, kBilingualForm, "bilingual.dfm");

  EXPECT_EQ(read->chkStayOnTop->Caption(), " Always On &Top");
  EXPECT_EQ(read->chkStayOnTop->CaptionEnglish(), " Always On &Top");
  EXPECT_EQ(read->chkStayOnTop->CaptionGerman(), " Immer im &Vordergrund");
  EXPECT_EQ(read->lbTitle->Caption(), "Device:");
  EXPECT_EQ(read->lbTitle->CaptionGerman(), "Ger\xC3\xA4t:");
  EXPECT_EQ(read->btnOk->Caption(), "Apply");
  EXPECT_EQ(read->btnOk->CaptionGerman(),
            "\xC3\x9C"
            "bernehmen");
  EXPECT_EQ(read->grpSync->Caption(), "Sync");
  EXPECT_EQ(read->rbSlave->Caption(), "External");
  EXPECT_EQ(read->sbMute->Caption(), "M");
  EXPECT_EQ(read->sbMute->Hint(), "Mute");
  EXPECT_EQ(read->sbMute->HintGerman(), "Stumm");
  // Down goes through the button's own writer, which reports the press.
  EXPECT_TRUE(read->sbMute->Down());
  // OnDown comes before Down = True in the description, so the handler is already set when the
  // press is read, and it reports exactly once.
  EXPECT_EQ(read->downs, std::vector<std::string>{"sbMute"});
}

class ExtSpeedButtonTest : public ShownFormTest {
 protected:
  TExtSpeedButton* MakeButton(int groupIndex, bool allowAllUp) {
    auto* button = new TExtSpeedButton(form);
    button->SetParent(form);
    button->SetGroupIndex(groupIndex);
    button->SetAllowAllUp(allowAllUp);
    // Every press is recorded by sender, for comparison with the pointers MakeButton returns.
    button->OnDown = [this](TObject* sender) { downs.push_back(sender); };
    return button;
  }
  // The user's click: down and up inside the button.
  static void Click(TExtSpeedButton& button) {
    // Position (3, 3) lies inside the button, so the release completes a click.
    button.MouseDown(TMouseButton::mbLeft, {}, 3, 3);
    button.MouseUp(TMouseButton::mbLeft, {}, 3, 3);
  }
  std::vector<TObject*> downs;
};

// A group-0 button ignores SetDown(true). In group 1 without AllowAllUp only a change from up to
// down is reported: the repeated press and the refused release add nothing, and a's release by b's
// press goes unreported.
TEST_F(ExtSpeedButtonTest, DownFromCodeFollowsTheGroupRulesAndReportsOnlyThePress) {
  auto* alone = MakeButton(0, false);
  alone->SetDown(true);
  EXPECT_FALSE(alone->Down());  // a button of no group cannot stay down
  EXPECT_TRUE(downs.empty());

  auto* a = MakeButton(1, false);
  auto* b = MakeButton(1, false);
  a->SetDown(true);
  a->SetDown(true);   // pressed again: nothing
  a->SetDown(false);  // the group allows no all-up: stays down, nothing
  EXPECT_TRUE(a->Down());
  EXPECT_EQ(downs, std::vector<TObject*>{a});

  b->SetDown(true);  // releases a, which is never reported
  EXPECT_FALSE(a->Down());
  EXPECT_TRUE(b->Down());
  EXPECT_EQ(downs, (std::vector<TObject*>{a, b}));
}

// OnClick runs before OnDown, and OnDown already sees Down true. The second click releases the
// button, as AllowAllUp permits, and runs only OnClick.
TEST_F(ExtSpeedButtonTest, AClickReportsThePressAfterThePlatformHandledIt) {
  auto* button = MakeButton(2, true);
  std::vector<std::string> order;
  button->OnClick = [&](TObject*) { order.push_back("click"); };
  button->OnDown = [&](TObject* sender) {
    EXPECT_EQ(sender, button);
    order.push_back(button->Down() ? "down (pressed)" : "down (released!)");
  };

  Click(*button);
  EXPECT_TRUE(button->Down());
  EXPECT_EQ(order, (std::vector<std::string>{"click", "down (pressed)"}));

  Click(*button);  // released again, as the group allows all up: nothing more
  EXPECT_FALSE(button->Down());
  EXPECT_EQ(order, (std::vector<std::string>{"click", "down (pressed)", "click"}));
}

// Hint mirrors only the English text; the German setter leaves it empty.
TEST_F(ExtSpeedButtonTest, HintsFollowTheEnglishText) {
  auto* button = MakeButton(0, false);
  button->SetHintGerman("Stumm");
  EXPECT_EQ(button->Hint(), "");
  button->SetHintEnglish("Mute");
  EXPECT_EQ(button->Hint(), "Mute");
  EXPECT_EQ(button->HintGerman(), "Stumm");
}

}  // namespace
}  // namespace controls
