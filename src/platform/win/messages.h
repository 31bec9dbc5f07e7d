// Window handles and the message queue of the one user-interface thread.
//
// Any thread may post; only the user-interface thread takes messages out and dispatches them.
// A message posted to a window that has gone by the time it is dispatched is dropped, as a
// message to a destroyed window is on the original platform.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "platform/win/types.h"

namespace win {

struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

using WindowProc = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

// Registers a window procedure and gives it a handle. Handles are non-zero, unique among live
// windows, and their low word alone identifies the window (the 16-bit handle).
HWND CreateWindowHandle(WindowProc proc);
// The handle becomes invalid at once; messages still queued for it are dropped.
void DestroyWindowHandle(HWND hwnd);
bool IsWindow(HWND hwnd);

// Thread-safe. FALSE when the handle names no live window (hwnd 0 posts a thread message).
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT as a thread message.
void PostQuitMessage(int exitCode);
// On the user-interface thread the window procedure runs at once; from another thread the call
// is queued ahead of posted messages and waits until the user-interface thread has handled it.
// 0 for an unknown handle.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The calling thread becomes the user-interface thread (the first caller of the queue is it
// by default).
void BindUiThread();
bool IsUiThread();

// Takes the next posted message, if any (sent messages from other threads are handled first).
std::optional<MSG> PeekMessage();
// Blocks until a message is waiting or the timeout passes; true when one is waiting.
bool WaitMessage(std::chrono::milliseconds timeout);
// Runs the window procedure of msg.hwnd; 0 when the window has gone.
LRESULT DispatchMessage(const MSG& msg);
// Number of messages waiting.
std::size_t PendingMessageCount();

// Called on the posting thread after every post, so that a backend's event loop can wake up.
void SetQueueWakeup(std::function<void()> wakeup);

// The 16-bit handle of a window, and back (WOWHandle16 and its reverse).
WORD WindowHandle16(HWND hwnd);
HWND WindowHandle32(WORD handle16);

// Drops every queued message and forgets every window (between tests).
void ResetMessageQueue();

}  // namespace win
