/*
 * Sets up the fixture the Qt tests share. A global gtest environment builds the one QApplication
 * on the offscreen platform before any test runs. Each QtTest then resets the message queue, binds
 * the UI thread, creates the Platform and the application object, and its destructor undoes these
 * in reverse. TTestForm reads a form description, publishes every nested object name as a field,
 * and its Record handlers append "<name>.<event>" strings to events.
 */
#include "qt_fixture.h"

#include <QApplication>
#include <cstdlib>
#include <regex>

#include "platform/forms/reader.h"
#include "platform/qt/backend.h"
#include "platform/qt/peers.h"
#include "platform/win/messages.h"

namespace qtui::testing {
namespace {

// Qt's application object lives as long as the test program: Qt allows only one per process.
class QtApplicationEnvironment : public ::testing::Environment {
 public:
  // setenv's last argument 0 keeps any value already set, so an explicit QT_QPA_PLATFORM still
  // wins.
  void SetUp() override {
    // The test program also runs alone, without the environment that "./dev test" sets.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Runs before the QApplication is constructed.
    PrepareQtEnvironment();
    // argc_ and argv_ are members because QApplication requires argc and argv to stay valid for
    // its whole lifetime.
    app_ = std::make_unique<QApplication>(argc_, argv_);
  }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  // A writable array, since argv entries are char*; "test_qt" plus its terminator fills all 8
  // bytes.
  char name_[8] = "test_qt";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QApplication> app_;
};

// Registering during static initialisation makes gtest own the environment and run it around every
// test; the constant exists only for this side effect.
[[maybe_unused]] ::testing::Environment* const kQtApplication =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// Returns the nested object names in text order, including deeper ones. For kDialog this skips
// "Modal" and yields rbFirst, rbSecond, edName, chkFree, pnTools, sbFree, btnOk, btnFree.
std::vector<std::string> ComponentNames(std::string_view description) {
  static const std::regex kObject(R"(\bobject\s+(\w+)\s*:)");
  std::vector<std::string> names;
  std::string text(description);
  bool first = true;
  for (std::sregex_iterator it(text.begin(), text.end(), kObject, std::regex_constants::match_any),
       end;
       it != end; ++it) {
    // The first match is the form's own header.
    if (first) {  // the form itself
      first = false;
      continue;
    }
    names.push_back((*it)[1]);
  }
  return names;
}

}  // namespace

TTestForm::TTestForm(forms::TComponent* owner, std::string_view description) : TForm(owner) {
  // Gives parts_ an entry for each name before ReadForm runs, so Publish's loop offers a field for
  // every component. A name that appears twice still gets one entry.
  for (const std::string& name : ComponentNames(description))
    parts_[name] = nullptr;
  forms::ReadForm(*this, description, "QtTestForm");
}

void TTestForm::Publish(forms::Publisher& p) {
  // part is a reference into parts_, not a copy, so the publisher is handed the map's own slot.
  for (auto& [name, part] : parts_)
    p.Field(name, part);
  p.Handler("RecordClick", &TTestForm::RecordClick);
  p.Handler("RecordChange", &TTestForm::RecordChange);
  p.Handler("RecordClose", &TTestForm::RecordClose);
  p.Handler("RecordActivate", &TTestForm::RecordActivate);
  p.Handler("RecordMouseDown", &TTestForm::RecordMouseDown);
  p.Handler("RecordMouseMove", &TTestForm::RecordMouseMove);
  p.Handler("RecordMouseUp", &TTestForm::RecordMouseUp);
  p.Message(win::WM_SYSCOMMAND, &TTestForm::WMSysCommand);
  p.Message(win::WM_GETMINMAXINFO, &TTestForm::WMGetMinMaxInfo);
}

void TTestForm::RecordActivate(forms::TObject* sender) {
  events.push_back(dynamic_cast<forms::TComponent*>(sender)->Name() + ".Activate");
}

namespace {
// For example, At(3, 14) gives "3,14".
std::string At(int x, int y) {
  return std::to_string(x) + "," + std::to_string(y);
}
}  // namespace

void TTestForm::RecordMouseDown(forms::TObject* sender, forms::TMouseButton button,
                                forms::TShiftState shift, int x, int y) {
  // Produces, for example, "pnA.Down 3,14 left"; the " left" suffix appears only for a left-button
  // press.
  events.push_back(dynamic_cast<forms::TComponent*>(sender)->Name() + ".Down " + At(x, y) +
                   (button == forms::TMouseButton::mbLeft && shift.Left ? " left" : ""));
}

void TTestForm::RecordMouseMove(forms::TObject* sender, forms::TShiftState shift, int x, int y) {
  // Moves without a button are many and say little; the drag's are what a test looks at.
  if (!shift.Left) return;
  events.push_back(dynamic_cast<forms::TComponent*>(sender)->Name() + ".Move " + At(x, y));
}

void TTestForm::RecordMouseUp(forms::TObject* sender, forms::TMouseButton, forms::TShiftState,
                              int x, int y) {
  events.push_back(dynamic_cast<forms::TComponent*>(sender)->Name() + ".Up " + At(x, y));
}

void TTestForm::WMSysCommand(forms::TMessage& message) {
  events.push_back(Name() + ".SysCommand " + std::to_string(message.WParam));
  // Recording first, then passing the message on, leaves the form's normal system-command handling
  // in place.
  DefaultHandler(message);
}

void TTestForm::WMGetMinMaxInfo(forms::TMessage& message) {
  // With no lockedSize the message passes through unchanged.
  if (!lockedSize) return;
  win::MINMAXINFO& info = win::MinMaxInfoOf(message.LParam);
  // Setting the minimum and the maximum to the same size pins the frame to exactly that size.
  info.ptMinTrackSize = {lockedSize->cx, lockedSize->cy};
  info.ptMaxTrackSize = {lockedSize->cx, lockedSize->cy};
}

void TTestForm::RecordClick(forms::TObject* sender) {
  events.push_back(dynamic_cast<forms::TComponent*>(sender)->Name() + ".Click");
}

void TTestForm::RecordChange(forms::TObject* sender) {
  events.push_back(dynamic_cast<forms::TComponent*>(sender)->Name() + ".Change");
}

void TTestForm::RecordClose(forms::TObject* sender, forms::TCloseAction&) {
  events.push_back(dynamic_cast<forms::TComponent*>(sender)->Name() + ".Close");
}

QtTest::QtTest() {
  win::ResetMessageQueue();
  win::BindUiThread();
  int argc = 0;
  // Each test gets a fresh Platform, built after the queue is reset and the thread is bound.
  platform_ = std::make_unique<Platform>(argc, nullptr);
  forms::InitApplication();
}

QtTest::~QtTest() {
  // Teardown runs in reverse order: application first, then platform, then the queue.
  forms::DoneApplication();
  platform_.reset();
  win::ResetMessageQueue();
}

TTestForm* QtTest::ShowForm(std::string_view description) {
  auto* form = new TTestForm(forms::Application, description);
  form->Show();
  Settle();
  return form;
}

QWidget* QtTest::WidgetOf(const forms::TControl* control) {
  // Returns null for a null control and for a control that has no peer.
  Peer* peer = control ? PeerOf(*control) : nullptr;
  return peer ? peer->Widget() : nullptr;
}

void QtTest::Settle() {
  // Application messages, then Qt events, then application messages again, so anything Qt posts
  // while its events run is also handled before returning.
  forms::Application->ProcessMessages();
  QApplication::processEvents();
  forms::Application->ProcessMessages();
}

}  // namespace qtui::testing
