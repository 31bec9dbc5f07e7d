// The program's fader in real windows: Tab reaches it in the window's order, its knob shows the
// focus, and Qt's own key and wheel events move it through the model, once each.
#include <gmock/gmock.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <vector>

#include "controls/audioctl32.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/stdctrls.h"
#include "qt_fixture.h"

namespace qtui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Two faders of the gain range in a strip between two check boxes; the faders carry no tab
// order of their own, so they come in the order they were made.
constexpr const char* kStrip = R"(object FaderForm: TTestForm
  Caption = 'Faders'
  ClientWidth = 300
  ClientHeight = 220
  object chkBefore: TCheckBox
    Left = 8
    Top = 8
    Width = 80
    Height = 17
    Caption = 'Before'
    TabOrder = 0
  end
  object pnStrip: TPanel
    Left = 100
    Top = 8
    Width = 100
    Height = 200
    TabOrder = 1
    object sldLeft: TSlider
      Left = 30
      Top = 12
      Height = 112
      Min = 31
      Max = 164
      Position = 31
      MoveRestriction = 6
      BtnHeight = 26
      BtnWidth = 18
      OnChange = RecordChange
    end
    object sldRight: TSlider
      Left = 70
      Top = 12
      Height = 112
      Min = 31
      Max = 164
      Position = 100
      MoveRestriction = 6
      BtnHeight = 26
      BtnWidth = 18
      OnChange = RecordChange
    end
  end
  object chkAfter: TCheckBox
    Left = 8
    Top = 40
    Width = 80
    Height = 17
    Caption = 'After'
    TabOrder = 2
  end
end
)";

class FaderInputTest : public QtTest {
 protected:
  FaderInputTest() { controls::RegisterAudioctl32(); }

  TTestForm* ShowStrip() {
    TTestForm* form = ShowForm(kStrip);
    WidgetOf(form)->activateWindow();
    Settle();
    left = form->Get<controls::TSlider>("sldLeft");
    right = form->Get<controls::TSlider>("sldRight");
    form->events.clear();
    return form;
  }
  // A key as the user types it: to the widget that has the focus.
  static void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    Settle();
  }
  // A wheel's turn over a point of a widget; true when some widget took it.
  static bool Turn(QWidget* widget, QPoint at, int angle,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
    Settle();
    return event.isAccepted();
  }
  // Whether the knob's first dot of the focus frame, just inside its three-pixel frame, is
  // drawn: the pixel beside it keeps the knob's face.
  static bool KnobShowsFocus(const controls::TSlider* fader) {
    const QImage knob = WidgetOf(fader->Knob())->grab().toImage();
    const QRgb face = knob.pixel(4, 3);
    return knob.pixel(3, 3) != face && knob.pixel(5, 3) == knob.pixel(3, 3);
  }

  controls::TSlider* left = nullptr;
  controls::TSlider* right = nullptr;
};

