/*
 * Tests reading a textual form description into a live form. ReadForm parses the text and creates
 * each nested object by its registered class. It binds each object to the published field of the
 * same name and applies properties in the written order while the components are marked loading.
 * It resolves handler and component references by name and calls Loaded on each component only
 * after the whole tree exists. TProbe logs its property writes and Loaded calls into gLog, which
 * the ReaderTest fixture points at its own log, and malformed texts are expected to throw
 * EReadError carrying the description's name and the failing line.
 */
#include "platform/forms/reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/forms/buttons.h"
#include "platform/forms/classes.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/dfm.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/resources.h"
#include "platform/forms/stdctrls.h"
#include "support/headless_scope.h"

namespace forms {
namespace {

// Points at the running fixture's log between SetUp and TearDown and is null otherwise, so TProbe
// records nothing outside ReaderTest.
std::vector<std::string>* gLog = nullptr;

// A panel that reports the order of its property writes and its Loaded call.
class TProbe : public TPanel {
 public:
  using TPanel::TPanel;
  std::string ClassName() const override { return "TProbe"; }
  void Write(const std::string& what) {
    // Appends entries such as "prA.First=1"; a write made outside loading gets a suffix, so the
    // exact log comparison fails instead of the write passing unnoticed.
    if (gLog) gLog->push_back(Name() + "." + what + (Loading() ? "" : " (not loading!)"));
  }
  void SetFirst(int v) { Write("First=" + std::to_string(v)); }
  void SetSecond(int v) { Write("Second=" + std::to_string(v)); }
  // Calls the base first so the panel finishes its own loading, then logs how many components the
  // owner holds at that moment, 21 for the demo.
  void Loaded() override {
    TPanel::Loaded();
    // By now the whole tree is read: every component of the form exists.
    if (gLog)
      gLog->push_back("Loaded " + Name() + " of " + std::to_string(Owner()->ComponentCount()));
  }
};

// Registers TProbe during static initialisation, before any test reads the demo, with TPanel as
// its base so it also accepts the panel's properties; the Prop entries map the names First and
// Second to its setters.
const bool kProbeRegistered = [] {
  ClassRegistry::Instance()
      .Register<TProbe>("TProbe", "TPanel")
      .Prop("First", IntProp(&TProbe::SetFirst))
      .Prop("Second", IntProp(&TProbe::SetSecond));
  return true;
}();

// The form class named in the demo's root object line; its fields start null and are filled by the
// reader through Publish.
class TDemoForm : public TForm {
 public:
  explicit TDemoForm(TComponent* owner) : TForm(owner) {}

  TPanel* pnMain = nullptr;
  TProbe* prA = nullptr;
  TProbe* prB = nullptr;
  TLabel* lbTitle = nullptr;
  TCheckBox* chkA = nullptr;
  TRadioButton* rbA = nullptr;
  TRadioButton* rbB = nullptr;
  TGroupBox* grp = nullptr;
  TComboBox* lstDevice = nullptr;
  TEdit* edName = nullptr;
  TBevel* bvLine = nullptr;
  TShape* shLed = nullptr;
  TImage* imgLogo = nullptr;
  TButton* btnOk = nullptr;
  TSpeedButton* sbMute = nullptr;
  TPageControl* pgMain = nullptr;
  TTabSheet* tabAudio = nullptr;
  TTabSheet* tabMidi = nullptr;
  TTrackBar* tckLatency = nullptr;
  TScrollBox* ScrollBox = nullptr;
  TTimer* tmrPoll = nullptr;
  // Handler calls in order, used to show that no handler runs while reading and that bound
  // handlers do run afterwards.
  std::vector<std::string> events;

