#!/usr/bin/env bash
# The release package as a user gets it: made by cpack from the build,
# unpacked into an empty folder, its two files put beside a host that is
# not built on our runtime and beside the try-out host, then an import and
# an export through it there. Nothing of the build tree is used after
# unpacking but plainhost.exe, which stands for the user's host.
set -euo pipefail
cd "$(dirname "$0")/../.."
check=package
source tests/field/lib.sh

version=$(sed -n 's/^#define VX_VERSION_STRING "\(.*\)"$/\1/p' "$build/generated/version/vxversion.h")
[ -n "$version" ] || field_fail "no version in $build/generated/version/vxversion.h"
name=vxtxtio-$version-win32
bin=$PWD/$build/bin
cpack --config "$build/CPackConfig.cmake" >/dev/null
zip=$PWD/$build/dist/$name.zip
[ -f "$zip" ] || field_fail "cpack made no $zip"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
top=$work/$name
[ -d "$top" ] || field_fail "the package does not unpack into $name/"

# What it holds: exactly these programs and libraries, and the texts.
binaries=$(cd "$top" && find . -type f \( -name '*.exe' -o -name '*.dll' \) | sort)
field_expect "the package's programs and libraries" \
  "$(printf '%s\n' ./tryout/vxafx.dll ./tryout/vxhost.exe './tryout/vx~prgrs.dll' \
    './tryout/vx~sheet.dll' ./vxafx.dll ./vxtxt.exe './vx~txtio.dll')" "$binaries"
for text in INSTALL.txt README.md LICENSE THIRD-PARTY-NOTICES.txt docs/format.md \
  docs/range-dialog.png docs/grid.png examples/run1.dat examples/field3.dat examples/run1.sheet; do
  [ -f "$top/$text" ] || field_fail "the package lacks $text"
done
grep -q "^vx~txtio $version: " "$top/INSTALL.txt" || field_fail "INSTALL.txt does not name $version"

# The texts a user reads first. INSTALL.txt in CR LF throughout, for
# Notepad; the licence and the notices of what the binaries carry.
lf_only=$(grep -c $'[^\r]$\|^$' "$top/INSTALL.txt" || true)
[ "$lf_only" = 0 ] || field_fail "INSTALL.txt has $lf_only lines that do not end in CR LF"
grep -qx 'Copyright (c) 2026 the vx~txtio authors' "$top/LICENSE" ||
  field_fail "LICENSE lacks the copyright line"
grep -q '^MIT License' "$top/LICENSE" || field_fail "LICENSE is not the MIT licence"
for part in fast_float CLI11 'mingw-w64 runtime and winpthreads' 'GCC RUNTIME LIBRARY EXCEPTION' \
  'GNU GENERAL PUBLIC LICENSE'; do
  grep -q "$part" "$top/THIRD-PARTY-NOTICES.txt" ||
    field_fail "THIRD-PARTY-NOTICES.txt does not give the licence of $part"
done
# The package's README is the users' one: it names nothing that the package
# does not hold, and every page and picture it links is there.
for builds_only in scripts/ build/ .ci/ ctest cmake; do
  ! grep -qF "$builds_only" "$top/README.md" ||
    field_fail "the package's README.md points at $builds_only, which the package does not hold"
done
while IFS= read -r link; do
  [ -f "$top/$link" ] || field_fail "the package's README.md links $link, which it does not hold"
done < <(grep -o '](\(docs\|examples\)/[^)#]*' "$top/README.md" | cut -c3- | sort -u)

# Stripped: no symbol table and no debugging sections.
for binary in $binaries; do
  symbols=$(i686-w64-mingw32-nm "$top/$binary" 2>&1 || true)
  [[ $symbols == *"no symbols"* ]] || field_fail "$binary is not stripped"
  if i686-w64-mingw32-objdump -h "$top/$binary" | grep -q '\.debug'; then
    field_fail "$binary keeps debugging sections"
  fi
done

# One version: the package's name, every binary's version resource and,
# where vxtxt has the option, vxtxt --version.
for binary in $binaries; do
  file_version=$(strings -el "$top/$binary" | grep -x -A1 FileVersion | tail -1)
  field_expect "the FileVersion of $binary" "$version" "$file_version"
done
if said=$(cd "$top" && wine vxtxt.exe --version 2>/dev/null); then
  field_expect "vxtxt --version" "vxtxt $version" "${said%$'\r'}"
fi

