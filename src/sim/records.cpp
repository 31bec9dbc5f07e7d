/*
 * Gives each mixer message its name for the traffic log, and turns a MixNotifyRecord into its 14
 * bytes and back. Decode and Encode use the same offsets: eventMask at 0, window16 at 2, message
 * at 4, lParam at 6 and reserved at 10. The fields are packed with no padding (2 + 2 + 2 + 4 + 4 =
 * 14), so both sides of the pipe can share the record byte for byte.
 */
#include "sim/records.h"

#include <cstdio>

#include "platform/win/bytes.h"

namespace sim {

std::string MixerMessageName(UINT message) {
  switch (message) {
    case WODM_GETVOLUME:
      return "WODM_GETVOLUME";
    case WODM_SETVOLUME:
      return "WODM_SETVOLUME";
    case MIX_OUT_GET_MUTE:
      return "MIX_OUT_GET_MUTE";
    case MIX_OUT_SET_MUTE:
      return "MIX_OUT_SET_MUTE";
    case MIX_OUT_METER_START:
      return "MIX_OUT_METER_START";
    case MIX_OUT_METER_STOP:
      return "MIX_OUT_METER_STOP";
    case MIX_OUT_GET_LEVELS:
      return "MIX_OUT_GET_LEVELS";
    case MIX_OUT_GET_MONITOR:
      return "MIX_OUT_GET_MONITOR";
    case MIX_OUT_SET_MONITOR:
      return "MIX_OUT_SET_MONITOR";
    case MIX_OUT_NOTIFY_ADD:
      return "MIX_OUT_NOTIFY_ADD";
    case MIX_OUT_NOTIFY_REMOVE:
      return "MIX_OUT_NOTIFY_REMOVE";
    case MIX_GET_DEVNODE:
      return "MIX_GET_DEVNODE";
    case MIX_IN_GET_GAIN:
      return "MIX_IN_GET_GAIN";
    case MIX_IN_SET_GAIN:
      return "MIX_IN_SET_GAIN";
    case MIX_IN_METER_START:
      return "MIX_IN_METER_START";
    case MIX_IN_METER_STOP:
      return "MIX_IN_METER_STOP";
    case MIX_IN_GET_LEVELS:
      return "MIX_IN_GET_LEVELS";
    case MIX_IN_GET_MUTE:
      return "MIX_IN_GET_MUTE";
    case MIX_IN_SET_MUTE:
      return "MIX_IN_SET_MUTE";
    case MIX_IN_NOTIFY_ADD:
      return "MIX_IN_NOTIFY_ADD";
    case MIX_IN_NOTIFY_REMOVE:
      return "MIX_IN_NOTIFY_REMOVE";
    // An unknown code is shown in hex, padded to at least four digits. For example, 0x4099 gives
    // "0x4099".
    default: {
      char text[16];
      std::snprintf(text, sizeof text, "0x%04X", message);
      return text;
    }
  }
}

MixNotifyRecord MixNotifyRecord::Decode(std::span<const BYTE, kSize> bytes) {
  MixNotifyRecord r;
  r.eventMask = win::GetLE16(bytes, 0);
  r.window16 = win::GetLE16(bytes, 2);
  r.message = win::GetLE16(bytes, 4);
  // The DWORDs start at offsets 6 and 10, not on four-byte boundaries. They are read byte by byte
  // through GetLE32, never through a cast.
  r.lParam = win::GetLE32(bytes, 6);
  r.reserved = win::GetLE32(bytes, 10);
  return r;
}

std::array<BYTE, MixNotifyRecord::kSize> MixNotifyRecord::Encode() const {
  std::array<BYTE, kSize> out{};
  win::PutLE16(out, 0, eventMask);
  win::PutLE16(out, 2, window16);
  win::PutLE16(out, 4, message);
  win::PutLE32(out, 6, lParam);
  win::PutLE32(out, 10, reserved);
  return out;
}

}  // namespace sim