  void FormCreate(TObject*) { events.push_back("FormCreate"); }
  void chkAClick(TObject*) { events.push_back("chkAClick"); }
  // Takes a TCloseAction reference besides the sender, so it fits OnClose but not OnClick, which
  // the "handler of the wrong kind" case relies on.
  void FormClose(TObject*, TCloseAction& action) {
    events.push_back("FormClose");
    action = TCloseAction::caHide;
  }
  // Lists every field and handler the reader may bind: a component whose name is missing here
  // stays unbound, while a missing handler name is a read error.
  void Publish(Publisher& p) override {
    p.Field("pnMain", pnMain);
    p.Field("prA", prA);
    p.Field("prB", prB);
    p.Field("lbTitle", lbTitle);
    p.Field("chkA", chkA);
    p.Field("rbA", rbA);
    p.Field("rbB", rbB);
    p.Field("grp", grp);
    p.Field("lstDevice", lstDevice);
    p.Field("edName", edName);
    p.Field("bvLine", bvLine);
    p.Field("shLed", shLed);
    p.Field("imgLogo", imgLogo);
    p.Field("btnOk", btnOk);
    p.Field("sbMute", sbMute);
    p.Field("pgMain", pgMain);
    p.Field("tabAudio", tabAudio);
    p.Field("tabMidi", tabMidi);
    p.Field("tckLatency", tckLatency);
    p.Field("ScrollBox", ScrollBox);
    p.Field("tmrPoll", tmrPoll);
    p.Handler("FormCreate", &TDemoForm::FormCreate);
    p.Handler("chkAClick", &TDemoForm::chkAClick);
    p.Handler("FormClose", &TDemoForm::FormClose);
  }
};

// One description covering each control kind, with several entries in an awkward order:
// BorderStyle before the client size, ActivePage naming a sheet defined after it, Position before
// Max and Min, and both radio buttons ticked. The expected lines of the bad cases below count
// lines of this text, so edits here shift them.
constexpr const char* kDemo = R"(object DemoForm: TDemoForm
  Left = 10
  Top = 20
  BorderStyle = bsDialog
  Caption = 'Ger'#228't'
  ClientHeight = 300
  ClientWidth = 400
  Font.Name = 'Arial'
  Font.Height = -11
  OnCreate = FormCreate
  OnClose = FormClose
  object pnMain: TPanel
    Align = alTop
    Height = 120
    BevelInner = bvRaised
    BevelOuter = bvLowered
    Tag = -1
    object prA: TProbe
      Second = 2
      First = 1
    end
    object chkA: TCheckBox
      Left = 8
      Top = 4
      Caption = ' Always On &Top'
      Checked = True
      OnClick = chkAClick
    end
    object lbTitle: TLabel
      Caption = 'Orvano'
      Font.Style = [fsBold, fsItalic]
      Font.Color = clNavy
      ParentFont = False
    end
  end
  object grp: TGroupBox
    Top = 120
    Height = 60
    Caption = 'Sync'
    object rbA: TRadioButton
      Checked = True
    end
    object rbB: TRadioButton
      Checked = True
    end
  end
  object lstDevice: TComboBox
    Style = csDropDownList
    Items.Strings = (
      'Port A'
      'Port B')
    ItemIndex = 1
  end
  object edName: TEdit
    Text = 'x'
  end
  object bvLine: TBevel
    Shape = bsTopLine
  end
  object shLed: TShape
    Brush.Color = clLime
    Pen.Color = $00808080
    Shape = stRoundRect
  end
  object imgLogo: TImage
    Picture.Data = {07544269746D617004000000DEADBEEF}
  end
  object btnOk: TButton
    Caption = '&Ok'
    Default = True
    ModalResult = 1
  end
  object sbMute: TSpeedButton
    GroupIndex = 1
    AllowAllUp = True
    Down = True
    NumGlyphs = 2
  end
  object pgMain: TPageControl
    ActivePage = tabMidi
    object tabAudio: TTabSheet
      Caption = 'Audio'
    end
    object tabMidi: TTabSheet
      Caption = 'Midi'
      object prB: TProbe
        First = 3
      end
    end
  end
  object tckLatency: TTrackBar
    Position = 60
    Max = 100
    Min = 1
  end
  object ScrollBox: TScrollBox
    HorzScrollBar.Increment = 80
    HorzScrollBar.Tracking = True
  end
  object tmrPoll: TTimer
    Interval = 100
  end
end
)";

// Each test gets a headless environment and a fresh log; gLog is set in SetUp and cleared in
// TearDown, so no probe writes into a destroyed vector.
class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { gLog = &log; }
  void TearDown() override { gLog = nullptr; }
  // Creates the form owned by Application and reads the text into it; an EReadError propagates to
  // the caller, and "Demo.dfm" is the name its message carries.
  TDemoForm* Load(const std::string& text) {
    auto* form = new TDemoForm(Application);
    ReadForm(*form, text, "Demo.dfm");
    return form;
  }
  testsupport::HeadlessScope env;
  std::vector<std::string> log;
};

