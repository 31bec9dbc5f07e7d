// Pictures: a description holding every kind of control is drawn offscreen and kept under the
// build directory; colours are the forms' 0x00BBGGRR values, bevels one pixel exact, and a
// graphic control repaints only its own rectangle.
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/forms/backend.h"
#include "platform/forms/buttons.h"
#include "platform/forms/comctrls.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/stdctrls.h"
#include "platform/qt/canvas.h"
#include "platform/qt/shots.h"
#include "platform/win/msgbox.h"
#include "platform/win/sysutils.h"
#include "qt_fixture.h"

namespace qtui::testing {
namespace {

constexpr const char* kEveryControl = R"(object EveryControl: TTestForm
  BorderStyle = bsSingle
  Caption = 'Every control'
  ClientWidth = 420
  ClientHeight = 260
  Font.Name = 'MS Sans Serif'
  Font.Height = -11
  object pnRaised: TPanel
    Left = 8
    Top = 8
    Width = 100
    Height = 40
    Caption = 'Panel'
  end
  object pnSunken: TPanel
    Left = 116
    Top = 8
    Width = 100
    Height = 40
    BevelInner = bvRaised
    BevelOuter = bvLowered
    object lbOnPanel: TLabel
      Left = 6
      Top = 6
      Caption = 'Sans 11'
    end
  end
  object lbTitle: TLabel
    Left = 224
    Top = 8
    Caption = 'Orvano'
    Font.Name = 'Arial'
    Font.Height = -24
    Font.Color = clNavy
    Font.Style = [fsBold, fsItalic]
  end
  object bvLine: TBevel
    Left = 8
    Top = 56
    Width = 200
    Height = 2
    Shape = bsTopLine
  end
  object shOrange: TShape
    Left = 224
    Top = 50
    Width = 30
    Height = 20
    Brush.Color = $000080FF
  end
  object shCircle: TShape
    Left = 262
    Top = 50
    Width = 20
    Height = 20
    Brush.Color = clLime
    Shape = stCircle
  end
  object grpBox: TGroupBox
    Left = 8
    Top = 64
    Width = 140
    Height = 80
    Caption = ' Group '
    object rbOne: TRadioButton
      Left = 8
      Top = 18
      Width = 100
      Height = 17
      Caption = '&One'
      Checked = True
    end
    object rbTwo: TRadioButton
      Left = 8
      Top = 38
      Width = 100
      Height = 17
      Caption = '&Two'
    end
  end
  object chkBox: TCheckBox
    Left = 8
    Top = 150
    Width = 120
    Height = 17
    Caption = ' &Check box'
    Checked = True
  end
  object lstCombo: TComboBox
    Left = 156
    Top = 80
    Width = 120
    Height = 21
    Style = csDropDownList
    Items.Strings = (
      'Item')
    ItemIndex = 0
  end
  object edText: TEdit
    Left = 156
    Top = 108
    Width = 120
    Height = 21
    Text = 'Edit'
  end
  object tckBar: TTrackBar
    Left = 156
    Top = 136
    Width = 120
    Height = 32
    Position = 3
  end
  object sbSpeed: TSpeedButton
    Left = 290
    Top = 50
    Width = 50
    Height = 22
    Caption = 'Speed'
    GroupIndex = 1
    Down = True
  end
  object imgPicture: TImage
    Left = 350
    Top = 50
    Width = 16
    Height = 16
  end
  object pgPages: TPageControl
    Left = 290
    Top = 80
    Width = 122
    Height = 90
    object tabA: TTabSheet
      Caption = 'A'
      object lbOnPage: TLabel
        Left = 4
        Top = 4
        Caption = 'Page'
      end
    end
    object tabB: TTabSheet
      Caption = 'B'
    end
  end
  object sbxScroll: TScrollBox
    Left = 8
    Top = 176
    Width = 200
    Height = 76
    object pnWide: TPanel
      Left = 0
      Top = 0
      Width = 300
      Height = 40
      Caption = 'Wide'
    end
  end
  object btnOk: TButton
    Left = 336
    Top = 226
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
  end
end
)";

QColor Pixel(const QImage& image, int x, int y) {
  return image.pixelColor(x, y);
}

class RenderTest : public QtTest {};

TEST_F(RenderTest, EveryControlIsDrawnWithTheFormsColoursAndBevels) {
  TTestForm* form = ShowForm(kEveryControl);
  const QImage client = WidgetOf(form)->grab().toImage();
  ASSERT_EQ(client.size(), QSize(420, 260));

  const QImage shot = GrabForm(*form);
  EXPECT_EQ(shot.size(), QSize(form->Width(), form->Height()));
  QDir().mkpath(ORV_TEST_SHOTS_DIR);
  EXPECT_TRUE(shot.save(QString(ORV_TEST_SHOTS_DIR) + "/demo.png"));

  // The form's face is the classic button face.
  EXPECT_EQ(Pixel(client, 2, 2), QColor(192, 192, 192));
  // $000080FF is blue 0x00, green 0x80, red 0xFF.
  EXPECT_EQ(Pixel(client, 239, 60), QColor(255, 128, 0));
  EXPECT_EQ(Pixel(client, 272, 60), QColor(0, 255, 0));
  // A raised panel: lit top-left corner, shadowed bottom-right, face inside.
  EXPECT_EQ(Pixel(client, 8, 8), QColor(255, 255, 255));
  EXPECT_EQ(Pixel(client, 107, 47), QColor(128, 128, 128));
  EXPECT_EQ(Pixel(client, 9, 9), QColor(192, 192, 192));
  // A lowered outer bevel around a raised inner one.
  EXPECT_EQ(Pixel(client, 116, 8), QColor(128, 128, 128));
  EXPECT_EQ(Pixel(client, 117, 9), QColor(255, 255, 255));
  EXPECT_EQ(Pixel(client, 215, 47), QColor(255, 255, 255));
  // A lowered top line: shadow, then highlight, exactly one pixel each.
  EXPECT_EQ(Pixel(client, 100, 56), QColor(128, 128, 128));
  EXPECT_EQ(Pixel(client, 100, 57), QColor(255, 255, 255));
  EXPECT_EQ(Pixel(client, 100, 58), QColor(192, 192, 192));
  // The ticked check box: a white box with a black tick.
  EXPECT_EQ(Pixel(client, 8 + 3, 150 + 4), QColor(255, 255, 255));
  EXPECT_EQ(Pixel(client, 8 + 3, 150 + 7), QColor(0, 0, 0));
  // Text is drawn without smoothing: only the colours of the scheme appear on the form's face.
  const QImage label = client.copy(116 + 6, 8 + 6, 40, 13);
  for (int y = 0; y < label.height(); ++y) {
    for (int x = 0; x < label.width(); ++x) {
      const QColor c = label.pixelColor(x, y);
      ASSERT_TRUE(c == QColor(0, 0, 0) || c == QColor(192, 192, 192)) << x << "," << y;
    }
  }
}

TEST_F(RenderTest, TheOldPlatformsFontsMeasureAsTheyDid) {
  TTestForm* form = ShowForm(kEveryControl);
  // "MS Sans Serif" at height -11 had a 13-pixel cell, at -13 a 16-pixel one; labels size
  // themselves to them.
  EXPECT_EQ(form->Get<forms::TLabel>("lbOnPanel")->Height(), 13);
  forms::TFont sans;
  sans.Height = -13;
  EXPECT_EQ(forms::CurrentBackend().MeasureText(sans, "X").Y, 16);
  forms::TFont arial;
  arial.Name = "Arial";
  arial.Height = -11;
  EXPECT_EQ(forms::CurrentBackend().MeasureText(arial, "X").Y, 13);
  // An accelerator mark takes no room.
  EXPECT_EQ(forms::CurrentBackend().MeasureText(arial, "&Check").X,
            forms::CurrentBackend().MeasureText(arial, "Check").X);
}

// Keeps the rectangles of the paints a widget receives.
class PaintRecorder : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) rects.push_back(static_cast<QPaintEvent*>(event)->rect());
    return false;
  }
  std::vector<QRect> rects;
};

