#include "platform/qt/peers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QRegion>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolTip>
#include <QTransform>
#include <QWheelEvent>
#include <algorithm>
#include <exception>
#include <functional>
#include <limits>
#include <vector>

#include "platform/qt/backend.h"
#include "platform/qt/canvas.h"
#include "platform/qt/convert.h"
#include "platform/win/messages.h"
#include "platform/win/sysmenu.h"
#include "platform/win/winpos.h"

namespace qtui {

using forms::TChange;
using forms::TControl;
using forms::TWinControl;

namespace {

void UserInput(const std::function<void()>& action) {
  if (QtBackend* backend = CurrentQtBackend()) {
    backend->UserInput(action);
  } else {
    action();
  }
}

// An exception raised while painting is reported once the paint is over: a message box inside a
// paint event would paint into a window that is half drawn.
void PaintSafely(TControl& control, QtCanvas& canvas) {
  try {
    control.Paint(canvas);
  } catch (...) {
    std::exception_ptr error = std::current_exception();
    QMetaObject::invokeMethod(
        qApp, [error] { UserInput([&] { std::rethrow_exception(error); }); }, Qt::QueuedConnection);
  }
}

Qt::CursorShape ToCursorShape(forms::TCursor cursor) {
  switch (cursor) {
    case forms::crCross:
      return Qt::CrossCursor;
    case forms::crIBeam:
      return Qt::IBeamCursor;
    case forms::crSizeNS:
      return Qt::SizeVerCursor;
    case forms::crSizeWE:
      return Qt::SizeHorCursor;
    case forms::crHourGlass:
      return Qt::WaitCursor;
    case forms::crHandPoint:
      return Qt::PointingHandCursor;
    default:
      return Qt::ArrowCursor;
  }
}

bool HintShown(const TControl& control) {
  return control.ShowHint() && !control.Hint().empty() &&
         (!forms::Application || forms::Application->ShowHint);
}

// The old platform's speed buttons click themselves in MouseUp; every other control is clicked
// by the release of the left button over it.
bool ClickedOnRelease(const TControl& control) {
  return dynamic_cast<const forms::TSpeedButton*>(&control) == nullptr;
}

QPoint OriginOf(const TControl& target, const TWinControl& surfaceControl) {
  return &target == &surfaceControl ? QPoint(0, 0) : QPoint(target.Left(), target.Top());
}

}  // namespace

// ---------------------------------------------------------------- Peer

Peer* PeerOf(const TControl& control) {
  return static_cast<Peer*>(control.BackendData);
}

bool PeerVisible(const TControl& control) {
  if (!control.Visible()) return false;
  if (const auto* sheet = dynamic_cast<const forms::TTabSheet*>(&control);
      sheet && sheet->PageControl()) {
    return sheet->PageControl()->ActivePage() == sheet;
  }
  return true;
}

void Peer::Sync(TChange change) {
  if (!control_) return;
  QWidget* w = Widget();
  const QSignalBlocker block(w);
  switch (change) {
    case TChange::Bounds:
      SyncBounds();
      break;
    case TChange::Visible:
      SyncVisible();
      break;
    case TChange::Enabled:
      w->setEnabled(control_->Enabled());
      break;
    case TChange::Font:
      w->setFont(ToQFont(control_->Font()));
      break;
    case TChange::Hint:
      w->setToolTip(HintShown(*control_) ? ShortHint(control_->Hint()) : QString());
      break;
    default:
      break;
  }
  SyncOwn(change);
}

void Peer::ApplyFocusPolicy() {
  if (!control_) return;
  if (!Focusable()) {
    Widget()->setFocusPolicy(Qt::NoFocus);
    return;
  }
  Widget()->setFocusPolicy(control_->TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}

void Peer::SyncAll() {
  ApplyFocusPolicy();
  Widget()->setCursor(ToCursorShape(control_->Cursor()));
  for (TChange change :
       {TChange::Bounds, TChange::Enabled, TChange::Font, TChange::Color, TChange::Hint,
        TChange::Style, TChange::Items, TChange::Text, TChange::State, TChange::Visible}) {
    Sync(change);
  }
}

void Peer::SyncBounds() {
  Widget()->setGeometry(control_->Left(), control_->Top(), std::max(0, control_->Width()),
                        std::max(0, control_->Height()));
}

void Peer::SyncVisible() {
  Widget()->setVisible(PeerVisible(*control_));
}

void Peer::ApplyPalette(QWidget& widget, QPalette::ColorRole background,
                        QPalette::ColorRole foreground) {
  QPalette palette = widget.palette();
  const QColor back = ToQColor(control_->Color());
  const QColor fore = ToQColor(control_->Font().Color);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, background, back);
    if (group != QPalette::Disabled) palette.setColor(group, foreground, fore);
  }
  widget.setPalette(palette);
}

