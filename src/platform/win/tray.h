// The notification area of the taskbar (Shell_NotifyIcon), stood in.
//
// TrayModel holds the icons that the program has added; a backend attaches a TrayListener to show
// them for real and calls SendMouseMessage when the user clicks one. The shell reports a mouse
// event on an icon by posting the icon's callback message to the icon's window, with the icon's
// id in wParam and the mouse message (WM_LBUTTONDBLCLK, ...) in lParam. Tests install
// TrayRecorder, which also keeps every call and can refuse them. User-interface thread only.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/listeners.h"
#include "platform/win/types.h"

namespace win {

constexpr DWORD NIM_ADD = 0x00000000;
constexpr DWORD NIM_MODIFY = 0x00000001;
constexpr DWORD NIM_DELETE = 0x00000002;

constexpr UINT NIF_MESSAGE = 0x00000001;
constexpr UINT NIF_ICON = 0x00000002;
constexpr UINT NIF_TIP = 0x00000004;

// The record in its first, 88-byte form: six 32-bit fields and a 64-byte tip.
struct NOTIFYICONDATA {
  DWORD cbSize = 0;
  HWND hWnd = 0;
  UINT uID = 0;
  UINT uFlags = 0;
  UINT uCallbackMessage = 0;
  HICON hIcon = 0;
  std::array<char, 64> szTip{};
};

constexpr std::size_t NOTIFYICONDATA_V1_SIZE = 88;
static_assert(sizeof(NOTIFYICONDATA) == NOTIFYICONDATA_V1_SIZE);

// The record's bytes, little-endian, at the offsets of the original layout.
std::array<BYTE, NOTIFYICONDATA_V1_SIZE> EncodeNotifyIconData(const NOTIFYICONDATA& data);
// Empty when fewer than 88 bytes are given.
std::optional<NOTIFYICONDATA> DecodeNotifyIconData(std::span<const BYTE> bytes);

// The tip holds at most 63 bytes of UTF-8 and its terminating zero; a longer text is cut at a
// character boundary.
void SetTip(NOTIFYICONDATA& data, std::string_view tip);
std::string TipText(const NOTIFYICONDATA& data);

class TrayService {
 public:
  virtual ~TrayService() = default;
  virtual BOOL NotifyIcon(DWORD message, const NOTIFYICONDATA& data) = 0;
};

void SetTrayService(std::shared_ptr<TrayService> service);  // empty: a fresh TrayModel
std::shared_ptr<TrayService> CurrentTrayService();

// FALSE for a null record, a record whose cbSize is not 88, an unknown message, NIM_ADD of an
// icon that is already there, and NIM_MODIFY or NIM_DELETE of one that is not.
BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data);

// One icon as the notification area shows it; only the parts named in uFlags were given.
struct TrayIconState {
  HWND hWnd = 0;
  UINT uID = 0;
  UINT uFlags = 0;
  UINT uCallbackMessage = 0;
  HICON hIcon = 0;
  std::string tip;
  bool operator==(const TrayIconState&) const = default;
};

class TrayListener {
 public:
  virtual ~TrayListener() = default;
  virtual void TrayIconAdded(const TrayIconState& icon) = 0;
  virtual void TrayIconModified(const TrayIconState& icon) = 0;
  virtual void TrayIconDeleted(const TrayIconState& icon) = 0;
};

class TrayModel : public TrayService {
 public:
  BOOL NotifyIcon(DWORD message, const NOTIFYICONDATA& data) override;

  // In the order they were added.
  const std::vector<TrayIconState>& Icons() const { return icons_; }
  const TrayIconState* FindIcon(HWND hWnd, UINT uID) const;

  // The user's mouse event on an icon: posts its callback message. FALSE when there is no such
  // icon, when it asked for no messages (no NIF_MESSAGE), or when its window has gone.
  BOOL SendMouseMessage(HWND hWnd, UINT uID, UINT mouseMessage);

  void AddListener(TrayListener* listener) { listeners_.Add(listener); }
  void RemoveListener(TrayListener* listener) { listeners_.Remove(listener); }

 private:
  std::vector<TrayIconState> icons_;
  ListenerList<TrayListener> listeners_;
};

// The test double: keeps every call with its result, refuses calls on demand, and clicks.
class TrayRecorder : public TrayModel {
 public:
  struct Call {
    DWORD message;
    NOTIFYICONDATA data;
    BOOL result;
  };

  BOOL NotifyIcon(DWORD message, const NOTIFYICONDATA& data) override;

  // The mouse messages of a click and of a double click, posted as the shell posts them (a
  // double click is down, up, double click, up).
  void Click(HWND hWnd, UINT uID);
  void RightClick(HWND hWnd, UINT uID);
  void DoubleClick(HWND hWnd, UINT uID);

  std::vector<Call> calls;
  // Answering true makes that call fail (a shell without a notification area).
  std::function<bool(DWORD message, const NOTIFYICONDATA& data)> refuse;
};

}  // namespace win
