# The host libraries of our own host: the worksheet and progress libraries
# that the filter binds by ordinal.

# Control functions are exported by name from this ordinal on, well away
# from the host's ordinals, so that a filter binding a wrong ordinal finds
# nothing rather than one of them.
set(VX_CONTROL_FIRST_ORDINAL 1001)

# A host library DLL named OUTPUT (such as vx~sheet). Its .def is written
# here: the ordinal-only exports exactly as the filter's import library in
# include/ declares them (one place for the ordinals), then the CONTROL
# functions, by name.
function(vx_host_library target)
  cmake_parse_arguments(ARG "" "OUTPUT" "SOURCES;CONTROL" ${ARGN})
  set(ordinal_def ${PROJECT_SOURCE_DIR}/include/${ARG_OUTPUT}.def)
  file(STRINGS ${ordinal_def} lines)
  set(text "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^LIBRARY ")
      string(APPEND text "${line}\nEXPORTS\n")
    elseif(line MATCHES "^ +[A-Za-z_]+@[0-9]+ +@[0-9]+ +NONAME")
      string(APPEND text "${line}\n")
    endif()
  endforeach()
  set(ordinal ${VX_CONTROL_FIRST_ORDINAL})
  foreach(name IN LISTS ARG_CONTROL)
    string(APPEND text "  ${name} @${ordinal}\n")
    math(EXPR ordinal "${ordinal} + 1")
  endforeach()
  set(def ${CMAKE_CURRENT_BINARY_DIR}/${ARG_OUTPUT}.def)
  file(GENERATE OUTPUT ${def} CONTENT "${text}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ordinal_def})

  add_library(${target} SHARED ${ARG_SOURCES} ${def})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME "${ARG_OUTPUT}" PREFIX "")
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC vxtxtio_headers)
  # The posix thread model would otherwise leave a libwinpthread-1.dll
  # import behind.
  target_link_options(${target} PRIVATE -static)
  vx_warnings(${target})
endfunction()
