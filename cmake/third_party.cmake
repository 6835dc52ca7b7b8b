# Libraries from Debian packages that the build uses as they come.

# CLI11 (libcli11-dev), header-only, for the command lines of vxtxt and
# vxhost. The cross compiler must not search /usr/include, whose glibc
# headers would break it, so targets get a folder of the build tree that
# holds a link to CLI11's headers alone.
set(VX_CLI11_HEADERS /usr/include/CLI)
if(NOT EXISTS ${VX_CLI11_HEADERS}/CLI.hpp)
  message(FATAL_ERROR "CLI11 is missing (${VX_CLI11_HEADERS}/CLI.hpp): run scripts/bootstrap")
endif()
set(vx_cli11_root ${CMAKE_BINARY_DIR}/third_party/cli11)
file(MAKE_DIRECTORY ${vx_cli11_root})
file(CREATE_LINK ${VX_CLI11_HEADERS} ${vx_cli11_root}/CLI SYMBOLIC)
add_library(vx_cli11 INTERFACE)
# SYSTEM: its own warnings are not ours to make fatal.
target_include_directories(vx_cli11 SYSTEM INTERFACE ${vx_cli11_root})
