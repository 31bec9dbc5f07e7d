// System broadcasts to the program's top-level windows, stood in: device-change notices
// (WM_DEVICECHANGE with its broadcast records) and the end of the session (WM_QUERYENDSESSION,
// WM_ENDSESSION).
//
// Top-level windows register to receive broadcasts. Device notices come from the card's driver
// (or a test); the end of the session comes from the operating system's termination signals
// (InstallSessionEndSignals) or a test. Broadcasts are sent, so each window has answered before
// the next is asked; they may be made from any thread (a window is then asked on the
// user-interface thread while the caller waits).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/win/types.h"

namespace win {

// WM_DEVICECHANGE wParam: the event.
constexpr WPARAM DBT_DEVICEARRIVAL = 0x8000;
constexpr WPARAM DBT_DEVICEQUERYREMOVE = 0x8001;
constexpr WPARAM DBT_DEVICEQUERYREMOVEFAILED = 0x8002;
constexpr WPARAM DBT_DEVICEREMOVEPENDING = 0x8003;
constexpr WPARAM DBT_DEVICEREMOVECOMPLETE = 0x8004;

// dbch_devicetype.
constexpr DWORD DBT_DEVTYP_OEM = 0;
constexpr DWORD DBT_DEVTYP_DEVNODE = 1;
constexpr DWORD DBT_DEVTYP_VOLUME = 2;
constexpr DWORD DBT_DEVTYP_PORT = 3;

// The answer of a window that refuses a query ("BMQD").
constexpr LRESULT BROADCAST_QUERY_DENY = 0x424D5144;

// WM_QUERYENDSESSION / WM_ENDSESSION lParam: the user logs off (otherwise the system shuts down).
constexpr LPARAM ENDSESSION_LOGOFF = static_cast<LPARAM>(0x80000000u);

// The header that starts every device broadcast record; dbch_size is the size of the whole
// record.
struct DEV_BROADCAST_HDR {
  DWORD dbch_size = 0;
  DWORD dbch_devicetype = 0;
  DWORD dbch_reserved = 0;
  bool operator==(const DEV_BROADCAST_HDR&) const = default;
};

// The record of a device node: the header's three fields, then the node.
struct DEV_BROADCAST_DEVNODE {
  DWORD dbcd_size = 16;
  DWORD dbcd_devicetype = DBT_DEVTYP_DEVNODE;
  DWORD dbcd_reserved = 0;
  DWORD dbcd_devnode = 0;
  bool operator==(const DEV_BROADCAST_DEVNODE&) const = default;
};

constexpr std::size_t DEV_BROADCAST_HDR_SIZE = 12;
constexpr std::size_t DEV_BROADCAST_DEVNODE_SIZE = 16;
static_assert(sizeof(DEV_BROADCAST_HDR) == DEV_BROADCAST_HDR_SIZE);
static_assert(sizeof(DEV_BROADCAST_DEVNODE) == DEV_BROADCAST_DEVNODE_SIZE);

// The records' bytes, little-endian.
std::array<BYTE, DEV_BROADCAST_HDR_SIZE> EncodeDevBroadcastHdr(const DEV_BROADCAST_HDR& header);
std::array<BYTE, DEV_BROADCAST_DEVNODE_SIZE> EncodeDevBroadcastDevnode(
    const DEV_BROADCAST_DEVNODE& record);
// Empty when the bytes are too few.
std::optional<DEV_BROADCAST_HDR> DecodeDevBroadcastHdr(std::span<const BYTE> bytes);
// Empty when the bytes are too few, or the header names another device type or a smaller record.
std::optional<DEV_BROADCAST_DEVNODE> DecodeDevBroadcastDevnode(std::span<const BYTE> bytes);

// For a WM_DEVICECHANGE handler: the record that lParam points to (empty for lParam 0). The
// header is read first, and only as much more as its size announces.
std::optional<DEV_BROADCAST_HDR> DevBroadcastHdrOf(LPARAM lParam);
std::optional<DEV_BROADCAST_DEVNODE> DevBroadcastDevnodeOf(LPARAM lParam);

// The windows that receive broadcasts, in the order they registered. A window that has gone is
// skipped and forgotten. Thread-safe.
void RegisterBroadcastWindow(HWND window);
void UnregisterBroadcastWindow(HWND window);
std::vector<HWND> BroadcastWindows();
void ResetBroadcastWindows();

// Sends WM_DEVICECHANGE(event, record) to every registered window; the record (may be empty:
// lParam 0) is valid during each call. Returns true when a window answered
// BROADCAST_QUERY_DENY; for a DBT_DEVICEQUERYREMOVE the windows after it are not asked.
bool BroadcastDeviceChange(WPARAM event, std::span<const BYTE> record);

// Asks every window whether the device node may be removed. Returns true when a window refused;
// then every window is told that the removal will not happen (DBT_DEVICEQUERYREMOVEFAILED).
bool BroadcastDeviceQueryRemove(DWORD devnode);
// The device node has gone (DBT_DEVICEREMOVECOMPLETE).
void BroadcastDeviceRemoveComplete(DWORD devnode);

// Asks every window whether the session may end (WM_QUERYENDSESSION, wParam 0); stops at the
// first window that answers FALSE. Each window asked is then told the outcome (WM_ENDSESSION,
// wParam TRUE when the session ends), also when an earlier one's handling raised. Returns whether
// it ends. A window's default handling must answer WM_QUERYENDSESSION with TRUE: an answer of 0
// is a refusal.
//
// When the session ends, the session-ended handler runs once every window has handled it: the
// system ends a process then, whatever it was doing (a modal box open), and the handler does the
// same for the program. Then the first exception a window's handling raised is raised again, for
// the caller to report.
bool EndSession(LPARAM reason = 0);
// Whether a session end has gone through (EndSession answered that the session ends).
bool SessionHasEnded();

// What ends the program at the end of the session (the application object installs it); runs on
// the thread that called EndSession, the user-interface thread for the termination signals. An
// empty function removes it.
void SetSessionEndedHandler(std::function<void()> handler);

// Maps SIGTERM, SIGINT and SIGHUP (as a log-off) to EndSession on the user-interface thread.
// The signal handler only writes the signal's number to a pipe; a watcher thread posts a request
// to a hidden window of its own, and the user-interface thread, dispatching it, runs the
// end-session pair. A window that refuses keeps the program running. Installing twice does
// nothing more; uninstalling restores the previous handlers and stops the watcher.
void InstallSessionEndSignals();
void UninstallSessionEndSignals();

}  // namespace win
