// The user's input through real Qt events runs the handlers that the model's rules say, once
// each; the model's own changes show in the widgets and never come back as the user's.
#include <gmock/gmock.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include "platform/forms/buttons.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/stdctrls.h"
#include "qt_fixture.h"

namespace qtui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kControls = R"(object InputForm: TTestForm
  BorderStyle = bsDialog
  Caption = 'Input'
  ClientWidth = 400
  ClientHeight = 300
  OnClose = RecordClose
  object chkLoud: TCheckBox
    Left = 8
    Top = 8
    Width = 120
    Height = 17
    Caption = ' &Loud'
    OnClick = RecordClick
  end
  object rbA: TRadioButton
    Left = 8
    Top = 30
    Width = 100
    Height = 17
    Caption = 'A'
    Checked = True
    OnClick = RecordClick
  end
  object rbB: TRadioButton
    Left = 8
    Top = 50
    Width = 100
    Height = 17
    Caption = 'B'
    OnClick = RecordClick
  end
  object tckVolume: TTrackBar
    Left = 140
    Top = 8
    Width = 200
    Height = 32
    Max = 20
    Position = 5
    PageSize = 4
    OnChange = RecordChange
  end
  object lstDevice: TComboBox
    Left = 140
    Top = 50
    Width = 150
    Height = 21
    Style = csDropDownList
    Items.Strings = (
      'One'
      'Two'
      'Three')
    ItemIndex = 0
    OnClick = RecordClick
    OnChange = RecordChange
  end
  object edName: TEdit
    Left = 140
    Top = 80
    Width = 150
    Height = 21
    Text = 'x'
    OnChange = RecordChange
  end
  object pnButtons: TPanel
    Left = 8
    Top = 110
    Width = 200
    Height = 40
    object sbMute: TSpeedButton
      Left = 4
      Top = 4
      Width = 50
      Height = 22
      Caption = 'Mute'
      GroupIndex = 1
      AllowAllUp = True
      OnClick = RecordClick
    end
    object sbSolo: TSpeedButton
      Left = 60
      Top = 4
      Width = 50
      Height = 22
      Caption = 'Solo'
      GroupIndex = 1
      AllowAllUp = True
      OnClick = RecordClick
    end
    object lbHint: TLabel
      Left = 120
      Top = 8
      Caption = 'Label'
      OnClick = RecordClick
    end
  end
  object pnKnob: TPanel
    Left = 220
    Top = 110
    Width = 24
    Height = 14
    OnMouseDown = RecordMouseDown
    OnMouseMove = RecordMouseMove
    OnMouseUp = RecordMouseUp
  end
  object pgPages: TPageControl
    Left = 8
    Top = 160
    Width = 200
    Height = 100
    OnChange = RecordChange
    object tabOne: TTabSheet
      Caption = 'One'
    end
    object tabTwo: TTabSheet
      Caption = 'Two'
    end
  end
  object btnOk: TButton
    Left = 230
    Top = 260
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    OnClick = RecordClick
  end
  object btnCancel: TButton
    Left = 312
    Top = 260
    Width = 75
    Height = 25
    Caption = 'Cancel'
    Cancel = True
    OnClick = RecordClick
  end
end
)";

// Fixture whose every test starts with kControls shown as the member form; the handlers named in
// the text record each run in form->events as "control.Event" strings, which the tests compare
// after each action.
class InputTest : public QtTest {
 protected:
  void SetUp() override { form = ShowForm(kControls); }

