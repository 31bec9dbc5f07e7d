/*
 * Tests the wave-audio layer in two parts: the byte encodings of the capability and format
 * records, and the service that numbers installed devices and routes the waveIn and waveOut calls
 * to them. The record tests check fixed offsets and round trips through Encode and Decode. The
 * service tests use a fixture that registers a fresh WaveService in SetUp and clears it in
 * TearDown, so each test sees only its own three fake devices. The fake logs every open and can be
 * made to refuse opens or closes, so the tests can check what the service passes on and what
 * survives a failure.
 */
#include "platform/win/wave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/mmreg.h"

namespace win {
namespace {

// Builds a 16-bit stereo PCM header whose cbSize of 4 announces four extra bytes, so the encoded
// record is the 18-byte header plus those four, 22 bytes in all.
WAVEFORMATEX ControlFormat() {
  WAVEFORMATEX f;
  f.wFormatTag = WAVE_FORMAT_PCM;
  f.nChannels = 2;
  f.nSamplesPerSec = 44100;
  f.nAvgBytesPerSec = 176400;
  f.nBlockAlign = 4;
  f.wBitsPerSample = 16;
  f.cbSize = 4;
  f.extra = {'C', 'T', 'R', 'L', 0};  // the terminator is not part of the format
  return f;
}

TEST(WaveRecordsTest, InCapsEncodeToTheFortyEightByteLayout) {
  WAVEINCAPSA caps;
  caps.wMid = 0x1234;
  caps.wPid = 19;
  caps.vDriverVersion = 0x0400;
  caps.SetProductName("Orvix-M Record 1-2");
  caps.dwFormats = WAVE_FORMAT_4S16;
  caps.wChannels = 2;
  const auto bytes = caps.Encode();
  // The offsets traced here are wMid little-endian in bytes 0 and 1, wPid in byte 2, the high byte
  // of vDriverVersion in byte 5, the name from byte 8 with its terminator, dwFormats from 40 and
  // wChannels at 44.
  ASSERT_EQ(bytes.size(), 48u);
  EXPECT_EQ(bytes[0], 0x34);
  EXPECT_EQ(bytes[1], 0x12);
  EXPECT_EQ(bytes[2], 19);
  EXPECT_EQ(bytes[5], 0x04);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[8])), "Orvix-M Record 1-2");
  EXPECT_EQ(bytes[41], 0x08);  // dwFormats 0x800 at offset 40
  EXPECT_EQ(bytes[44], 2);
  EXPECT_EQ(WAVEINCAPSA::Decode(bytes), caps);
}

TEST(WaveRecordsTest, OutCapsCarryDwSupportAtOffset48AndNamesAreCut) {
  WAVEOUTCAPSA caps;
  caps.wPid = 20;
  caps.dwSupport = WAVECAPS_VOLUME | WAVECAPS_LRVOLUME;
  // A 40-character name is cut to 31 characters so the 32-byte name field starting at offset 8
  // still ends in a zero at byte 39.
  caps.SetProductName(std::string(40, 'x'));
  EXPECT_EQ(caps.ProductName(), std::string(31, 'x'));
  const auto bytes = caps.Encode();
  ASSERT_EQ(bytes.size(), 52u);
  EXPECT_EQ(bytes[39], 0);  // the name keeps its terminator
  // The two support flags OR to 0x0C in the low byte of dwSupport, which sits at offset 48 and
  // makes the record 52 bytes.
  EXPECT_EQ(bytes[48], 0x0C);
  EXPECT_EQ(WAVEOUTCAPSA::Decode(bytes), caps);
}

TEST(WaveRecordsTest, ControlFormatEncodesHeaderAndExtraBytes) {
  const std::vector<BYTE> bytes = ControlFormat().Encode();
  // The header is little-endian, so 44100 becomes 44 AC 00 00 and 176400 becomes 10 B1 02 00, and
  // exactly cbSize extra bytes follow it.
  const std::vector<BYTE> expected = {0x01, 0x00, 0x02, 0x00, 0x44, 0xAC, 0x00, 0x00,
                                      0x10, 0xB1, 0x02, 0x00, 0x04, 0x00, 0x10, 0x00,
                                      0x04, 0x00, 'C',  'T',  'R',  'L'};
  EXPECT_EQ(bytes, expected);
  const auto decoded = WAVEFORMATEX::Decode(bytes);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->extra, (std::vector<BYTE>{'C', 'T', 'R', 'L'}));
  // Cutting one byte leaves three extra bytes against a cbSize of 4, so Decode reports failure
  // instead of returning a short record.
  EXPECT_FALSE(WAVEFORMATEX::Decode(std::span(bytes).first(21)));
  WAVEFORMATEX shortExtra = ControlFormat();
  shortExtra.extra = {'C'};
  // The reverse mismatch, cbSize 4 with only one extra byte, makes Encode return no bytes at all.
  EXPECT_TRUE(shortExtra.Encode().empty());
}

