// Tests of files the program may not read or write must also hold when they run as root, whose
// threads ignore file permissions through a few capabilities.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testsupport {

// Drops (or takes back) the capabilities with which a privileged thread ignores file
// permissions; without privileges there is nothing to drop and nothing changes.
inline void SetPermissionOverride(bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return;
  for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
    const auto bit = 1u << (cap % 32);
    auto& effective = data[cap / 32].effective;
    if (on && (data[cap / 32].permitted & bit)) {
      effective |= bit;
    } else if (!on) {
      effective &= ~bit;
    }
  }
  ::syscall(SYS_capset, &header, data);
}

}  // namespace testsupport