TEST_F(RenderTest, AGraphicControlRepaintsOnlyItsRectangle) {
  TTestForm* form = ShowForm(kEveryControl);
  QWidget* surface = WidgetOf(form);
  PaintRecorder recorder;
  surface->installEventFilter(&recorder);
  auto* shape = form->Get<forms::TShape>("shOrange");
  shape->SetBrush({forms::clRed, forms::TBrushStyle::bsSolid});
  Settle();
  surface->removeEventFilter(&recorder);
  ASSERT_FALSE(recorder.rects.empty());
  for (const QRect& r : recorder.rects)
    EXPECT_EQ(r, QRect(224, 50, 30, 20));
  EXPECT_EQ(surface->grab().toImage().pixelColor(239, 60), QColor(255, 0, 0));
}

TEST_F(RenderTest, AFocusedPushButtonShowsADottedRectangleInsideItsBevel) {
  // The default button has a black frame around its bevel; the other one has none.
  struct Case {
    const char* name;
    bool isDefault;
    int inset;  // of the dotted rectangle from the button's edge
  };
  TTestForm* form = ShowForm(kEveryControl);
  for (const Case c : {Case{"default", true, 4}, Case{"plain", false, 3}}) {
    SCOPED_TRACE(c.name);
    auto* ok = form->Get<forms::TButton>("btnOk");
    ok->SetDefault(c.isDefault);
    QWidget* button = WidgetOf(ok);
    Settle();
    const QColor face(192, 192, 192);
    const QColor ink(0, 0, 0);
    const int right = button->width() - 1 - c.inset;
    const int bottom = button->height() - 1 - c.inset;
    QImage image = button->grab().toImage();
    for (int x = c.inset; x <= right; ++x)
      ASSERT_EQ(Pixel(image, x, c.inset), face) << "unfocused, x " << x;

    button->setFocus(Qt::MouseFocusReason);
    Settle();
    ASSERT_TRUE(button->hasFocus());
    image = button->grab().toImage();
    // Every other pixel along each edge, from the top left corner.
    for (int x = c.inset; x <= right; ++x)
      EXPECT_EQ(Pixel(image, x, c.inset), (x - c.inset) % 2 == 0 ? ink : face) << "top, x " << x;
    for (int y = c.inset; y <= bottom; ++y)
      EXPECT_EQ(Pixel(image, c.inset, y), (y - c.inset) % 2 == 0 ? ink : face) << "left, y " << y;
    EXPECT_EQ(Pixel(image, c.inset - 1, c.inset + 2), face) << "a pixel's gap to the bevel";
    EXPECT_EQ(Pixel(image, right + 1, c.inset + 2), face);

    // The mark goes with the focus.
    WidgetOf(form->Get<forms::TCheckBox>("chkBox"))->setFocus(Qt::TabFocusReason);
    Settle();
    image = button->grab().toImage();
    for (int x = c.inset; x <= right; ++x)
      EXPECT_EQ(Pixel(image, x, c.inset), face) << "focus gone, x " << x;
  }
}

