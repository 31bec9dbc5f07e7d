/*
 * Implements the wave device calls: capability records and wave formats are turned to and from
 * little-endian bytes, and a WaveService that a process-wide slot holds keeps the installed
 * devices and the open handles. Each free wave function fetches the current service and forwards
 * to it with its direction. Device ids are positions among the devices of one direction in install
 * order, so removing a device shifts the ids after it. An open allocates a handle under the lock,
 * calls the device outside it, and records the returned instance only on success; close and
 * messages reach that instance by handle.
 */
#include "platform/win/wave.h"

#include <algorithm>
#include <cstring>

#include "platform/win/bytes.h"
#include "platform/win/service_slot.h"

namespace win {
namespace {

// When nothing has been set, the factory supplies a fresh WaveService with no devices; every free
// function below reaches the service only through here.
ServiceSlot<WaveService>& Slot() {
  return ImmortalSlot<WaveService>([] { return std::make_shared<WaveService>(); });
}

// The fields that both capability records share, at the same offsets.
template <class Caps>
void EncodeCommon(const Caps& caps, std::span<BYTE> out) {
  // Offsets 0, 2, 4, the 32-byte name at 8, then 40, 44 and 46 fill exactly 48 bytes; wave-out
  // records put dwSupport right after, at 48.
  PutLE16(out, 0, caps.wMid);
  PutLE16(out, 2, caps.wPid);
  PutLE32(out, 4, caps.vDriverVersion);
  std::memcpy(out.data() + 8, caps.szPname.data(), MAXPNAMELEN);
  PutLE32(out, 40, caps.dwFormats);
  PutLE16(out, 44, caps.wChannels);
  PutLE16(out, 46, caps.wReserved1);
}

template <class Caps>
void DecodeCommon(std::span<const BYTE> in, Caps& caps) {
  caps.wMid = GetLE16(in, 0);
  caps.wPid = GetLE16(in, 2);
  caps.vDriverVersion = GetLE32(in, 4);
  // All 32 name bytes are copied, including any after the terminator, so a decode followed by an
  // encode gives back the same bytes.
  std::memcpy(caps.szPname.data(), in.data() + 8, MAXPNAMELEN);
  caps.dwFormats = GetLE32(in, 40);
  caps.wChannels = GetLE16(in, 44);
  caps.wReserved1 = GetLE16(in, 46);
}

std::string NameOf(const std::array<char, MAXPNAMELEN>& name) {
  // Ends at the first zero, or after all 32 bytes when there is none; "Card\0Old" gives "Card".
  const auto end = std::find(name.begin(), name.end(), '\0');
  return std::string(name.begin(), end);
}

void SetName(std::array<char, MAXPNAMELEN>& name, const std::string& text) {
  // Clearing first keeps the tail of a longer earlier name from showing after a shorter one.
  name.fill('\0');
  // At most 31 bytes are copied, so byte 31 always stays zero; a 40-character name keeps its first
  // 31.
  std::memcpy(name.data(), text.data(), std::min(text.size(), MAXPNAMELEN - 1));
}

}  // namespace

std::array<BYTE, WAVEINCAPSA::kSize> WAVEINCAPSA::Encode() const {
  std::array<BYTE, kSize> out{};
  EncodeCommon(*this, out);
  return out;
}

WAVEINCAPSA WAVEINCAPSA::Decode(std::span<const BYTE, kSize> bytes) {
  WAVEINCAPSA caps;
  DecodeCommon(bytes, caps);
  return caps;
}

std::string WAVEINCAPSA::ProductName() const {
  return NameOf(szPname);
}
void WAVEINCAPSA::SetProductName(const std::string& name) {
  SetName(szPname, name);
}

std::array<BYTE, WAVEOUTCAPSA::kSize> WAVEOUTCAPSA::Encode() const {
  std::array<BYTE, kSize> out{};
  EncodeCommon(*this, out);
  PutLE32(out, 48, dwSupport);
  return out;
}

WAVEOUTCAPSA WAVEOUTCAPSA::Decode(std::span<const BYTE, kSize> bytes) {
  WAVEOUTCAPSA caps;
  DecodeCommon(bytes, caps);
  caps.dwSupport = GetLE32(bytes, 48);
  return caps;
}

std::string WAVEOUTCAPSA::ProductName() const {
  return NameOf(szPname);
}
void WAVEOUTCAPSA::SetProductName(const std::string& name) {
  SetName(szPname, name);
}

std::vector<BYTE> WAVEFORMATEX::Encode() const {
  // With cbSize 2 and three extra bytes, the result is 20 bytes and the third extra byte is
  // dropped; with only one extra byte, the result is empty.
  if (extra.size() < cbSize) return {};
  std::vector<BYTE> out(kHeaderSize + cbSize);
  PutLE16(out, 0, wFormatTag);
  PutLE16(out, 2, nChannels);
  PutLE32(out, 4, nSamplesPerSec);
  PutLE32(out, 8, nAvgBytesPerSec);
  PutLE16(out, 12, nBlockAlign);
  PutLE16(out, 14, wBitsPerSample);
  PutLE16(out, 16, cbSize);
  std::copy_n(extra.begin(), cbSize, out.begin() + kHeaderSize);
  return out;
}

std::optional<WAVEFORMATEX> WAVEFORMATEX::Decode(std::span<const BYTE> bytes) {
  if (bytes.size() < kHeaderSize) return std::nullopt;
  WAVEFORMATEX f;
  f.wFormatTag = GetLE16(bytes, 0);
  f.nChannels = GetLE16(bytes, 2);
  f.nSamplesPerSec = GetLE32(bytes, 4);
  f.nAvgBytesPerSec = GetLE32(bytes, 8);
  f.nBlockAlign = GetLE16(bytes, 12);
  f.wBitsPerSample = GetLE16(bytes, 14);
  f.cbSize = GetLE16(bytes, 16);
  // cbSize comes from the bytes themselves. A header declaring 22 extra bytes needs 40 bytes in
  // all, or the decode fails.
  if (bytes.size() < kHeaderSize + f.cbSize) return std::nullopt;
  f.extra.assign(bytes.begin() + kHeaderSize, bytes.begin() + kHeaderSize + f.cbSize);
  return f;
}

// ---------------------------------------------------------------------------------------------

WaveService::DeviceToken WaveService::InstallDevice(std::shared_ptr<WaveDevice> device) {
  std::lock_guard lock(mutex_);
  // Tokens start at 1 and only grow, so a removed device's token never names a later device.
  const DeviceToken token = nextToken_++;
  devices_.push_back(Installed{token, std::move(device)});
  return token;
}

bool WaveService::RemoveDevice(DeviceToken token) {
  std::lock_guard lock(mutex_);
  // Removing a device shifts down the ids of later devices in its direction; open handles live in
  // handles_ and are not touched.
  return std::erase_if(devices_, [&](const Installed& d) { return d.token == token; }) > 0;
}

int WaveService::DeviceIdOf(DeviceToken token) const {
  std::lock_guard lock(mutex_);
  // Separate counters for in and out. For [In A, Out B, In C], C has id 1 and B has id 0.
  int ids[2] = {0, 0};
  for (const Installed& d : devices_) {
    int& next = ids[d.device->Direction() == WaveDirection::In ? 0 : 1];
    if (d.token == token) return next;
    ++next;
  }
  return -1;
}

UINT WaveService::GetNumDevs(WaveDirection direction) const {
  std::lock_guard lock(mutex_);
  return static_cast<UINT>(std::count_if(devices_.begin(), devices_.end(), [&](const Installed& d) {
    return d.device->Direction() == direction;
  }));
}

std::shared_ptr<WaveDevice> WaveService::DeviceAt(WaveDirection direction, UINT deviceId) const {
  std::lock_guard lock(mutex_);
  UINT id = 0;
  for (const Installed& d : devices_) {
    if (d.device->Direction() != direction) continue;
    // The post-increment compares before counting, so the first device of the direction is id 0.
    if (id++ == deviceId) return d.device;
  }
  return nullptr;
}

std::shared_ptr<WaveInstance> WaveService::InstanceOf(WaveDirection direction, DWORD handle) const {
  std::lock_guard lock(mutex_);
  auto it = handles_.find(handle);
  if (it == handles_.end() || it->second.direction != direction) return nullptr;
  return it->second.instance;
}

MMRESULT WaveService::GetDevCaps(WaveDirection direction, UINT_PTR deviceId,
                                 std::span<BYTE> record) const {
  // Casting a larger value to UINT would wrap it onto a real device, so such ids are turned away
  // first.
  if (deviceId > 0xFFFFFFFFu) return MMSYSERR_BADDEVICEID;
  auto device = DeviceAt(direction, static_cast<UINT>(deviceId));
  if (!device) return MMSYSERR_BADDEVICEID;
  const std::vector<BYTE> caps = device->Capabilities();
  // A short caller record gets a prefix of the device's record; a device record shorter than the
  // caller's leaves the rest of the caller's bytes as they were.
  const std::size_t n = std::min(record.size(), caps.size());
  std::copy_n(caps.begin(), n, record.begin());
  return MMSYSERR_NOERROR;
}

MMRESULT WaveService::Open(WaveDirection direction, DWORD* handle, UINT deviceId,
                           const WAVEFORMATEX* format, DWORD_PTR callback, DWORD_PTR instance,
                           DWORD flags) {
  const bool query = (flags & WAVE_FORMAT_QUERY) != 0;
  // The handle pointer may be null only for a query, which opens nothing.
  if (!format || (!handle && !query)) return MMSYSERR_INVALPARAM;
  // The device is promised exactly cbSize extra bytes; fewer cannot be padded out.
  if (format->extra.size() < format->cbSize) return MMSYSERR_INVALPARAM;
  auto device = DeviceAt(direction, deviceId);
  if (!device) return MMSYSERR_BADDEVICEID;

  WaveOpenParams params;
  params.direction = direction;
  params.deviceId = deviceId;
  params.format = *format;
  params.format.extra.resize(format->cbSize);  // a terminator after the extra bytes is not sent
  params.callback = callback;
  params.instance = instance;
  params.flags = flags;
  {
    std::lock_guard lock(mutex_);
    if (!query) {
      // Zero is never handed out, and after the counter wraps, handles still open are skipped. A
      // query takes no handle, so params.handle stays 0.
      while (nextHandle_ == 0 || handles_.contains(nextHandle_))
        ++nextHandle_;
      params.handle = nextHandle_++;
    }
  }
  std::shared_ptr<WaveInstance> opened;
  // Called outside the lock so the driver may call back into the service.
  const MMRESULT result = device->Open(params, opened);
  if (result != MMSYSERR_NOERROR || query) return result;
  // The handle becomes known, and *handle is written, only once the device has both succeeded and
  // given an instance.
  if (!opened) return MMSYSERR_ERROR;  // a driver that claims success must give an instance
  {
    std::lock_guard lock(mutex_);
    handles_.emplace(params.handle, OpenHandle{direction, std::move(opened)});
  }
  *handle = params.handle;
  return MMSYSERR_NOERROR;
}

MMRESULT WaveService::Close(WaveDirection direction, DWORD handle) {
  // The instance is fetched under the lock but closed outside it. A failing Close keeps the handle
  // usable for further messages or another close.
  auto instance = InstanceOf(direction, handle);
  if (!instance) return MMSYSERR_INVALHANDLE;
  const MMRESULT result = instance->Close();
  if (result == MMSYSERR_NOERROR) {
    std::lock_guard lock(mutex_);
    handles_.erase(handle);
  }
  return result;
}

DWORD WaveService::Message(WaveDirection direction, DWORD handle, UINT message, DWORD_PTR param1,
                           DWORD_PTR param2) {
  auto instance = InstanceOf(direction, handle);
  if (!instance) return MMSYSERR_INVALHANDLE;
  // Whatever the instance returns goes back as is, including codes that the service itself also
  // uses.
  return instance->Message(message, param1, param2);
}

std::size_t WaveService::OpenHandleCount() const {
  std::lock_guard lock(mutex_);
  return handles_.size();
}

// ---------------------------------------------------------------------------------------------

void SetWaveService(std::shared_ptr<WaveService> service) {
  Slot().Set(std::move(service));
}
std::shared_ptr<WaveService> CurrentWaveService() {
  return Slot().Get();
}

UINT waveInGetNumDevs() {
  return Slot().Get()->GetNumDevs(WaveDirection::In);
}
UINT waveOutGetNumDevs() {
  return Slot().Get()->GetNumDevs(WaveDirection::Out);
}

MMRESULT waveInGetDevCaps(UINT_PTR uDeviceID, WAVEINCAPSA* pwic, UINT cbwic) {
  if (!pwic) return MMSYSERR_INVALPARAM;
  std::array<BYTE, WAVEINCAPSA::kSize> record{};
  // With cbwic 8, only wMid, wPid and vDriverVersion come from the device, and every other decoded
  // field is zero.
  const std::size_t n = std::min<std::size_t>(cbwic, record.size());
  const MMRESULT result =
      Slot().Get()->GetDevCaps(WaveDirection::In, uDeviceID, std::span(record).first(n));
  // The caller's structure is written only on success and is left untouched on error.
  if (result == MMSYSERR_NOERROR) *pwic = WAVEINCAPSA::Decode(record);
  return result;
}

MMRESULT waveOutGetDevCaps(UINT_PTR uDeviceID, WAVEOUTCAPSA* pwoc, UINT cbwoc) {
  if (!pwoc) return MMSYSERR_INVALPARAM;
  std::array<BYTE, WAVEOUTCAPSA::kSize> record{};
  const std::size_t n = std::min<std::size_t>(cbwoc, record.size());
  const MMRESULT result =
      Slot().Get()->GetDevCaps(WaveDirection::Out, uDeviceID, std::span(record).first(n));
  if (result == MMSYSERR_NOERROR) *pwoc = WAVEOUTCAPSA::Decode(record);
  return result;
}

MMRESULT waveInOpen(HWAVEIN* phwi, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                    DWORD_PTR dwInstance, DWORD fdwOpen) {
  // HWAVEIN is a DWORD, so the caller's handle pointer is passed straight through as the service's
  // out parameter.
  return Slot().Get()->Open(WaveDirection::In, phwi, uDeviceID, pwfx, dwCallback, dwInstance,
                            fdwOpen);
}

MMRESULT waveOutOpen(HWAVEOUT* phwo, UINT uDeviceID, const WAVEFORMATEX* pwfx, DWORD_PTR dwCallback,
                     DWORD_PTR dwInstance, DWORD fdwOpen) {
  return Slot().Get()->Open(WaveDirection::Out, phwo, uDeviceID, pwfx, dwCallback, dwInstance,
                            fdwOpen);
}

MMRESULT waveInClose(HWAVEIN hwi) {
  return Slot().Get()->Close(WaveDirection::In, hwi);
}
MMRESULT waveOutClose(HWAVEOUT hwo) {
  return Slot().Get()->Close(WaveDirection::Out, hwo);
}

DWORD waveInMessage(HWAVEIN hwi, UINT uMsg, DWORD_PTR dw1, DWORD_PTR dw2) {
  return Slot().Get()->Message(WaveDirection::In, hwi, uMsg, dw1, dw2);
}

DWORD waveOutMessage(HWAVEOUT hwo, UINT uMsg, DWORD_PTR dw1, DWORD_PTR dw2) {
  return Slot().Get()->Message(WaveDirection::Out, hwo, uMsg, dw1, dw2);
}

}  // namespace win
