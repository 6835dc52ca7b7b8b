# What the field checks share: the build they look at, wine, and a failure
# that says what was expected and what came. Sourced from the repository
# root.
build=${VX_BUILD_DIR:-build/windows}
source scripts/wine-env.sh

# field_fail WHAT: ends the check with its name.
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