TEST_F(RenderTest, APageControlShowsItsTabsAsTabsOrAsFlatButtons) {
  TTestForm* form = ShowForm(kEveryControl);
  auto* pages = form->Get<forms::TPageControl>("pgPages");
  QWidget* widget = WidgetOf(pages);
  const int body = forms::TPageControl::kTabHeight;
  const int second = 2 + widget->fontMetrics().horizontalAdvance("A") + 12;
  // Tabs: the page is framed, lit from the top left.
  QImage image = widget->grab().toImage();
  EXPECT_EQ(Pixel(image, 0, body + 4), QColor(255, 255, 255));
  EXPECT_EQ(Pixel(image, 60, body), QColor(255, 255, 255));

  // Flat buttons: no frame; the chosen button is pressed (shadow at its top left, light at its
  // bottom right), the other one is flat, and an etched line parts them.
  pages->SetStyle(forms::TTabStyle::tsFlatButtons);
  Settle();
  image = widget->grab().toImage();
  EXPECT_EQ(Pixel(image, 0, body + 4), QColor(192, 192, 192));
  EXPECT_EQ(Pixel(image, 60, body), QColor(192, 192, 192));
  EXPECT_EQ(Pixel(image, 2, 1), QColor(128, 128, 128));
  EXPECT_EQ(Pixel(image, second - 4, body - 2), QColor(255, 255, 255));
  EXPECT_EQ(Pixel(image, second - 2, body / 2), QColor(128, 128, 128));
  EXPECT_EQ(Pixel(image, second - 1, body / 2), QColor(255, 255, 255));
  EXPECT_EQ(Pixel(image, second, 1), QColor(192, 192, 192));

  // A press finds its button where the tab was.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(second + 3, body / 2));
  Settle();
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  image = widget->grab().toImage();
  EXPECT_EQ(Pixel(image, second, 1), QColor(128, 128, 128));
  EXPECT_EQ(Pixel(image, 2, 1), QColor(192, 192, 192));
}

