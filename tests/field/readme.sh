#!/usr/bin/env bash
# The examples of README.md and of the package's own README.md (the users'
# page, package/README.md) against real runs. In every ```text block that
# begins with a prompt, each line "$ COMMAND" is run by bash from the
# repository root and each line "> COMMAND" under wine in the unpacked
# release package (the two files copied into tryout\ as a user does); the
# lines up to the next prompt are the output it must give, a last line
# "..." standing for the rest. The block of "$ scripts/demo" must be in
# README.md; the users' page has no "$" examples, since the package holds
# no scripts. An example that answers the range dialog needs a display and
# is left out without one.
set -euo pipefail
cd "$(dirname "$0")/../.."
check=readme
source tests/field/lib.sh
root=$PWD

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The examples that answer the range dialog need a desktop made with the
# display, and wine makes its desktop with the display of whichever
# program asks first: one of the scripts run without it, a moment before,
# would leave them none. The test programs' desktop holder keeps one for
# the whole check.
if [ -n "${DISPLAY:-}" ]; then
  keeper=$root/$build/bin/desktop_keeper.exe
  bash tests/desktop/desktop up "$keeper" "$work/keeper.log" ||
    field_fail "no desktop with the display to run the examples on"
  trap 'bash "$root/tests/desktop/desktop" down "$keeper" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
fi

# The package of the build as it stands, unpacked.
version=$(sed -n 's/^#define VX_VERSION_STRING "\(.*\)"$/\1/p' "$build/generated/version/vxversion.h")
zip=$root/$build/dist/vxtxtio-$version-win32.zip
cpack --config "$build/CPackConfig.cmake" >/dev/null
(cd "$work" && cmake -E tar xf "$zip")
package=$work/vxtxtio-$version-win32
cp "$package/vx~txtio.dll" "$package/vxafx.dll" "$package/tryout/"

# run_example PROMPT COMMAND: what the command prints, CR LF read as LF.
run_example() {
  local prompt=$1 command=$2
  if [ "$prompt" = '$' ]; then
    (cd "$root" && bash -c "$command" </dev/null) 2>"$work/err" | tr -d '\r'
    return
  fi
  local words
  read -r -a words <<<"$command"
  (cd "$package" && wine "${words[0]//\\//}" "${words[@]:1}" </dev/null) 2>"$work/err" | tr -d '\r'
}

checked=0
demo=0
prompt=
command=
expected=()
finish_example() {
  [ -n "$command" ] || return 0
  if [ -z "${DISPLAY:-}" ] && [[ $command == *" --range "* ]]; then
    command=
    expected=()
    return 0
  fi
  [ "$prompt" = '$' ] && [ "$page" != README.md ] &&
    field_fail "$page has \"\$ $command\": the package holds no scripts to run"
  local got shown
  got=$(run_example "$prompt" "$command") ||
    field_fail "\"$prompt $command\" failed: $(cat "$work/err")"
  shown=$(printf '%s\n' "${expected[@]}")
  if [ "${#expected[@]}" -gt 0 ] && [ "${expected[-1]}" = "..." ]; then
    shown=$(printf '%s\n' "${expected[@]:0:${#expected[@]}-1}")
    got=$(printf '%s\n' "$got" | head -n $((${#expected[@]} - 1)))
  fi
  field_expect "the output of \"$prompt $command\" in $page" "$shown" "$got"
  checked=$((checked + 1))
  [ "$prompt $command" = '$ scripts/demo' ] && demo=1
  command=
  expected=()
}

check_page() {
page=$1
in_block=0
session=0
while IFS= read -r line; do
  if [ "$in_block" = 0 ]; then
    [ "$line" = '```text' ] && { in_block=1; session=; }
    continue
  fi
  if [ "$line" = '```' ]; then
    finish_example
    in_block=0
    continue
  fi
  if [[ $line == '$ '* || $line == '> '* ]]; then
    [ -z "$session" ] && session=1
    finish_example
    prompt=${line:0:1}
    command=${line:2}
  elif [ -z "$session" ]; then
    session=0
  elif [ "$session" = 1 ]; then
    expected+=("$line")
  fi
done <"$2"
}

check_page README.md README.md
check_page "the package's README.md" "$package/README.md"
[ "$demo" = 1 ] || field_fail "README.md has no example of \"\$ scripts/demo\""
field_ok
