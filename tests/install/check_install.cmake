# cmake -DBUILD=<build dir> -DROOT=<scratch dir> -DVERSION=<x.y.z> -DSOURCE=<repository>
#       -P check_install.cmake
file(REMOVE_RECURSE "${ROOT}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${ROOT} ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

set(expected
  usr/bin/orvano-manager
  usr/share/applications/orvano-manager.desktop
  usr/share/man/man1/orvano-manager.1.gz
  usr/share/doc/orvano-manager/copyright
  usr/share/doc/orvano-manager/changelog.gz)
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected usr/share/icons/hicolor/${size}x${size}/apps/orvano-manager.png)
endforeach()
foreach(file IN LISTS expected)
  if(NOT EXISTS "${ROOT}/${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# The autostart entry lies in the system's configuration directory, /etc for the prefix /usr of
# the package, elsewhere below another prefix.
file(GLOB_RECURSE autostart "${ROOT}/*.desktop")
list(FILTER autostart INCLUDE REGEX "/xdg/autostart/orvano-manager\\.desktop$")
if(NOT autostart)
  message(FATAL_ERROR "no autostart entry installed")
endif()

find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  foreach(entry "${ROOT}/usr/share/applications/orvano-manager.desktop" ${autostart})
    execute_process(COMMAND ${VALIDATE} ${entry} RESULT_VARIABLE status OUTPUT_VARIABLE out
                    ERROR_VARIABLE out)
    if(NOT status EQUAL 0 OR NOT out STREQUAL "")
      message(FATAL_ERROR "desktop-file-validate ${entry}:\n${out}")
    endif()
  endforeach()
else()
  message(STATUS "desktop-file-validate not found: the entries are not validated")
endif()
file(READ "${ROOT}/usr/share/applications/orvano-manager.desktop" entry)
if(NOT "${entry}" MATCHES "\nCategories=([^\n]*;)?Audio;([^\n]*;)?Mixer;")
  message(FATAL_ERROR "the menu entry is not in the Audio and Mixer categories:\n${entry}")
endif()
# The manual page and the changelog as Debian wants them: gzip at its best compression, with no
# file name and no time stamp in the header (gzip -9n): bytes 3 to 9 are the flags (none), the
# time (zero) and the extra flags (2, the slowest and smallest).
foreach(file usr/share/man/man1/orvano-manager.1.gz usr/share/doc/orvano-manager/changelog.gz)
  file(READ "${ROOT}/${file}" header LIMIT 9 HEX)
  if(NOT header STREQUAL "1f8b08000000000002")
    message(FATAL_ERROR "${file} is not compressed with gzip -9n (header ${header})")
  endif()
endforeach()
execute_process(COMMAND gzip -dc "${ROOT}/usr/share/man/man1/orvano-manager.1.gz"
                OUTPUT_VARIABLE page RESULT_VARIABLE status)
string(REGEX MATCH "\n?\\.TH[^\n]*" title "${page}")
if(NOT status EQUAL 0 OR NOT title MATCHES "${VERSION}")
  message(FATAL_ERROR "the manual page does not name version ${VERSION}: ${title}")
endif()
# Every setting the simulated driver reads (the names it knows, in its source) is described in
# the page itself, not in a file the package does not carry.
file(READ "${SOURCE}/src/sim/settings.cpp" reader)
string(REGEX MATCHALL "\"ORVANO_SIM_[A-Z_]+\"" settings "${reader}")
list(REMOVE_DUPLICATES settings)
list(LENGTH settings count)
if(count LESS 9)
  message(FATAL_ERROR "found only ${count} setting names in src/sim/settings.cpp: ${settings}")
endif()
foreach(setting IN LISTS settings)
  string(REPLACE "\"" "" setting "${setting}")
  if(NOT page MATCHES "\n\\.B ${setting}\n")
    message(FATAL_ERROR "the manual page does not describe ${setting}")
  endif()
endforeach()
if(page MATCHES "README")
  message(FATAL_ERROR "the manual page points to the README, which the package does not carry")
endif()
execute_process(COMMAND gzip -dc "${ROOT}/usr/share/doc/orvano-manager/changelog.gz"
                OUTPUT_VARIABLE changelog)
if(NOT changelog MATCHES "^orvano-manager \\(${VERSION}\\) ")
  message(FATAL_ERROR "the changelog's top entry is not version ${VERSION}:\n${changelog}")
endif()

execute_process(COMMAND "${ROOT}/usr/bin/orvano-manager" --version RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "orvano-manager ${VERSION}\n")
  message(FATAL_ERROR "the installed program's --version: ${status} '${out}' '${err}'")
endif()
file(REMOVE_RECURSE "${ROOT}")