// ---------------------------------------------------------------- Surface

Surface::Surface(Peer& peer, QWidget* parent) : QWidget(parent), peer_(peer) {
  // The background is the control's colour, painted here; nothing shows through.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

void Surface::paintEvent(QPaintEvent* event) {
  TWinControl* control = peer_.Control();
  if (!control) return;
  QPainter painter(this);
  // The region, not its bounding rectangle: two LEDs far apart on a meter repaint those two,
  // not every LED between them. Qt clips all drawing to it on its own.
  const QRegion& dirty = event->region();
  painter.fillRect(event->rect(), ToQColor(control->Color()));
  {
    QtCanvas canvas(painter);
    canvas.Font = control->Font();
    canvas.Brush.Color = control->Color();
    PaintSafely(*control, canvas);
  }
  // Graphic children lie on the control's surface, below its windowed children. Each is placed
  // and clipped to its own rectangle by replacing the painter's transformation and clip: the
  // dirty region stays in force underneath, and nothing of one child's drawing state is
  // carried to the next, since the canvas sets what every drawing needs.
  for (int i = 0; i < control->ControlCount(); ++i) {
    TControl* child = control->Controls(i);
    if (child->IsWindowed() || !child->Visible()) continue;
    const QRect bounds = ToQRect(child->BoundsRect());
    if (!dirty.intersects(bounds)) continue;
    painter.setTransform(QTransform::fromTranslate(bounds.left(), bounds.top()));
    painter.setClipRect(QRect(QPoint(0, 0), bounds.size()), Qt::ReplaceClip);
    QtCanvas canvas(painter);
    canvas.Font = child->Font();
    canvas.Brush.Color = child->Color();
    PaintSafely(*child, canvas);
  }
}

TControl* Surface::TargetAt(QPoint pos) const {
  TWinControl* control = peer_.Control();
  if (!control) return nullptr;
  TControl* child = control->ControlAtPos({pos.x(), pos.y()});
  if (child && !child->IsWindowed()) return child;
  return control;
}

bool Surface::PressTab(QPoint pos) {
  auto* pages = dynamic_cast<forms::TPageControl*>(peer_.Control());
  if (!pages || pos.y() < 0 || pos.y() >= forms::TPageControl::kTabHeight) return false;
  // The tabs as the page control paints them: from x = 2, each its caption's width plus 12.
  int x = 2;
  for (int i = 0; i < pages->PageCount(); ++i) {
    forms::TTabSheet* page = pages->Pages(i);
    if (!page->TabVisible()) continue;
    const int w = TextWidth(pages->Font(), page->Caption()) + 12;
    if (pos.x() >= x && pos.x() < x + w) {
      UserInput([&] { pages->UserSelectPage(i); });
      return true;
    }
    x += w;
  }
  return false;
}

void Surface::Press(QMouseEvent* event, bool doubleClick) {
  QtBackend* backend = CurrentQtBackend();
  const auto button = ToMouseButton(event->button());
  TWinControl* control = peer_.Control();
  if (!backend || !button || !control) return;
  const QPoint pos = event->position().toPoint();
  TControl* target = TargetAt(pos);
  const QPoint local = pos - OriginOf(*target, *control);
  const forms::TShiftState shift = ToShiftState(event->modifiers(), event->buttons(), doubleClick);
  backend->SetMouseCapture(target);
  QtBackend::Watch watch(target);
  if (doubleClick) UserInput([&] { target->DblClick(); });
  if (*button == forms::TMouseButton::mbLeft && target == control) PressTab(pos);
  if (!watch.Get()) return;
  UserInput([&] { target->MouseDown(*button, shift, local.x(), local.y()); });
}

void Surface::mousePressEvent(QMouseEvent* event) {
  Press(event, false);
}

void Surface::mouseDoubleClickEvent(QMouseEvent* event) {
  Press(event, true);
}

void Surface::mouseMoveEvent(QMouseEvent* event) {
  QtBackend* backend = CurrentQtBackend();
  TWinControl* control = peer_.Control();
  if (!backend || !control) return;
  const QPoint pos = event->position().toPoint();
  TControl* target = backend->MouseCapture();
  if (!target || !(target == control || target->Parent() == control)) target = TargetAt(pos);
  const QPoint local = pos - OriginOf(*target, *control);
  const Qt::CursorShape shape = ToCursorShape(target->Cursor());
  if (cursor().shape() != shape) setCursor(shape);
  UserInput([&] {
    target->MouseMove(ToShiftState(event->modifiers(), event->buttons()), local.x(), local.y());
  });
}

void Surface::mouseReleaseEvent(QMouseEvent* event) {
  QtBackend* backend = CurrentQtBackend();
  const auto button = ToMouseButton(event->button());
  TWinControl* control = peer_.Control();
  if (!backend || !button || !control) return;
  const QPoint pos = event->position().toPoint();
  TControl* captured = backend->MouseCapture();
  const bool held = captured && (captured == control || captured->Parent() == control);
  TControl* target = held ? captured : TargetAt(pos);
  if (event->buttons() == Qt::NoButton) backend->SetMouseCapture(nullptr);
  const QPoint local = pos - OriginOf(*target, *control);
  const forms::TShiftState shift = ToShiftState(event->modifiers(), event->buttons());
  QtBackend::Watch watch(target);
  if (*button == forms::TMouseButton::mbLeft && held && ClickedOnRelease(*target) &&
      QRect(0, 0, target->ClientWidth(), target->ClientHeight()).contains(local)) {
    UserInput([&] { target->Click(); });
  }
  if (!watch.Get()) return;
  UserInput([&] { target->MouseUp(*button, shift, local.x(), local.y()); });
}

bool Surface::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    TControl* target = TargetAt(help->pos());
    if (target && HintShown(*target)) {
      QToolTip::showText(help->globalPos(), ShortHint(target->Hint()), this);
    } else {
      QToolTip::hideText();
      event->ignore();
    }
    return true;
  }
  return QWidget::event(event);
}

