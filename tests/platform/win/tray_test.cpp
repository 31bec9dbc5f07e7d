/*
 * Tests Shell_NotifyIcon as answered by a TrayRecorder installed with SetTrayService: the byte
 * layout of the first NOTIFYICONDATA version, how tips are cut, which calls are refused, how
 * listeners follow an icon through add, modify and delete, and how simulated clicks reach the
 * icon's window. The recorder keeps the live icons, found by window and uID, beside a log of the
 * calls it received with their results. The fixture's window records every message it is given,
 * and posted messages arrive only once Pump dispatches them.
 */
#include "platform/win/tray.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/win/messages.h"

namespace win {
namespace {

using ::testing::ElementsAre;

constexpr UINT UM_TRAYNOTIFY = WM_USER + 102;

// Builds a record that every check accepts: the first-version size, uID 0 and all three flags, so
// add takes the callback message, icon and tip, which read back as flags 7.
NOTIFYICONDATA TrayIconData(HWND hwnd) {
  NOTIFYICONDATA data;
  data.cbSize = NOTIFYICONDATA_V1_SIZE;
  data.hWnd = hwnd;
  data.uID = 0;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = UM_TRAYNOTIFY;
  data.hIcon = 0x00010004;
  SetTip(data, "Settings for Orvano");
  return data;
}

// Little-endian: bytes 44 33 22 11 give 0x11223344. The top byte is widened before its shift, as a
// BYTE promotes to int and 0x80 or more shifted by 24 would not fit a signed int.
DWORD DwordAt(const std::array<BYTE, NOTIFYICONDATA_V1_SIZE>& bytes, std::size_t offset) {
  return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
         static_cast<DWORD>(bytes[offset + 3]) << 24;
}

// Six four-byte fields fill offsets 0 to 23; the tip fills the remaining 64 bytes up to 88, zero
// after its text.
TEST(NotifyIconData, FieldsSitAtTheirOffsetsLittleEndian) {
  NOTIFYICONDATA data;
  data.cbSize = 88;
  data.hWnd = 0x11223344;
  data.uID = 0x55667788;
  data.uFlags = 7;
  data.uCallbackMessage = 0x466;
  data.hIcon = 0xA1B2C3D4;
  SetTip(data, "Settings for Orvano");
  const auto bytes = EncodeNotifyIconData(data);

  struct Field {
    std::size_t offset;
    DWORD value;
  };
  for (const Field& f : {Field{0, 88}, Field{4, 0x11223344}, Field{8, 0x55667788}, Field{12, 7},
                         Field{16, 0x466}, Field{20, 0xA1B2C3D4}}) {
    EXPECT_EQ(DwordAt(bytes, f.offset), f.value) << "offset " << f.offset;
  }
  EXPECT_EQ(bytes[0], 88);  // least significant byte first
  const std::string tip(bytes.begin() + 24, bytes.begin() + 24 + 19);
  EXPECT_EQ(tip, "Settings for Orvano");
  for (std::size_t i = 24 + 19; i < 88; ++i)
    EXPECT_EQ(bytes[i], 0) << "tip byte " << i;

  // Decoding then encoding gives the same bytes, and one byte short of the full record is refused.
  const auto decoded = DecodeNotifyIconData(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(EncodeNotifyIconData(*decoded), bytes);
  EXPECT_FALSE(DecodeNotifyIconData(std::span(bytes).first(87)));
}

// At most 63 bytes are kept so byte 63 can hold the terminator, and a UTF-8 sequence that would
// not fit whole is dropped rather than split.
TEST(NotifyIconData, TipKeepsRoomForItsTerminatorAndWholeCharacters) {
  NOTIFYICONDATA data;
  SetTip(data, std::string(80, 'x'));
  EXPECT_EQ(TipText(data), std::string(63, 'x'));
  EXPECT_EQ(data.szTip[63], '\0');

  // 62 ASCII bytes and a two-byte character: the character would end at byte 64.
  SetTip(data, std::string(62, 'a') + "\xC3\xA4");
  EXPECT_EQ(TipText(data), std::string(62, 'a'));

  // A record filled to the last byte still reads as at most 63 bytes.
  data.szTip.fill('y');
  EXPECT_EQ(TipText(data), std::string(63, 'y'));
}

class TrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetMessageQueue();
    BindUiThread();
    SetTrayService(recorder_);
    // Records every message, not only the tray callback, so a stray message would show up in the
    // comparisons.
    window_ = CreateWindowHandle([this](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
      received_.push_back({msg, w, l});
      return 0;
    });
  }
  void TearDown() override {
    SetTrayService(nullptr);
    ResetMessageQueue();
  }

