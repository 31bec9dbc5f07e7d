/*
 * Models the taskbar notification area. It has a byte-level encoding of the 88-byte NOTIFYICONDATA
 * record, helpers for its tip text, and a TrayModel that keeps icons keyed by window and id.
 * Shell_NotifyIcon passes each record to the current TrayService. TrayModel checks cbSize, applies
 * NIM_ADD, NIM_MODIFY or NIM_DELETE to icons_, and gives its listeners a copy of the icon
 * concerned. SendMouseMessage turns a mouse event into the icon's callback message, and
 * TrayRecorder adds call logging, refusal and click sequences on top of the same model.
 */
#include "platform/win/tray.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/win/bytes.h"
#include "platform/win/messages.h"
#include "platform/win/service_slot.h"

namespace win {
namespace {

// These pin the struct's fields to the offsets that Encode and Decode write and read, so a change
// to the layout breaks the build instead of shifting bytes.
static_assert(offsetof(NOTIFYICONDATA, cbSize) == 0);
static_assert(offsetof(NOTIFYICONDATA, hWnd) == 4);
static_assert(offsetof(NOTIFYICONDATA, uID) == 8);
static_assert(offsetof(NOTIFYICONDATA, uFlags) == 12);
static_assert(offsetof(NOTIFYICONDATA, uCallbackMessage) == 16);
static_assert(offsetof(NOTIFYICONDATA, hIcon) == 20);
static_assert(offsetof(NOTIFYICONDATA, szTip) == 24);

constexpr std::size_t kTipOffset = 24;
// The 64-byte tip field less the one byte kept for the terminating zero.
constexpr std::size_t kTipMax = 63;

ServiceSlot<TrayService>& Slot() {
  return ImmortalSlot<TrayService>([] { return std::make_shared<TrayModel>(); });
}

bool SameIcon(const TrayIconState& icon, HWND hWnd, UINT uID) {
  return icon.hWnd == hWnd && icon.uID == uID;
}

// Takes over the parts of `data` that its flags name.
void Apply(TrayIconState& icon, const NOTIFYICONDATA& data) {
  // Flags build up over calls, so a NIM_MODIFY that names only NIF_ICON keeps the tip and callback
  // message set earlier. Bits other than these three are dropped.
  icon.uFlags |= data.uFlags & (NIF_MESSAGE | NIF_ICON | NIF_TIP);
  if (data.uFlags & NIF_MESSAGE) icon.uCallbackMessage = data.uCallbackMessage;
  if (data.uFlags & NIF_ICON) icon.hIcon = data.hIcon;
  if (data.uFlags & NIF_TIP) icon.tip = TipText(data);
}

}  // namespace

std::array<BYTE, NOTIFYICONDATA_V1_SIZE> EncodeNotifyIconData(const NOTIFYICONDATA& data) {
  std::array<BYTE, NOTIFYICONDATA_V1_SIZE> bytes{};
  PutLE32(bytes, 0, data.cbSize);
  PutLE32(bytes, 4, data.hWnd);
  PutLE32(bytes, 8, data.uID);
  PutLE32(bytes, 12, data.uFlags);
  PutLE32(bytes, 16, data.uCallbackMessage);
  PutLE32(bytes, 20, data.hIcon);
  // All 64 tip bytes are written, including any after the terminator; 24 header bytes plus 64 make
  // the 88.
  std::transform(data.szTip.begin(), data.szTip.end(), bytes.begin() + kTipOffset,
                 [](char c) { return static_cast<BYTE>(c); });
  return bytes;
}

std::optional<NOTIFYICONDATA> DecodeNotifyIconData(std::span<const BYTE> bytes) {
  // Longer input is accepted and its bytes past 88 are ignored. cbSize is copied as found and
  // checked only by NotifyIcon.
  if (bytes.size() < NOTIFYICONDATA_V1_SIZE) return std::nullopt;
  NOTIFYICONDATA data;
  data.cbSize = GetLE32(bytes, 0);
  data.hWnd = GetLE32(bytes, 4);
  data.uID = GetLE32(bytes, 8);
  data.uFlags = GetLE32(bytes, 12);
  data.uCallbackMessage = GetLE32(bytes, 16);
  data.hIcon = GetLE32(bytes, 20);
  std::transform(bytes.begin() + kTipOffset, bytes.begin() + NOTIFYICONDATA_V1_SIZE,
                 data.szTip.begin(), [](BYTE b) { return static_cast<char>(b); });
  return data;
}

void SetTip(NOTIFYICONDATA& data, std::string_view tip) {
  std::size_t length = std::min(tip.size(), kTipMax);
  // Never cut inside a UTF-8 sequence: step back over continuation bytes.
  if (length < tip.size()) {
    // tip[length] is the first byte left out, and if it continues a sequence, the character
    // crosses the cut. For example, with 62 ASCII bytes and then a two-byte character, length
    // starts at 63. tip[63] is a continuation byte, so length drops to 62 and the whole character
    // is left out.
    while (length > 0 && (static_cast<unsigned char>(tip[length]) & 0xC0) == 0x80)
      --length;
  }
  // Clearing first means no bytes of an earlier, longer tip stay behind the new one.
  data.szTip.fill('\0');
  std::copy_n(tip.begin(), length, data.szTip.begin());
}

std::string TipText(const NOTIFYICONDATA& data) {
  // The last byte is the terminator, whatever the record holds there.
  const auto end = std::find(data.szTip.begin(), data.szTip.begin() + kTipMax, '\0');
  return std::string(data.szTip.begin(), end);
}

void SetTrayService(std::shared_ptr<TrayService> service) {
  Slot().Set(std::move(service));
}

std::shared_ptr<TrayService> CurrentTrayService() {
  return Slot().Get();
}

BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data) {
  if (!data) return FALSE;
  // The service checks the record, so that a test double also sees a malformed one. Keep the
  // service alive for the whole call, even if a listener replaces it meanwhile.
  auto service = CurrentTrayService();
  return service->NotifyIcon(message, *data);
}