  // Looks up the model control of class C by name and returns its widget as the Qt class W; if the
  // widget is not a W, the cast gives null, a failure naming the control is recorded, and null is
  // returned anyway.
  template <class W, class C>
  W* Peer(const std::string& name) {
    auto* widget = dynamic_cast<W*>(WidgetOf(form->Get<C>(name)));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  // Clicks a graphic control: the press and release go to its parent's widget.
  void ClickGraphic(forms::TControl* control) {
    // The control's Left and Top are relative to its parent, so the centre computed below is
    // already in the parent widget's coordinates; ASSERT_NE leaves the method early when the
    // parent has no widget.
    QWidget* surface = WidgetOf(control->Parent());
    ASSERT_NE(surface, nullptr);
    const QPoint at(control->Left() + control->Width() / 2, control->Top() + control->Height() / 2);
    QTest::mouseClick(surface, Qt::LeftButton, Qt::NoModifier, at);
    Settle();
  }

  TTestForm* form = nullptr;
};

TEST_F(InputTest, CheckBoxClickTogglesOnceAndTheModelsChangeDoesNotEcho) {
  auto* box = form->Get<forms::TCheckBox>("chkLoud");
  auto* widget = Peer<QCheckBox, forms::TCheckBox>("chkLoud");
  // x 6 at mid-height is near the box's left edge, where its indicator sits.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(6, widget->height() / 2));
  Settle();
  EXPECT_TRUE(box->Checked());
  EXPECT_TRUE(widget->isChecked());
  // Exactly one Click: the widget's toggle and the model's change of Checked must not each run the
  // handler.
  EXPECT_THAT(form->events, ElementsAre("chkLoud.Click"));

  // From code: the model runs the handler once (its own rule); the widget only shows it.
  form->events.clear();
  // Unlike the mouse case, the handler runs here because the model's setter itself fires OnClick;
  // the widget only follows.
  box->SetChecked(false);
  Settle();
  EXPECT_FALSE(widget->isChecked());
  EXPECT_THAT(form->events, ElementsAre("chkLoud.Click"));
  form->events.clear();
  box->SetChecked(true);
  Settle();
  EXPECT_TRUE(widget->isChecked());
  EXPECT_THAT(form->events, ElementsAre("chkLoud.Click"));

  // The keyboard's Space is a click too.
  form->events.clear();
  widget->setFocus();
  QTest::keyClick(widget, Qt::Key_Space);
  Settle();
  EXPECT_FALSE(box->Checked());
  EXPECT_THAT(form->events, ElementsAre("chkLoud.Click"));
}

TEST_F(InputTest, ChoosingARadioButtonUnticksItsSiblingAndRunsOnlyItsOwnHandler) {
  auto* a = form->Get<forms::TRadioButton>("rbA");
  auto* b = form->Get<forms::TRadioButton>("rbB");
  auto* widgetA = Peer<QRadioButton, forms::TRadioButton>("rbA");
  auto* widgetB = Peer<QRadioButton, forms::TRadioButton>("rbB");
  QTest::mouseClick(widgetB, Qt::LeftButton, Qt::NoModifier, QPoint(6, widgetB->height() / 2));
  Settle();
  EXPECT_TRUE(b->Checked());
  EXPECT_FALSE(a->Checked());
  EXPECT_TRUE(widgetB->isChecked());
  EXPECT_FALSE(widgetA->isChecked());
  EXPECT_THAT(form->events, ElementsAre("rbB.Click"));

  // Clicking the chosen one again changes nothing.
  form->events.clear();
  // A radio button that is already checked stays checked when clicked, so neither model nor
  // handler sees a change.
  QTest::mouseClick(widgetB, Qt::LeftButton, Qt::NoModifier, QPoint(6, widgetB->height() / 2));
  Settle();
  EXPECT_TRUE(widgetB->isChecked());
  EXPECT_THAT(form->events, IsEmpty());

  // From code.
  a->SetChecked(true);
  Settle();
  EXPECT_TRUE(widgetA->isChecked());
  EXPECT_FALSE(widgetB->isChecked());
  // Setting A from code unticks B as well, yet only A's handler runs.
  EXPECT_THAT(form->events, ElementsAre("rbA.Click"));
}

// Worked numbers from kControls: Position 5 of 0..20 with PageSize 4. Right gives 6, Up goes back
// to 5, a page step towards the far end gives 9, code sets 15, and End reaches Max 20.
TEST_F(InputTest, TrackBarMovesByKeysAndByAClickOnItsChannelOnceEach) {
  auto* bar = form->Get<forms::TTrackBar>("tckVolume");
  auto* slider = Peer<QSlider, forms::TTrackBar>("tckVolume");
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_Right);
  Settle();
  EXPECT_EQ(bar->Position(), 6);
  EXPECT_EQ(slider->value(), 6);
  EXPECT_THAT(form->events, ElementsAre("tckVolume.Change"));

  // Up and Left move towards the minimum, as on the old platform.
  form->events.clear();
  QTest::keyClick(slider, Qt::Key_Up);
  Settle();
  EXPECT_EQ(bar->Position(), 5);
  EXPECT_THAT(form->events, ElementsAre("tckVolume.Change"));

  // A click on the channel beyond the thumb moves a page towards it.
  form->events.clear();
  // 12 pixels from the right end of a 200-pixel channel lies well past a thumb near a quarter of
  // the range, so the click pages up by 4, from 5 to 9.
  QTest::mouseClick(slider, Qt::LeftButton, Qt::NoModifier,
                    QPoint(slider->width() - 12, slider->height() / 2));
  Settle();
  EXPECT_EQ(bar->Position(), 9);
  EXPECT_THAT(form->events, ElementsAre("tckVolume.Change"));

