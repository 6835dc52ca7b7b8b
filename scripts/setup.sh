# shellcheck shell=bash
# What the scripts share to set up the machine and a build, sourced by them:
# the Debian packages they need, installed when missing, and a preset
# configured. Works as root or through sudo, with no display and no input.

# What every native build needs: the compiler, CMake, Ninja and the
# libraries that the top-level CMakeLists.txt takes from Debian.
# shellcheck disable=SC2034  # used by the scripts that source this file
VX_NATIVE_PACKAGES=(cmake ninja-build g++ googletest libcli11-dev libfast-float-dev)

# vx_install_missing WHO PACKAGE...: installs those of the packages that are
# not installed yet, and does nothing when all are (no apt-get update, no
# root needed). WHO names the caller in what it prints.
vx_install_missing() {
  local who=$1
  shift
  local package missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      echo "$who: ${missing[*]} missing: run as root or install sudo" >&2
      return 1
    fi
    sudo_cmd=(sudo)
  fi
  echo "$who: installing ${missing[*]}"
  if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
  fi
  # env inside sudo: sudo would drop an exported DEBIAN_FRONTEND. The lock
  # timeout waits for another apt-get instead of failing at once.
  local apt=("${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600)
  "${apt[@]}" update -qq
  "${apt[@]}" install -y -qq "${missing[@]}" </dev/null >/dev/null
}

# vx_configure PRESET [ARGUMENT...]: cmake --preset PRESET ARGUMENT..., quiet
# unless it fails. A build folder that an older checkout configured with
# another generator is configured afresh instead of failing.
vx_configure() {
  local log
  log=$(cmake --preset "$@" 2>&1) && return 0
  if grep -q 'Does not match the generator used previously' <<<"$log"; then
    echo "configure: preset $1 anew, its build folder was made with another generator" >&2
    log=$(cmake --fresh --preset "$@" 2>&1) && return 0
  fi
  printf '%s\n' "$log" >&2
  return 1
}

# Tests run as many at once as the machine has processors, unless the
# caller says otherwise (CTEST_PARALLEL_LEVEL, as for ctest itself). Builds
# take Ninja's own choice, or CMAKE_BUILD_PARALLEL_LEVEL.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