TEST_F(ReaderTest, DescriptionWithEveryControlKindBuildsTheForm) {
  TDemoForm* f = Load(kDemo);
  EXPECT_EQ(f->Name(), "DemoForm");
  // #228 in the description is expected to arrive as the two UTF-8 bytes C3 A4.
  EXPECT_EQ(f->Caption(), "Ger\xC3\xA4t");
  EXPECT_EQ(f->ClientWidth(), 400);  // the client size of the dialog border read after it
  EXPECT_EQ(f->ClientHeight(), 300);
  EXPECT_EQ(f->Left(), 10);
  // Every field bound, in the order written, parented as nested.
  ASSERT_NE(f->tmrPoll, nullptr);
  EXPECT_EQ(f->prA->Parent(), f->pnMain);
  EXPECT_EQ(f->prB->Parent(), f->tabMidi);
  EXPECT_EQ(f->Components(0), f->pnMain);
  EXPECT_EQ(f->Components(1), f->prA);
  // 21 counts every object in the description, nested ones included, since the form owns all of
  // them whatever their parent.
  EXPECT_EQ(f->ComponentCount(), 21);
  EXPECT_EQ(f->pnMain->Tag(), -1);
  // No Width is written for pnMain; Align = alTop alone must give it the 400 client width once
  // loading ends.
  EXPECT_EQ(f->pnMain->Width(), f->ClientWidth()) << "aligned once loaded";
  EXPECT_EQ(f->chkA->Font().Name, "Arial") << "fonts follow the form";
  EXPECT_TRUE(f->lbTitle->Font().Style.Bold);
  EXPECT_EQ(f->lbTitle->Font().Color, clNavy);
  // lbTitle writes ParentFont = False after its own Style and Color, yet is expected to keep the
  // form's Arial name.
  EXPECT_EQ(f->lbTitle->Font().Name, "Arial");
  EXPECT_TRUE(f->chkA->Checked());
  EXPECT_TRUE(f->events.empty()) << "no handler runs while the description is read";
  EXPECT_FALSE(f->rbA->Checked()) << "the last ticked radio button of a group wins";
  EXPECT_TRUE(f->rbB->Checked());
  EXPECT_EQ(f->lstDevice->ItemIndex(), 1);
  // Text follows ItemIndex 1 over the two items, which were read before it.
  EXPECT_EQ(f->lstDevice->Text(), "Port B");
  EXPECT_EQ(f->edName->Text(), "x");
  EXPECT_EQ(f->shLed->Brush().Color, clLime);
  EXPECT_EQ(f->shLed->Pen().Color, 0x808080);
  EXPECT_EQ(f->imgLogo->Picture(), (std::vector<std::uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
  EXPECT_TRUE(f->btnOk->Default());
  // ModalResult = 1 in the text must equal mrOk.
  EXPECT_EQ(f->btnOk->ModalResult(), mrOk);
  EXPECT_TRUE(f->sbMute->Down());
  EXPECT_EQ(f->sbMute->NumGlyphs, 2);
  EXPECT_EQ(f->pgMain->ActivePage(), f->tabMidi) << "a reference to a sheet read after it";
  EXPECT_EQ(f->pgMain->PageCount(), 2);
  EXPECT_EQ(f->tckLatency->Position(), 60);
  EXPECT_EQ(f->ScrollBox->HorzScrollBar.Increment, 80);
  EXPECT_EQ(f->tmrPoll->Interval(), 100u);
  // Properties in the order written, while loading; Loaded once each, after the whole tree.
  EXPECT_EQ(log, (std::vector<std::string>{"prA.Second=2", "prA.First=1", "prB.First=3",
                                           "Loaded prA of 21", "Loaded prB of 21"}));
  // Unticking from code after loading must run chkAClick, proving the handler name in the text was
  // resolved to the method.
  f->chkA->SetChecked(false);
  EXPECT_EQ(f->events, (std::vector<std::string>{"chkAClick"})) << "handlers bound by name";
}

TEST_F(ReaderTest, CreateFormRunsOnCreateAfterTheDescription) {
  // Reads the description in its own constructor, with the root's class renamed to TCreated, since
  // the reader checks the root's class against the form it fills.
  struct TCreated : TDemoForm {
    explicit TCreated(TComponent* owner) : TDemoForm(owner) {
      ReadForm(*this, DemoText(), "Demo.dfm");
    }
    static std::string DemoText() {
      std::string text = kDemo;
      // 9 is the length of "TDemoForm"; only the first occurrence, in the root object line, is
      // replaced.
      text.replace(text.find("TDemoForm"), 9, "TCreated");
      return text;
    }
  };
  TCreated* form = nullptr;
  // The form is expected to have run FormCreate exactly once, after its description was read, and
  // to become the application's main form.
  Application->CreateForm(form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->events, (std::vector<std::string>{"FormCreate"}));
  EXPECT_EQ(Application->MainForm(), form);
}

// One malformed description: the text, the line where the error should be reported and a fragment
// its message must contain.
struct BadCase {
  const char* name;
  std::string text;
  int line;
  const char* message;
};

// Replaces the first occurrence of from in the demo text, and records a failure when from is
// absent so that a stale case is noticed.
std::string Demo(const std::string& from, const std::string& to) {
  std::string text = kDemo;
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return text.replace(at, from.size(), to);
}

TEST_F(ReaderTest, NamedComponentWithoutFieldLivesUnboundAndIsFoundByName) {
  TDemoForm* f = Load(Demo("object edName: TEdit", "object edOther: TEdit"));
  EXPECT_EQ(f->edName, nullptr) << "no field of that name, nothing bound";
  auto* other = dynamic_cast<TEdit*>(f->FindComponent("edOther"));
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Owner(), f);
  EXPECT_EQ(other->Parent(), f);
  EXPECT_EQ(other->Text(), "x") << "its properties are applied as for a bound one";
  // Still 21: the renamed edit takes the place of edName rather than adding a component.
  EXPECT_EQ(f->ComponentCount(), 21);
}

TEST_F(ReaderTest, MalformedDescriptionsFailWithTheirLine) {
  const BadCase cases[] = {
      {"unknown class", Demo("TBevel", "TBevvel"), 57, "Class TBevvel not found"},
      {"unknown property", Demo("Shape = bsTopLine", "Shap = bsTopLine"), 58,
       "Property Shap does not exist in TBevel"},
      {"unknown handler", Demo("OnClick = chkAClick", "OnClick = chkBClick"), 27,
       "Handler chkBClick is not published"},
      {"handler of the wrong kind", Demo("OnClick = chkAClick", "OnClick = FormClose"), 27,
       "does not fit the event"},
      {"field of another class", Demo("object lbTitle: TLabel", "object lbTitle: TPanel"), 29,
       "Field lbTitle is a TLabel, but the description makes a TPanel"},
      {"unknown reference", Demo("ActivePage = tabMidi", "ActivePage = tabNone"), 80,
       "Component tabNone not found"},
      {"reference of the wrong class", Demo("ActivePage = tabMidi", "ActivePage = pnMain"), 80,
       "pnMain is not a TTabSheet"},
      {"bad enumeration", Demo("Align = alTop", "Align = alMiddle"), 13,
       "Invalid property value 'alMiddle'"},
      {"bad value type", Demo("Height = 120", "Height = 'tall'"), 14,
       "Integer expected but a string found"},
      {"unterminated string", Demo("Caption = 'Sync'", "Caption = 'Sync"), 39,
       "Unterminated string"},
      {"missing end", std::string(kDemo).substr(0, std::string(kDemo).rfind("end")), 103,
       "'end' expected for object begun in line 1"},
      {"text after the end", std::string(kDemo) + "object X: TPanel\nend\n", 104,
       "Text after the final 'end'"},
      {"control inside a timer",
       Demo("Interval = 100", "Interval = 100\n    object lbX: TLabel\n    end"), 102,
       "cannot contain components"},
      {"odd binary", Demo("DEADBEEF}", "DEADBEE}"), 66, "odd number of digits"},
      {"duplicate name", Demo("object rbB: TRadioButton", "object rbA: TRadioButton"), 43,
       "A component named rbA already exists"},
      {"wrong form class", Demo("DemoForm: TDemoForm", "DemoForm: TOtherForm"), 1,
       "not of TDemoForm"},
      {"form inside a form", Demo("object edName: TEdit", "object edName: TForm"), 54,
       "cannot be placed"},
      {"integer too large", Demo("Tag = -1", "Tag = 99999999999"), 17, "Integer out of range"},
      {"character code out of range", Demo("'Ger'#228't'", "'Ger'#99999999't'"), 5,
       "Character code out of range"},
  };
  // Each case reads into a fresh form that is freed afterwards, whether or not reading threw, so a
  // half-built tree or a taken name from one case cannot affect the next.
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto* form = new TDemoForm(Application);
    try {
      ReadForm(*form, tc.text, "Demo.dfm");
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Line(), tc.line) << e.what();
      EXPECT_EQ(e.Description(), "Demo.dfm");
      EXPECT_NE(std::string(e.what()).find(tc.message), std::string::npos) << e.what();
      // rfind at 0 checks that the message starts with the prefix, e.g. "Demo.dfm(57): " for the
      // unknown class.
      EXPECT_EQ(std::string(e.what()).rfind("Demo.dfm(" + std::to_string(tc.line) + "): ", 0), 0u)
          << e.what();
    }
    TComponent::Free(form);
  }
}