// A device that answers every message with its code plus param1 and records what it got.
class FakeDevice : public WaveDevice {
 public:
  FakeDevice(WaveDirection direction, std::string name) : direction_(direction), name_(name) {}
  WaveDirection Direction() const override { return direction_; }
  std::vector<BYTE> Capabilities() const override {
    if (direction_ == WaveDirection::In) {
      WAVEINCAPSA caps;
      caps.wMid = MM_QUENLO;
      caps.wPid = MM_QUENLO_ORVANO_WAVEIN;
      caps.SetProductName(name_);
      const auto bytes = caps.Encode();
      return {bytes.begin(), bytes.end()};
    }
    WAVEOUTCAPSA caps;
    caps.wMid = MM_QUENLO;
    caps.wPid = MM_QUENLO_ORVANO_WAVEOUT;
    caps.SetProductName(name_);
    caps.dwSupport = 0xAABBCCDD;
    const auto bytes = caps.Encode();
    return {bytes.begin(), bytes.end()};
  }
  // Each request is recorded before the refusal check, so refused opens also appear in opens. A
  // format query succeeds without creating an instance.
  MMRESULT Open(const WaveOpenParams& params, std::shared_ptr<WaveInstance>& instance) override {
    opens.push_back(params);
    if (refuseOpen) return WAVERR_BADFORMAT;
    if (!(params.flags & WAVE_FORMAT_QUERY)) instance = std::make_shared<Instance>(this);
    return MMSYSERR_NOERROR;
  }

  struct Instance : WaveInstance {
    explicit Instance(FakeDevice* device) : device(device) {}
    // Returns the message code plus param1, so the result shows what the instance received: 0x4032
    // with 5 gives 0x4037.
    DWORD Message(UINT message, DWORD_PTR p1, DWORD_PTR) override {
      return message + static_cast<DWORD>(p1);
    }
    MMRESULT Close() override { return device->refuseClose ? WAVERR_STILLPLAYING : 0; }
    FakeDevice* device;
  };

  std::vector<WaveOpenParams> opens;
  bool refuseOpen = false;
  bool refuseClose = false;

 private:
  WaveDirection direction_;
  std::string name_;
};

class WaveServiceTest : public ::testing::Test {
 protected:
  // The service is installed before the devices, so the installs land in the service the API
  // functions use. Only the first input's token is kept, for the removal test.
  void SetUp() override {
    SetWaveService(service);
    in0 = std::make_shared<FakeDevice>(WaveDirection::In, "In A");
    out0 = std::make_shared<FakeDevice>(WaveDirection::Out, "Out A");
    in1 = std::make_shared<FakeDevice>(WaveDirection::In, "In B");
    tokenIn0 = service->InstallDevice(in0);
    service->InstallDevice(out0);
    service->InstallDevice(in1);
  }
  void TearDown() override { SetWaveService(nullptr); }

  std::shared_ptr<WaveService> service = std::make_shared<WaveService>();
  std::shared_ptr<FakeDevice> in0, out0, in1;
  WaveService::DeviceToken tokenIn0 = 0;
};