TEST_F(RenderTest, ADisabledPageControlEtchesItsTabCaptions) {
  TTestForm* form = ShowForm(kEveryControl);
  auto* pages = form->Get<forms::TPageControl>("pgPages");
  QWidget* widget = WidgetOf(pages);
  // What the first tab holds inside its frame, colour by colour.
  const int second = 2 + widget->fontMetrics().horizontalAdvance("A") + 12;
  auto count = [&](const QColor& color) {
    const QImage image = widget->grab().toImage();
    int n = 0;
    for (int y = 3; y <= forms::TPageControl::kTabHeight - 3; ++y) {
      for (int x = 4; x <= second - 5; ++x)
        n += Pixel(image, x, y) == color;
    }
    return n;
  };
  const QColor ink(0, 0, 0);
  const QColor shadow(128, 128, 128);
  for (forms::TTabStyle style : {forms::TTabStyle::tsTabs, forms::TTabStyle::tsFlatButtons}) {
    SCOPED_TRACE(style == forms::TTabStyle::tsTabs ? "tabs" : "flat buttons");
    pages->SetStyle(style);
    pages->SetEnabled(true);
    Settle();
    const int shadowEnabled = count(shadow);
    EXPECT_GT(count(ink), 0) << "the captions in the window text colour";
    pages->SetEnabled(false);
    Settle();
    EXPECT_EQ(count(ink), 0) << "no caption left in the window text colour";
    EXPECT_GT(count(shadow), shadowEnabled) << "the captions in the shadow colour";
    pages->SetEnabled(true);
    Settle();
    EXPECT_GT(count(ink), 0);
  }
}

TEST_F(RenderTest, AGraphicControlMovedOrHiddenIsDrawnWhereItIsNow) {
  TTestForm* form = ShowForm(kEveryControl);
  form->Get<forms::TShape>("shOrange")->SetBounds(230, 185, 30, 20);
  form->Get<forms::TShape>("shCircle")->SetVisible(false);
  Settle();
  const QImage client = WidgetOf(form)->grab().toImage();
  EXPECT_EQ(Pixel(client, 245, 195), QColor(255, 128, 0));
  EXPECT_EQ(Pixel(client, 239, 60), QColor(192, 192, 192));
  EXPECT_EQ(Pixel(client, 272, 60), QColor(192, 192, 192));
}

// A control whose painting fails.
class TBrokenPaint : public forms::TCustomControl {
 public:
  using forms::TCustomControl::TCustomControl;
  void Paint(forms::TCanvas&) override { throw win::Exception("The meter cannot be drawn"); }
};

TEST_F(RenderTest, AnExceptionWhilePaintingIsReportedOnceThePaintIsOver) {
  auto boxes = std::make_shared<win::MessageBoxRecorder>();
  win::SetMessageBoxService(boxes);
  TTestForm* form = ShowForm(kEveryControl);
  auto* broken = new TBrokenPaint(form);
  broken->SetBounds(300, 180, 40, 40);
  broken->SetParent(form);
  Settle();
  ASSERT_FALSE(boxes->boxes.empty());
  EXPECT_EQ(boxes->boxes.front().text, "The meter cannot be drawn.");
  EXPECT_EQ(boxes->boxes.front().style, win::MB_OK | win::MB_ICONSTOP);
  // The rest of the window is drawn all the same.
  EXPECT_EQ(WidgetOf(form)->grab().toImage().pixelColor(239, 60), QColor(255, 128, 0));
  // Reports of the paints above still waiting in Qt's queue go to the recorder, not to a real
  // box in the next test.
  delete broken;
  Settle();
}

