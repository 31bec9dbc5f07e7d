// Wave devices: enumeration, capability records, open, close and driver messages.
//
// Installed wave drivers register their devices here (the simulated card driver does); device
// ids are the positions in the order of installation, per direction, and close up when a device
// is removed. An open yields a handle whose driver side (a WaveInstance) receives the messages
// and the close. Handles stay usable after their device is removed, until they are closed.
//
// Thread-safe. Calls into a device or an instance are made outside the service's lock, so a
// driver may post window messages or call the service back.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/win/mmsystem.h"

namespace win {

using HWAVEIN = DWORD;
using HWAVEOUT = DWORD;

// Open flags.
constexpr DWORD WAVE_FORMAT_QUERY = 0x0001;
constexpr DWORD WAVE_ALLOWSYNC = 0x0002;
constexpr DWORD WAVE_MAPPED = 0x0004;
constexpr DWORD CALLBACK_TYPEMASK = 0x00070000;
constexpr DWORD CALLBACK_NULL = 0x00000000;
constexpr DWORD CALLBACK_WINDOW = 0x00010000;
constexpr DWORD CALLBACK_TASK = 0x00020000;
constexpr DWORD CALLBACK_FUNCTION = 0x00030000;

// dwFormats bits and dwSupport bits of the capability records.
constexpr DWORD WAVE_FORMAT_1M08 = 0x00000001;
constexpr DWORD WAVE_FORMAT_1S08 = 0x00000002;
constexpr DWORD WAVE_FORMAT_1M16 = 0x00000004;
constexpr DWORD WAVE_FORMAT_1S16 = 0x00000008;
constexpr DWORD WAVE_FORMAT_2M08 = 0x00000010;
constexpr DWORD WAVE_FORMAT_2S08 = 0x00000020;
constexpr DWORD WAVE_FORMAT_2M16 = 0x00000040;
constexpr DWORD WAVE_FORMAT_2S16 = 0x00000080;
constexpr DWORD WAVE_FORMAT_4M08 = 0x00000100;
constexpr DWORD WAVE_FORMAT_4S08 = 0x00000200;
constexpr DWORD WAVE_FORMAT_4M16 = 0x00000400;
constexpr DWORD WAVE_FORMAT_4S16 = 0x00000800;
constexpr DWORD WAVECAPS_PITCH = 0x0001;
constexpr DWORD WAVECAPS_PLAYBACKRATE = 0x0002;
constexpr DWORD WAVECAPS_VOLUME = 0x0004;
constexpr DWORD WAVECAPS_LRVOLUME = 0x0008;
constexpr DWORD WAVECAPS_SYNC = 0x0010;
constexpr DWORD WAVECAPS_SAMPLEACCURATE = 0x0020;

// Standard wave-out driver messages that go through waveOutMessage unchanged.
constexpr UINT WODM_GETVOLUME = 0x0010;
constexpr UINT WODM_SETVOLUME = 0x0011;

constexpr std::size_t MAXPNAMELEN = 32;

// The ANSI capability record of a wave-in device, 48 bytes little-endian:
// wMid 2, wPid 2, vDriverVersion 4, szPname 32, dwFormats 4, wChannels 2, wReserved1 2.
struct WAVEINCAPSA {
  static constexpr std::size_t kSize = 2 + 2 + 4 + MAXPNAMELEN + 4 + 2 + 2;
  WORD wMid = 0;
  WORD wPid = 0;
  DWORD vDriverVersion = 0;
  std::array<char, MAXPNAMELEN> szPname{};
  DWORD dwFormats = 0;
  WORD wChannels = 0;
  WORD wReserved1 = 0;

  std::array<BYTE, kSize> Encode() const;
  static WAVEINCAPSA Decode(std::span<const BYTE, kSize> bytes);
  // The product name up to its terminating zero (at most 31 characters).
  std::string ProductName() const;
  void SetProductName(const std::string& name);  // cut to 31 characters
  bool operator==(const WAVEINCAPSA&) const = default;
};
static_assert(WAVEINCAPSA::kSize == 48);

// The ANSI capability record of a wave-out device, 52 bytes little-endian: as WAVEINCAPSA,
// then dwSupport 4.
struct WAVEOUTCAPSA {
  static constexpr std::size_t kSize = 2 + 2 + 4 + MAXPNAMELEN + 4 + 2 + 2 + 4;
  WORD wMid = 0;
  WORD wPid = 0;
  DWORD vDriverVersion = 0;
  std::array<char, MAXPNAMELEN> szPname{};
  DWORD dwFormats = 0;
  WORD wChannels = 0;
  WORD wReserved1 = 0;
  DWORD dwSupport = 0;

  std::array<BYTE, kSize> Encode() const;
  static WAVEOUTCAPSA Decode(std::span<const BYTE, kSize> bytes);
  std::string ProductName() const;
  void SetProductName(const std::string& name);
  bool operator==(const WAVEOUTCAPSA&) const = default;
};
static_assert(WAVEOUTCAPSA::kSize == 52);

// A wave format with the extra bytes that follow it (cbSize of them). Encoded it is the 18-byte
// little-endian header followed by the extra bytes.
struct WAVEFORMATEX {
  static constexpr std::size_t kHeaderSize = 18;
  WORD wFormatTag = 0;
  WORD nChannels = 0;
  DWORD nSamplesPerSec = 0;
  DWORD nAvgBytesPerSec = 0;
  WORD nBlockAlign = 0;
  WORD wBitsPerSample = 0;
  WORD cbSize = 0;
  // At least cbSize bytes; bytes past cbSize (a terminator) are not part of the format.
  std::vector<BYTE> extra;