# A host of the user's, not built on our runtime: plainhost with the
# host's two libraries. The filter alone does not load (error 126, as
# INSTALL.txt explains); with vxafx.dll beside it, it does.
host=$work/host
mkdir "$host"
cp "$top/tryout/vx~sheet.dll" "$top/tryout/vx~prgrs.dll" "$bin/plainhost.exe" "$host/"
filter_path=$(winepath -w "$host/vx~txtio.dll")
not_loaded="plainhost: cannot load $filter_path (error 126)"
for put in "" "vx~txtio.dll"; do
  [ -n "$put" ] && cp "$top/$put" "$host/"
  status=0
  said=$(wine "$host/plainhost.exe" capabilities 2>&1) || status=$?
  field_expect "plainhost with ${put:-no filter} beside it (status $status)" "$not_loaded" "$said"
done
cp "$top/vxafx.dll" "$host/"
field_expect "plainhost with the two files beside it" \
  "$(printf '%s\n' '_IsImportableData 1' '_IsImportablePage 0' '_ImportPage 0')" \
  "$(wine "$host/plainhost.exe" capabilities)"
if [ -n "${DISPLAY:-}" ]; then
  imported=$(cd "$top" && wine "$host/plainhost.exe" import 'examples\run1.dat' --silent)
  [[ $imported == *$'cells 10\nresult 0x00000000'* ]] ||
    field_fail "plainhost imported through the package: $imported"
fi

# The try-out host starts on what the package puts beside it; without the
# filter it says that it cannot load it.
status=0
(cd "$top" && wine tryout/vxhost.exe --help >/dev/null 2>&1) || status=$?
field_expect "tryout\\vxhost.exe --help as unpacked (its status)" 0 "$status"
status=0
said=$(cd "$top" && wine tryout/vxhost.exe exports 2>&1) || status=$?
[[ $status == 2 && $said == "vxhost: cannot load "*"vx~txtio.dll (error 126)"* ]] ||
  field_fail "tryout\\vxhost.exe exports without the filter (status $status): $said"

# The try-out host: the two files copied beside it as INSTALL.txt says.
cp "$top/vx~txtio.dll" "$top/vxafx.dll" "$top/tryout/"
field_expect "tryout\\vxhost.exe exports" \
  "$(printf '%s\n' '2 _IsImportableData' '3 _ImportData' '4 _IsImportablePage' '5 _ImportPage' \
    '6 _ExportData' '_IsImportableData(0) = 1' '_IsImportablePage(0) = 0')" \
  "$(cd "$top" && wine tryout/vxhost.exe exports)"
field_expect "tryout\\vxhost.exe import examples\\run1.dat --silent, as the build does it" \
  "$(cd "$top" && wine "$bin/vxhost.exe" import 'examples\run1.dat' --silent)" \
  "$(cd "$top" && wine tryout/vxhost.exe import 'examples\run1.dat' --silent)"
printf 'title Out\ncolumn-title 0 t\nnumber 0 0 1\nnumber 1 0 2.5\nnumber 0 1 2\nnumber 1 1 -3\n' \
  >"$work/sheet.txt"
field_expect "tryout\\vxhost.exe export" "result 0" \
  "$(cd "$work" && wine "$top/tryout/vxhost.exe" export sheet.txt out.dat --block 0,0,1,1)"
field_expect "vxtxt.exe dump of the exported file" \
  "$(printf '%s\n' 'main-title "Out"' 'x-title "t"' 'y-title "Untitled (Y)"' \
    'z-title "Untitled (Z)"' 'data-lines 2' 'values 2' 'row 0 1 2.5' 'row 1 2 -3')" \
  "$(cd "$work" && wine "$top/vxtxt.exe" dump out.dat | tr -d '\r')"

# A file name beyond any ANSI code page opens in both programs, and comes
# back in their messages as it was given.
name='日本.dat'
cp "$top/examples/run1.dat" "$work/$name"
field_expect "vxtxt.exe dump $name" "$(cd "$top" && wine vxtxt.exe dump 'examples\run1.dat')" \
  "$(cd "$work" && wine "$top/vxtxt.exe" dump "$name")"
field_expect "tryout\\vxhost.exe import $name --silent" \
  "$(cd "$top" && wine tryout/vxhost.exe import 'examples\run1.dat' --silent)" \
  "$(cd "$work" && wine "$top/tryout/vxhost.exe" import "$name" --silent)"
field_expect "tryout\\vxhost.exe export to 日本-out.dat" "result 0" \
  "$(cd "$work" && wine "$top/tryout/vxhost.exe" export sheet.txt '日本-out.dat' --block 0,0,1,1)"
[ -f "$work/日本-out.dat" ] || field_fail "the export to 日本-out.dat wrote no file of that name"
said=$(cd "$work" && { wine "$top/vxtxt.exe" info '日本-none.dat' 2>&1 >/dev/null || true; })
[[ $said == "vxtxt: cannot open 日本-none.dat: "* ]] ||
  field_fail "vxtxt.exe info 日本-none.dat said: $said"
field_ok
