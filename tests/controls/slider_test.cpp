// The fader: placement, position and knob geometry, dragging, OnChange and the range error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/audioctl32.h"
#include "controls_fixture.h"
#include "platform/forms/extctrls.h"
#include "platform/forms/reader.h"
#include "platform/win/sysutils.h"

namespace controls {
namespace {

using forms::TMouseButton;
using forms::TObject;

class SliderTest : public fixture::ShownFormTest {
 protected:
  // A fader as the mixer windows set it up, made at run time on the form; placed by its
  // first paint.
  TSlider* MakeMixerFader(int min, int max, int height = 112, int moveRestriction = 6) {
    auto* fader = new TSlider(form);
    fader->SetParent(form);
    fader->SetBounds(40, 20, 4, height);
    fader->SetMoveRestriction(moveRestriction);
    fader->SetBtnHeight(26);
    fader->SetBtnWidth(18);
    fader->SetMax(max);
    fader->SetMin(min);
    fader->SetPosition(min);
    fader->OnChange = [this](TObject* sender) { changes.push_back(sender); };
    Settle();
    return fader;
  }

  // The mouse as the user moves it, at a height in the form's coordinates; the knob gets it in
  // its own coordinates, as the backend delivers it.
  static void Press(TSlider& fader, int y) {
    forms::TPanel* knob = fader.Knob();
    knob->MouseDown(TMouseButton::mbLeft, {}, 5, y - knob->Top());
  }
  static void MoveTo(TSlider& fader, int y) {
    forms::TPanel* knob = fader.Knob();
    knob->MouseMove({}, 5, y - knob->Top());
  }
  static void Release(TSlider& fader, int y) {
    forms::TPanel* knob = fader.Knob();
    knob->MouseUp(TMouseButton::mbLeft, {}, 5, y - knob->Top());
  }
  // Grabs the knob in its middle and drags it `up` pixels upwards (negative: downwards).
  static void Drag(TSlider& fader, int up) {
    const int grip = fader.Knob()->Top() + fader.BtnHeight() / 2;
    Press(fader, grip);
    MoveTo(fader, grip - up);
    Release(fader, grip - up);
  }

