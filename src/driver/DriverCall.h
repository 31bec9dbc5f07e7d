// The driver command channel: runs one configuration command of the card's driver on a
// caller's record, through the DLL runner and two blocks of 16-bit shared memory.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/win/types.h"

namespace driver {

// 0 until start-up enables the channel; every caller passes it to DriverCall.
extern std::int32_t DriverCallEnabled;

constexpr std::uint32_t kGetStates = 0x4001;
constexpr std::uint32_t kReconfigurable = 0x4002;
constexpr std::uint32_t kGetConfig = 0x4003;
constexpr std::uint32_t kSetConfig = 0x4004;
constexpr std::uint32_t kSetConfigOnTheFly = 0x4005;

// How long DriverCall waits for the driver's done flag. A command normally takes one start of
// the runner plus the driver's work, well under a second; a driver that has not answered in
// ten seconds is taken as one that never will, so the program does not hang for good.
constexpr win::DWORD kDriverCallTimeoutMs = 10000;

// True when the command was launched and the driver marked it done: the record then holds the
// driver's answer. False when nothing reached the driver, or it did not answer within the
// bound: the record is unchanged.
bool DriverCall(std::int32_t enabled, std::uint32_t command, std::span<std::uint8_t> record);

// Starts "rundll.exe" on the driver's configuration entry; true when the start succeeded.
bool LaunchDriverConfig(const std::string& word, win::DWORD dataBlock, win::DWORD doneFlag);
// "orvdrv.DRV,DriverConfig <word> $XXXXXXXX #YYYYYYYY", addresses in 8 upper-case hex digits.
std::string DriverConfigCommandLine(const std::string& word, win::DWORD dataBlock,
                                    win::DWORD doneFlag);

// Calls whose driver did not answer in time keep their blocks until the driver marks them
// done, so that a late answer never writes into memory given to someone else; they are
// released at a later call once done. The number still held:
std::size_t AbandonedDriverCalls();
// Releases what is held no matter what (at the program's end, once the driver's runs have
// stopped).
void ReleaseAbandonedDriverCalls();

}  // namespace driver