// ---------------------------------------------------------------- PaintedPeer

PaintedPeer::PaintedPeer(TWinControl& control, QWidget* parent)
    : Peer(control), Surface(static_cast<Peer&>(*this), parent) {}

void PaintedPeer::SyncOwn(TChange change) {
  if (change == TChange::State) {
    // A page control shows only its active page.
    if (auto* pages = dynamic_cast<forms::TPageControl*>(control_)) {
      for (int i = 0; i < pages->PageCount(); ++i) {
        if (Peer* page = PeerOf(*pages->Pages(i))) page->Sync(TChange::Visible);
      }
    }
  }
  if (change != TChange::Bounds && change != TChange::Visible) update();
}

// ---------------------------------------------------------------- ScrollBoxPeer

ScrollBoxPeer::ScrollBoxPeer(forms::TScrollBox& control, QWidget* parent)
    : Peer(control),
      QWidget(parent),
      client_(new Surface(static_cast<Peer&>(*this), this)),
      horz_(new QScrollBar(Qt::Horizontal, this)),
      vert_(new QScrollBar(Qt::Vertical, this)) {
  horz_->hide();
  vert_->hide();
  QObject::connect(horz_, &QScrollBar::valueChanged, [this](int value) {
    if (!control_) return;
    UserInput([&] { Box().SetHorzPosition(value); });
    LayOut();
  });
  QObject::connect(vert_, &QScrollBar::valueChanged, [this](int value) {
    if (!control_) return;
    UserInput([&] { Box().SetVertPosition(value); });
    LayOut();
  });
}

void ScrollBoxPeer::SyncBounds() {
  Peer::SyncBounds();
  LayOut();
}

void ScrollBoxPeer::SyncOwn(TChange change) {
  if (change == TChange::State || change == TChange::Style || change == TChange::Children) {
    LayOut();
  }
  if (change == TChange::Style || change == TChange::Color) update();
}

void ScrollBoxPeer::LayOut() {
  if (!control_) return;
  const forms::TScrollBox& box = Box();
  const int border = (box.Width() - box.ClientWidth()) / 2;
  const int cw = box.ClientWidth();
  const int ch = box.ClientHeight();
  client_->setGeometry(border, border, cw, ch);
  const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  const bool needHorz = box.HorzScrollBar.Visible && box.HorzRange() > cw;
  const bool needVert = box.VertScrollBar.Visible && box.VertRange() > ch;
  // The bars lie over the client's edges: the model's client area does not give way to them.
  const QSignalBlocker blockHorz(horz_);
  const QSignalBlocker blockVert(vert_);
  horz_->setVisible(needHorz);
  vert_->setVisible(needVert);
  if (needHorz) {
    horz_->setGeometry(border, border + ch - extent, cw - (needVert ? extent : 0), extent);
    horz_->setRange(0, box.HorzRange() - cw);
    horz_->setPageStep(std::max(1, cw));
    horz_->setSingleStep(std::max(1, box.HorzScrollBar.Increment));
    horz_->setValue(box.HorzPosition());
    horz_->raise();
  }
  if (needVert) {
    vert_->setGeometry(border + cw - extent, border, extent, ch - (needHorz ? extent : 0));
    vert_->setRange(0, box.VertRange() - ch);
    vert_->setPageStep(std::max(1, ch));
    vert_->setSingleStep(std::max(1, box.VertScrollBar.Increment));
    vert_->setValue(box.VertPosition());
    vert_->raise();
  }
}

