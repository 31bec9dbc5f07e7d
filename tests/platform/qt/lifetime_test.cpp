// Forms shown modally, forms freed by their own controls' handlers, and the keyboard's way
// through a window.
#include <gmock/gmock.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <string>

#include "platform/forms/buttons.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/stdctrls.h"
#include "qt_fixture.h"

namespace qtui::testing {
namespace {

using ::testing::ElementsAre;

// Tab orders differ from layout order on purpose: chkFree 0, edName 1, rbFirst 2, rbSecond 3,
// pnTools 4, btnOk 5, btnFree 6. Only the radio buttons record clicks.
constexpr const char* kDialog = R"(object Modal: TTestForm
  BorderStyle = bsDialog
  Caption = 'Modal'
  ClientWidth = 260
  ClientHeight = 140
  object rbFirst: TRadioButton
    Left = 8
    Top = 8
    Width = 100
    Height = 17
    Caption = 'First'
    Checked = True
    TabOrder = 2
    OnClick = RecordClick
  end
  object rbSecond: TRadioButton
    Left = 8
    Top = 28
    Width = 100
    Height = 17
    Caption = 'Second'
    TabOrder = 3
    OnClick = RecordClick
  end
  object edName: TEdit
    Left = 120
    Top = 8
    Width = 120
    Height = 21
    TabOrder = 1
  end
  object chkFree: TCheckBox
    Left = 120
    Top = 36
    Width = 120
    Height = 17
    Caption = 'Free'
    TabOrder = 0
  end
  object pnTools: TPanel
    Left = 8
    Top = 60
    Width = 120
    Height = 30
    TabOrder = 4
    object sbFree: TSpeedButton
      Left = 4
      Top = 4
      Width = 50
      Height = 22
      Caption = 'Free'
    end
  end
  object btnOk: TButton
    Left = 96
    Top = 104
    Width = 75
    Height = 25
    Caption = 'OK'
    ModalResult = 1
    TabOrder = 5
  end
  object btnFree: TButton
    Left = 178
    Top = 104
    Width = 75
    Height = 25
    Caption = 'Free'
    TabOrder = 6
  end
end
)";

using LifetimeTest = QtTest;

TEST_F(LifetimeTest, AModalFormEndsWithTheResultOfTheButtonClickedInIt) {
  auto* form = new TTestForm(forms::Application, kDialog);
  // ShowModal blocks, so the zero-delay timer fires from inside its loop. That is the only point
  // at which the form is already shown modal and can be clicked.
  QTimer::singleShot(0, [form] {
    QWidget* ok = WidgetOf(form->Get<forms::TButton>("btnOk"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(WidgetOf(form)->windowModality(), Qt::ApplicationModal);
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  // The click on btnOk, whose ModalResult is 1, ends the loop with mrOk, and the form is hidden on
  // return.
  EXPECT_EQ(form->ShowModal(), forms::mrOk);
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(WidgetOf(form)->isVisible());
}

// Each way a control's handler can free the form it lies on, while Qt is still in that
// control's event: a button's click, a check box's toggle, a speed button's release.
class FreedByItsOwnControl : public QtTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FreedByItsOwnControl, TheWidgetsGoOnceTheEventIsOver) {
  TTestForm* form = ShowForm(kDialog);
  const std::string name = GetParam();
  auto* control = form->Get<forms::TControl>(name);
  // Replaces any handler from the description, so every parameter frees the form from inside its
  // own event.
  control->OnClick = [form](forms::TObject*) { forms::TComponent::Free(form); };
  // A QPointer becomes null when the widget is destroyed, whereas a raw pointer would dangle.
  const QPointer<QWidget> window = WidgetOf(form);
  if (control->IsWindowed()) {
    QTest::mouseClick(WidgetOf(control), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
  } else {
    // A control without its own window is clicked through its parent's widget at its position. For
    // sbFree, at Left 4 and Top 4 on pnTools, that is the point 12,12.
    QTest::mouseClick(WidgetOf(control->Parent()), Qt::LeftButton, Qt::NoModifier,
                      QPoint(control->Left() + 8, control->Top() + 8));
  }
  // The widgets are expected to go only after the event has returned, so the check follows Settle.
  Settle();
  EXPECT_TRUE(window.isNull());
  // The dialog was the only form, so freeing it leaves the application with none.
  EXPECT_TRUE(forms::Application->Forms().empty());
}

INSTANTIATE_TEST_SUITE_P(Controls, FreedByItsOwnControl,
                         ::testing::Values("btnFree", "chkFree", "sbFree"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // Test names end in the control's name, e.g. /btnFree.
                           return std::string(info.param);
                         });

TEST_F(LifetimeTest, ArrowKeysChooseWithinARadioGroupAndTabFollowsTheTabOrder) {
  TTestForm* form = ShowForm(kDialog);
  QWidget* window = WidgetOf(form);
  // Activation is needed for focus and key events to reach the window.
  window->activateWindow();
  QWidget* first = WidgetOf(form->Get<forms::TRadioButton>("rbFirst"));
  QWidget* second = WidgetOf(form->Get<forms::TRadioButton>("rbSecond"));
  first->setFocus();
  Settle();
  // Drops events recorded while the form was shown and focused, so only the arrow key's effect is
  // checked.
  form->events.clear();
  // Moving to rbSecond checks it and runs its RecordClick handler.
  QTest::keyClick(first, Qt::Key_Down);
  Settle();
  EXPECT_TRUE(form->Get<forms::TRadioButton>("rbSecond")->Checked());
  EXPECT_FALSE(form->Get<forms::TRadioButton>("rbFirst")->Checked());
  EXPECT_THAT(form->events, ElementsAre("rbSecond.Click"));
  EXPECT_EQ(QApplication::focusWidget(), second);
  // Only the chosen radio button is a tab stop.
  EXPECT_EQ(first->focusPolicy(), Qt::ClickFocus);
  EXPECT_EQ(second->focusPolicy(), Qt::StrongFocus);

  // Tab: check box (0), edit (1), then the chosen radio button (3), the speed button on the
  // panel (4), then the buttons.
  std::vector<QWidget*> order;
  QWidget* at = WidgetOf(form->Get<forms::TCheckBox>("chkFree"));
  at->setFocus();
  // Five presses record five widgets; where focus lands after the last press is not checked.
  for (int i = 0; i < 5; ++i) {
    order.push_back(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_THAT(order, ElementsAre(WidgetOf(form->Get<forms::TCheckBox>("chkFree")),
                                 WidgetOf(form->Get<forms::TEdit>("edName")), second,
                                 WidgetOf(form->Get<forms::TSpeedButton>("sbFree")),
                                 WidgetOf(form->Get<forms::TButton>("btnOk"))));
}

}  // namespace
}  // namespace qtui::testing
