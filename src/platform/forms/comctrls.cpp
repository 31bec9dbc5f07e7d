/*
 * Implements a page control with its tab sheets and a track bar, and registers their properties
 * for form descriptions. A sheet joins a page control only by being parented to it: SetParent
 * takes it out of the old control's pages_ and appends it to the new one's. The control's pages_
 * and activePage_ must stay in step with each sheet's pageControl_ back-pointer. During loading
 * both controls defer their work: the active page is kept by name and the track bar's range and
 * position are stored raw, and Loaded settles them. Selection by the user goes through
 * UserSelectPage, which asks OnChanging and fires OnChange; SetActivePage and ShowPage fire
 * neither.
 */
#include "platform/forms/comctrls.h"

#include <algorithm>

#include "platform/forms/classes.h"
#include "platform/forms/forms.h"
#include "platform/win/sysutils.h"

namespace forms {

// ---------------------------------------------------------------- TTabSheet

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  // alClient makes the sheet fill the area its parent aligns into, which for a page control is
  // given by AlignRect.
  SetAlign(TAlign::alClient);
}

TTabSheet::~TTabSheet() {
  // Leaving the control on destruction keeps a freed sheet out of its pages_; the control's own
  // destructor nulls pageControl_ first, so this step is skipped then.
  if (pageControl_) pageControl_->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* control) {
  SetParent(control);
}

void TTabSheet::SetParent(TWinControl* parent) {
  // Setting the same parent again returns early; otherwise the page would be removed and appended
  // again, moving it to the end of the tab row.
  if (parent == Parent()) return;
  if (pageControl_) pageControl_->RemovePage(this);
  TWinControl::SetParent(parent);
  // Only a TPageControl parent takes the sheet in; under any other parent, pageControl_ stays null
  // after the removal above.
  if (auto* control = dynamic_cast<TPageControl*>(parent)) control->InsertPage(this);
}

int TTabSheet::PageIndex() const {
  if (!pageControl_) return -1;
  const auto& pages = pageControl_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetTabVisible(bool on) {
  if (on == tabVisible_) return;
  tabVisible_ = on;
  // Without a page control the flag is only stored; with one, the tab row is repainted, since
  // hidden tabs are skipped both when painting and by keyboard moves.
  if (pageControl_) {
    Changed(TChange::State);
    pageControl_->Invalidate();
  }
}

bool TTabSheet::Showing() const {
  // Only the active sheet shows, so inactive sheets and their children are hidden without touching
  // Visible.
  return TWinControl::Showing() && (!pageControl_ || pageControl_->ActivePage() == this);
}

// ---------------------------------------------------------------- TPageControl

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  SetBoundsRaw(0, 0, 289, 193);
  SetTabStop(true);
}

TPageControl::~TPageControl() {
  // The sheets outlive this part of the control while the children are freed: let them go.
  for (TTabSheet* page : pages_)
    page->pageControl_ = nullptr;
  pages_.clear();
  activePage_ = nullptr;
}

void TPageControl::InsertPage(TTabSheet* page) {
  pages_.push_back(page);
  page->pageControl_ = this;
  // The first page added outside loading becomes active; while either side is loading, Loaded
  // picks the page instead.
  if (!activePage_ && !Loading() && !page->Loading()) ShowPage(page);
  Changed(TChange::Items);
}

void TPageControl::RemovePage(TTabSheet* page) {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  if (it == pages_.end()) return;
  const auto index = it - pages_.begin();
  pages_.erase(it);
  page->pageControl_ = nullptr;
  // When the active page goes, the page that moves into its slot becomes active, or the new last
  // page: with A, B, C, removing an active B selects C and removing an active C selects B. Nothing
  // is reselected while the control is being destroyed.
  if (activePage_ == page) {
    activePage_ = nullptr;
    if (!pages_.empty() && !Destroying()) {
      ShowPage(pages_[std::min<std::size_t>(static_cast<std::size_t>(index), pages_.size() - 1)]);
    }
  }
  if (!Destroying()) Changed(TChange::Items);
}