TEST_F(FaderInputTest, TabReachesTheFadersInTheWindowsOrderAndTheKnobShowsWhichHasTheFocus) {
  TTestForm* form = ShowStrip();
  QWidget* before = WidgetOf(form->Get<forms::TCheckBox>("chkBefore"));
  // The keyboard's stop only: a click or a drag on the fader leaves the focus where it was.
  EXPECT_EQ(WidgetOf(left)->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(WidgetOf(left->Knob())->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(WidgetOf(form->Get<forms::TPanel>("pnStrip"))->focusPolicy(), Qt::NoFocus);

  before->setFocus();
  Settle();
  EXPECT_FALSE(KnobShowsFocus(left));
  std::vector<QWidget*> order;
  for (int i = 0; i < 4; ++i) {
    Type(Qt::Key_Tab);
    order.push_back(QApplication::focusWidget());
    if (i == 0) {
      EXPECT_EQ(form->ActiveControl(), left);
      EXPECT_TRUE(KnobShowsFocus(left));
      EXPECT_FALSE(KnobShowsFocus(right));
    }
    if (i == 1) {
      EXPECT_EQ(form->ActiveControl(), right);
      EXPECT_FALSE(KnobShowsFocus(left));
      EXPECT_TRUE(KnobShowsFocus(right));
    }
  }
  EXPECT_THAT(order, ElementsAre(WidgetOf(left), WidgetOf(right),
                                 WidgetOf(form->Get<forms::TCheckBox>("chkAfter")), before));
  // The window system's moves reach the form too, from a check box's widget as from a fader's.
  EXPECT_EQ(form->ActiveControl(), form->Get<forms::TCheckBox>("chkBefore"));
  EXPECT_FALSE(KnobShowsFocus(right));

  // Back with Shift+Tab.
  WidgetOf(form->Get<forms::TCheckBox>("chkAfter"))->setFocus();
  Settle();
  Type(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), WidgetOf(right));
  EXPECT_EQ(form->ActiveControl(), right);

  // The model's SetFocus moves the window's focus.
  left->SetFocus();
  Settle();
  EXPECT_EQ(QApplication::focusWidget(), WidgetOf(left));
  EXPECT_TRUE(KnobShowsFocus(left));
  EXPECT_THAT(form->events, IsEmpty()) << "the focus moves no fader";
}

TEST_F(FaderInputTest, KeysThroughQtMoveTheFocusedFaderOnceEach) {
  TTestForm* form = ShowStrip();
  WidgetOf(form->Get<forms::TCheckBox>("chkBefore"))->setFocus();
  Settle();
  Type(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), WidgetOf(left));

  struct Step {
    Qt::Key key;
    int position;
  };
  for (const Step& step :
       {Step{Qt::Key_Up, 32}, Step{Qt::Key_Right, 33}, Step{Qt::Key_PageUp, 46},
        Step{Qt::Key_Down, 45}, Step{Qt::Key_Left, 44}, Step{Qt::Key_PageDown, 31},
        Step{Qt::Key_Home, 164}, Step{Qt::Key_End, 31}}) {
    form->events.clear();
    Type(step.key);
    EXPECT_EQ(left->Position(), step.position) << QTest::toString(step.key);
    EXPECT_THAT(form->events, ElementsAre("sldLeft.Change"));
  }
  // At the bottom, End again moves and reports nothing; the other fader never moved.
  form->events.clear();
  Type(Qt::Key_End);
  EXPECT_THAT(form->events, IsEmpty());
  EXPECT_EQ(right->Position(), 100);
  EXPECT_EQ(QApplication::focusWidget(), WidgetOf(left)) << "the arrows keep the focus";
}

TEST_F(FaderInputTest, TheWheelOverTheKnobOrTheGrooveMovesTheFaderAndElsewhereGoesOn) {
  TTestForm* form = ShowStrip();
  QWidget* knob = WidgetOf(right->Knob());
  QWidget* groove = WidgetOf(right);
  // No focus needed: the wheel moves the fader under it.
  EXPECT_TRUE(Turn(knob, QPoint(9, 5), 120));
  EXPECT_EQ(right->Position(), 101);
  EXPECT_TRUE(Turn(groove, QPoint(2, 100), -240));
  EXPECT_EQ(right->Position(), 99);
  EXPECT_TRUE(Turn(knob, QPoint(9, 5), 120, Qt::ShiftModifier));
  EXPECT_EQ(right->Position(), 112);
  EXPECT_THAT(form->events, ElementsAre("sldRight.Change", "sldRight.Change", "sldRight.Change"));

  // Over the strip beside the faders the turn is not theirs.
  form->events.clear();
  EXPECT_FALSE(Turn(WidgetOf(form->Get<forms::TPanel>("pnStrip")), QPoint(5, 190), 120));
  EXPECT_THAT(form->events, IsEmpty());
  EXPECT_EQ(left->Position(), 31);
}

}  // namespace
}  // namespace qtui::testing