// Graphic controls that draw beyond their bounds: the first with a curve and text, which the
// canvas draws through the painter, the second with rectangles and a line, which it places and
// cuts itself.
class TCurveBeyond : public forms::TGraphicControl {
 public:
  using forms::TGraphicControl::TGraphicControl;
  void Paint(forms::TCanvas& canvas) override {
    canvas.Pen.Style = forms::TPenStyle::psClear;
    canvas.Brush.Color = forms::clRed;
    canvas.Ellipse({-30, -30, 50, 50});
    canvas.Brush.Style = forms::TBrushStyle::bsClear;
    canvas.DrawText({-20, 0, 60, 20}, "WWWWWWWWWW", forms::DT_SINGLELINE);
  }
};

class TRectanglesBeyond : public forms::TGraphicControl {
 public:
  using forms::TGraphicControl::TGraphicControl;
  void Paint(forms::TCanvas& canvas) override {
    canvas.Brush.Color = forms::clBlue;
    canvas.Rectangle({-4, -4, 24, 24});
    canvas.Pen.Color = forms::clRed;
    canvas.Line(-10, 10, 40, 10);
  }
};

TEST_F(RenderTest, AGraphicControlDrawsOnlyWithinItsBounds) {
  TTestForm* form = ShowForm(kEveryControl);
  auto* curve = new TCurveBeyond(form);
  curve->SetBounds(230, 185, 20, 20);
  curve->SetParent(form);
  auto* rectangles = new TRectanglesBeyond(form);
  rectangles->SetBounds(270, 185, 20, 20);
  rectangles->SetParent(form);
  Settle();
  const QImage client = WidgetOf(form)->grab().toImage();
  const QColor face(192, 192, 192);
  // Each covers its own rectangle, corner to corner, and nothing around it.
  EXPECT_EQ(Pixel(client, 230, 185), QColor(255, 0, 0));
  EXPECT_EQ(Pixel(client, 249, 204), QColor(255, 0, 0));
  EXPECT_EQ(Pixel(client, 270, 185), QColor(0, 0, 255));
  EXPECT_EQ(Pixel(client, 289, 204), QColor(0, 0, 255));
  EXPECT_EQ(Pixel(client, 280, 195), QColor(255, 0, 0));  // the line, in the child's place
  for (const QPoint at :
       {QPoint(229, 195), QPoint(250, 195), QPoint(240, 184), QPoint(240, 205), QPoint(269, 195),
        QPoint(290, 195), QPoint(280, 184), QPoint(280, 205), QPoint(300, 195), QPoint(210, 195)}) {
    EXPECT_EQ(Pixel(client, at.x(), at.y()), face) << at.x() << "," << at.y();
  }
}

TEST_F(RenderTest, AGraphicControlsHintIsShownOverIt) {
  forms::Application->ShowHint = true;
  TTestForm* form = ShowForm(kEveryControl);
  auto* shape = form->Get<forms::TShape>("shCircle");
  shape->SetHint("Level|The level of the left channel");
  shape->SetShowHint(true);
  QWidget* surface = WidgetOf(form);
  const QPoint at(272, 60);
  QHelpEvent help(QEvent::ToolTip, at, surface->mapToGlobal(at));
  QApplication::sendEvent(surface, &help);
  EXPECT_EQ(QToolTip::text(), "Level");
  // Where no control has a hint, none shows.
  const QPoint empty(400, 10);
  QHelpEvent none(QEvent::ToolTip, empty, surface->mapToGlobal(empty));
  QApplication::sendEvent(surface, &none);
  // Qt lets a tip fade out on a timer of its own.
  for (int waited = 0; QToolTip::isVisible() && waited < 3000; waited += 20)
    QTest::qWait(20);
  EXPECT_FALSE(QToolTip::isVisible());
}

// Rectangle as the old platform drew it: the pen centred on the edge lines, as deep as its
// width, the brush inside the pen, nothing outside.
struct RectangleCase {
  const char* name;  // of the test case
  int penWidth;
  forms::TPenStyle penStyle;
  forms::TBrushStyle brushStyle;
  QRect pen;     // the outline's outer edge
  QRect inside;  // what the brush fills
};

// Named in the test's listing by its name, not by its bytes.
void PrintTo(const RectangleCase& c, std::ostream* out) {
  *out << c.name;
}