void TPageControl::ShowPage(TTabSheet* page) {
  // Neither checks that the page belongs here nor raises events; callers see to both.
  if (page == activePage_) return;
  TTabSheet* previous = activePage_;
  activePage_ = page;
  Changed(TChange::State);
  if (previous) Invalidate();
  if (page) {
    page->Invalidate();
    // The page and its direct children are repainted because each one's Showing changed with the
    // switch.
    for (int i = 0; i < page->ControlCount(); ++i)
      page->Controls(i)->Invalidate();
  }
  Invalidate();
}

void TPageControl::SetActivePage(TTabSheet* page) {
  // While loading only the name is kept, and Loaded matches it against pages_ once every sheet is
  // inserted; a null page at that time leaves the previous name in place.
  if (Loading()) {
    if (page) pendingActivePage_ = page->Name();
    return;
  }
  if (page && page->PageControl() != this) return;
  ShowPage(page);
}

int TPageControl::ActivePageIndex() const {
  return activePage_ ? activePage_->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int index) {
  // Any index outside the pages, -1 included, clears the active page.
  if (index >= 0 && index < PageCount()) {
    SetActivePage(pages_[static_cast<std::size_t>(index)]);
  } else {
    SetActivePage(nullptr);
  }
}

void TPageControl::UserSelectPage(int index) {
  if (index < 0 || index >= PageCount() || pages_[static_cast<std::size_t>(index)] == activePage_) {
    return;
  }
  bool allow = true;
  // OnChanging can veto by setting allow to false, and then neither the page nor OnChange changes.
  if (OnChanging) OnChanging(this, allow);
  if (!allow) return;
  ShowPage(pages_[static_cast<std::size_t>(index)]);
  if (OnChange) OnChange(this);
}

// Moves steps places among the visible tabs only. With five pages and tabs 1 and 3 hidden, visible
// is [0, 2, 4]. From page 2, one step forward gives 4; from 4, it gives 0 with wrap and stays at 4
// without.
int TPageControl::VisibleTabAfter(int steps, bool wrap) const {
  std::vector<int> visible;
  for (int i = 0; i < PageCount(); ++i) {
    if (pages_[static_cast<std::size_t>(i)]->TabVisible()) visible.push_back(i);
  }
  if (visible.empty()) return -1;
  const auto at = std::find(visible.begin(), visible.end(), ActivePageIndex());
  const int count = static_cast<int>(visible.size());
  // Without an active page among the visible tabs, the first step lands on an end of the row.
  int index =
      at == visible.end() ? (steps > 0 ? -1 : count) : static_cast<int>(at - visible.begin());
  index += steps;
  if (wrap) {
    // The double modulo keeps negative results in range: -1 with count 3 becomes 2.
    index = ((index % count) + count) % count;
  } else {
    // Without wrap any overshoot stops at an end, which is how Home and End reach the first and
    // last visible tab.
    index = std::clamp(index, 0, count - 1);
  }
  return visible[static_cast<std::size_t>(index)];
}

void TPageControl::UserSelectNextPage(bool forward, bool wrap) {
  const int index = VisibleTabAfter(forward ? 1 : -1, wrap);
  if (index < 0 || index == ActivePageIndex()) return;
  TForm* form = ParentForm();
  TTabSheet* before = activePage_;
  // Checked before the switch, because afterwards the active control sits on a page that no longer
  // shows.
  const bool focusOnPage = form && before && before->ContainsControl(form->ActiveControl());
  UserSelectPage(index);
  // The focus does not stay on a control that can no longer be seen.
  if (focusOnPage && activePage_ != before && CanFocus()) SetFocus();
}

void TPageControl::KeyDown(win::WORD& key, TShiftState shift) {
  TWinControl::KeyDown(key, shift);
  // Alt and Ctrl combinations are not tab moves and keep the key.
  if (shift.Alt || shift.Ctrl) return;
  int index = -1;
  switch (key) {
    case win::VK_LEFT:
    case win::VK_UP:
      index = VisibleTabAfter(-1, false);
      break;
    case win::VK_RIGHT:
    case win::VK_DOWN:
      index = VisibleTabAfter(1, false);
      break;
    case win::VK_HOME:
      index = VisibleTabAfter(-PageCount(), false);
      break;
    case win::VK_END:
      index = VisibleTabAfter(PageCount(), false);
      break;
    default:
      return;
  }
  // The key is consumed for every arrow, Home and End, even when nothing moves; UserSelectPage
  // ignores the already active page, and index is -1 only when no tab is visible.
  key = 0;
  if (index >= 0) UserSelectPage(index);
}

