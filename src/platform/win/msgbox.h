// MessageBox, stood in: the production service shows a dialog through the backend; tests
// install the recorder, which keeps every box and answers it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace win {

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONMASK = 0x000000F0;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

class MessageBoxService {
 public:
  virtual ~MessageBoxService() = default;
  // Modal: returns the button the user chose (IDOK, IDCANCEL, ...).
  virtual int Show(HWND owner, const std::string& text, const std::string& caption, UINT style) = 0;
};

void SetMessageBoxService(std::shared_ptr<MessageBoxService> service);
MessageBoxService& CurrentMessageBoxService();

int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT style);

// The first button of a style: what pressing Enter on the box answers.
int DefaultAnswer(UINT style);

// Keeps every box shown; answers with `answer` when set, otherwise with the default button.
class MessageBoxRecorder : public MessageBoxService {
 public:
  struct Box {
    HWND owner;
    std::string text;
    std::string caption;
    UINT style;
    bool operator==(const Box&) const = default;
  };

  int Show(HWND owner, const std::string& text, const std::string& caption, UINT style) override;

  std::vector<Box> boxes;
  std::function<int(const Box&)> answer;
};

}  // namespace win
