// The yardstick for the system's meters: the same window of 32 LED meters written directly
// against Qt, one hand-written painter per meter that repaints only the LEDs that changed. Same
// geometry, signal, rates (10 Hz levels, 25 Hz decay ticks), logarithmic scale, fall and peak
// hold as the system's meters, so tools/measure_meters.sh can set the two side by side.
//   qt-meters-baseline [seconds, default 0 = until SIGTERM]
#include <unistd.h>
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/window/meter_signal.h"

namespace {

using meterbench::kLedPitch;
using meterbench::kLeds;

class LedMeter : public QWidget {
 public:
  explicit LedMeter(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(meterbench::kMeterWidth, meterbench::kMeterHeight);
  }

  void SetLevel(int level) {
    const int top = LitIndexOf(level);
    if (top > lit_) {
      for (int i = lit_; i <= top; ++i)
        Switch(i, true);
      lit_ = top;
    }
    if (lit_ >= peak_) {
      peak_ = lit_;
      hold_ = kHoldTicks;
    }
  }

  void Tick() {
    if (lit_ <= 0) {
      Switch(0, false);
    } else {
      Switch(peak_ != 0 && peak_ <= lit_ ? lit_ - 1 : lit_, false);
      --lit_;
    }
    if (hold_ > 0 && --hold_ == 0) {
      Switch(peak_, false);
      peak_ = 0;
    }
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.fillRect(event->rect(), QColor(0xc0, 0xc0, 0xc0));
    painter.setPen(Qt::black);
    for (int i = 0; i < kLeds; ++i) {
      const QRect led = LedRect(i);
      if (!event->rect().intersects(led)) continue;
      painter.setBrush(on_[static_cast<std::size_t>(i)] ? OnColour(i) : QColor(0x80, 0x80, 0x80));
      painter.drawRect(led.adjusted(0, 0, -1, -1));
    }
  }

 private:
  static constexpr int kHoldTicks = 3000 / 40;
  static constexpr int kScaleSteps = 511;

  static int LitIndexOf(int level) {
    if (level <= 0) return 0;
    const double unit = 32767 / 25.0;
    const double scale = kScaleSteps / std::log10(26.0);
    const double step =
        std::min<double>(kScaleSteps, std::nearbyint(std::log10(level / unit + 1.0) * scale));
    return static_cast<int>(std::nearbyint(step / kScaleSteps * (kLeds - 1)));
  }

  static QColor OnColour(int index) {
    if (index >= kLeds - 1) return QColor(0xff, 0, 0);
    if (index >= kLeds - 13) return QColor(0xff, 0x80, 0);
    return QColor(0, 0xff, 0);
  }

  QRect LedRect(int index) const {
    const int top = height() - 5 - 2 - index * kLedPitch;
    return {1, top, width() - 3, 5};
  }

  void Switch(int index, bool on) {
    auto& state = on_[static_cast<std::size_t>(index)];
    if (state == on) return;
    state = on;
    update(LedRect(index));
  }

  std::array<bool, kLeds> on_{};
  int lit_ = 0;
  int peak_ = 0;
  int hold_ = 0;
};

// SIGTERM and SIGINT end the loop through a pipe, the only thing a signal handler may touch.
int signalPipe[2] = {-1, -1};
extern "C" void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] const auto written = write(signalPipe[1], &byte, 1);
}

}  // namespace

// One window of meters with its own poll and tick, as each of the system's mixer windows has.
class MeterWindow {
 public:
  MeterWindow(int first, int count, int x, int y) : first_(first) {
    const int rows = (count + meterbench::kMeters - 1) / meterbench::kMeters;
    window_.setWindowTitle(QString::number(count) + " level meters (Qt)");
    window_.setFixedSize(meterbench::kWindowWidth, rows * meterbench::kWindowHeight);
    window_.move(x, y);
    for (int i = 0; i < count; ++i) {
      auto* meter = new LedMeter(&window_);
      meter->move(meterbench::MeterLeft(i % meterbench::kMeters),
                  meterbench::kMeterTop + (i / meterbench::kMeters) * meterbench::kWindowHeight);
      meters_.push_back(meter);
    }
    window_.show();
    poll_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      ++polls_;
      for (std::size_t i = 0; i < meters_.size(); ++i)
        meters_[i]->SetLevel(meterbench::PeakLevel(polls_, first_ + static_cast<int>(i)));
    });
    tick_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick_, &QTimer::timeout, [this] {
      for (LedMeter* meter : meters_)
        meter->Tick();
    });
    poll_.start(100);
    tick_.start(40);
  }
  int Height() const { return window_.height(); }

 private:
  QWidget window_;
  std::vector<LedMeter*> meters_;
  QTimer poll_;
  QTimer tick_;
  long polls_ = 0;
  int first_;
};

// qt-meters-baseline [seconds, 0 = until a signal] [meters, default 32: rows of 32]
//                    [windows, default 1: the meters shared among them, one above the other]
int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
  const int count = std::clamp(argc > 2 ? std::atoi(argv[2]) : meterbench::kMeters, 1, 256);
  const int windows = std::clamp(argc > 3 ? std::atoi(argv[3]) : 1, 1, count);
  QApplication app(argc, argv);
  if (pipe(signalPipe) != 0) return 1;
  QSocketNotifier stop(signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&stop, &QSocketNotifier::activated, &app, &QApplication::quit);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);

  // Below the system's window, which opens at the top left: neither may cover the other, or
  // the covered one would be spared part of its drawing. ORVANO_BASELINE_AT=x,y places it
  // elsewhere (a measurement of larger windows).
  int x = 0;
  int y = meterbench::kWindowHeight + 80;
  if (const char* at = std::getenv("ORVANO_BASELINE_AT")) std::sscanf(at, "%d,%d", &x, &y);
  std::vector<std::unique_ptr<MeterWindow>> shown;
  for (int w = 0, first = 0; w < windows; ++w) {
    const int mine = count / windows + (w < count % windows ? 1 : 0);
    shown.push_back(std::make_unique<MeterWindow>(first, mine, x, y));
    first += mine;
    y += shown.back()->Height() + 40;
  }
  if (seconds > 0) QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
  return app.exec();
}