  std::vector<TObject*> changes;
};

TEST_F(SliderTest, WorkedExampleOfTheMixerFader) {
  TSlider* fader = MakeMixerFader(31, 164);
  ASSERT_TRUE(fader->Placed());
  EXPECT_EQ(fader->Knob()->Parent(), form);  // a sibling of the groove
  EXPECT_EQ(fader->Travel(), 100);
  EXPECT_EQ(fader->Position(), 31);
  EXPECT_EQ(fader->Knob()->Top(), fader->Top() + 93);
  EXPECT_EQ(fader->Knob()->Left(), 4 / 2 + 40 - 18 / 2);
  EXPECT_EQ(changes.size(), 1u);  // the placement

  changes.clear();
  Drag(*fader, 50);
  EXPECT_DOUBLE_EQ(fader->Ratio(), 0.5);
  EXPECT_EQ(fader->Position(), 98);  // round(97.5): the even neighbour
  EXPECT_EQ(changes, std::vector<TObject*>{fader});

  fader->SetPosition(164);
  EXPECT_EQ(fader->Knob()->Top(), fader->Top() - 7);
}

TEST_F(SliderTest, DragStepsRoundHalvesToEven) {
  struct Case {
    int min, max, up, position;
  };
  const Case cases[] = {
      {31, 164, 1, 32},    {31, 164, 2, 34}, {31, 164, 3, 35}, {31, 164, 50, 98},
      {31, 164, 100, 164}, {0, 10, 25, 2},   {0, 10, 75, 8},   {0, 100, 37, 37},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " up " +
                 std::to_string(c.up));
    TSlider* fader = MakeMixerFader(c.min, c.max);
    Drag(*fader, c.up);
    EXPECT_EQ(fader->Position(), c.position);
    EXPECT_EQ(fader->Offset(), c.up);
  }
}

TEST_F(SliderTest, OnePixelStepsMoveByOneOnAHundredStepRangeAndByOneOrTwoOnTheGainRange) {
  for (const auto& [min, max] : {std::pair{0, 100}, std::pair{31, 164}}) {
    TSlider* fader = MakeMixerFader(min, max);
    const int grip = fader->Knob()->Top() + 13;
    Press(*fader, grip);
    std::vector<int> steps;
    int last = fader->Position();
    for (int y = grip - 1; y >= grip - 100; --y) {
      MoveTo(*fader, y);
      steps.push_back(fader->Position() - last);
      last = fader->Position();
    }
    Release(*fader, grip - 100);
    EXPECT_EQ(last, max);
    const auto ones = std::count(steps.begin(), steps.end(), 1);
    const auto twos = std::count(steps.begin(), steps.end(), 2);
    if (max - min == 100) {
      EXPECT_EQ(ones, 100);
    } else {
      EXPECT_EQ(ones + twos, 100);
      EXPECT_EQ(ones + 2 * twos, 133);
    }
  }
}

TEST_F(SliderTest, DraggingPastAnEndHoldsTheKnobThereAndStillReports) {
  TSlider* fader = MakeMixerFader(31, 164);
  const int bottomTop = fader->Knob()->Top();
  const int grip = bottomTop + 13;
  changes.clear();
  Press(*fader, grip);
  MoveTo(*fader, grip + 20);  // below the bottom
  EXPECT_EQ(fader->Position(), 31);
  EXPECT_EQ(fader->Knob()->Top(), bottomTop);
  MoveTo(*fader, grip - 130);  // far above the top
  EXPECT_EQ(fader->Position(), 164);
  EXPECT_EQ(fader->Knob()->Top(), bottomTop - 100);
  MoveTo(*fader, grip - 140);
  EXPECT_EQ(fader->Position(), 164);
  EXPECT_EQ(changes.size(), 3u);  // every move reports, even at an end

  // Nothing is owed for the overshoot: back at the grip point the knob moves at once.
  MoveTo(*fader, grip - 100 + 1);
  EXPECT_EQ(fader->Offset(), 99);
  Release(*fader, grip - 99);
  MoveTo(*fader, grip);  // the button is up: no drag
  EXPECT_EQ(fader->Offset(), 99);
  EXPECT_FALSE(fader->Dragging());
}

TEST_F(SliderTest, PositionIsClampedAndReportedEvenWhenUnchanged) {
  TSlider* fader = MakeMixerFader(31, 164);
  struct Case {
    int written, stored;
  };
  for (const Case c : {Case{10, 31}, Case{10, 31}, Case{500, 164}, Case{164, 164}, Case{98, 98}}) {
    changes.clear();
    fader->SetPosition(c.written);
    EXPECT_EQ(fader->Position(), c.stored) << c.written;
    EXPECT_EQ(changes.size(), 1u) << c.written;
  }
}

TEST_F(SliderTest, KnobSizeAndMoveRestrictionMoveTheKnobButKeepPosition) {
  TSlider* fader = MakeMixerFader(31, 164);
  fader->SetPosition(98);  // offset 50
  changes.clear();

  fader->SetBtnHeight(30);
  EXPECT_EQ(fader->Knob()->Height(), 30);
  EXPECT_EQ(fader->Knob()->Top(), 20 + 112 - 15 - 50 - 6);
  EXPECT_EQ(fader->CentreLine()->Top(), (30 - 4) / 2);

  fader->SetBtnWidth(24);
  EXPECT_EQ(fader->Knob()->Width(), 24);
  EXPECT_EQ(fader->Knob()->Left(), 2 + 40 - 12);
  EXPECT_EQ(fader->CentreLine()->Width(), 19);

  fader->SetMoveRestriction(16);  // travel 80, offset round(80 * 0.5)
  EXPECT_EQ(fader->Travel(), 80);
  EXPECT_EQ(fader->Knob()->Top(), 20 + 112 - 15 - 40 - 16);

  EXPECT_EQ(fader->Position(), 98);
  EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, TheGrooveStaysFourPixelsWideAndKeepsItsKnobOnResize) {
  TSlider* fader = MakeMixerFader(31, 164);
  fader->SetPosition(98);
  changes.clear();
  fader->SetWidth(20);
  EXPECT_EQ(fader->Width(), 4);
  fader->SetHeight(212);  // travel 200, offset round(200 * 67 / 133) = 101
  EXPECT_EQ(fader->Travel(), 200);
  EXPECT_EQ(fader->Offset(), 101);
  EXPECT_EQ(fader->Knob()->Top(), 20 + 212 - 13 - 101 - 6);
  EXPECT_EQ(fader->Position(), 98);
  EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, NewBoundsApplyOnlyAtTheNextWriteOfPosition) {
  TSlider* fader = MakeMixerFader(0, 100, 112);
  fader->SetPosition(50);
  changes.clear();

  fader->SetMin(60);  // brings the knob in line with the old range, then stores
  EXPECT_EQ(fader->Min(), 60);
  EXPECT_EQ(fader->Position(), 50);
  EXPECT_EQ(changes.size(), 1u);

  fader->SetPosition(50);
  EXPECT_EQ(fader->Position(), 60);
  EXPECT_EQ(fader->Knob()->Top(), 20 + 93);  // the bottom
}

TEST_F(SliderTest, AStoredPositionOutsideTheNewRangeRaisesARangeErrorAndChangesNothing) {
  TSlider* fader = MakeMixerFader(0, 100, 112);
  fader->SetPosition(50);
  fader->SetMin(60);
  changes.clear();
  const int knobTop = fader->Knob()->Top();
  try {
    fader->SetMax(200);  // Position 50 below Min 60: ratio below 0
    FAIL() << "no range error";
  } catch (const win::ERangeError& e) {
    EXPECT_STREQ(e.what(), "Wert für Position liegt außerhalb von Min und Max");
  }
  EXPECT_EQ(fader->Max(), 100);
  EXPECT_EQ(fader->Position(), 50);
  EXPECT_EQ(fader->Knob()->Top(), knobTop);
  EXPECT_TRUE(changes.empty());
}

TEST_F(SliderTest, EqualBoundsAndNoTravelKeepThePositionAtMin) {
  TSlider* same = MakeMixerFader(40, 40);
  same->SetPosition(70);
  EXPECT_EQ(same->Position(), 40);
  EXPECT_EQ(same->Ratio(), 0.0);

  // Height 12 is exactly twice the move restriction; 8 is less (the knob then stays at its
  // lowest place too).
  for (int height : {12, 8}) {
    TSlider* flat = MakeMixerFader(31, 164, height);
    EXPECT_EQ(flat->Travel(), 0);
    Drag(*flat, 30);
    EXPECT_EQ(flat->Position(), 31) << height;
    EXPECT_EQ(flat->Offset(), 0) << height;
    flat->SetPosition(164);
    EXPECT_EQ(flat->Knob()->Top(), 20 + height - 13 - 6) << height;
  }
}

TEST_F(SliderTest, TheKnobIsASeparateControlOnTheParent) {
  TSlider* fader = MakeMixerFader(31, 164);
  fader->Hide();
  fader->SetEnabled(false);
  EXPECT_TRUE(fader->Knob()->Visible());
  EXPECT_TRUE(fader->Knob()->Enabled());

  // It goes with the fader; and with the parent when the parent goes first.
  const int children = form->ControlCount();
  forms::TComponent::Free(fader);
  EXPECT_EQ(form->ControlCount(), children - 2);

  auto* panel = new forms::TPanel(form);
  panel->SetParent(form);
  auto* inner = new TSlider(form);
  inner->SetParent(panel);
  Settle();
  ASSERT_EQ(inner->Knob()->Parent(), panel);
  forms::TComponent::Free(panel);  // frees the knob, then the fader
}

TEST_F(SliderTest, AFaderMadeAtRunTimeIsPlacedByItsFirstPaintOnly) {
  auto* fader = new TSlider(form);
  fader->OnChange = [this](TObject* sender) { changes.push_back(sender); };
  fader->SetPosition(30);
  EXPECT_EQ(changes.size(), 1u);  // outside loading every write reports
  EXPECT_EQ(fader->Knob()->Parent(), nullptr);
  EXPECT_FALSE(fader->Placed());

  fader->SetParent(form);
  Settle();
  EXPECT_TRUE(fader->Placed());
  EXPECT_EQ(fader->Knob()->Parent(), form);
  EXPECT_EQ(changes.size(), 2u);
  // Default geometry: height 149, move restriction 4, knob 24 x 14.
  EXPECT_EQ(fader->Travel(), 141);
  EXPECT_EQ(fader->Offset(), 42);  // round(141 * 0.3)
  EXPECT_EQ(fader->Knob()->Top(), 149 - 7 - 42 - 4);
  EXPECT_EQ(fader->Knob()->Left(), 2 - 12);

  fader->Invalidate();
  Settle();
  EXPECT_EQ(changes.size(), 2u);  // later paints only keep the knob in place
}

TEST_F(SliderTest, PaintDrawsABlackGrooveWithALoweredBevel) {
  TSlider* fader = MakeMixerFader(31, 164);
  const auto& ops = backend().LastPaint(fader);
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.back(), "FillRect 1,1,3,111 0");  // black inside the one-pixel bevel
}

