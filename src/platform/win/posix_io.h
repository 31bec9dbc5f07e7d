// Small helpers over the system's file calls, shared by the files the program and the simulated
// driver write.
#pragma once

#include <cstddef>
#include <string>

namespace win {

// The system's text for an errno value ("Permission denied").
std::string ErrnoText(int error);

// Writes all `size` bytes to `fd`, again after an interruption. False when a write failed or
// wrote nothing; errno then tells why (when the system set it).
bool WriteAll(int fd, const void* data, std::size_t size);

}  // namespace win
