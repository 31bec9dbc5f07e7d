// The real-window platform on Qt's offscreen platform: one Qt application object for the test
// program, and per test a fresh message queue, the Qt backend and services, the application
// object and a form read from a description held by the test.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/forms.h"
#include "platform/qt/platform.h"
#include "platform/win/winpos.h"

namespace qtui::testing {

// A form whose every named component is published under its name, and whose handlers record
// "<sender>.Click" and "<sender>.Change" in the order they run.
class TTestForm : public forms::TForm {
 public:
  TTestForm(forms::TComponent* owner, std::string_view description);

  template <class T>
  T* Get(const std::string& name) const {
    auto it = parts_.find(name);
    return it == parts_.end() ? nullptr : dynamic_cast<T*>(it->second);
  }

  void Publish(forms::Publisher& p) override;
  std::vector<std::string> events;
  // When set, the window's frame can be dragged to this size only (WM_GETMINMAXINFO).
  std::optional<win::SIZE> lockedSize;

 private:
  void RecordClick(forms::TObject* sender);
  void RecordActivate(forms::TObject* sender);
  void RecordMouseDown(forms::TObject* sender, forms::TMouseButton button, forms::TShiftState shift,
                       int x, int y);
  void RecordMouseMove(forms::TObject* sender, forms::TShiftState shift, int x, int y);
  void RecordMouseUp(forms::TObject* sender, forms::TMouseButton button, forms::TShiftState shift,
                     int x, int y);
  void WMSysCommand(forms::TMessage& message);
  void WMGetMinMaxInfo(forms::TMessage& message);
  void RecordChange(forms::TObject* sender);
  void RecordClose(forms::TObject* sender, forms::TCloseAction& action);
  std::map<std::string, forms::TComponent*> parts_;
};

class QtTest : public ::testing::Test {
 protected:
  QtTest();
  ~QtTest() override;

  // Creates the form owned by the application, shows it and lets it paint.
  TTestForm* ShowForm(std::string_view description);
  Platform& platform() { return *platform_; }
  // The widget that mirrors a windowed control.
  static QWidget* WidgetOf(const forms::TControl* control);
  // Lets the application and Qt handle what is pending.
  static void Settle();

 private:
  std::unique_ptr<Platform> platform_;
};

}  // namespace qtui::testing
