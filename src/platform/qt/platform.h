// The real-window platform in one object: Qt's application object with the classic look, the
// backend that mirrors the component model, and the Windows services that show something
// (message boxes, the notification area, the topmost band). The program's main makes one before
// anything else and destroys the application's forms (forms::DoneApplication) before it.
#pragma once

#include <QApplication>
#include <memory>

namespace qtui {

class QtBackend;
class QtTray;
class QtWindowPlacement;
class QtMessageBoxes;

// Settings that must be made before Qt's application object exists: no desktop theme and no
// scaling, so that windows designed in pixels keep their pixels and every machine draws them
// the same.
void PrepareQtEnvironment();
// The Fusion style drawn the classic way, the classic palette, the platform's default font and
// the application's icon (the resource "MAINICON", when the program has one).
void ApplyClassicLook(QApplication& app);

class Platform {
 public:
  // Makes Qt's application object unless one exists already (tests make their own).
  Platform(int& argc, char** argv);
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  QtBackend& Backend() { return *backend_; }
  QtTray* Tray() { return tray_.get(); }

 private:
  std::unique_ptr<QApplication> app_;
  std::shared_ptr<QtBackend> backend_;
  std::shared_ptr<QtMessageBoxes> boxes_;
  std::unique_ptr<QtTray> tray_;
  std::unique_ptr<QtWindowPlacement> placement_;
};

}  // namespace qtui