  void Pump() {
    while (auto msg = PeekMessage())
      DispatchMessage(*msg);
  }

  struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Received&) const = default;
  };

  std::shared_ptr<TrayRecorder> recorder_ = std::make_shared<TrayRecorder>();
  HWND window_ = 0;
  std::vector<Received> received_;
};

// Traced: null data, a wrong size, modify or delete before add, a second add, the unknown message
// 7, delete of another uID and a second delete fail; only one add and one delete succeed. The null
// call is not logged, so ten calls leave nine entries, the first being the wrong size.
TEST_F(TrayTest, CallsThatTheShellRefuses) {
  NOTIFYICONDATA data = TrayIconData(window_);
  NOTIFYICONDATA badSize = data;
  badSize.cbSize = 504;
  NOTIFYICONDATA otherId = data;
  otherId.uID = 1;

  EXPECT_EQ(Shell_NotifyIcon(NIM_ADD, nullptr), FALSE);
  EXPECT_EQ(Shell_NotifyIcon(NIM_ADD, &badSize), FALSE);
  EXPECT_EQ(Shell_NotifyIcon(NIM_MODIFY, &data), FALSE);
  EXPECT_EQ(Shell_NotifyIcon(NIM_DELETE, &data), FALSE);
  EXPECT_EQ(Shell_NotifyIcon(NIM_ADD, &data), TRUE);
  EXPECT_EQ(Shell_NotifyIcon(NIM_ADD, &data), FALSE);
  EXPECT_EQ(Shell_NotifyIcon(7, &data), FALSE);
  EXPECT_EQ(Shell_NotifyIcon(NIM_DELETE, &otherId), FALSE);
  EXPECT_EQ(Shell_NotifyIcon(NIM_DELETE, &data), TRUE);
  EXPECT_EQ(Shell_NotifyIcon(NIM_DELETE, &data), FALSE);
  EXPECT_TRUE(recorder_->Icons().empty());
  // Every call that reached the shell is kept, malformed ones too.
  EXPECT_EQ(recorder_->calls.size(), 9u);
  EXPECT_EQ(recorder_->calls[0].data.cbSize, 504u);
}

TEST_F(TrayTest, ListenerFollowsTheIconAndModifyChangesOnlyTheFlaggedParts) {
  struct Listener : TrayListener {
    void TrayIconAdded(const TrayIconState& icon) override { log.push_back("added " + icon.tip); }
    void TrayIconModified(const TrayIconState& icon) override {
      log.push_back("modified " + icon.tip + " " + std::to_string(icon.hIcon));
    }
    void TrayIconDeleted(const TrayIconState& icon) override {
      log.push_back("deleted " + icon.tip);
    }
    std::vector<std::string> log;
  } listener;
  recorder_->AddListener(&listener);

  NOTIFYICONDATA data = TrayIconData(window_);
  ASSERT_EQ(Shell_NotifyIcon(NIM_ADD, &data), TRUE);
  const TrayIconState* icon = recorder_->FindIcon(window_, 0);
  ASSERT_NE(icon, nullptr);
  // The state holds window, uID, flags, callback message, icon and tip as they were on add.
  EXPECT_EQ(*icon,
            (TrayIconState{window_, 0, 7, UM_TRAYNOTIFY, 0x00010004, "Settings for Orvano"}));

  NOTIFYICONDATA newIcon = data;
  newIcon.uFlags = NIF_ICON;
  newIcon.hIcon = 5;
  SetTip(newIcon, "ignored");
  // Only NIF_ICON is set, so the icon changes and the new tip is ignored.
  ASSERT_EQ(Shell_NotifyIcon(NIM_MODIFY, &newIcon), TRUE);
  EXPECT_EQ(recorder_->FindIcon(window_, 0)->tip, "Settings for Orvano");
  EXPECT_EQ(recorder_->FindIcon(window_, 0)->hIcon, 5u);

  ASSERT_EQ(Shell_NotifyIcon(NIM_DELETE, &data), TRUE);
  EXPECT_THAT(listener.log,
              ElementsAre("added Settings for Orvano", "modified Settings for Orvano 5",
                          "deleted Settings for Orvano"));
  recorder_->RemoveListener(&listener);
}