// #128 is a code-page 1252 code and is expected as the same three bytes as #8364, and #$E4 is
// written in hex; a second conversion of the text would change those bytes, so the exact
// comparison catches it. Inside 'a''b' the doubled quote becomes one quote, and a list may mix
// strings and integers.
TEST(DfmParserTest, TextsAreConvertedFromCodePage1252Once) {
  const DfmObject obj = ParseFormDescription(
      "object A: TA\n  S = 'x'#128'y'#$E4 + 'z'#8364\n  L = (\n 'a''b'\n 12)\nend", "t");
  ASSERT_EQ(obj.properties.size(), 2u);
  EXPECT_EQ(obj.properties[0].value.text, "x\xE2\x82\xACy\xC3\xA4z\xE2\x82\xAC");
  ASSERT_EQ(obj.properties[1].value.list.size(), 2u);
  EXPECT_EQ(obj.properties[1].value.list[0].text, "a'b");
  EXPECT_EQ(obj.properties[1].value.list[1].integer, 12);
}

// A thousand unclosed object lines must throw EReadError instead of recursing until the stack runs
// out.
TEST(DfmParserTest, DeepNestingIsRefusedNotOverflowed) {
  std::string text;
  for (int i = 0; i < 1000; ++i)
    text += "object A: TA\n";
  EXPECT_THROW(ParseFormDescription(text, "deep"), EReadError);
}

