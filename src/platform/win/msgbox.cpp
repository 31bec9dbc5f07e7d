#include "platform/win/msgbox.h"

#include <cstdio>

namespace win {
namespace {

// Until a backend installs its dialogs, boxes go to standard error and answer the default.
class StderrMessageBoxes : public MessageBoxService {
 public:
  int Show(HWND, const std::string& text, const std::string& caption, UINT style) override {
    std::fprintf(stderr, "[%s] %s\n", caption.c_str(), text.c_str());
    return DefaultAnswer(style);
  }
};

std::shared_ptr<MessageBoxService>& Current() {
  static std::shared_ptr<MessageBoxService> service = std::make_shared<StderrMessageBoxes>();
  return service;
}

}  // namespace

void SetMessageBoxService(std::shared_ptr<MessageBoxService> service) {
  Current() = service ? std::move(service) : std::make_shared<StderrMessageBoxes>();
}

MessageBoxService& CurrentMessageBoxService() {
  return *Current();
}

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT style) {
  // Keep the service alive for the whole call, even if a handler replaces it meanwhile.
  auto service = Current();
  return service->Show(owner, text, caption, style);
}

int DefaultAnswer(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    case MB_YESNOCANCEL:
    case MB_YESNO:
      return IDYES;
    case MB_RETRYCANCEL:
      return IDRETRY;
    default:
      return IDOK;
  }
}

int MessageBoxRecorder::Show(HWND owner, const std::string& text, const std::string& caption,
                             UINT style) {
  boxes.push_back(Box{owner, text, caption, style});
  return answer ? answer(boxes.back()) : DefaultAnswer(style);
}

}  // namespace win
