// The keyboard through Qt's own events: the keys reach the form before the widget (a speed
// button and a page control's tabs are pressed and turned, a check box is toggled once, a
// handler's arrow is not also Qt's), Alt and a letter is the form's accelerator and never also a
// Qt mnemonic, Ctrl+Tab turns pages, the focused speed button and check box show their dotted
// mark, and a control reached by Tab in a scroll box is brought into view while a click scrolls
// nothing.
#include <gmock/gmock.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <string>
#include <vector>

#include "platform/forms/buttons.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/forms.h"
#include "platform/forms/stdctrls.h"
#include "qt_fixture.h"

namespace qtui::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kKeys = R"(object KeysForm: TTestForm
  BorderStyle = bsDialog
  Caption = 'Keys'
  ClientWidth = 420
  ClientHeight = 300
  object pgPages: TPageControl
    Left = 8
    Top = 8
    Width = 300
    Height = 150
    ActivePage = tabOne
    TabOrder = 0
    OnChange = RecordChange
    object tabOne: TTabSheet
      Caption = 'One'
      object chkOptimized: TCheckBox
        Left = 8
        Top = 8
        Width = 120
        Height = 17
        Caption = ' &Optimized'
        TabOrder = 0
        OnClick = RecordClick
      end
      object chkLoud: TCheckBox
        Left = 8
        Top = 30
        Width = 120
        Height = 17
        Caption = '&Loud'
        TabOrder = 1
        OnClick = RecordClick
      end
      object sbMute: TSpeedButton
        Left = 8
        Top = 56
        Width = 40
        Height = 20
        Caption = 'M'
        GroupIndex = 1
        AllowAllUp = True
        TabOrder = 2
        OnClick = RecordClick
      end
    end
    object tabTwo: TTabSheet
      Caption = 'Two'
      object chkOther: TCheckBox
        Left = 8
        Top = 8
        Width = 120
        Height = 17
        Caption = 'Other'
        OnClick = RecordClick
      end
    end
  end
  object ScrollBox: TScrollBox
    Left = 316
    Top = 8
    Width = 100
    Height = 60
    BorderStyle = bsNone
    TabOrder = 1
    object chkEdge: TCheckBox
      Left = 70
      Top = 4
      Width = 60
      Height = 17
      Caption = 'Edge'
      TabOrder = 0
      OnClick = RecordClick
    end
    object sbFar: TSpeedButton
      Left = 300
      Top = 30
      Width = 40
      Height = 20
      Caption = 'Far'
      GroupIndex = 2
      AllowAllUp = True
      TabOrder = 1
      OnClick = RecordClick
    end
  end
  object btnOk: TButton
    Left = 200
    Top = 260
    Width = 75
    Height = 25
    Caption = '&Ok'
    Default = True
    TabOrder = 2
    OnClick = RecordClick
  end
  object btnCancel: TButton
    Left = 290
    Top = 260
    Width = 75
    Height = 25
    Caption = '&Cancel'
    Cancel = True
    TabOrder = 3
    OnClick = RecordClick
  end
end
)";

class KeyboardInputTest : public QtTest {
 protected:
  void SetUp() override {
    form = ShowForm(kKeys);
    WidgetOf(form)->activateWindow();
    Settle();
    form->events.clear();
  }
  template <class T>
  T* Get(const char* name) {
    return form->Get<T>(name);
  }
  QWidget* W(const char* name) { return WidgetOf(form->Get<forms::TControl>(name)); }
  // A key as the user types it: to the widget that has the focus.
  static void Type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    Settle();
  }
  void FocusOn(const char* name) {
    W(name)->setFocus(Qt::OtherFocusReason);
    Settle();
    form->events.clear();
  }

  TTestForm* form = nullptr;
};

// Qt gives a window's first tab stop the focus as the window is first activated; the form knows
// it, so the mark shows where the keys will go before any key is pressed.
TEST_F(KeyboardInputTest, AWindowsFirstActivationGivesTheFormItsFirstTabStop) {
  ASSERT_EQ(QApplication::focusWidget(), W("pgPages"));
  EXPECT_EQ(form->ActiveControl(), Get<forms::TControl>("pgPages"));
  EXPECT_TRUE(Get<forms::TPageControl>("pgPages")->Focused());
}

TEST_F(KeyboardInputTest, TabReachesTheSpeedButtonAndSpaceOrEnterPressesItOnce) {
  FocusOn("chkLoud");
  Type(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), W("sbMute"));
  EXPECT_EQ(form->ActiveControl(), Get<forms::TControl>("sbMute"));
  Type(Qt::Key_Space);
  EXPECT_TRUE(Get<forms::TSpeedButton>("sbMute")->Down());
  Type(Qt::Key_Return);
  EXPECT_FALSE(Get<forms::TSpeedButton>("sbMute")->Down());
  EXPECT_THAT(form->events, ElementsAre("sbMute.Click", "sbMute.Click"))
      << "Enter on the button is the button's, not the default button's";
  // A held key presses once: its repeats are dropped.
  form->events.clear();
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
  QApplication::sendEvent(QApplication::focusWidget(), &repeat);
  Settle();
  EXPECT_THAT(form->events, IsEmpty());
}

