#include "driver/DriverCall.h"
#include "platform/win/kernel.h"
#include "platform/win/shell.h"
#include "platform/win/wow16.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace driver {

std::int32_t DriverCallEnabled = 0;

namespace {

constexpr char kEntry[] = "orvdrv.DRV,DriverConfig ";

std::optional<std::string> CommandWord(std::uint32_t command) {
  switch (command) {
    case kGetStates:
      return "getstates";
    case kReconfigurable:
      return "reconfigurable";
    case kGetConfig:
      return "getconfig";
    case kSetConfig:
      return "setconfig";
    case kSetConfigOnTheFly:
      return "setconfig_onthefly";
    default:
      return std::nullopt;
  }
}

// A zero-filled block of 16-bit global memory and its flat pointer.
struct SharedBlock {
  win::DWORD address = 0;
  std::uint8_t* data = nullptr;
};

std::optional<SharedBlock> AllocateShared(win::DWORD size) {
  SharedBlock block;
  block.address = win::WOWGlobalAllocLock16(win::GMEM_ZEROINIT, size, nullptr);
  if (block.address == 0) return std::nullopt;
  block.data = static_cast<std::uint8_t*>(win::WOWGetVDMPointer(block.address, size, win::TRUE));
  if (!block.data) {
    // Not translated: give the block back rather than leave it allocated for nothing.
    win::WOWGlobalUnlockFree16(block.address);
    return std::nullopt;
  }
  return block;
}

struct AbandonedCall {
  win::DWORD doneFlag;
  win::DWORD dataBlock;
};

std::vector<AbandonedCall>& Abandoned() {
  static std::vector<AbandonedCall> calls;
  return calls;
}

// Frees the blocks of late calls whose driver has marked them done by now.
void ReapAbandoned() {
  auto& calls = Abandoned();
  std::erase_if(calls, [](const AbandonedCall& call) {
    const auto flag = win::WOWLoadAcquire32(call.doneFlag);
    if (flag && *flag == 0) return false;
    win::WOWGlobalUnlockFree16(call.dataBlock);
    win::WOWGlobalUnlockFree16(call.doneFlag);
    return true;
  });
}

}  // namespace

std::string DriverConfigCommandLine(const std::string& word, win::DWORD dataBlock,
                                    win::DWORD doneFlag) {
  char addresses[32];
  std::snprintf(addresses, sizeof addresses, " $%08X #%08X", static_cast<unsigned>(dataBlock),
                static_cast<unsigned>(doneFlag));
  return kEntry + word + addresses;
}

bool LaunchDriverConfig(const std::string& word, win::DWORD dataBlock, win::DWORD doneFlag) {
  const std::string commandLine = DriverConfigCommandLine(word, dataBlock, doneFlag);
  return win::ShellExecute(0, nullptr, win::kDllRunnerName, commandLine.c_str(), "",
                           win::SW_SHOWDEFAULT) > 32;
}

bool DriverCall(std::int32_t enabled, std::uint32_t command, std::span<std::uint8_t> record) {
  if (enabled == 0) return false;
  ReapAbandoned();
  const auto size = static_cast<win::DWORD>(record.size());
  const auto doneFlag = AllocateShared(4);
  if (!doneFlag) return false;
  const auto data = AllocateShared(size);
  if (!data) {
    win::WOWGlobalUnlockFree16(doneFlag->address);
    return false;
  }
  std::memcpy(data->data, record.data(), size);

  bool launched = false;
  if (const auto word = CommandWord(command)) {
    launched = LaunchDriverConfig(*word, data->address, doneFlag->address);
  }
  if (launched) {
    // The driver stores the flag (release) only after the block is complete; this load
    // acquires, so the block is read whole.
    const win::DWORD start = win::GetTickCount();
    while (win::LoadAcquire32(doneFlag->data) == 0) {
      if (win::GetTickCount() - start >= kDriverCallTimeoutMs) {
        // No answer: the record stays as the caller gave it, and the blocks stay with the
        // driver, which may still write them.
        Abandoned().push_back(AbandonedCall{doneFlag->address, data->address});
        return false;
      }
      win::Sleep(1);
    }
  }
  std::memcpy(record.data(), data->data, size);
  win::WOWGlobalUnlockFree16(data->address);
  win::WOWGlobalUnlockFree16(doneFlag->address);
  return launched;
}

std::size_t AbandonedDriverCalls() {
  return Abandoned().size();
}

void ReleaseAbandonedDriverCalls() {
  for (const AbandonedCall& call : Abandoned()) {
    win::WOWGlobalUnlockFree16(call.dataBlock);
    win::WOWGlobalUnlockFree16(call.doneFlag);
  }
  Abandoned().clear();
}

}  // namespace driver