class CanvasRectangle : public ::testing::TestWithParam<RectangleCase> {};

TEST_P(CanvasRectangle, CoversExactlyThePixelsOfItsOutlineAndInside) {
  const RectangleCase& c = GetParam();
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    QtCanvas canvas(painter);
    canvas.Pen.Width = c.penWidth;
    canvas.Pen.Style = c.penStyle;
    canvas.Pen.Color = forms::clRed;
    canvas.Brush.Style = c.brushStyle;
    canvas.Brush.Color = forms::clBlue;
    canvas.Rectangle({3, 3, 12, 10});
  }
  const bool outlined = c.penStyle != forms::TPenStyle::psClear;
  const bool filled = c.brushStyle != forms::TBrushStyle::bsClear;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      QColor expected(Qt::white);
      if (filled && c.inside.contains(x, y)) {
        expected = Qt::blue;
      } else if (outlined && c.pen.contains(x, y) && !c.inside.contains(x, y)) {
        expected = Qt::red;
      }
      ASSERT_EQ(image.pixelColor(x, y), expected) << "at " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    PenAndBrush, CanvasRectangle,
    ::testing::Values(
        // One pixel: the outline on Left..Right-1, Top..Bottom-1.
        RectangleCase{"Pen1Filled", 1, forms::TPenStyle::psSolid, forms::TBrushStyle::bsSolid,
                      QRect(QPoint(3, 3), QPoint(11, 9)), QRect(QPoint(4, 4), QPoint(10, 8))},
        RectangleCase{"Pen1Hollow", 1, forms::TPenStyle::psSolid, forms::TBrushStyle::bsClear,
                      QRect(QPoint(3, 3), QPoint(11, 9)), QRect(QPoint(4, 4), QPoint(10, 8))},
        // Three pixels, centred on the edge lines: one outside, one on, one inside.
        RectangleCase{"Pen3Filled", 3, forms::TPenStyle::psSolid, forms::TBrushStyle::bsSolid,
                      QRect(QPoint(2, 2), QPoint(12, 10)), QRect(QPoint(5, 5), QPoint(9, 7))},
        RectangleCase{"Pen3Hollow", 3, forms::TPenStyle::psSolid, forms::TBrushStyle::bsClear,
                      QRect(QPoint(2, 2), QPoint(12, 10)), QRect(QPoint(5, 5), QPoint(9, 7))},
        // A pen deeper than half the rectangle leaves no inside.
        RectangleCase{"Pen7FillsAll", 7, forms::TPenStyle::psSolid, forms::TBrushStyle::bsSolid,
                      QRect(QPoint(0, 0), QPoint(14, 12)), QRect()},
        // Without a pen the brush fills the whole rectangle, Right and Bottom excluded.
        RectangleCase{"NoPenFilled", 1, forms::TPenStyle::psClear, forms::TBrushStyle::bsSolid,
                      QRect(), QRect(QPoint(3, 3), QPoint(11, 9))}),
    [](const ::testing::TestParamInfo<RectangleCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(RenderTest, ChildrenAddedToAShownFormGetTheirWindowsAndGoWithTheirControls) {
  TTestForm* form = ShowForm(kEveryControl);
  auto* panel = new forms::TPanel(form);
  panel->SetBounds(300, 180, 60, 30);
  auto* box = new forms::TCheckBox(form);
  box->SetParent(panel);
  panel->SetParent(form);
  Settle();
  QWidget* panelWidget = WidgetOf(panel);
  QWidget* boxWidget = WidgetOf(box);
  ASSERT_NE(panelWidget, nullptr);
  ASSERT_NE(boxWidget, nullptr);
  EXPECT_EQ(boxWidget->parentWidget(), panelWidget);
  EXPECT_TRUE(boxWidget->isVisible());
  EXPECT_EQ(panelWidget->geometry(), QRect(300, 180, 60, 30));

  const QPointer<QWidget> gonePanel = panelWidget;
  const QPointer<QWidget> goneBox = boxWidget;
  forms::TComponent::Free(panel);
  Settle();
  EXPECT_EQ(form->ControlCount(), 16);
  EXPECT_TRUE(gonePanel.isNull());
  EXPECT_TRUE(goneBox.isNull());
}

}  // namespace
}  // namespace qtui::testing
