# Libraries from Debian packages that the build uses as they come.

# A header-only package's folder of headers as an interface target. The
# cross compiler must not search /usr/include, whose glibc headers would
# break it, so the target gets a folder of the build tree that holds a link
# to the package's folder alone. SYSTEM: its own warnings are not ours to
# make fatal.
function(vx_header_only_package target folder header package)
  if(NOT EXISTS ${folder}/${header})
    message(FATAL_ERROR "${package} is missing (${folder}/${header}): run scripts/bootstrap")
  endif()
  get_filename_component(name ${folder} NAME)
  set(root ${CMAKE_BINARY_DIR}/third_party/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${root})
endfunction()

# CLI11 (libcli11-dev), for the command line of vxhost.
vx_header_only_package(vx_cli11 /usr/include/CLI CLI.hpp libcli11-dev)

# fast_float (libfast-float-dev), for the correctly rounded conversion of a
# long number from the significand and exponent that the reader has already
# found.
vx_header_only_package(vx_fast_float /usr/include/fast_float fast_float.h libfast-float-dev)