TEST_F(ReaderTest, AResourceIsReadAgainAndAgainAndANameRegisteredAnewReadsItsNewText) {
  // Static, so the bytes handed to Resources::Register stay alive beyond this test.
  static const std::string first = kDemo;
  static const std::string second = Demo("Text = 'x'", "Text = 'y'");
  const auto bytes = [](const std::string& text) {
    return reinterpret_cast<const unsigned char*>(text.data());
  };
  Resources::Register("READERTEST", bytes(first), first.size());
  // Without an owner: forms of one owner may not share a name.
  std::vector<TDemoForm*> forms;
  for (int i = 0; i < 3; ++i) {
    forms.push_back(new TDemoForm(nullptr));
    // The name is given in a different case than the one registered, so resource lookup is
    // expected to ignore case.
    ReadFormResource(*forms.back(), "ReaderTest");
  }
  forms[0]->edName->SetText("changed");
  EXPECT_EQ(forms[2]->edName->Text(), "x") << "each form has components of its own";
  EXPECT_EQ(forms[2]->ComponentCount(), 21);
  // Two probes write five log entries per form, for three forms.
  EXPECT_EQ(log.size(), 3 * 5u) << "every form's properties applied";

  // Registering the same name again must replace the text, so the next read gives 'y' rather than
  // the first description's 'x'.
  Resources::Register("READERTEST", bytes(second), second.size());
  forms.push_back(new TDemoForm(nullptr));
  ReadFormResource(*forms.back(), "READERTEST");
  EXPECT_EQ(forms.back()->edName->Text(), "y");
  for (TDemoForm* form : forms)
    TComponent::Free(form);
}

TEST_F(ReaderTest, APropertyAddedToAClassIsFoundAfterEarlierLookups) {
  ClassBuilder builder = ClassRegistry::Instance()
                             .Register<TProbe>("TLateProbe", "TPanel")
                             .Prop("First", IntProp(&TProbe::SetFirst));
  // The ClassInfo pointer is taken before Second exists and is asked twice, so a failed lookup
  // must not be remembered; once builder adds Second, the same pointer must find it.
  const ClassInfo* info = ClassRegistry::Instance().Find("TLateProbe");
  ASSERT_NE(info, nullptr);
  EXPECT_NE(info->FindProperty("Caption"), nullptr) << "inherited";
  EXPECT_EQ(info->FindProperty("Second"), nullptr);
  EXPECT_EQ(info->FindProperty("Second"), nullptr) << "asked again";
  builder.Prop("Second", IntProp(&TProbe::SetSecond));
  EXPECT_NE(info->FindProperty("Second"), nullptr);
  EXPECT_EQ(info->FindProperty("second"), info->FindProperty("Second")) << "names ignore case";
}

}  // namespace
}  // namespace forms
