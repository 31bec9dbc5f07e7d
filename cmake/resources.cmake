# Resources compiled into a target: form descriptions, icons, pictures.
# orv_add_resources(<target> NAME <resource name> FILE <path> [NAME ... FILE ...])
# generates one source file that registers the bytes under their names at start-up.
function(orv_add_resources target)
  set(pairs ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  set(args "")
  set(deps "")
  while(pairs)
    list(POP_FRONT pairs kw_name name kw_file file)
    if(NOT kw_name STREQUAL "NAME" OR NOT kw_file STREQUAL "FILE")
      message(FATAL_ERROR "orv_add_resources: expected NAME <name> FILE <file>")
    endif()
    get_filename_component(abs "${file}" ABSOLUTE)
    list(APPEND args "${name}=${abs}")
    list(APPEND deps "${abs}")
  endwhile()
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} "-DOUT=${out}" "-DENTRIES=${args}" -P "${PROJECT_SOURCE_DIR}/cmake/embed.cmake"
    DEPENDS ${deps} "${PROJECT_SOURCE_DIR}/cmake/embed.cmake"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
endfunction()