  // Header and the first cbSize extra bytes; empty when fewer than cbSize extra bytes exist.
  std::vector<BYTE> Encode() const;
  // nullopt when the bytes are shorter than the header plus cbSize.
  static std::optional<WAVEFORMATEX> Decode(std::span<const BYTE> bytes);
  bool operator==(const WAVEFORMATEX&) const = default;
};

enum class WaveDirection { In, Out };

// What a device receives with an open. The format's extra bytes are exactly cbSize long.
struct WaveOpenParams {
  WaveDirection direction = WaveDirection::Out;
  UINT deviceId = 0;
  DWORD handle = 0;  // the handle the caller will get
  WAVEFORMATEX format;
  DWORD_PTR callback = 0;
  DWORD_PTR instance = 0;
  DWORD flags = 0;
};

// The driver side of one open handle.
class WaveInstance {
 public:
  virtual ~WaveInstance() = default;
  // A driver message; the result goes back to the sender unchanged.
  virtual DWORD Message(UINT message, DWORD_PTR param1, DWORD_PTR param2) = 0;
  // MMSYSERR_NOERROR lets the handle go; anything else keeps it open.
  virtual MMRESULT Close() = 0;
};

class WaveDevice {
 public:
  virtual ~WaveDevice() = default;
  virtual WaveDirection Direction() const = 0;
  // The capability record: 48 bytes for a wave-in device, 52 for a wave-out device.
  virtual std::vector<BYTE> Capabilities() const = 0;
  // On success sets `instance` (except for WAVE_FORMAT_QUERY, which only asks).
  virtual MMRESULT Open(const WaveOpenParams& params, std::shared_ptr<WaveInstance>& instance) = 0;
};

class WaveService {
 public:
  using DeviceToken = std::uint64_t;

  DeviceToken InstallDevice(std::shared_ptr<WaveDevice> device);
  // False for an unknown token. Open handles of the device keep working until closed.
  bool RemoveDevice(DeviceToken token);
  // Device id of an installed device, -1 when it is not installed.
  int DeviceIdOf(DeviceToken token) const;

  UINT GetNumDevs(WaveDirection direction) const;
  // Copies min(cb, record size) bytes of the device's record into a zeroed record and decodes
  // it, as the original fills only as much as the caller's structure holds.
  MMRESULT GetDevCaps(WaveDirection direction, UINT_PTR deviceId, std::span<BYTE> record) const;
  MMRESULT Open(WaveDirection direction, DWORD* handle, UINT deviceId, const WAVEFORMATEX* format,
                DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
  MMRESULT Close(WaveDirection direction, DWORD handle);
  // MMSYSERR_INVALHANDLE for a handle that is not open in that direction.
  DWORD Message(WaveDirection direction, DWORD handle, UINT message, DWORD_PTR param1,
                DWORD_PTR param2);
  std::size_t OpenHandleCount() const;

 private:
  struct Installed {
    DeviceToken token;
    std::shared_ptr<WaveDevice> device;
  };
  struct OpenHandle {
    WaveDirection direction;
    std::shared_ptr<WaveInstance> instance;
  };
  std::shared_ptr<WaveDevice> DeviceAt(WaveDirection direction, UINT deviceId) const;
  std::shared_ptr<WaveInstance> InstanceOf(WaveDirection direction, DWORD handle) const;

  mutable std::mutex mutex_;
  std::vector<Installed> devices_;  // in order of installation, both directions
  std::map<DWORD, OpenHandle> handles_;
  DeviceToken nextToken_ = 1;
  DWORD nextHandle_ = 0x1000;
};

void SetWaveService(std::shared_ptr<WaveService> service);  // empty: a fresh service, no devices
std::shared_ptr<WaveService> CurrentWaveService();

UINT waveInGetNumDevs();
UINT waveOutGetNumDevs();
MMRESULT waveInGetDevCaps(UINT_PTR uDeviceID, WAVEINCAPSA* pwic, UINT cbwic);
MMRESULT waveOutGetDevCaps(UINT_PTR uDeviceID, WAVEOUTCAPSA* pwoc, UINT cbwoc);
MMRESULT waveInOpen(HWAVEIN* phwi, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                    DWORD_PTR dwInstance, DWORD fdwOpen);
MMRESULT waveOutOpen(HWAVEOUT* phwo, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                     DWORD_PTR dwInstance, DWORD fdwOpen);
MMRESULT waveInClose(HWAVEIN hwi);
MMRESULT waveOutClose(HWAVEOUT hwo);
DWORD waveInMessage(HWAVEIN hwi, UINT uMsg, DWORD_PTR dw1, DWORD_PTR dw2);
DWORD waveOutMessage(HWAVEOUT hwo, UINT uMsg, DWORD_PTR dw1, DWORD_PTR dw2);

}  // namespace win