BOOL TrayModel::NotifyIcon(DWORD message, const NOTIFYICONDATA& data) {
  // The size check comes before the lookup, so a record of any other size changes nothing and
  // tells no listener.
  if (data.cbSize != NOTIFYICONDATA_V1_SIZE) return FALSE;
  const auto it = std::find_if(icons_.begin(), icons_.end(), [&](const TrayIconState& icon) {
    return SameIcon(icon, data.hWnd, data.uID);
  });
  switch (message) {
    case NIM_ADD: {
      if (it != icons_.end()) return FALSE;
      // A new icon starts with no flags and takes only what this record names.
      TrayIconState icon{data.hWnd, data.uID, 0, 0, 0, {}};
      Apply(icon, data);
      icons_.push_back(icon);
      listeners_.Notify([&](TrayListener& l) { l.TrayIconAdded(icon); });
      return TRUE;
    }
    case NIM_MODIFY: {
      if (it == icons_.end()) return FALSE;
      Apply(*it, data);
      // Listeners get a copy that does not depend on icons_, so they may call Shell_NotifyIcon
      // again while they are being told.
      const TrayIconState icon = *it;
      listeners_.Notify([&](TrayListener& l) { l.TrayIconModified(icon); });
      return TRUE;
    }
    case NIM_DELETE: {
      if (it == icons_.end()) return FALSE;
      // The icon is copied before the erase so that listeners can still be handed it.
      const TrayIconState icon = *it;
      icons_.erase(it);
      listeners_.Notify([&](TrayListener& l) { l.TrayIconDeleted(icon); });
      return TRUE;
    }
    default:
      return FALSE;
  }
}

const TrayIconState* TrayModel::FindIcon(HWND hWnd, UINT uID) const {
  for (const auto& icon : icons_) {
    if (SameIcon(icon, hWnd, uID)) return &icon;
  }
  return nullptr;
}

BOOL TrayModel::SendMouseMessage(HWND hWnd, UINT uID, UINT mouseMessage) {
  const TrayIconState* icon = FindIcon(hWnd, uID);
  // wParam carries the id and lParam the mouse message, and the result of PostMessage is passed
  // through.
  if (!icon || !(icon->uFlags & NIF_MESSAGE)) return FALSE;
  return PostMessage(hWnd, icon->uCallbackMessage, uID, static_cast<LPARAM>(mouseMessage));
}

BOOL TrayRecorder::NotifyIcon(DWORD message, const NOTIFYICONDATA& data) {
  // A refused call never reaches the model, so no icon changes and no listener is told. Refused
  // and passed calls are both recorded with their result.
  const BOOL result =
      refuse && refuse(message, data) ? FALSE : TrayModel::NotifyIcon(message, data);
  calls.push_back(Call{message, data, result});
  return result;
}

void TrayRecorder::Click(HWND hWnd, UINT uID) {
  // The results are ignored; on an icon without NIF_MESSAGE nothing is posted.
  SendMouseMessage(hWnd, uID, WM_LBUTTONDOWN);
  SendMouseMessage(hWnd, uID, WM_LBUTTONUP);
}

void TrayRecorder::RightClick(HWND hWnd, UINT uID) {
  SendMouseMessage(hWnd, uID, WM_RBUTTONDOWN);
  SendMouseMessage(hWnd, uID, WM_RBUTTONUP);
}

void TrayRecorder::DoubleClick(HWND hWnd, UINT uID) {
  SendMouseMessage(hWnd, uID, WM_LBUTTONDOWN);
  SendMouseMessage(hWnd, uID, WM_LBUTTONUP);
  SendMouseMessage(hWnd, uID, WM_LBUTTONDBLCLK);
  SendMouseMessage(hWnd, uID, WM_LBUTTONUP);
}

}  // namespace win