// Numbering is per direction: in0 and in1 get input ids 0 and 1, and out0 gets output id 0.
// Removing in0 moves in1 down to id 0 and makes the old token map to -1.
TEST_F(WaveServiceTest, DevicesAreNumberedPerDirectionInOrderOfInstallation) {
  EXPECT_EQ(waveInGetNumDevs(), 2u);
  EXPECT_EQ(waveOutGetNumDevs(), 1u);
  WAVEINCAPSA caps;
  ASSERT_EQ(waveInGetDevCaps(1, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.ProductName(), "In B");
  EXPECT_EQ(waveInGetDevCaps(2, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(waveInGetDevCaps(0, nullptr, 48), MMSYSERR_INVALPARAM);

  EXPECT_TRUE(service->RemoveDevice(tokenIn0));
  EXPECT_EQ(waveInGetNumDevs(), 1u);
  ASSERT_EQ(waveInGetDevCaps(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.ProductName(), "In B");
  EXPECT_EQ(service->DeviceIdOf(tokenIn0), -1);
}

// The same record is reused across calls. With 48 bytes, dwSupport at offset 48 comes back zero
// instead of keeping its earlier value; with 4 bytes, only wMid and wPid are filled and the name
// reads empty.
TEST_F(WaveServiceTest, CapabilitiesFillOnlyAsMuchAsTheCallerAsks) {
  WAVEOUTCAPSA caps;
  ASSERT_EQ(waveOutGetDevCaps(0, &caps, 52), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.wMid, MM_QUENLO);
  EXPECT_EQ(caps.wPid, MM_QUENLO_ORVANO_WAVEOUT);
  EXPECT_EQ(caps.dwSupport, 0xAABBCCDDu);
  ASSERT_EQ(waveOutGetDevCaps(0, &caps, 48), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.ProductName(), "Out A");
  EXPECT_EQ(caps.dwSupport, 0u);
  ASSERT_EQ(waveOutGetDevCaps(0, &caps, 4), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.wPid, MM_QUENLO_ORVANO_WAVEOUT);
  EXPECT_EQ(caps.ProductName(), "");
}

TEST_F(WaveServiceTest, OpenHandsTheDeviceTheFormatAndRoutesMessagesByHandle) {
  const WAVEFORMATEX format = ControlFormat();
  HWAVEIN hin = 0;
  // Input device id 1 is in1. The open hands it the new handle, the id, the callback, the instance
  // data and the flags unchanged, and the format with its extra bytes.
  ASSERT_EQ(waveInOpen(&hin, 1, &format, 0x0104, 7, CALLBACK_WINDOW), MMSYSERR_NOERROR);
  ASSERT_NE(hin, 0u);
  ASSERT_EQ(in1->opens.size(), 1u);
  const WaveOpenParams& params = in1->opens[0];
  EXPECT_EQ(params.handle, hin);
  EXPECT_EQ(params.deviceId, 1u);
  EXPECT_EQ(params.callback, 0x0104u);
  EXPECT_EQ(params.instance, 7u);
  EXPECT_EQ(params.flags, CALLBACK_WINDOW);
  EXPECT_EQ(params.format.extra, (std::vector<BYTE>{'C', 'T', 'R', 'L'}));

  EXPECT_EQ(waveInMessage(hin, 0x4032, 5, 0), 0x4037u);
  // An input handle is refused by the output functions. After a successful close, the handle
  // neither routes messages nor closes again.
  EXPECT_EQ(waveOutMessage(hin, 0x4032, 5, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveOutClose(hin), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInClose(hin), MMSYSERR_NOERROR);
  EXPECT_EQ(waveInMessage(hin, 0x4032, 5, 0), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(waveInClose(hin), MMSYSERR_INVALHANDLE);
}

TEST_F(WaveServiceTest, FailedOpensAndRefusedClosesKeepTheirState) {
  WAVEFORMATEX format = ControlFormat();
  HWAVEOUT hout = 0xDEAD;
  out0->refuseOpen = true;
  // A refused open passes the device's error through and leaves the caller's handle variable
  // untouched.
  EXPECT_EQ(waveOutOpen(&hout, 0, &format, 0, 0, 0), WAVERR_BADFORMAT);
  EXPECT_EQ(hout, 0xDEADu);
  EXPECT_EQ(waveOutOpen(&hout, 1, &format, 0, 0, 0), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(waveOutOpen(&hout, 0, nullptr, 0, 0, 0), MMSYSERR_INVALPARAM);
  format.extra = {'C'};
  // A format whose extra bytes are fewer than cbSize cannot be encoded and is refused as a bad
  // parameter.
  EXPECT_EQ(waveOutOpen(&hout, 0, &format, 0, 0, 0), MMSYSERR_INVALPARAM);

  out0->refuseOpen = false;
  format = ControlFormat();
  // A query may pass a null handle pointer; it succeeds and leaves no open handle in the service.
  EXPECT_EQ(waveOutOpen(nullptr, 0, &format, 0, 0, WAVE_FORMAT_QUERY), MMSYSERR_NOERROR);
  EXPECT_EQ(service->OpenHandleCount(), 0u);
  ASSERT_EQ(waveOutOpen(&hout, 0, &format, 0, 0, 0), MMSYSERR_NOERROR);
  out0->refuseClose = true;
  // A refused close keeps the handle live, so messages still reach the instance and a later close
  // succeeds.
  EXPECT_EQ(waveOutClose(hout), WAVERR_STILLPLAYING);
  EXPECT_EQ(waveOutMessage(hout, WODM_GETVOLUME, 0, 0), WODM_GETVOLUME);
  out0->refuseClose = false;
  EXPECT_EQ(waveOutClose(hout), MMSYSERR_NOERROR);
}

}  // namespace
}  // namespace win
