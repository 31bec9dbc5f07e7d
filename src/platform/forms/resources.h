// Resources compiled into the program: form descriptions, icons and pictures, by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace forms {

class Resources {
 public:
  // Registered at start-up by the generated resource sources; names compare without case.
  static void Register(const std::string& name, const unsigned char* data, std::size_t size);
  static std::optional<std::vector<std::uint8_t>> Find(const std::string& name);
  // The registered bytes themselves, without a copy: they are compiled into the program and
  // stay where they are for as long as it runs.
  static std::optional<std::span<const std::uint8_t>> View(const std::string& name);
  static std::vector<std::string> Names();
};

}  // namespace forms