  // From code: the model's handler once, and the widget follows without a second one.
  form->events.clear();
  bar->SetPosition(15);
  Settle();
  EXPECT_EQ(slider->value(), 15);
  EXPECT_THAT(form->events, ElementsAre("tckVolume.Change"));

  // At the end the keys change nothing, and nothing runs.
  form->events.clear();
  QTest::keyClick(slider, Qt::Key_End);
  Settle();
  form->events.clear();
  QTest::keyClick(slider, Qt::Key_Right);
  Settle();
  EXPECT_EQ(bar->Position(), 20);
  EXPECT_THAT(form->events, IsEmpty());
}

TEST_F(InputTest, ChoosingAComboItemRunsClickAndChangeWhileCodeRunsNothing) {
  auto* combo = form->Get<forms::TComboBox>("lstDevice");
  auto* widget = Peer<QComboBox, forms::TComboBox>("lstDevice");
  EXPECT_EQ(widget->count(), 3);
  EXPECT_EQ(widget->currentText(), "One");
  widget->setFocus();
  // Down moves from item 0 ("One") to item 1 ("Two"); the model runs Click, then Change, in that
  // order.
  QTest::keyClick(widget, Qt::Key_Down);
  Settle();
  EXPECT_EQ(combo->ItemIndex(), 1);
  EXPECT_EQ(combo->Text(), "Two");
  EXPECT_THAT(form->events, ElementsAre("lstDevice.Click", "lstDevice.Change"));

  form->events.clear();
  // Unlike the check box and the track bar, the combo box's setter runs no handler, so the list is
  // empty after it.
  combo->SetItemIndex(2);
  Settle();
  EXPECT_EQ(widget->currentIndex(), 2);
  EXPECT_THAT(form->events, IsEmpty());

  // New items from code reach the list, with the selection the model keeps.
  combo->Items.Add("Four");
  Settle();
  EXPECT_EQ(widget->count(), 4);
  EXPECT_EQ(widget->currentIndex(), 2);
  EXPECT_THAT(form->events, IsEmpty());
}

TEST_F(InputTest, TypingInAnEditChangesItsTextOncePerKey) {
  auto* edit = form->Get<forms::TEdit>("edName");
  auto* widget = Peer<QLineEdit, forms::TEdit>("edName");
  widget->setFocus();
  // Moves the cursor to the end without selecting, so the typed letters append to "x" rather than
  // replace it.
  widget->end(false);
  QTest::keyClicks(widget, "ab");
  Settle();
  EXPECT_EQ(edit->Text(), "xab");
  // One Change per typed character: two keys, two events.
  EXPECT_THAT(form->events, ElementsAre("edName.Change", "edName.Change"));

  form->events.clear();
  // Setting the text from code runs Change once, and the widget's own text change must not add a
  // second.
  edit->SetText("new");
  Settle();
  EXPECT_EQ(widget->text(), "new");
  EXPECT_THAT(form->events, ElementsAre("edName.Change"));
}