TEST_F(TrayTest, MouseEventsArePostedToTheIconsWindow) {
  NOTIFYICONDATA data = TrayIconData(window_);
  data.uID = 3;
  ASSERT_EQ(Shell_NotifyIcon(NIM_ADD, &data), TRUE);

  recorder_->DoubleClick(window_, 3);
  recorder_->RightClick(window_, 3);
  EXPECT_TRUE(received_.empty()) << "posted, not sent";
  Pump();
  // A double click arrives as down, up, double-click, up, and a right click as down, up; wParam is
  // the uID and lParam the mouse message.
  EXPECT_THAT(received_, ElementsAre(Received{UM_TRAYNOTIFY, 3, WM_LBUTTONDOWN},
                                     Received{UM_TRAYNOTIFY, 3, WM_LBUTTONUP},
                                     Received{UM_TRAYNOTIFY, 3, WM_LBUTTONDBLCLK},
                                     Received{UM_TRAYNOTIFY, 3, WM_LBUTTONUP},
                                     Received{UM_TRAYNOTIFY, 3, WM_RBUTTONDOWN},
                                     Received{UM_TRAYNOTIFY, 3, WM_RBUTTONUP}));
}

TEST_F(TrayTest, NoMouseMessageWithoutCallbackOrWindow) {
  NOTIFYICONDATA silent = TrayIconData(window_);
  silent.uID = 1;
  silent.uFlags = NIF_ICON | NIF_TIP;
  ASSERT_EQ(Shell_NotifyIcon(NIM_ADD, &silent), TRUE);
  // Without NIF_MESSAGE there is nothing to send, and an unknown uID fails the same way.
  EXPECT_EQ(recorder_->SendMouseMessage(window_, 1, WM_LBUTTONDBLCLK), FALSE);
  EXPECT_EQ(recorder_->SendMouseMessage(window_, 2, WM_LBUTTONDBLCLK), FALSE);

  NOTIFYICONDATA data = TrayIconData(window_);
  ASSERT_EQ(Shell_NotifyIcon(NIM_ADD, &data), TRUE);
  DestroyWindowHandle(window_);
  // Once its window is gone, nothing is posted for the icon, even after pumping.
  EXPECT_EQ(recorder_->SendMouseMessage(window_, 0, WM_LBUTTONDBLCLK), FALSE);
  Pump();
  EXPECT_TRUE(received_.empty());
}

TEST_F(TrayTest, RefusedAddLeavesNoIcon) {
  // The refuse hook sees each call; a refused add is still logged with its FALSE result but leaves
  // no icon.
  recorder_->refuse = [](DWORD message, const NOTIFYICONDATA&) { return message == NIM_ADD; };
  NOTIFYICONDATA data = TrayIconData(window_);
  EXPECT_EQ(Shell_NotifyIcon(NIM_ADD, &data), FALSE);
  EXPECT_TRUE(recorder_->Icons().empty());
  ASSERT_EQ(recorder_->calls.size(), 1u);
  EXPECT_EQ(recorder_->calls[0].result, FALSE);
}

}  // namespace
}  // namespace win
