// The page control with its tab sheets, and the track bar.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/forms/controls.h"

namespace forms {

class TPageControl;

class TTabSheet : public TWinControl {
 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;
  std::string ClassName() const override { return "TTabSheet"; }

  TPageControl* PageControl() const { return pageControl_; }
  // Makes the sheet a page of the control (its parent) or takes it out.
  void SetPageControl(TPageControl* control);
  void SetParent(TWinControl* parent) override;
  int PageIndex() const;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool on);
  // Only the active page of a page control is showing.
  bool Showing() const override;

 private:
  friend class TPageControl;
  TPageControl* pageControl_ = nullptr;
  bool tabVisible_ = true;
};

using TTabChangingEvent = std::function<void(TObject* Sender, bool& AllowChange)>;

// How the page control shows its tabs: as tabs over a framed page, or as a row of buttons
// (raised, or flat with the chosen one pressed) over a page without a frame.
enum class TTabStyle { tsTabs, tsButtons, tsFlatButtons };

class TPageControl : public TWinControl {
 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;
  std::string ClassName() const override { return "TPageControl"; }

  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
  TTabSheet* ActivePage() const { return activePage_; }
  // From code: no handler runs. A sheet of another control is refused.
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const;
  void SetActivePageIndex(int index);

  TTabStyle Style() const { return style_; }
  void SetStyle(TTabStyle style);

  TTabChangingEvent OnChanging;
  TNotifyEvent OnChange;

  // The user's click on a tab: OnChanging may refuse; then the page changes and OnChange runs.
  void UserSelectPage(int index);
  // The user's move to the page whose tab follows the active one (or goes before it), skipping
  // hidden tabs, round the row when `wrap` (Ctrl+Tab), else stopping at its end (the arrows).
  // As a click on that tab; a focus left on the page that goes comes to the tabs.
  void UserSelectNextPage(bool forward, bool wrap);

  // A page control is a tab stop: with the focus, its active tab shows a dotted frame, the
  // arrow keys choose the tab before (Left, Up) or after (Right, Down) it and Home and End the
  // first and the last, each as a click on that tab.
  void KeyDown(win::WORD& key, TShiftState shift) override;
  void DoEnter() override;
  void DoExit() override;

  // Height of the row of tabs above the pages. In every style each tab takes its caption's width
  // plus 12, from x = 2 on, so a press finds its tab the same way whatever the look.
  static constexpr int kTabHeight = 20;
  void Paint(TCanvas& canvas) override;

 protected:
  TRect AlignRect() const override;
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TTabSheet;
  void InsertPage(TTabSheet* page);
  void RemovePage(TTabSheet* page);
  void ShowPage(TTabSheet* page);
  // The index of the page whose tab is the `steps`-th visible one after the active page's (before
  // it when negative), or -1 when there is none.
  int VisibleTabAfter(int steps, bool wrap) const;

  void PaintTab(TCanvas& canvas, const TRect& cell, const std::string& caption, bool active);
  void PaintButton(TCanvas& canvas, const TRect& cell, const std::string& caption, bool active);
  void PaintCaption(TCanvas& canvas, const TRect& r, const std::string& caption);

  std::vector<TTabSheet*> pages_;
  TTabSheet* activePage_ = nullptr;
  TTabStyle style_ = TTabStyle::tsTabs;
  std::string pendingActivePage_;  // named in a description before the sheet was read
};

enum class TTrackBarOrientation { trHorizontal, trVertical };
enum class TTickMark { tmBottomRight, tmTopLeft, tmBoth };
enum class TTickStyle { tsNone, tsAuto, tsManual };

class TTrackBar : public TWinControl {
 public:
  explicit TTrackBar(TComponent* owner);
  std::string ClassName() const override { return "TTrackBar"; }

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  // Clamped into Min..Max first; a real change runs OnChange, from code as from the user.
  void SetPosition(int position);
  // Raises when Max would lie below Min; the position is clamped into the new range.
  void SetMin(int value);
  void SetMax(int value);
  int Frequency() const { return frequency_; }
  void SetFrequency(int f);
  int LineSize = 1;
  int PageSize = 2;
  TTrackBarOrientation Orientation() const { return orientation_; }
  void SetOrientation(TTrackBarOrientation o);
  TTickMark TickMarks = TTickMark::tmBottomRight;
  TTickStyle TickStyle = TTickStyle::tsAuto;
  int ThumbLength = 20;
  int SelStart = 0;
  int SelEnd = 0;

  TNotifyEvent OnChange;

  // The user moving the thumb (by mouse, keys or wheel).
  void UserSetPosition(int position) { SetPosition(position); }

 protected:
  void Loaded() override;

 private:
  void SetRange(int min, int max);
  int min_ = 0;
  int max_ = 10;
  int position_ = 0;
  int frequency_ = 1;
  TTrackBarOrientation orientation_ = TTrackBarOrientation::trHorizontal;
};

class ClassRegistry;
// Registers the common controls and their properties for form descriptions.
void RegisterComCtrls(ClassRegistry& registry);

}  // namespace forms
