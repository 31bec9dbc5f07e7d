/*
 * Makes pictures of forms by grabbing each form's client area and painting an active classic
 * window frame around it, pixel by pixel. The frame holds a caption bar, an icon and the caption
 * buttons. GrabForm sizes the picture from the form's FrameSize, and DrawWindowFrame tells it
 * where the client picture goes. SaveFormShots creates, shows, grabs, saves and frees each form in
 * turn, counting the ones that fail.
 */
#include "platform/qt/shots.h"

#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <cstdio>
#include <exception>
#include <stdexcept>

#include "platform/qt/canvas.h"
#include "platform/qt/convert.h"
#include "platform/qt/peers.h"
#include "platform/qt/peers_forms.h"

namespace qtui {
namespace {

QColor C(forms::TColor color) {
  return ToQColor(color);
}

// Draws one pixel of frame and returns the rectangle inside it: a 10×10 rectangle gives 8×8, one
// pixel in.
QRect Edge(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
  p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
  return r.adjusted(1, 1, -1, -1);
}

// Each '#' in a row becomes one button-text pixel at that column and row from at; other characters
// leave the pixel unpainted.
void Glyph(QPainter& p, QPoint at, std::initializer_list<const char*> rows) {
  int y = 0;
  for (const char* row : rows) {
    for (int x = 0; row[x]; ++x) {
      if (row[x] == '#') p.fillRect(QRect(at.x() + x, at.y() + y, 1, 1), C(forms::clBtnText));
    }
    ++y;
  }
}

enum class CaptionButton { Minimize, Maximize, Close };

void DrawCaptionButton(QPainter& p, const QRect& r, CaptionButton kind) {
  QRect face = Edge(p, r, C(forms::clBtnHighlight), C(forms::cl3DDkShadow));
  face = Edge(p, face, C(forms::cl3DLight), C(forms::clBtnShadow));
  p.fillRect(face, C(forms::clBtnFace));
  // Centres an 8×7 glyph cell in the button; the minimize and maximize glyphs are placed at
  // offsets from it.
  const QPoint c = r.topLeft() + QPoint((r.width() - 8) / 2, (r.height() - 7) / 2);
  switch (kind) {
    case CaptionButton::Close:
      Glyph(p, c,
            {"##....##", ".##..##.", "..####..", "...##...", "..####..", ".##..##.", "##....##"});
      break;
    case CaptionButton::Minimize:
      Glyph(p, c + QPoint(0, 5), {"######", "######"});
      break;
    case CaptionButton::Maximize:
      Glyph(p, c + QPoint(-1, -1),
            {"#########", "#########", "#.......#", "#.......#", "#.......#", "#.......#",
             "#.......#", "#########"});
      break;
  }
}

// The frame and caption of the old platform's windows, active, around the client area.
// Returns where the client area goes.
QPoint DrawWindowFrame(QPainter& p, const forms::TForm& form, const QRect& window) {
  const forms::TPoint frame = form.FrameSize();
  // A form with no frame gets none, and its client picture goes at the origin.
  if (frame.X == 0 && frame.Y == 0) return {0, 0};
  // Worked example: a FrameSize of 8×27 gives a border of 4 and a caption area of 19, so the bar
  // is 18 high and the client starts at (4, 23).
  const int border = frame.X / 2;
  const int captionArea = frame.Y - frame.X;
  p.fillRect(window, C(forms::clBtnFace));
  QRect r = Edge(p, window, C(forms::cl3DLight), C(forms::cl3DDkShadow));
  Edge(p, r, C(forms::clBtnHighlight), C(forms::clBtnShadow));
  const QRect bar(border, border, window.width() - 2 * border, captionArea - 1);
  p.fillRect(bar, C(forms::clActiveCaption));

  const forms::TFormBorderStyle style = form.BorderStyle();
  const bool tool = style == forms::TFormBorderStyle::bsToolWindow ||
                    style == forms::TFormBorderStyle::bsSizeToolWin;
  const bool dialog = style == forms::TFormBorderStyle::bsDialog;
  const forms::TBorderIcons icons = form.BorderIcons();
  int textLeft = bar.left() + 3;
  // Only windows that are neither dialogs nor tool windows and that have a system menu show the
  // icon; the caption text then starts 20 pixels in, otherwise 3.
  if (icons.SystemMenu && !dialog && !tool) {
    QIcon icon;
    if (!form.Icon.empty()) {
      const QImage image = DecodeImage(form.Icon);
      if (!image.isNull()) icon = QIcon(QPixmap::fromImage(image));
    }
    // A form without a decodable icon of its own falls back to the application's icon.
    if (icon.isNull()) icon = QGuiApplication::windowIcon();
    if (!icon.isNull()) {
      p.drawPixmap(bar.left() + 1, bar.top() + (bar.height() - 16) / 2, icon.pixmap(16, 16));
    }
    textLeft = bar.left() + 20;
  }
  int buttonsLeft = bar.right() + 1;
  if (icons.SystemMenu) {
    // With an 18-pixel bar the buttons are 16×14, two pixels below the bar's top.
    const int bw = bar.height() - 2;
    const int bh = bar.height() - 4;
    const int top = bar.top() + 2;
    QRect close(bar.right() - 1 - bw, top, bw, bh);
    DrawCaptionButton(p, close, CaptionButton::Close);
    buttonsLeft = close.left();
    const bool boxes =
        style == forms::TFormBorderStyle::bsSingle || style == forms::TFormBorderStyle::bsSizeable;
    // Minimize and maximize appear together when either is enabled, and only for single and
    // sizeable borders.
    if (boxes && (icons.Minimize || icons.Maximize)) {
      const QRect maximize(close.left() - 2 - bw, top, bw, bh);
      const QRect minimize(maximize.left() - bw, top, bw, bh);
      DrawCaptionButton(p, maximize, CaptionButton::Maximize);
      DrawCaptionButton(p, minimize, CaptionButton::Minimize);
      buttonsLeft = minimize.left();
    }
  }
  forms::TFont captionFont;
  captionFont.Style.Bold = true;
  captionFont.Height = tool ? -9 : -11;
  p.setFont(ToQFont(captionFont));
  p.setPen(C(forms::clCaptionText));
  // The text stops two pixels before the leftmost button and is cut off with an ellipsis at the
  // right to fit; its width never goes below zero.
  const QRect text(textLeft, bar.top(), std::max(0, buttonsLeft - 2 - textLeft), bar.height());
  const QString title =
      QFontMetrics(p.font()).elidedText(Utf8(form.Caption()), Qt::ElideRight, text.width());
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
  return {border, border + captionArea};
}

}  // namespace

QImage GrabForm(forms::TForm& form) {
  auto* peer = dynamic_cast<FormPeer*>(PeerOf(form));
  if (!peer) return {};
  // Pending events are handled first, so the grab shows the form's latest painting.
  QCoreApplication::processEvents();
  const QImage client = peer->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const forms::TPoint frame = form.FrameSize();
  // DrawWindowFrame's fill covers the whole picture; a form with no frame gets a picture exactly
  // the client's size, which the client image fills.
  QImage shot(client.width() + frame.X, client.height() + frame.Y, QImage::Format_RGB32);
  QPainter painter(&shot);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  const QPoint origin = DrawWindowFrame(painter, form, shot.rect());
  painter.drawImage(origin, client);
  return shot;
}

int SaveFormShots(const std::vector<FormShot>& shots, const std::string& directory) {
  QDir().mkpath(Utf8(directory));
  int failed = 0;
  for (const FormShot& shot : shots) {
    const std::string path = directory + "/" + shot.name + ".png";
    forms::TForm* form = nullptr;
    try {
      form = shot.create();
      // A null form goes down the same failure path as a thrown error.
      if (!form) throw std::runtime_error("the form was not created");
      form->Show();
      forms::Application->ProcessMessages();
      const QImage image = GrabForm(*form);
      // A failed grab (a form with no FormPeer gives a null image) and a failed write are reported
      // alike.
      if (image.isNull() || !image.save(Utf8(path), "PNG")) {
        throw std::runtime_error("the picture could not be saved to " + path);
      }
      std::printf("%s\n", path.c_str());
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s: %s\n", shot.name.c_str(), e.what());
      ++failed;
    }
    // The form is freed whether or not its picture worked, and pending messages are handled before
    // the next form is created.
    if (form) forms::TComponent::Free(form);
    forms::Application->ProcessMessages();
  }
  return failed;
}

}  // namespace qtui
