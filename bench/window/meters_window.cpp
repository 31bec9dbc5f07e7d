// A window of 32 level meters driven the way the mixer windows drive them: a 100 ms multimedia
// timer posts a poll, which writes a new peak level into every meter, and a 40 ms one posts the
// decay tick, which the window hands to every meter. Run on a real display by
// tools/measure_meters.sh, which reads its CPU time and memory; it ends after the given number
// of seconds, or on SIGTERM.
//   orvano-meters-window [seconds, default 0 = until SIGTERM]
#include <cstdlib>
#include <vector>

#include "bench/window/meter_signal.h"
#include "controls/audioctl32.h"
#include "platform/forms/forms.h"
#include "platform/qt/platform.h"
#include "platform/win/broadcast.h"
#include "platform/win/messages.h"
#include "platform/win/mmtimer.h"

namespace {

constexpr win::UINT UM_METERPOLL = win::WM_USER + 101;
constexpr win::UINT UM_STOP = win::WM_USER + 102;

class TMetersWindow : public forms::TForm {
 public:
  explicit TMetersWindow(forms::TComponent* owner) : forms::TForm(owner) {
    SetCaption("32 level meters");
    SetClientWidth(meterbench::kWindowWidth);
    SetClientHeight(meterbench::kWindowHeight);
    for (int i = 0; i < meterbench::kMeters; ++i) {
      auto* meter = new controls::TLevelMeter(this);
      meter->SetParent(this);
      // The mixer windows' meter settings: 40 LEDs of 5 pixels, one red, twelve orange.
      meter->SetBounds(meterbench::MeterLeft(i), meterbench::kMeterTop, meterbench::kMeterWidth,
                       meterbench::kMeterHeight);
      meter->SetLumiHeight(5);
      meter->SetNumLumisRed(1);
      meter->SetNumLumisOrange(12);
      meter->SetTimerInterval(40);
      meter->SetLevelMaxHold(3000);
      meters_.push_back(meter);
    }
  }

  ~TMetersWindow() override {
    if (tick_) win::timeKillEvent(tick_);
    if (poll_) win::timeKillEvent(poll_);
  }

  void StartTimers() {
    const win::HWND window = Handle();
    auto post = [](win::UINT message) {
      return
          [message](win::UINT id, win::UINT, win::DWORD_PTR user, win::DWORD_PTR, win::DWORD_PTR) {
            win::PostMessage(static_cast<win::HWND>(user), message, id, 0);
          };
    };
    tick_ = win::timeSetEvent(40, 40, post(controls::UM_METERTICK), window, win::TIME_PERIODIC);
    poll_ = win::timeSetEvent(100, 100, post(UM_METERPOLL), window, win::TIME_PERIODIC);
  }

  void Publish(forms::Publisher& p) override {
    p.Message(controls::UM_METERTICK, &TMetersWindow::UMMeterTick);
    p.Message(UM_METERPOLL, &TMetersWindow::UMMeterPoll);
    p.Message(UM_STOP, &TMetersWindow::UMStop);             // the end of a timed run
    p.Message(win::WM_ENDSESSION, &TMetersWindow::UMStop);  // SIGTERM or SIGINT
  }

  void UMMeterTick(forms::TMessage& message) {
    for (controls::TLevelMeter* meter : meters_)
      meter->UMMeterTick(message);
  }

  void UMMeterPoll(forms::TMessage&) {
    ++polls_;
    for (int i = 0; i < meterbench::kMeters; ++i)
      meters_[static_cast<std::size_t>(i)]->SetLevel(meterbench::PeakLevel(polls_, i));
  }

  void UMStop(forms::TMessage&) { forms::Application->Terminate(); }

 private:
  std::vector<controls::TLevelMeter*> meters_;
  win::UINT tick_ = 0;
  win::UINT poll_ = 0;
  long polls_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
  qtui::Platform platform(argc, argv);
  forms::InitApplication();
  forms::Application->Title = "Orvano meters";
  controls::RegisterAudioctl32();

  TMetersWindow* window = nullptr;
  forms::Application->CreateForm(window);
  window->Show();
  win::InstallSessionEndSignals();
  window->StartTimers();
  // The end of a timed run is a one-shot timer like the others.
  const win::UINT end =
      seconds > 0
          ? win::timeSetEvent(
                static_cast<win::UINT>(seconds * 1000), 100,
                [](win::UINT, win::UINT, win::DWORD_PTR user, win::DWORD_PTR, win::DWORD_PTR) {
                  win::PostMessage(static_cast<win::HWND>(user), UM_STOP, 0, 0);
                },
                window->Handle(), win::TIME_ONESHOT)
          : 0;
  while (!forms::Application->Terminated())
    forms::Application->HandleMessage();
  if (end) win::timeKillEvent(end);
  win::UninstallSessionEndSignals();
  forms::DoneApplication();
  return 0;
}