class TMixProbe : public forms::TForm {
 public:
  using forms::TForm::TForm;
  forms::TPanel* pnStrip = nullptr;
  forms::TCheckBox* chkLink12 = nullptr;
  TSlider* sldGain1 = nullptr;
  std::vector<std::string> log;

  void SliderChange(TObject* sender) {
    auto* fader = static_cast<TSlider*>(sender);
    log.push_back("change " + std::to_string(fader->Position()) +
                  (fader->Loading() ? " while loading" : ""));
  }
  void Publish(forms::Publisher& p) override {
    p.Field("pnStrip", pnStrip);
    p.Field("chkLink12", chkLink12);
    p.Field("sldGain1", sldGain1);
    p.Handler("SliderChange", &TMixProbe::SliderChange);
  }
};

constexpr const char* kMixProbe = R"(object MixProbe: TMixProbe
  Caption = 'Analog Inputs'
  object pnStrip: TPanel
    Width = 320
    Height = 200
    object chkLink12: TCheckBox
      Left = 8
      Top = 170
    end
    object sldGain1: TSlider
      Left = 30
      Top = 40
      Width = 18
      Height = 112
      OnChange = SliderChange
      Min = 31
      Max = 164
      Position = 98
      BtnHeight = 26
      BtnWidth = 18
      MoveRestriction = 6
      Number = 0
      LinkCheck = chkLink12
    end
  end
end
)";

TEST_F(SliderTest, AFaderReadFromADescriptionReportsOnceAtItsPlacement) {
  auto* read = new TMixProbe(forms::Application);
  forms::ReadForm(*read, kMixProbe, "mixprobe.dfm");
  TSlider* fader = read->sldGain1;

  EXPECT_EQ(read->log, std::vector<std::string>{"change 98"});
  EXPECT_TRUE(fader->Placed());
  EXPECT_EQ(fader->Knob()->Parent(), read->pnStrip);
  EXPECT_EQ(fader->Width(), 4);  // whatever the description said
  EXPECT_EQ(fader->LinkCheck(), read->chkLink12);
  EXPECT_EQ(fader->Offset(), 50);  // round(100 * 67 / 133)
  EXPECT_EQ(fader->Knob()->Top(), 40 + 112 - 13 - 50 - 6);
  EXPECT_EQ(fader->Knob()->Left(), 2 + 30 - 9);

  read->Show();
  Settle();  // the first paint finds it placed
  EXPECT_EQ(read->log.size(), 1u);

  // The check box goes first: the fader forgets it.
  forms::TComponent::Free(read->chkLink12);
  EXPECT_EQ(fader->LinkCheck(), nullptr);
}

}  // namespace
}  // namespace controls
