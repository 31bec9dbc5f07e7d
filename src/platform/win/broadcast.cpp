#include "platform/win/broadcast.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include "platform/win/bytes.h"
#include "platform/win/messages.h"

namespace win {
namespace {

// ---- The registered windows ----

struct Registry {
  std::mutex mutex;
  std::vector<HWND> windows;
};

Registry& TheRegistry() {
  static auto* registry = new Registry();
  return *registry;
}

bool IsRegistered(HWND window) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  return std::find(r.windows.begin(), r.windows.end(), window) != r.windows.end();
}

// A window still there and still registered: one that an earlier window's handling destroyed or
// unregistered is not asked any more.
bool StillListening(HWND window) {
  return IsWindow(window) && IsRegistered(window);
}

struct SessionEnd {
  std::mutex mutex;
  std::function<void()> handler;
};

SessionEnd& TheSessionEnd() {
  static auto* end = new SessionEnd();
  return *end;
}

// ---- The termination signals ----

constexpr int kSessionSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr unsigned char kStopWatcher = 0;
// Posted to the watcher's own hidden window; wParam is the signal.
constexpr UINT kEndSessionRequest = WM_USER;

// The only thing the signal handler touches besides write(): lock-free, so safe in a handler.
std::atomic<int> signalPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnSessionEndSignal(int signal) {
  const int savedErrno = errno;
  const int fd = signalPipe.load(std::memory_order_relaxed);
  if (fd >= 0) {
    const auto byte = static_cast<unsigned char>(signal);
    // A full pipe already holds requests enough; this one may be lost.
    if (::write(fd, &byte, 1) < 0) {
    }
  }
  errno = savedErrno;
}

struct SignalWatch {
  std::mutex mutex;
  bool installed = false;
  int readFd = -1;
  int writeFd = -1;
  std::thread watcher;
  HWND requestWindow = 0;  // the watcher's; read by others only after it has ended
  struct sigaction previous[std::size(kSessionSignals)] = {};
};

SignalWatch& TheWatch() {
  static auto* watch = new SignalWatch();
  return *watch;
}

LRESULT RequestWindowProc(UINT message, WPARAM wParam, LPARAM) {
  if (message == kEndSessionRequest) {
    EndSession(wParam == static_cast<WPARAM>(SIGHUP) ? ENDSESSION_LOGOFF : 0);
  }
  return 0;
}

void WatchSignals(SignalWatch& watch) {
  for (;;) {
    unsigned char signal = kStopWatcher;
    const ssize_t n = ::read(watch.readFd, &signal, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || signal == kStopWatcher) return;
    // The window is made again if the queue has forgotten it (between tests).
    if (!IsWindow(watch.requestWindow)) watch.requestWindow = CreateWindowHandle(RequestWindowProc);
    PostMessage(watch.requestWindow, kEndSessionRequest, signal, 0);
  }
}

}  // namespace

std::array<BYTE, DEV_BROADCAST_HDR_SIZE> EncodeDevBroadcastHdr(const DEV_BROADCAST_HDR& header) {
  std::array<BYTE, DEV_BROADCAST_HDR_SIZE> bytes{};
  PutLE32(bytes, 0, header.dbch_size);
  PutLE32(bytes, 4, header.dbch_devicetype);
  PutLE32(bytes, 8, header.dbch_reserved);
  return bytes;
}

std::array<BYTE, DEV_BROADCAST_DEVNODE_SIZE> EncodeDevBroadcastDevnode(
    const DEV_BROADCAST_DEVNODE& record) {
  std::array<BYTE, DEV_BROADCAST_DEVNODE_SIZE> bytes{};
  PutLE32(bytes, 0, record.dbcd_size);
  PutLE32(bytes, 4, record.dbcd_devicetype);
  PutLE32(bytes, 8, record.dbcd_reserved);
  PutLE32(bytes, 12, record.dbcd_devnode);
  return bytes;
}

std::optional<DEV_BROADCAST_HDR> DecodeDevBroadcastHdr(std::span<const BYTE> bytes) {
  if (bytes.size() < DEV_BROADCAST_HDR_SIZE) return std::nullopt;
  return DEV_BROADCAST_HDR{GetLE32(bytes, 0), GetLE32(bytes, 4), GetLE32(bytes, 8)};
}

std::optional<DEV_BROADCAST_DEVNODE> DecodeDevBroadcastDevnode(std::span<const BYTE> bytes) {
  const auto header = DecodeDevBroadcastHdr(bytes);
  if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVNODE ||
      header->dbch_size < DEV_BROADCAST_DEVNODE_SIZE || bytes.size() < DEV_BROADCAST_DEVNODE_SIZE) {
    return std::nullopt;
  }
  return DEV_BROADCAST_DEVNODE{header->dbch_size, header->dbch_devicetype, header->dbch_reserved,
                               GetLE32(bytes, 12)};
}

std::optional<DEV_BROADCAST_HDR> DevBroadcastHdrOf(LPARAM lParam) {
  if (lParam == 0) return std::nullopt;
  return DecodeDevBroadcastHdr({reinterpret_cast<const BYTE*>(lParam), DEV_BROADCAST_HDR_SIZE});
}

