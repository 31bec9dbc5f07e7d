// The application's loop over Qt's: posts from any thread wake it, timers tick through it, and
// a message box keeps it going while it waits for its answer.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/forms/extctrls.h"
#include "platform/qt/services.h"
#include "platform/win/messages.h"
#include "platform/win/msgbox.h"
#include "qt_fixture.h"

namespace qtui::testing {
namespace {

constexpr win::UINT UM_PING = win::WM_USER + 7;

using LoopTest = QtTest;

TEST_F(LoopTest, MessagesPostedFromAnotherThreadWhileQtWaitsAllArriveInOrder) {
  constexpr win::WPARAM kCount = 10000;
  std::vector<win::WPARAM> received;
  received.reserve(kCount);
  const win::HWND hwnd = win::CreateWindowHandle([&](win::UINT msg, win::WPARAM w, win::LPARAM) {
    if (msg == UM_PING) received.push_back(w);
    return win::LRESULT{0};
  });
  std::atomic<bool> waiting{false};
  std::thread poster([&] {
    // Starts once the loop has gone to wait inside Qt at least once.
    while (!waiting.load())
      std::this_thread::yield();
    for (win::WPARAM i = 0; i < kCount; ++i)
      win::PostMessage(hwnd, UM_PING, i, 0);
  });
  QTimer::singleShot(0, [&] { waiting.store(true); });
  while (received.size() < kCount)
    forms::Application->HandleMessage();
  poster.join();
  ASSERT_EQ(received.size(), kCount);
  for (win::WPARAM i = 0; i < kCount; ++i)
    ASSERT_EQ(received[i], i);
  win::DestroyWindowHandle(hwnd);
}

TEST_F(LoopTest, TimersTickThroughTheLoopUntilStopped) {
  forms::TTimer timer(nullptr);
  int ticks = 0;
  timer.SetInterval(10);
  timer.SetOnTimer([&](forms::TObject*) {
    if (++ticks == 3) timer.SetEnabled(false);
  });
  while (ticks < 3)
    forms::Application->HandleMessage();
  // Stopped: what was already queued is not delivered.
  Settle();
  EXPECT_EQ(ticks, 3);
}

// Answers the box that opens next by clicking the button with that text; keeps its picture.
void AnswerNextBox(const QString& buttonText, QString* text, QString* caption,
                   const QString& picture = {}, bool* modal = nullptr) {
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, [=] {
    QMessageBox* box = QtMessageBoxes::OpenBox();
    if (!box || !box->isVisible()) return;
    *text = box->text();
    *caption = box->windowTitle();
    if (modal) *modal = QApplication::activeModalWidget() == box;
    if (!picture.isEmpty()) {
      QDir().mkpath(ORV_TEST_SHOTS_DIR);
      box->grab().save(QString(ORV_TEST_SHOTS_DIR) + "/" + picture);
    }
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == buttonText) button->click();
    }
    poll->deleteLater();
  });
  poll->start(5);
}

TEST_F(LoopTest, MessageBoxShowsTextCaptionAndButtonsAndReturnsTheChosenOne) {
  QString text;
  QString caption;
  bool modal = false;
  AnswerNextBox("&No", &text, &caption, "messagebox.png", &modal);
  // Posted messages are handled while the box waits.
  int pings = 0;
  const win::HWND hwnd = win::CreateWindowHandle([&](win::UINT msg, win::WPARAM, win::LPARAM) {
    if (msg == UM_PING) ++pings;
    return win::LRESULT{0};
  });
  win::PostMessage(hwnd, UM_PING, 0, 0);
  const int answer =
      win::MessageBox(0, "Save the changes?", "Orvano", win::MB_YESNOCANCEL | win::MB_ICONQUESTION);
  EXPECT_EQ(answer, win::IDNO);
  EXPECT_EQ(text, "Save the changes?");
  EXPECT_EQ(caption, "Orvano");
  EXPECT_EQ(pings, 1);
  // No other window of the program takes input meanwhile.
  EXPECT_TRUE(modal);
  win::DestroyWindowHandle(hwnd);

  AnswerNextBox("OK", &text, &caption);
  EXPECT_EQ(win::MessageBox(0, "Done.", "Info", win::MB_OK | win::MB_ICONINFORMATION), win::IDOK);
  EXPECT_EQ(text, "Done.");
}

TEST_F(LoopTest, MessageBoxClosedWithoutAButtonAnswersCancel) {
  auto* poll = new QTimer();
  QObject::connect(poll, &QTimer::timeout, [=] {
    QMessageBox* box = QtMessageBoxes::OpenBox();
    if (!box || !box->isVisible()) return;
    box->reject();
    poll->deleteLater();
  });
  poll->start(5);
  EXPECT_EQ(win::MessageBox(0, "Go on?", "Orvano", win::MB_OKCANCEL), win::IDCANCEL);
}

}  // namespace
}  // namespace qtui::testing
