/*
 * Sets Qt up for the program's pixel-laid-out forms and plugs the Qt-side backend and services
 * into the global service slots. PrepareQtEnvironment has to run before any QApplication exists,
 * so the constructor calls it only when it makes the application itself. The destructor takes
 * things down in the reverse order, so views and services are gone before the application object.
 */
#include "platform/qt/platform.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolTip>

#include "platform/forms/backend.h"
#include "platform/forms/resources.h"
#include "platform/qt/backend.h"
#include "platform/qt/canvas.h"
#include "platform/qt/convert.h"
#include "platform/qt/peers_forms.h"
#include "platform/qt/services.h"
#include "platform/qt/style.h"

namespace qtui {

void PrepareQtEnvironment() {
  // The forms are laid out in pixels of a 96-dpi screen.
  if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) {
    // Set only when the variable is empty, so a value the user gave still wins.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  }
  QGuiApplication::setDesktopSettingsAware(false);
}

void ApplyClassicLook(QApplication& app) {
  app.setStyle(new ClassicStyle());
  app.setPalette(ClassicPalette());
  const QFont font = ToQFont(forms::TFont{});
  app.setFont(font);
  QToolTip::setFont(font);
  QToolTip::setPalette(ClassicPalette());
  for (auto effect : {Qt::UI_AnimateMenu, Qt::UI_FadeMenu, Qt::UI_AnimateCombo,
                      Qt::UI_AnimateTooltip, Qt::UI_FadeTooltip}) {
    QApplication::setEffectEnabled(effect, false);
  }
  if (auto bytes = forms::Resources::Find("MAINICON")) {
    const QImage icon = DecodeImage(*bytes);
    if (!icon.isNull()) QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
  }
}

Platform::Platform(int& argc, char** argv) {
  if (!QApplication::instance()) {
    PrepareQtEnvironment();
    app_ = std::make_unique<QApplication>(argc, argv);
  }
  // Runs on whichever application exists: the one just made, or one a test made earlier.
  ApplyClassicLook(*qApp);
  backend_ = std::make_shared<QtBackend>();
  forms::SetBackend(backend_);
  boxes_ = std::make_shared<QtMessageBoxes>();
  win::SetMessageBoxService(boxes_);
  // The services' current models are shown; the program uses them through the free functions.
  if (auto tray = std::dynamic_pointer_cast<win::TrayModel>(win::CurrentTrayService())) {
    // Only a service that is a TrayModel gets a view; otherwise tray_ stays null and Tray()
    // returns null.
    tray_ = std::make_unique<QtTray>(tray);
  }
  if (auto placement =
          std::dynamic_pointer_cast<win::WindowPosModel>(win::CurrentWindowPosService())) {
    placement_ = std::make_unique<QtWindowPlacement>(placement);
  }
}

Platform::~Platform() {
  placement_.reset();
  tray_.reset();
  win::SetMessageBoxService(nullptr);
  boxes_.reset();
  forms::SetBackend(nullptr);
  backend_.reset();
  app_.reset();
}

}  // namespace qtui