void ScrollBoxPeer::paintEvent(QPaintEvent*) {
  if (!control_) return;
  QPainter painter(this);
  QtCanvas canvas(painter);
  forms::TRect r{0, 0, width(), height()};
  if (Box().BorderStyle() == forms::TBorderStyle::bsSingle) {
    forms::Frame3D(canvas, r, forms::clBtnShadow, forms::clBtnHighlight, 1);
    forms::Frame3D(canvas, r, forms::cl3DDkShadow, forms::cl3DLight, 1);
  }
  canvas.Brush.Color = forms::clBtnFace;
  canvas.FillRect(r);
}

void ScrollBoxPeer::wheelEvent(QWheelEvent* event) {
  QScrollBar* bar = vert_->isVisible() ? vert_ : horz_;
  if (bar->isVisible()) {
    QApplication::sendEvent(bar, event);
  } else {
    event->ignore();
  }
}

// ---------------------------------------------------------------- CheckBoxPeer

CheckBoxPeer::CheckBoxPeer(forms::TCheckBox& control, QWidget* parent)
    : Peer(control), QCheckBox(parent) {
  setAutoFillBackground(true);
}

void CheckBoxPeer::SyncOwn(TChange change) {
  auto& box = static_cast<forms::TCheckBox&>(*control_);
  switch (change) {
    case TChange::Text:
      setText(Utf8(box.Caption()));
      break;
    case TChange::State:
      setCheckState(box.State() == forms::TCheckBoxState::cbChecked  ? Qt::Checked
                    : box.State() == forms::TCheckBoxState::cbGrayed ? Qt::PartiallyChecked
                                                                     : Qt::Unchecked);
      break;
    case TChange::Style:
      setLayoutDirection(box.Alignment() == forms::TLeftRight::taLeftJustify ? Qt::RightToLeft
                                                                             : Qt::LeftToRight);
      break;
    case TChange::Color:
    case TChange::Font:
      ApplyPalette(*this, QPalette::Window, QPalette::WindowText);
      break;
    default:
      break;
  }
}

void CheckBoxPeer::nextCheckState() {
  if (!control_) return;
  auto* box = static_cast<forms::TCheckBox*>(control_);
  UserInput([&] { box->Toggle(); });
  Sync(TChange::State);
}

// ---------------------------------------------------------------- RadioButtonPeer

RadioButtonPeer::RadioButtonPeer(forms::TRadioButton& control, QWidget* parent)
    : Peer(control), QRadioButton(parent) {
  // The model unticks the siblings; Qt must not do it on its own.
  setAutoExclusive(false);
  setAutoFillBackground(true);
}

void RadioButtonPeer::SyncOwn(TChange change) {
  auto& button = static_cast<forms::TRadioButton&>(*control_);
  switch (change) {
    case TChange::Text:
      setText(Utf8(button.Caption()));
      break;
    case TChange::State:
      setChecked(button.Checked());
      ApplyFocusPolicy();  // only the chosen button of a group is a tab stop
      break;
    case TChange::Style:
      setLayoutDirection(button.Alignment() == forms::TLeftRight::taLeftJustify ? Qt::RightToLeft
                                                                                : Qt::LeftToRight);
      break;
    case TChange::Color:
    case TChange::Font:
      ApplyPalette(*this, QPalette::Window, QPalette::WindowText);
      break;
    default:
      break;
  }
}

void RadioButtonPeer::nextCheckState() {
  if (!control_) return;
  auto* button = static_cast<forms::TRadioButton*>(control_);
  UserInput([&] { button->UserSelect(); });
  Sync(TChange::State);
}

void RadioButtonPeer::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
  const bool ahead = key == Qt::Key_Down || key == Qt::Key_Right;
  TWinControl* parent = control_ ? control_->Parent() : nullptr;
  if (!parent || (!back && !ahead)) {
    QRadioButton::keyPressEvent(event);
    return;
  }
  std::vector<forms::TRadioButton*> group;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    auto* radio = dynamic_cast<forms::TRadioButton*>(parent->Controls(i));
    if (radio && (radio == control_ || (radio->Visible() && radio->Enabled()))) {
      group.push_back(radio);
    }
  }
  const auto at = std::find(group.begin(), group.end(), control_) - group.begin();
  const auto size = static_cast<std::ptrdiff_t>(group.size());
  forms::TRadioButton* next = group[static_cast<std::size_t>((at + (back ? size - 1 : 1)) % size)];
  if (next == control_) return;
  UserInput([&] { next->UserSelect(); });
  if (Peer* peer = PeerOf(*next)) peer->Widget()->setFocus(Qt::TabFocusReason);
}

