# cmake -DBUILD=<build dir> -DROOT=<scratch dir> -DVERSION=<x.y.z> -P check_install.cmake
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
  usr/share/man/man1/orvano-manager.1)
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
file(STRINGS "${ROOT}/usr/share/man/man1/orvano-manager.1" title REGEX "^\\.TH")
if(NOT title MATCHES "${VERSION}")
  message(FATAL_ERROR "the manual page does not name version ${VERSION}: ${title}")
endif()

execute_process(COMMAND "${ROOT}/usr/bin/orvano-manager" --version RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out STREQUAL "orvano-manager ${VERSION}\n")
  message(FATAL_ERROR "the installed program's --version: ${status} '${out}' '${err}'")
endif()
file(REMOVE_RECURSE "${ROOT}")