// A speed button has a window of its own (it takes the focus), and the mouse presses it there
// as it pressed it on its parent's: the click comes with the release, by the button's own rules.
TEST_F(InputTest, SpeedButtonsArePressedByTheMouseAndKeepTheirGroupRules) {
  auto* mute = form->Get<forms::TSpeedButton>("sbMute");
  auto* solo = form->Get<forms::TSpeedButton>("sbSolo");
  // The button has its own widget, so its centre is given in the button's own coordinates, unlike
  // ClickGraphic's.
  auto click = [](forms::TSpeedButton* button) {
    QTest::mouseClick(WidgetOf(button), Qt::LeftButton, Qt::NoModifier,
                      QPoint(button->Width() / 2, button->Height() / 2));
    Settle();
  };
  EXPECT_EQ(WidgetOf(mute)->parentWidget(), WidgetOf(mute->Parent()));
  click(mute);
  EXPECT_TRUE(mute->Down());
  EXPECT_THAT(form->events, ElementsAre("sbMute.Click"));

  form->events.clear();
  click(solo);
  EXPECT_TRUE(solo->Down());
  // Both buttons share GroupIndex 1, so pressing Solo releases Mute; only the pressed button's
  // handler runs.
  EXPECT_FALSE(mute->Down());
  EXPECT_THAT(form->events, ElementsAre("sbSolo.Click"));

  // The group allows all up: a second click releases it.
  form->events.clear();
  click(solo);
  EXPECT_FALSE(solo->Down());
  EXPECT_THAT(form->events, ElementsAre("sbSolo.Click"));

  // A press that leaves the button before the release clicks nothing.
  form->events.clear();
  // The press is inside the 50x22 button; the release at (190, 35) is outside it, so no click
  // follows.
  QTest::mousePress(WidgetOf(mute), Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
  QTest::mouseRelease(WidgetOf(mute), Qt::LeftButton, Qt::NoModifier, QPoint(190, 35));
  Settle();
  EXPECT_FALSE(mute->Down());
  EXPECT_THAT(form->events, IsEmpty());
  // Nor does a click take the focus: the keyboard's user takes it by Tab.
  EXPECT_NE(QApplication::focusWidget(), WidgetOf(mute));

  // Other graphic controls are clicked by the release over them.
  ClickGraphic(form->Get<forms::TLabel>("lbHint"));
  // lbHint has no widget of its own, so its click arrives through pnButtons' widget.
  EXPECT_THAT(form->events, ElementsAre("lbHint.Click"));
}

TEST_F(InputTest, APanelDraggedOutOfItselfKeepsTheMouseUntilTheRelease) {
  // A fader's knob is a panel dragged this way: its handlers see the whole drag, in its own
  // client coordinates, also where the mouse has left it.
  QWidget* knob = WidgetOf(form->Get<forms::TPanel>("pnKnob"));
  // pnKnob is 24x14, so y 30 and y -20 are both outside it; each event is still reported in the
  // panel's own coordinates with its sign, as the expected strings show.
  QTest::mousePress(knob, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
  QTest::mouseMove(knob, QPoint(5, 30));
  QTest::mouseMove(knob, QPoint(5, -20));
  QTest::mouseRelease(knob, Qt::LeftButton, Qt::NoModifier, QPoint(5, -20));
  Settle();
  EXPECT_THAT(form->events, ElementsAre("pnKnob.Down 5,6 left", "pnKnob.Move 5,30",
                                        "pnKnob.Move 5,-20", "pnKnob.Up 5,-20"));
}

TEST_F(InputTest, ButtonsAreClickedByTheMouseAndTheDialogKeys) {
  auto* ok = Peer<QPushButton, forms::TButton>("btnOk");
  // With no point given, the click lands at the button's centre.
  QTest::mouseClick(ok, Qt::LeftButton);
  Settle();
  EXPECT_THAT(form->events, ElementsAre("btnOk.Click"));

  form->events.clear();
  auto* edit = Peer<QLineEdit, forms::TEdit>("edName");
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);
  Settle();
  EXPECT_THAT(form->events, ElementsAre("btnOk.Click"));

  form->events.clear();
  QTest::keyClick(edit, Qt::Key_Escape);
  Settle();
  EXPECT_THAT(form->events, ElementsAre("btnCancel.Click"));
}

TEST_F(InputTest, AClickOnATabShowsItsPageOnce) {
  auto* pages = form->Get<forms::TPageControl>("pgPages");
  QWidget* one = WidgetOf(form->Get<forms::TTabSheet>("tabOne"));
  QWidget* two = WidgetOf(form->Get<forms::TTabSheet>("tabTwo"));
  EXPECT_TRUE(one->isVisible());
  EXPECT_FALSE(two->isVisible());
  // The second tab starts after the first: 2 + the caption's width + 12.
  const int secondTab = 2 + (one->fontMetrics().horizontalAdvance("One") + 12) + 5;
  QTest::mouseClick(WidgetOf(pages), Qt::LeftButton, Qt::NoModifier, QPoint(secondTab, 10));
  Settle();
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  EXPECT_FALSE(one->isVisible());
  EXPECT_TRUE(two->isVisible());
  EXPECT_THAT(form->events, ElementsAre("pgPages.Change"));

  // From code: no handler.
  form->events.clear();
  // Turning the page from code runs no OnChange, unlike the user's click above.
  pages->SetActivePageIndex(0);
  Settle();
  EXPECT_TRUE(one->isVisible());
  EXPECT_THAT(form->events, IsEmpty());
}

// In '&Device:', '&' marks D, so the label sends the focus to lstDevice. In 'Rock && &Bass', '&&'
// is a literal ampersand, so the accelerator is B and goes to edName. '&Level:' leads to edLevel,
// which sits on a page that starts hidden.
constexpr const char* kLabelled = R"(object Labelled: TTestForm
  BorderStyle = bsDialog
  Caption = 'Labelled'
  ClientWidth = 300
  ClientHeight = 200
  object lbDevice: TLabel
    Left = 8
    Top = 8
    Caption = '&Device:'
    FocusControl = lstDevice
  end
  object lstDevice: TComboBox
    Left = 80
    Top = 4
    Width = 120
    Height = 21
    Style = csDropDownList
    Items.Strings = (
      'Drum'
      'Bass')
  end
  object chkOther: TCheckBox
    Left = 8
    Top = 40
    Width = 120
    Height = 17
    Caption = 'Other'
  end
  object lbAmp: TLabel
    Left = 8
    Top = 70
    Caption = 'Rock && &Bass'
    FocusControl = edName
  end
  object edName: TEdit
    Left = 80
    Top = 66
    Width = 120
    Height = 21
  end
  object pgPages: TPageControl
    Left = 8
    Top = 100
    Width = 280
    Height = 90
    object tabOne: TTabSheet
      Caption = 'One'
    end
    object tabTwo: TTabSheet
      Caption = 'Two'
      object lbLevel: TLabel
        Left = 4
        Top = 4
        Caption = '&Level:'
        FocusControl = edLevel
      end
      object edLevel: TEdit
        Left = 60
        Top = 4
        Width = 60
        Height = 21
      end
    end
  end
end
)";