std::optional<DEV_BROADCAST_DEVNODE> DevBroadcastDevnodeOf(LPARAM lParam) {
  const auto header = DevBroadcastHdrOf(lParam);
  // Only as many bytes as the record says it has are read.
  if (!header || header->dbch_size < DEV_BROADCAST_DEVNODE_SIZE) return std::nullopt;
  return DecodeDevBroadcastDevnode(
      {reinterpret_cast<const BYTE*>(lParam), DEV_BROADCAST_DEVNODE_SIZE});
}

void RegisterBroadcastWindow(HWND window) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  if (std::find(r.windows.begin(), r.windows.end(), window) == r.windows.end()) {
    r.windows.push_back(window);
  }
}

void UnregisterBroadcastWindow(HWND window) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::erase(r.windows, window);
}

std::vector<HWND> BroadcastWindows() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  std::erase_if(r.windows, [](HWND window) { return !IsWindow(window); });
  return r.windows;
}

void ResetBroadcastWindows() {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  r.windows.clear();
}

bool BroadcastDeviceChange(WPARAM event, std::span<const BYTE> record) {
  bool denied = false;
  for (HWND window : BroadcastWindows()) {
    if (!StillListening(window)) continue;
    // Each window gets the record fresh, whatever an earlier one did to it.
    std::vector<BYTE> copy(record.begin(), record.end());
    const LPARAM lParam = copy.empty() ? 0 : reinterpret_cast<LPARAM>(copy.data());
    if (SendMessage(window, WM_DEVICECHANGE, event, lParam) == BROADCAST_QUERY_DENY) {
      denied = true;
      if (event == DBT_DEVICEQUERYREMOVE) break;
    }
  }
  return denied;
}

bool BroadcastDeviceQueryRemove(DWORD devnode) {
  DEV_BROADCAST_DEVNODE record;
  record.dbcd_devnode = devnode;
  const auto bytes = EncodeDevBroadcastDevnode(record);
  const bool denied = BroadcastDeviceChange(DBT_DEVICEQUERYREMOVE, bytes);
  if (denied) BroadcastDeviceChange(DBT_DEVICEQUERYREMOVEFAILED, bytes);
  return denied;
}

void BroadcastDeviceRemoveComplete(DWORD devnode) {
  DEV_BROADCAST_DEVNODE record;
  record.dbcd_devnode = devnode;
  BroadcastDeviceChange(DBT_DEVICEREMOVECOMPLETE, EncodeDevBroadcastDevnode(record));
}

namespace {
std::atomic<bool>& SessionEndedFlag() {
  static std::atomic<bool> ended{false};
  return ended;
}
}  // namespace

bool SessionHasEnded() {
  return SessionEndedFlag().load();
}

bool EndSession(LPARAM reason) {
  std::vector<HWND> asked;
  bool ends = true;
  for (HWND window : BroadcastWindows()) {
    if (!StillListening(window)) continue;
    asked.push_back(window);
    if (SendMessage(window, WM_QUERYENDSESSION, 0, reason) == FALSE) {
      ends = false;
      break;
    }
  }
  // One window's failure (a state that cannot be saved) neither keeps the others from hearing
  // the outcome nor keeps the session from ending.
  std::exception_ptr failure;
  for (HWND window : asked) {
    if (!StillListening(window)) continue;
    try {
      SendMessage(window, WM_ENDSESSION, ends ? TRUE : FALSE, reason);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (ends) {
    SessionEndedFlag().store(true);
    std::function<void()> ended;
    {
      std::lock_guard lock(TheSessionEnd().mutex);
      ended = TheSessionEnd().handler;
    }
    if (ended) ended();
  }
  if (failure) std::rethrow_exception(failure);
  return ends;
}

void SetSessionEndedHandler(std::function<void()> handler) {
  std::lock_guard lock(TheSessionEnd().mutex);
  TheSessionEnd().handler = std::move(handler);
}

void InstallSessionEndSignals() {
  SignalWatch& watch = TheWatch();
  std::lock_guard lock(watch.mutex);
  if (watch.installed) return;
  // The pipe is made once and never closed: a handler that is running on another thread while
  // the signals are uninstalled must not write to a closed (or reused) descriptor.
  if (watch.readFd < 0) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
      std::perror("orvano: the session end signals cannot be watched");
      return;
    }
    // The handler must never block, whatever the state of the pipe.
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    watch.readFd = fds[0];
    watch.writeFd = fds[1];
  }
  watch.watcher = std::thread(WatchSignals, std::ref(watch));
  signalPipe.store(watch.writeFd);

  struct sigaction action = {};
  action.sa_handler = OnSessionEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(kSessionSignals); ++i) {
    ::sigaction(kSessionSignals[i], &action, &watch.previous[i]);
  }
  watch.installed = true;
}

void UninstallSessionEndSignals() {
  SignalWatch& watch = TheWatch();
  std::lock_guard lock(watch.mutex);
  if (!watch.installed) return;
  for (std::size_t i = 0; i < std::size(kSessionSignals); ++i) {
    ::sigaction(kSessionSignals[i], &watch.previous[i], nullptr);
  }
  signalPipe.store(-1);
  // The watcher empties the pipe, so the stop mark gets in even when it was full.
  while (::write(watch.writeFd, &kStopWatcher, 1) < 0 && (errno == EINTR || errno == EAGAIN)) {
    std::this_thread::yield();
  }
  watch.watcher.join();
  if (watch.requestWindow) DestroyWindowHandle(watch.requestWindow);
  watch.requestWindow = 0;
  watch.installed = false;
}

}  // namespace win
