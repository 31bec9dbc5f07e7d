// Wave devices a test installs beside (or instead of) the simulated card: any maker, product
// and name, recording the opens they receive, answering MIX_GET_DEVNODE with a set node, and
// optionally refusing opens or closes. Shared by the tests and the fuzz targets, so it needs
// nothing but the platform (no GoogleTest).
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/win/bytes.h"
#include "platform/win/mmreg.h"
#include "platform/win/wave.h"
#include "platform/win/wow16.h"

namespace driver::testing {

struct FakeWaveLog {
  std::vector<win::WaveOpenParams> opens;
  int closes = 0;
};

class FakeWaveDevice : public win::WaveDevice {
 public:
  FakeWaveDevice(win::WaveDirection direction, win::WORD mid, win::WORD pid, std::string name)
      : direction_(direction), mid_(mid), pid_(pid), name_(std::move(name)) {}

  // The card maker's device of that direction, with its product id.
  static std::shared_ptr<FakeWaveDevice> Card(win::WaveDirection direction, std::string name) {
    return std::make_shared<FakeWaveDevice>(direction, win::MM_QUENLO,
                                            direction == win::WaveDirection::In
                                                ? win::MM_QUENLO_ORVANO_WAVEIN
                                                : win::MM_QUENLO_ORVANO_WAVEOUT,
                                            std::move(name));
  }

  win::WaveDirection Direction() const override { return direction_; }
  std::vector<win::BYTE> Capabilities() const override {
    if (direction_ == win::WaveDirection::In) {
      win::WAVEINCAPSA caps;
      caps.wMid = mid_;
      caps.wPid = pid_;
      caps.SetProductName(name_);
      const auto bytes = caps.Encode();
      return {bytes.begin(), bytes.end()};
    }
    win::WAVEOUTCAPSA caps;
    caps.wMid = mid_;
    caps.wPid = pid_;
    caps.SetProductName(name_);
    const auto bytes = caps.Encode();
    return {bytes.begin(), bytes.end()};
  }
  win::MMRESULT Open(const win::WaveOpenParams& params,
                     std::shared_ptr<win::WaveInstance>& instance) override {
    log->opens.push_back(params);
    if (openResult != win::MMSYSERR_NOERROR) return openResult;
    instance = std::make_shared<Instance>(log, devNode, closeFailures);
    return win::MMSYSERR_NOERROR;
  }

  std::shared_ptr<FakeWaveLog> log = std::make_shared<FakeWaveLog>();
  win::MMRESULT openResult = win::MMSYSERR_NOERROR;
  win::DWORD devNode = 0;
  // Closes of this device's handles that fail before one succeeds.
  std::shared_ptr<int> closeFailures = std::make_shared<int>(0);

 private:
  class Instance : public win::WaveInstance {
   public:
    Instance(std::shared_ptr<FakeWaveLog> log, win::DWORD devNode,
             std::shared_ptr<int> closeFailures)
        : log_(std::move(log)), devNode_(devNode), closeFailures_(std::move(closeFailures)) {}
    win::DWORD Message(win::UINT message, win::DWORD_PTR p1, win::DWORD_PTR) override {
      // MIX_GET_DEVNODE, written out as the driver's interface defines it.
      if (message != win::DRV_USER + 17) return win::MMSYSERR_NOTSUPPORTED;
      std::array<win::BYTE, 4> bytes{};
      win::PutLE32(bytes, 0, devNode_);
      return win::WOWWriteVDM(static_cast<win::DWORD>(p1), bytes) ? win::MMSYSERR_NOERROR
                                                                  : win::MMSYSERR_INVALPARAM;
    }
    win::MMRESULT Close() override {
      ++log_->closes;
      if (*closeFailures_ > 0) {
        --*closeFailures_;
        return win::MMSYSERR_ERROR;
      }
      return win::MMSYSERR_NOERROR;
    }

   private:
    std::shared_ptr<FakeWaveLog> log_;
    win::DWORD devNode_;
    std::shared_ptr<int> closeFailures_;
  };

  win::WaveDirection direction_;
  win::WORD mid_;
  win::WORD pid_;
  std::string name_;
};

}  // namespace driver::testing