TEST_F(InputTest, AltAndALabelsAcceleratorFocusTheLabelledControl) {
  // This local form hides the fixture's member; the kControls form from SetUp stays shown beside
  // it.
  TTestForm* form = ShowForm(kLabelled);
  QWidget* other = WidgetOf(form->Get<forms::TCheckBox>("chkOther"));
  QWidget* device = WidgetOf(form->Get<forms::TComboBox>("lstDevice"));
  QWidget* name = WidgetOf(form->Get<forms::TEdit>("edName"));
  QWidget* level = WidgetOf(form->Get<forms::TEdit>("edLevel"));
  // Puts the focus on from, types the key to whatever then has it, and returns where the focus
  // ended.
  auto press = [&](QWidget* from, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    from->setFocus(Qt::OtherFocusReason);
    Settle();
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    Settle();
    return QApplication::focusWidget();
  };
  EXPECT_EQ(press(other, Qt::Key_D, Qt::AltModifier), device);
  EXPECT_EQ(press(name, Qt::Key_D, Qt::AltModifier), device) << "from a field that takes typing";
  EXPECT_EQ(press(device, Qt::Key_B, Qt::AltModifier), name) << "from a list that searches";
  EXPECT_EQ(form->Get<forms::TComboBox>("lstDevice")->ItemIndex(), -1) << "no item chosen";
  EXPECT_EQ(press(other, Qt::Key_D, Qt::NoModifier), other) << "the letter alone";
  // Alt with Ctrl is not an accelerator, so the focus stays on other.
  EXPECT_EQ(press(other, Qt::Key_D, Qt::AltModifier | Qt::ControlModifier), other);

  // Not while the control cannot take the focus, nor from a page that is not shown.
  form->Get<forms::TComboBox>("lstDevice")->SetEnabled(false);
  Settle();
  EXPECT_EQ(press(other, Qt::Key_D, Qt::AltModifier), other) << "disabled";
  // No Settle is needed here, because the next press settles before it types.
  form->Get<forms::TComboBox>("lstDevice")->SetEnabled(true);
  EXPECT_EQ(press(other, Qt::Key_L, Qt::AltModifier), other) << "its page not shown";
  // Shows tabTwo as a user's choice would, after which L reaches edLevel.
  form->Get<forms::TPageControl>("pgPages")->UserSelectPage(1);
  Settle();
  EXPECT_EQ(press(other, Qt::Key_L, Qt::AltModifier), level);
}

TEST_F(InputTest, TheWindowsCloseBoxAsksTheForm) {
  QWidget* window = WidgetOf(form);
  ASSERT_TRUE(window->isVisible());
  window->close();
  Settle();
  // Closing the window reaches the form as a SysCommand with this value first, then Close; both
  // the model and the widget end up hidden.
  EXPECT_THAT(form->events, ElementsAre("InputForm.SysCommand 61536", "InputForm.Close"));
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(window->isVisible());
}

}  // namespace
}  // namespace qtui::testing
