#!/usr/bin/env bash
# The oldest Windows that the package loads on, as README.md and
# INSTALL.txt name it, held: every function that a shipped binary imports
# from a system DLL must be on that DLL's list in tests/field/floor/, the
# functions that Windows provides from that version on. A binary that
# imports anything else (a new function of the runtime, a DLL with no
# list) would not load there, and fails the check with what it imports.
# The binaries' own DLLs import each other freely.
set -euo pipefail
cd "$(dirname "$0")/../.."
check=floor
source tests/field/lib.sh
lists=$PWD/tests/field/floor

version=$(sed -n 's/^#define VX_VERSION_STRING "\(.*\)"$/\1/p' "$build/generated/version/vxversion.h")
zip=$PWD/$build/dist/vxtxtio-$version-win32.zip
cpack --config "$build/CPackConfig.cmake" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
top=$work/vxtxtio-$version-win32

# The imports of a binary, one "dll!function" a line (dll in lower case,
# "#N" for one imported by ordinal).
imports() {
  i686-w64-mingw32-objdump -p "$1" | awk '
    /^\tDLL Name: / { dll = tolower($3); next }
    /^$/ { next }
    dll != "" && /^\t[0-9a-f]+\t/ { name = $3; if (name == "<none>") name = "#" $2; print dll "!" name }
    /^The Export Tables/ { exit }'
}

# The package's own DLLs, which travel with it.
own=$(cd "$top" && find . -name '*.dll' -exec basename {} \; | tr '[:upper:]' '[:lower:]' | sort -u)

binaries=$(cd "$top" && find . -type f \( -name '*.exe' -o -name '*.dll' \) | sort)
[ -n "$binaries" ] || field_fail "the package holds no binaries"
refused=()
for binary in $binaries; do
  count=0
  while IFS='!' read -r dll function; do
    count=$((count + 1))
    grep -qxF "$dll" <<<"$own" && continue
    if [ ! -f "$lists/$dll" ]; then
      refused+=("$binary imports $function from $dll, which has no list")
    elif ! grep -v '^#' "$lists/$dll" | grep -qxF "$function"; then
      refused+=("$binary imports $dll!$function, not on tests/field/floor/$dll")
    fi
  done < <(imports "$top/$binary")
  [ "$count" -gt 0 ] || field_fail "no imports read from $binary"
done
if [ "${#refused[@]}" -gt 0 ]; then
  printf 'field: floor: %s\n' "${refused[@]}" >&2
  exit 1
fi
field_ok