// ---------------------------------------------------------------- ButtonPeer

ButtonPeer::ButtonPeer(forms::TButton& control, QWidget* parent)
    : Peer(control), QPushButton(parent) {
  // Enter is the form's to handle (the default button); focus does not move the default.
  setAutoDefault(false);
  QObject::connect(this, &QPushButton::clicked, [this] { UserClick(); });
}

void ButtonPeer::UserClick() {
  if (!control_) return;
  TWinControl* button = control_;
  UserInput([&] { button->Click(); });
}

void ButtonPeer::SyncOwn(TChange change) {
  auto& button = static_cast<forms::TButton&>(*control_);
  switch (change) {
    case TChange::Text:
      setText(Utf8(button.Caption()));
      break;
    case TChange::Style:
      setDefault(button.Default());
      break;
    case TChange::Color:
    case TChange::Font:
      ApplyPalette(*this, QPalette::Button, QPalette::ButtonText);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- ComboBoxPeer

ComboBoxPeer::ComboBoxPeer(forms::TComboBox& control, QWidget* parent)
    : Peer(control), QComboBox(parent) {
  setInsertPolicy(QComboBox::NoInsert);
  // Only the user's choice emits this.
  QObject::connect(this, &QComboBox::activated, [this](int index) {
    if (!control_) return;
    auto* combo = static_cast<forms::TComboBox*>(control_);
    UserInput([&] { combo->UserSelect(index); });
    Sync(TChange::State);
  });
}

void ComboBoxPeer::SyncOwn(TChange change) {
  auto& combo = static_cast<forms::TComboBox&>(*control_);
  switch (change) {
    case TChange::Items: {
      QStringList items;
      for (const std::string& item : combo.Items.Items())
        items << Utf8(item);
      clear();
      addItems(items);
      [[fallthrough]];
    }
    case TChange::State:
    case TChange::Text:
      setCurrentIndex(combo.ItemIndex());
      if (isEditable() && currentText() != Utf8(combo.Text())) setEditText(Utf8(combo.Text()));
      break;
    case TChange::Style: {
      const bool editable = combo.Style() == forms::TComboBoxStyle::csDropDown ||
                            combo.Style() == forms::TComboBoxStyle::csSimple;
      if (editable != isEditable()) {
        setEditable(editable);
        if (editable) {
          QObject::connect(lineEdit(), &QLineEdit::textEdited, [this](const QString& text) {
            if (!control_) return;
            auto* box = static_cast<forms::TComboBox*>(control_);
            UserInput([&] { box->SetText(Utf8(text)); });
          });
          setEditText(Utf8(combo.Text()));
        }
      }
      setMaxVisibleItems(std::max(1, combo.DropDownCount));
      break;
    }
    case TChange::Color:
    case TChange::Font:
      ApplyPalette(*this, QPalette::Base, QPalette::Text);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- EditPeer

EditPeer::EditPeer(forms::TEdit& control, QWidget* parent) : Peer(control), QLineEdit(parent) {
  QObject::connect(this, &QLineEdit::textEdited, [this](const QString& text) {
    if (!control_) return;
    auto* edit = static_cast<forms::TEdit*>(control_);
    UserInput([&] { edit->UserSetText(Utf8(text)); });
    Sync(TChange::Text);
  });
}

void EditPeer::SyncOwn(TChange change) {
  auto& edit = static_cast<forms::TEdit&>(*control_);
  switch (change) {
    case TChange::Text:
      // Only a different text is set, so the caret stays where the user is typing.
      if (text() != Utf8(edit.Text())) setText(Utf8(edit.Text()));
      [[fallthrough]];
    case TChange::Style:
      setMaxLength(edit.MaxLength > 0 ? edit.MaxLength : 32767);
      setReadOnly(edit.ReadOnly);
      break;
    case TChange::Color:
    case TChange::Font:
      ApplyPalette(*this, QPalette::Base, QPalette::Text);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- TrackBarPeer

TrackBarPeer::TrackBarPeer(forms::TTrackBar& control, QWidget* parent)
    : Peer(control), QSlider(parent) {
  // Blocked while the model sets the value: whatever arrives here is the user's (mouse drag or
  // a click on the channel).
  QObject::connect(this, &QSlider::valueChanged, [this](int value) { UserMove(value); });
}

void TrackBarPeer::UserMove(int position) {
  if (!control_) return;
  forms::TTrackBar* bar = &Bar();
  UserInput([&] { bar->UserSetPosition(position); });
  Sync(TChange::State);
}

void TrackBarPeer::SyncOwn(TChange change) {
  forms::TTrackBar& bar = Bar();
  switch (change) {
    case TChange::State:
      setRange(bar.Min(), bar.Max());
      setValue(bar.Position());
      setSingleStep(std::max(1, bar.LineSize));
      setPageStep(std::max(1, bar.PageSize));
      break;
    case TChange::Style: {
      const bool vertical = bar.Orientation() == forms::TTrackBarOrientation::trVertical;
      setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
      // The minimum at the top, as the old platform's vertical track bars had it.
      setInvertedAppearance(vertical);
      switch (bar.TickStyle == forms::TTickStyle::tsNone ? forms::TTickMark::tmBoth
                                                         : bar.TickMarks) {
        case forms::TTickMark::tmBottomRight:
          setTickPosition(QSlider::TicksBelow);
          break;
        case forms::TTickMark::tmTopLeft:
          setTickPosition(QSlider::TicksAbove);
          break;
        case forms::TTickMark::tmBoth:
          setTickPosition(bar.TickStyle == forms::TTickStyle::tsNone ? QSlider::NoTicks
                                                                     : QSlider::TicksBothSides);
          break;
      }
      setTickInterval(std::max(1, bar.Frequency()));
      break;
    }
    case TChange::Color:
      ApplyPalette(*this, QPalette::Window, QPalette::WindowText);
      break;
    default:
      break;
  }
}

void TrackBarPeer::keyPressEvent(QKeyEvent* event) {
  if (!control_) return;
  const forms::TTrackBar& bar = Bar();
  int position = bar.Position();
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
      position -= bar.LineSize;
      break;
    case Qt::Key_Right:
    case Qt::Key_Down:
      position += bar.LineSize;
      break;
    case Qt::Key_PageUp:
      position -= bar.PageSize;
      break;
    case Qt::Key_PageDown:
      position += bar.PageSize;
      break;
    case Qt::Key_Home:
      position = bar.Min();
      break;
    case Qt::Key_End:
      position = bar.Max();
      break;
    default:
      QSlider::keyPressEvent(event);
      return;
  }
  UserMove(std::clamp(position, bar.Min(), bar.Max()));
}

void TrackBarPeer::wheelEvent(QWheelEvent* event) {
  if (!control_) return;
  const forms::TTrackBar& bar = Bar();
  // Turning the wheel away from the user moves towards the minimum, a line per notch.
  const int notches = event->angleDelta().y() / 120;
  if (notches == 0) return;
  UserMove(std::clamp(bar.Position() - notches * bar.LineSize, bar.Min(), bar.Max()));
}

// ---------------------------------------------------------------- FormPeer

FormPeer::FormPeer(forms::TForm& form) : Peer(form), Surface(static_cast<Peer&>(*this), nullptr) {
  setAttribute(Qt::WA_QuitOnClose, false);
  ApplyWindowFlags();
}

void FormPeer::SyncBounds() {
  const forms::TForm& form = Form();
  syncing_ = true;
  ApplySizeLimits();
  move(form.Left(), form.Top());
  resize(std::max(1, form.ClientWidth()), std::max(1, form.ClientHeight()));
  syncing_ = false;
}

void FormPeer::ApplySizeLimits() {
  const forms::TForm& form = Form();
  const QSize client(std::max(1, form.ClientWidth()), std::max(1, form.ClientHeight()));
  switch (form.BorderStyle()) {
    case forms::TFormBorderStyle::bsSizeable:
    case forms::TFormBorderStyle::bsSizeToolWin: {
      // The frame can be dragged within the limits the window gives (WM_GETMINMAXINFO).
      const forms::TPoint frame = form.FrameSize();
      const win::MINMAXINFO info = win::QueryMinMaxInfo(const_cast<forms::TForm&>(form).Handle());
      const QSize least(std::max(1, info.ptMinTrackSize.x - frame.X),
                        std::max(1, info.ptMinTrackSize.y - frame.Y));
      const QSize most(std::max(least.width(), info.ptMaxTrackSize.x - frame.X),
                       std::max(least.height(), info.ptMaxTrackSize.y - frame.Y));
      setMinimumSize(least.boundedTo(client));
      setMaximumSize(most.expandedTo(client));
      break;
    }
    default:
      setFixedSize(client);
      break;
  }
}

void FormPeer::ApplyWindowFlags() {
  const forms::TForm& form = Form();
  const forms::TBorderIcons icons = form.BorderIcons();
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint;
  switch (form.BorderStyle()) {
    case forms::TFormBorderStyle::bsNone:
      flags = Qt::Window | Qt::FramelessWindowHint;
      break;
    case forms::TFormBorderStyle::bsDialog:
      flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (icons.SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      break;
    case forms::TFormBorderStyle::bsToolWindow:
    case forms::TFormBorderStyle::bsSizeToolWin:
      flags = Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
      if (icons.SystemMenu) flags |= Qt::WindowCloseButtonHint;
      break;
    case forms::TFormBorderStyle::bsSingle:
    case forms::TFormBorderStyle::bsSizeable:
      flags |= Qt::WindowTitleHint;
      if (icons.SystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
      if (icons.SystemMenu && icons.Minimize) flags |= Qt::WindowMinimizeButtonHint;
      if (icons.SystemMenu && icons.Maximize) flags |= Qt::WindowMaximizeButtonHint;
      break;
  }
  if (topmost_ || form.FormStyle() == forms::TFormStyle::fsStayOnTop) {
    flags |= Qt::WindowStaysOnTopHint;
  }
  if (flags == windowFlags()) return;
  const bool shown = isVisible();
  setWindowFlags(flags);  // hides the window
  if (shown) show();
}

void FormPeer::SetTopmost(bool topmost, bool activate) {
  if (topmost == topmost_) return;
  topmost_ = topmost;
  const bool before = testAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  ApplyWindowFlags();
  setAttribute(Qt::WA_ShowWithoutActivating, before);
}

void FormPeer::ApplyIcon() {
  if (!control_) return;
  const auto& bytes = Form().Icon;
  if (bytes.empty()) {
    setWindowIcon(QIcon());
    return;
  }
  const QImage image = DecodeImage(bytes);
  if (!image.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

void FormPeer::SyncOwn(TChange change) {
  const forms::TForm& form = Form();
  switch (change) {
    case TChange::Text:
      setWindowTitle(Utf8(form.Caption()));
      break;
    case TChange::Style:
      ApplyWindowFlags();
      ApplySizeLimits();
      break;
    case TChange::State: {
      Qt::WindowStates states = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
      if (form.WindowState() == forms::TWindowState::wsMinimized) states |= Qt::WindowMinimized;
      if (form.WindowState() == forms::TWindowState::wsMaximized) states |= Qt::WindowMaximized;
      if (states != windowState()) {
        syncing_ = true;
        setWindowState(states);
        syncing_ = false;
      }
      break;
    }
    case TChange::Color:
      update();
      break;
    default:
      break;
  }
}

void FormPeer::closeEvent(QCloseEvent* event) {
  // The window closes as the model decides: the close box asks the form through its system
  // command, as the old platform did, and the form hides itself (or not).
  event->ignore();
  if (!control_) return;
  const win::HWND hwnd = Form().Handle();
  UserInput([&] { win::SendMessage(hwnd, win::WM_SYSCOMMAND, win::SC_CLOSE, 0); });
}

void FormPeer::moveEvent(QMoveEvent* event) {
  Surface::moveEvent(event);
  if (syncing_ || !control_ || !isVisible()) return;
  forms::TForm& form = Form();
  const QPoint at = frameGeometry().topLeft();
  if (at.x() == form.Left() && at.y() == form.Top()) return;
  UserInput([&] { form.SetBounds(at.x(), at.y(), form.Width(), form.Height()); });
}

void FormPeer::resizeEvent(QResizeEvent* event) {
  Surface::resizeEvent(event);
  if (syncing_ || !control_) return;
  forms::TForm& form = Form();
  const QSize size = event->size();
  if (size.width() == form.ClientWidth() && size.height() == form.ClientHeight()) return;
  const forms::TPoint frame = form.FrameSize();
  UserInput([&] {
    form.SetBounds(form.Left(), form.Top(), size.width() + frame.X, size.height() + frame.Y);
  });
  // The window's limits may have held it at another size.
  if (control_ && (form.ClientWidth() != size.width() || form.ClientHeight() != size.height())) {
    Sync(TChange::Bounds);
  }
}

void FormPeer::changeEvent(QEvent* event) {
  Surface::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange || syncing_ || !control_) return;
  const Qt::WindowStates states = windowState();
  const forms::TWindowState state =
      states.testFlag(Qt::WindowMinimized)   ? forms::TWindowState::wsMinimized
      : states.testFlag(Qt::WindowMaximized) ? forms::TWindowState::wsMaximized
                                             : forms::TWindowState::wsNormal;
  forms::TForm& form = Form();
  if (state != form.WindowState()) UserInput([&] { form.SetWindowState(state); });
}

void FormPeer::contextMenuEvent(QContextMenuEvent* event) {
  ShowSystemMenu(event->globalPos());
}

bool FormPeer::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate && control_ && forms::Application) {
    forms::TForm* form = &Form();
    UserInput([&] { forms::Application->ActivateForm(form); });
  }
  return Surface::event(event);
}

void FormPeer::ShowSystemMenu(QPoint globalPos) {
  if (!control_) return;
  const forms::TForm& form = Form();
  const win::HWND hwnd = const_cast<forms::TForm&>(form).Handle();
  const bool sizeable = form.BorderStyle() == forms::TFormBorderStyle::bsSizeable ||
                        form.BorderStyle() == forms::TFormBorderStyle::bsSizeToolWin;
  const bool boxes = form.BorderStyle() == forms::TFormBorderStyle::bsSingle || sizeable;
  const forms::TWindowState state = form.WindowState();
  // The standard commands are offered as the window's state and border allow, as the window
  // manager of the old platform greyed them.
  auto allowed = [&](win::UINT id) {
    switch (id) {
      case win::SC_RESTORE:
        return state != forms::TWindowState::wsNormal;
      case win::SC_MOVE:
        return state != forms::TWindowState::wsMaximized;
      case win::SC_SIZE:
        return sizeable && state == forms::TWindowState::wsNormal;
      case win::SC_MINIMIZE:
        return boxes && form.BorderIcons().Minimize && state != forms::TWindowState::wsMinimized;
      case win::SC_MAXIMIZE:
        return boxes && form.BorderIcons().Maximize && state != forms::TWindowState::wsMaximized;
      default:
        return true;
    }
  };
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  for (const win::MenuItem& item : win::CurrentSystemMenuService()->SystemMenuItems(hwnd)) {
    if (item.Separator()) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(Utf8(item.text));
    action->setEnabled(item.Enabled() && allowed(item.id));
    if (item.Checked()) {
      action->setCheckable(true);
      action->setChecked(true);
    }
    const win::UINT id = item.id;
    QObject::connect(action, &QAction::triggered,
                     [hwnd, id] { UserInput([&] { win::ChooseSystemMenuItem(hwnd, id); }); });
  }
  // Not a modal loop of Qt's own: the program's messages go on being handled while it is open.
  menu->popup(globalPos);
}

// ---------------------------------------------------------------- creation

void ChainTabOrder(forms::TForm& form) {
  std::vector<QWidget*> chain;
  std::function<void(TWinControl&)> collect = [&](TWinControl& parent) {
    std::vector<TWinControl*> children;
    for (int i = 0; i < parent.ControlCount(); ++i) {
      if (auto* child = dynamic_cast<TWinControl*>(parent.Controls(i))) children.push_back(child);
    }
    // An order the description did not give comes after the given ones, in creation order.
    auto rank = [](const TWinControl* c) {
      return c->TabOrder() < 0 ? std::numeric_limits<int>::max() : c->TabOrder();
    };
    std::stable_sort(children.begin(), children.end(),
                     [&](const TWinControl* a, const TWinControl* b) { return rank(a) < rank(b); });
    for (TWinControl* child : children) {
      Peer* peer = PeerOf(*child);
      if (!peer) continue;
      if (peer->Focusable()) chain.push_back(peer->Widget());
      collect(*child);
    }
  };
  collect(form);
  for (std::size_t i = 1; i < chain.size(); ++i)
    QWidget::setTabOrder(chain[i - 1], chain[i]);
}

Peer* CreatePeerWidget(TWinControl& control, QWidget* parentClient) {
  if (auto* form = dynamic_cast<forms::TForm*>(&control)) return new FormPeer(*form);
  if (auto* box = dynamic_cast<forms::TCheckBox*>(&control))
    return new CheckBoxPeer(*box, parentClient);
  if (auto* radio = dynamic_cast<forms::TRadioButton*>(&control))
    return new RadioButtonPeer(*radio, parentClient);
  if (auto* button = dynamic_cast<forms::TButton*>(&control))
    return new ButtonPeer(*button, parentClient);
  if (auto* combo = dynamic_cast<forms::TComboBox*>(&control))
    return new ComboBoxPeer(*combo, parentClient);
  if (auto* edit = dynamic_cast<forms::TEdit*>(&control)) return new EditPeer(*edit, parentClient);
  if (auto* bar = dynamic_cast<forms::TTrackBar*>(&control))
    return new TrackBarPeer(*bar, parentClient);
  if (auto* scroll = dynamic_cast<forms::TScrollBox*>(&control))
    return new ScrollBoxPeer(*scroll, parentClient);
  return new PaintedPeer(control, parentClient);
}

}  // namespace qtui
