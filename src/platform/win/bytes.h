// Little-endian reading and writing of binary records, byte by byte: records are never
// reinterpreted through casts of (possibly unaligned) memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace win {

// Puts the byte at offset in the low half and the next byte in the high half, so bytes 0x34, 0x12
// give 0x1234; offset + 2 must not exceed the span's size.
inline std::uint16_t GetLE16(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Each byte is widened to 32 bits before shifting, so the top byte's shift by 24 stays unsigned;
// bytes 78 56 34 12 give 0x12345678.
inline std::uint32_t GetLE32(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) |
         (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
         (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
         (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

// Reads the same bit pattern as two's complement, so bytes FF FF FF FF give -1.
inline std::int32_t GetLE32Signed(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return static_cast<std::int32_t>(GetLE32(bytes, offset));
}

inline void PutLE16(std::span<std::uint8_t> bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Writes the lowest byte first; the cast keeps only the low 8 bits of each shifted value.
inline void PutLE32(std::span<std::uint8_t> bytes, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i)
    bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace win
