#include "platform/win/messages.h"

#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/win/ring_queue.h"

namespace win {
namespace {

struct Entry {
  MSG msg;
  std::shared_ptr<std::promise<LRESULT>> reply;  // set for a message sent from another thread
};

struct Queue {
  std::mutex mutex;
  std::condition_variable ready;
  RingQueue<Entry> sent;
  RingQueue<Entry> posted;
  std::unordered_map<HWND, std::shared_ptr<WindowProc>> windows;
  HWND nextHandle = 0x0100;
  // Shared, so that a post takes it out of the lock by a reference count, not by copying what the
  // callback holds.
  std::shared_ptr<const std::function<void()>> wakeup;
  std::thread::id uiThread;
  bool uiThreadBound = false;
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

std::shared_ptr<WindowProc> FindProc(HWND hwnd) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  auto it = q.windows.find(hwnd);
  return it == q.windows.end() ? nullptr : it->second;
}

// Called outside the queue's lock with the wake-up its caller took under it, so that a post
// takes the lock once.
void Wake(const std::shared_ptr<const std::function<void()>>& wakeup) {
  if (wakeup && *wakeup) (*wakeup)();
}

}  // namespace

HWND CreateWindowHandle(WindowProc proc) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  // Handles step by 4 through the 16-bit range, skipping live ones, so the low word of a handle
  // is unique among live windows.
  for (;;) {
    const HWND candidate = q.nextHandle;
    q.nextHandle = q.nextHandle >= 0xFFF8 ? 0x0100 : q.nextHandle + 4;
    if (!q.windows.contains(candidate)) {
      q.windows.emplace(candidate, std::make_shared<WindowProc>(std::move(proc)));
      return candidate;
    }
  }
}

void DestroyWindowHandle(HWND hwnd) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.windows.erase(hwnd);
}

bool IsWindow(HWND hwnd) {
  return FindProc(hwnd) != nullptr;
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Queue& q = TheQueue();
  std::shared_ptr<const std::function<void()>> wakeup;
  {
    std::lock_guard lock(q.mutex);
    if (hwnd != 0 && !q.windows.contains(hwnd)) return FALSE;
    // The loop takes every waiting message before it sleeps again, so only the post that finds
    // the queue empty needs to wake it: the windows' timers post together at every beat, and
    // each extra wake-up is a switch of threads for nothing.
    if (q.sent.empty() && q.posted.empty()) wakeup = q.wakeup;
    q.posted.push_back(Entry{MSG{hwnd, message, wParam, lParam}, nullptr});
  }
  q.ready.notify_all();
  Wake(wakeup);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  PostMessage(0, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

void BindUiThread() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.uiThread = std::this_thread::get_id();
  q.uiThreadBound = true;
}

bool IsUiThread() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  if (!q.uiThreadBound) {
    q.uiThread = std::this_thread::get_id();
    q.uiThreadBound = true;
  }
  return q.uiThread == std::this_thread::get_id();
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (IsUiThread()) return DispatchMessage(MSG{hwnd, message, wParam, lParam});
  auto reply = std::make_shared<std::promise<LRESULT>>();
  auto answer = reply->get_future();
  Queue& q = TheQueue();
  std::shared_ptr<const std::function<void()>> wakeup;
  {
    std::lock_guard lock(q.mutex);
    if (!q.windows.contains(hwnd)) return 0;
    q.sent.push_back(Entry{MSG{hwnd, message, wParam, lParam}, reply});
    wakeup = q.wakeup;
  }
  q.ready.notify_all();
  Wake(wakeup);
  return answer.get();
}

std::optional<MSG> PeekMessage() {
  Queue& q = TheQueue();
  for (;;) {
    Entry entry;
    {
      std::lock_guard lock(q.mutex);
      if (!q.sent.empty()) {
        entry = std::move(q.sent.front());
        q.sent.pop_front();
      } else if (!q.posted.empty()) {
        entry = std::move(q.posted.front());
        q.posted.pop_front();
      } else {
        return std::nullopt;
      }
    }
    if (!entry.reply) return entry.msg;
    // A message sent from another thread is handled here, inside the take, as on the
    // original platform; its sender waits for the result.
    LRESULT result = 0;
    try {
      result = DispatchMessage(entry.msg);
    } catch (...) {
      entry.reply->set_exception(std::current_exception());
      continue;
    }
    entry.reply->set_value(result);
  }
}

bool WaitMessage(std::chrono::milliseconds timeout) {
  Queue& q = TheQueue();
  std::unique_lock lock(q.mutex);
  return q.ready.wait_for(lock, timeout, [&] { return !q.sent.empty() || !q.posted.empty(); });
}

LRESULT DispatchMessage(const MSG& msg) {
  auto proc = FindProc(msg.hwnd);
  if (!proc) return 0;
  return (*proc)(msg.message, msg.wParam, msg.lParam);
}

std::size_t PendingMessageCount() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  return q.sent.size() + q.posted.size();
}

void SetQueueWakeup(std::function<void()> wakeup) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.wakeup = wakeup ? std::make_shared<const std::function<void()>>(std::move(wakeup)) : nullptr;
}

WORD WindowHandle16(HWND hwnd) {
  return LOWORD(hwnd);
}

HWND WindowHandle32(WORD handle16) {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  for (const auto& [hwnd, proc] : q.windows) {
    if (LOWORD(hwnd) == handle16) return hwnd;
  }
  return 0;
}

void ResetMessageQueue() {
  Queue& q = TheQueue();
  std::lock_guard lock(q.mutex);
  q.sent.clear();
  q.posted.clear();
  q.windows.clear();
  q.nextHandle = 0x0100;
}

}  // namespace win
