// Icons: LoadIcon from a named icon resource of the program, and DestroyIcon.
//
// The resource bytes (a PNG image) come from a finder that the forms layer installs over the
// program's compiled-in resources. Each LoadIcon makes a new handle, which its DestroyIcon
// releases, so that a forgotten icon shows up in LiveIconCount. A backend draws an icon from
// FindIconImage. Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace win {

using IconResourceFinder =
    std::function<std::optional<std::vector<std::uint8_t>>(const std::string& name)>;

// Without a finder no resource exists.
void SetIconResourceFinder(IconResourceFinder finder);

// 0 when the program has no icon resource of that name. The program has one module, so no
// instance handle is needed to name it.
HICON LoadIcon(const std::string& resourceName);
// FALSE for a handle that names no live icon.
BOOL DestroyIcon(HICON icon);

struct IconImage {
  std::string resourceName;
  std::vector<std::uint8_t> bytes;
};

// The image of a live icon; empty for 0 or a destroyed icon.
std::shared_ptr<const IconImage> FindIconImage(HICON icon);
std::size_t LiveIconCount();

// Forgets every icon (between tests); the finder stays.
void ResetIcons();

}  // namespace win
