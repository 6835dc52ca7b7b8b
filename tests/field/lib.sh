# shellcheck shell=bash
# What the field checks share: the build they look at, wine, and a failure
# that says what was expected and what came. Sourced from the repository
# root.
# shellcheck disable=SC2034  # read by the checks that source this file
build=${VX_BUILD_DIR:-build/windows}
source scripts/wine-env.sh

# field_fail WHAT: ends the check with its name, which the check that
# sources this file sets in $check.
# shellcheck disable=SC2154
field_fail() {
  echo "field: $check: $*" >&2
  exit 1
}

# field_expect WHAT EXPECTED GOT
field_expect() {
  [ "$2" == "$3" ] && return 0
  {
    echo "field: $check: $1"
    echo "--- expected"
    printf '%s\n' "$2"
    echo "--- got"
    printf '%s\n' "$3"
  } >&2
  exit 1
}

field_ok() {
  echo "field: $check: ok"
}