void TPageControl::DoEnter() {
  TWinControl::DoEnter();
  // Repainted on focus changes because Paint draws a focus frame on the active tab only while the
  // control is focused.
  Invalidate();
}

void TPageControl::DoExit() {
  TWinControl::DoExit();
  Invalidate();
}

TRect TPageControl::AlignRect() const {
  const TRect r = ClientRect();
  // Leaves a 4-pixel margin on each side with the tab row above: a client rect of {0, 0, 289, 193}
  // gives {4, kTabHeight + 4, 285, 189}.
  return {r.Left + 4, r.Top + kTabHeight + 4, r.Right - 4, r.Bottom - 4};
}

void TPageControl::Loaded() {
  TWinControl::Loaded();
  if (!pendingActivePage_.empty()) {
    for (TTabSheet* page : pages_) {
      // Names match without case and the last match wins; with no match the active page is left as
      // it was, and the fallback below applies if it is null.
      if (SameText(page->Name(), pendingActivePage_)) activePage_ = page;
    }
    pendingActivePage_.clear();
  }
  // Falls back to the first page even when its tab is hidden.
  if (!activePage_ && !pages_.empty()) activePage_ = pages_.front();
}

void TPageControl::Notification(TComponent* component, TOperation operation) {
  TWinControl::Notification(component, operation);
  // Only during destruction is the active sheet's removal handled here, by dropping the pointer
  // without picking a successor.
  if (operation == TOperation::opRemove && component == activePage_ && Destroying()) {
    activePage_ = nullptr;
  }
}

void TPageControl::SetStyle(TTabStyle style) {
  if (style == style_) return;
  style_ = style;
  Changed(TChange::Style);
  Invalidate();
}