TEST_F(KeyboardInputTest, SpaceTogglesAFocusedCheckBoxOnceAndItsHandlerTakesTheArrowsBeforeQt) {
  FocusOn("chkOptimized");
  Type(Qt::Key_Space);
  EXPECT_TRUE(Get<forms::TCheckBox>("chkOptimized")->Checked());
  EXPECT_THAT(form->events, ElementsAre("chkOptimized.Click"));
  EXPECT_TRUE(dynamic_cast<QAbstractButton*>(W("chkOptimized"))->isChecked());

  // A handler that takes the arrows (the MIDI matrix's) gets them; Qt, which would move the
  // focus to the next button, does not.
  std::vector<win::WORD> seen;
  Get<forms::TCheckBox>("chkOptimized")->OnKeyDown = [&](forms::TObject*, win::WORD& key,
                                                         forms::TShiftState) {
    seen.push_back(key);
    if (key == win::VK_DOWN) key = 0;
  };
  Type(Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), W("chkOptimized"));
  Type(Qt::Key_Up);  // not taken: Qt's own move goes on
  EXPECT_THAT(seen, ElementsAre(win::VK_DOWN, win::VK_UP));
}

TEST_F(KeyboardInputTest, AltAndALetterIsTheFormsAcceleratorNeverAlsoAQtMnemonic) {
  FocusOn("pgPages");
  // Shared by " &Optimized" and "&Ok": the focus goes from one to the other, nothing is pressed.
  Type(Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), W("chkOptimized"));
  Type(Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), W("btnOk"));
  Type(Qt::Key_O, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), W("chkOptimized"));
  EXPECT_THAT(form->events, IsEmpty());
  EXPECT_FALSE(Get<forms::TCheckBox>("chkOptimized")->Checked());
  // "&Loud" alone: toggled once, with the focus.
  Type(Qt::Key_L, Qt::AltModifier);
  EXPECT_THAT(form->events, ElementsAre("chkLoud.Click"));
  EXPECT_TRUE(Get<forms::TCheckBox>("chkLoud")->Checked());
  EXPECT_EQ(QApplication::focusWidget(), W("chkLoud"));
  // "&Cancel" alone: pressed once.
  form->events.clear();
  Type(Qt::Key_C, Qt::AltModifier);
  EXPECT_THAT(form->events, ElementsAre("btnCancel.Click"));
}

TEST_F(KeyboardInputTest, TheTabsTakeTheFocusByTabAndTurnByTheArrowsAndCtrlTab) {
  FocusOn("btnCancel");
  Type(Qt::Key_Tab);  // round to the first stop: the tabs
  ASSERT_EQ(QApplication::focusWidget(), W("pgPages"));
  Type(Qt::Key_Right);
  EXPECT_EQ(Get<forms::TPageControl>("pgPages")->ActivePageIndex(), 1);
  EXPECT_TRUE(W("chkOther")->isVisible());
  Type(Qt::Key_Left);
  EXPECT_EQ(Get<forms::TPageControl>("pgPages")->ActivePageIndex(), 0);
  EXPECT_THAT(form->events, ElementsAre("pgPages.Change", "pgPages.Change"));
  // From a box of the page, Ctrl+Tab turns it and the focus comes to the tabs.
  FocusOn("chkLoud");
  Type(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Get<forms::TPageControl>("pgPages")->ActivePageIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), W("pgPages"));
  Type(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(Get<forms::TPageControl>("pgPages")->ActivePageIndex(), 0);
  // Enter from the tabs is the default button's, Escape the cancel button's.
  form->events.clear();
  Type(Qt::Key_Return);
  Type(Qt::Key_Escape);
  EXPECT_THAT(form->events, ElementsAre("btnOk.Click", "btnCancel.Click"));
}

// The first dot of a dotted frame at (x, y) is drawn, the pixel after it is not.
bool DottedAt(const QImage& image, int x, int y) {
  return image.pixel(x, y) == qRgb(0, 0, 0) && image.pixel(x + 1, y) != qRgb(0, 0, 0) &&
         image.pixel(x + 2, y) == qRgb(0, 0, 0);
}

TEST_F(KeyboardInputTest, TheFocusedSpeedButtonAndCheckBoxShowTheDottedFrame) {
  FocusOn("chkLoud");
  const QImage boxUnfocused = W("chkOptimized")->grab().toImage();
  EXPECT_FALSE(DottedAt(W("sbMute")->grab().toImage(), 3, 3));
  Type(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), W("sbMute"));
  EXPECT_TRUE(DottedAt(W("sbMute")->grab().toImage(), 3, 3)) << "inside the bevel";
  FocusOn("chkOptimized");
  const QImage boxFocused = W("chkOptimized")->grab().toImage();
  EXPECT_NE(boxFocused, boxUnfocused) << "the box shows where the focus is";
  EXPECT_FALSE(DottedAt(W("sbMute")->grab().toImage(), 3, 3)) << "and the button no longer";
}

TEST_F(KeyboardInputTest, TabBringsAControlOfAScrollBoxIntoViewAndAClickScrollsNothing) {
  auto* box = Get<forms::TScrollBox>("ScrollBox");
  // The edge box lies half out of the box's 100 pixels: clicked, it takes the focus where it is.
  QTest::mouseClick(W("chkEdge"), Qt::LeftButton, Qt::NoModifier, QPoint(5, 8));
  Settle();
  EXPECT_EQ(form->ActiveControl(), Get<forms::TControl>("chkEdge"));
  EXPECT_EQ(box->HorzPosition(), 0);
  EXPECT_THAT(form->events, ElementsAre("chkEdge.Click"));
  // Tab to the far button: the box scrolls it whole into view.
  Type(Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), W("sbFar"));
  EXPECT_EQ(box->HorzPosition(), 300 + 40 - 100);
  EXPECT_EQ(W("sbFar")->geometry().x(), 60);
}

}  // namespace
}  // namespace qtui::testing