void TPageControl::Paint(TCanvas& canvas) {
  canvas.Brush.Color = Color();
  canvas.Brush.Style = TBrushStyle::bsSolid;
  canvas.FillRect(ClientRect());
  if (style_ == TTabStyle::tsTabs) {
    TRect body{0, kTabHeight, Width(), Height()};
    Frame3D(canvas, body, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(canvas, body, Color(), clBtnShadow, 1);
  }
  canvas.Font = Font();
  int x = 2;
  // Tabs run left to right from x = 2, each as wide as its caption without the accelerator mark
  // plus 12; hidden tabs take no space.
  for (TTabSheet* page : pages_) {
    if (!page->TabVisible()) continue;
    const int w = canvas.TextWidth(StripAccelerator(page->Caption())) + 12;
    const TRect cell{x, 0, x + w, kTabHeight};
    const bool active = page == activePage_;
    if (style_ == TTabStyle::tsTabs) {
      PaintTab(canvas, cell, page->Caption(), active);
    } else {
      PaintButton(canvas, cell, page->Caption(), active);
    }
    // The focus: a dotted frame inside the active tab (inside the pressed button's bevel).
    if (active && Focused()) {
      // The focus frame sits 2 pixels inside the cell's sides; in button styles it sits 2 pixels
      // inside the button, clear of the three free pixels.
      const TRect mark = style_ == TTabStyle::tsTabs
                             ? TRect{cell.Left + 2, 3, cell.Right - 2, kTabHeight - 2}
                             : TRect{cell.Left + 2, 3, cell.Right - 5, kTabHeight - 3};
      canvas.DrawFocusRect(mark);
    }
    x += w;
  }
}

void TPageControl::PaintTab(TCanvas& canvas, const TRect& cell, const std::string& caption,
                            bool active) {
  // The chosen tab stands out of the row, two pixels wider on each side and up to the top.
  const int grow = active ? 2 : 0;
  // The active tab starts at y 0 and is 2 pixels wider on each side; an inactive one starts at y
  // 2. Both reach kTabHeight + 1, covering the body frame's top line at kTabHeight.
  const TRect tab{cell.Left - grow, active ? 0 : 2, cell.Right + grow, kTabHeight + 1};
  canvas.Brush.Color = Color();
  canvas.FillRect(tab);
  canvas.Pen.Color = clBtnHighlight;
  // The highlight runs up the left edge, round a 2-pixel cut corner and along the top; the dark
  // shadow and then the shadow form the right edge.
  canvas.Line(tab.Left, tab.Bottom - 1, tab.Left, tab.Top + 2);
  canvas.Line(tab.Left, tab.Top + 2, tab.Left + 2, tab.Top);
  canvas.Line(tab.Left + 2, tab.Top, tab.Right - 2, tab.Top);
  canvas.Pen.Color = cl3DDkShadow;
  canvas.Line(tab.Right - 2, tab.Top + 1, tab.Right - 1, tab.Top + 2);
  canvas.Line(tab.Right - 1, tab.Top + 2, tab.Right - 1, tab.Bottom - 1);
  canvas.Pen.Color = clBtnShadow;
  canvas.Line(tab.Right - 2, tab.Top + 2, tab.Right - 2, tab.Bottom - 1);
  PaintCaption(canvas, tab, caption);
}

void TPageControl::PaintButton(TCanvas& canvas, const TRect& cell, const std::string& caption,
                               bool active) {
  // The button leaves three pixels of its cell free on the right: flat buttons have an etched
  // separator there.
  TRect button{cell.Left, 1, cell.Right - 3, kTabHeight - 1};
  TRect face = button;
  if (active) {
    // Active buttons are sunken; inactive ones get a raised two-line frame only in tsButtons, so
    // inactive flat buttons have no frame.
    Frame3D(canvas, face, clBtnShadow, clBtnHighlight, 1);
  } else if (style_ == TTabStyle::tsButtons) {
    Frame3D(canvas, face, clBtnHighlight, cl3DDkShadow, 1);
    Frame3D(canvas, face, Color(), clBtnShadow, 1);
  }
  if (style_ == TTabStyle::tsFlatButtons) {
    // The separator takes two of the three free pixels: a shadow line at cell.Right - 2 and a
    // highlight line to its right.
    const int separator = cell.Right - 2;
    canvas.Pen.Color = clBtnShadow;
    canvas.Line(separator, button.Top + 2, separator, button.Bottom - 2);
    canvas.Pen.Color = clBtnHighlight;
    canvas.Line(separator + 1, button.Top + 2, separator + 1, button.Bottom - 2);
  }
  // Pressed, the caption moves a pixel right and down, as on a pressed button.
  if (active) button = {button.Left + 1, button.Top + 1, button.Right + 1, button.Bottom + 1};
  PaintCaption(canvas, button, caption);
}

void TPageControl::PaintCaption(TCanvas& canvas, const TRect& r, const std::string& caption) {
  constexpr unsigned kFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  canvas.Brush.Style = TBrushStyle::bsClear;
  // Disabled, the captions are etched as a disabled label's, so that tabs which take no click
  // look it.
  if (!Enabled()) {
    // The caption is drawn in highlight one pixel down and right, then in shadow on top of it.
    canvas.Font.Color = clBtnHighlight;
    canvas.DrawText(r.Offset(1, 1), caption, kFlags);
    canvas.Font.Color = clBtnShadow;
  }
  canvas.DrawText(r, caption, kFlags);
  // The font colour and brush style are restored because the next tab draws with the same canvas.
  canvas.Font.Color = Font().Color;
  canvas.Brush.Style = TBrushStyle::bsSolid;
}
// ---------------------------------------------------------------- TTrackBar

TTrackBar::TTrackBar(TComponent* owner) : TWinControl(owner) {
  SetBoundsRaw(0, 0, 150, 45);
  SetTabStop(true);
}

void TTrackBar::SetPosition(int position) {
  // Min, Max and Position may be read in any order, so each is stored as read, with no check or
  // event.
  if (Loading()) {
    position_ = position;  // clamped once the range is read
    return;
  }
  // The value is clamped into the range; an unchanged result raises no event, and OnChange also
  // fires for changes made by code.
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  position_ = position;
  Changed(TChange::State);
  if (OnChange) OnChange(this);
}

void TTrackBar::SetRange(int min, int max) {
  if (Loading()) {
    min_ = min;
    max_ = max;
    return;
  }
  // Outside loading, an inverted range throws: with Min 0 and Max 10, SetMin(20) fails rather than
  // moving Max.
  if (max < min) throw win::Exception(ClassName() + " property out of range");
  min_ = min;
  max_ = max;
  Changed(TChange::State);
  // The position is clamped into the new range, and if that moves it, OnChange fires.
  SetPosition(position_);
}

void TTrackBar::SetMin(int value) {
  SetRange(value, max_);
}
void TTrackBar::SetMax(int value) {
  SetRange(min_, value);
}

void TTrackBar::SetFrequency(int f) {
  if (f == frequency_) return;
  frequency_ = f;
  Changed(TChange::Style);
}

void TTrackBar::SetOrientation(TTrackBarOrientation o) {
  if (o == orientation_) return;
  orientation_ = o;
  Changed(TChange::Style);
}

void TTrackBar::Loaded() {
  TWinControl::Loaded();
  // A description holding Max below Min keeps the larger one as Max rather than failing.
  if (max_ < min_) max_ = min_;
  // With Min 10, Max 5 and Position 20 read, Max becomes 10 and Position is clamped to 10.
  position_ = std::clamp(position_, min_, max_);
}

// ---------------------------------------------------------------- registration

void RegisterComCtrls(ClassRegistry& registry) {
  // TWinControl must already be registered when this runs. ActivePage is a reference, set only
  // when references are resolved after the tree is read, and it must name a TTabSheet.
  registry.Register<TPageControl>("TPageControl", "TWinControl")
      .Prop("ActivePage", RefProp(&TPageControl::SetActivePage))
      .Prop("Style",
            EnumProp(&TPageControl::SetStyle, {{"tsTabs", TTabStyle::tsTabs},
                                               {"tsButtons", TTabStyle::tsButtons},
                                               {"tsFlatButtons", TTabStyle::tsFlatButtons}}))
      .Prop("OnChange", EventField(&TPageControl::OnChange))
      .Prop("OnChanging", EventField(&TPageControl::OnChanging));
  registry.Register<TTabSheet>("TTabSheet", "TWinControl")
      .Prop("TabVisible", BoolProp(&TTabSheet::SetTabVisible));

  // Min, Max and Position go through the loading-aware setters; LineSize, PageSize, ThumbLength,
  // SelStart and SelEnd are written straight into their fields with no range check.
  registry.Register<TTrackBar>("TTrackBar", "TWinControl")
      .Prop("Min", IntProp(&TTrackBar::SetMin))
      .Prop("Max", IntProp(&TTrackBar::SetMax))
      .Prop("Position", IntProp(&TTrackBar::SetPosition))
      .Prop("Frequency", IntProp(&TTrackBar::SetFrequency))
      .Prop("LineSize", IntField(&TTrackBar::LineSize))
      .Prop("PageSize", IntField(&TTrackBar::PageSize))
      .Prop("Orientation", EnumProp(&TTrackBar::SetOrientation,
                                    {{"trHorizontal", TTrackBarOrientation::trHorizontal},
                                     {"trVertical", TTrackBarOrientation::trVertical}}))
      .Prop("TickMarks",
            EnumField(&TTrackBar::TickMarks, {{"tmBottomRight", TTickMark::tmBottomRight},
                                              {"tmTopLeft", TTickMark::tmTopLeft},
                                              {"tmBoth", TTickMark::tmBoth}}))
      .Prop("TickStyle", EnumField(&TTrackBar::TickStyle, {{"tsNone", TTickStyle::tsNone},
                                                           {"tsAuto", TTickStyle::tsAuto},
                                                           {"tsManual", TTickStyle::tsManual}}))
      .Prop("ThumbLength", IntField(&TTrackBar::ThumbLength))
      .Prop("SelStart", IntField(&TTrackBar::SelStart))
      .Prop("SelEnd", IntField(&TTrackBar::SelEnd))
      .Prop("OnChange", EventField(&TTrackBar::OnChange));
}

}  // namespace forms
