# shellcheck shell=bash
# A small volume with no room left, sourced by scripts/test: the export's
# writes to it fail, a small file's only when its last buffer is written at
# the end. Mounting needs root (or sudo without a password) and a machine
# that allows it; elsewhere the tests that need it skip.

# Mounts a filled 64 KB tmpfs at FOLDER and exports its wine path in
# VX_FULL_VOLUME; says so and returns 0 when it cannot.
vx_full_volume_up() {
  local folder=$1
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo -n)
  mkdir -p "$folder"
  # One left over from a run that was killed goes first.
  mountpoint -q "$folder" && "${sudo_cmd[@]}" umount "$folder" 2>/dev/null
  if ! "${sudo_cmd[@]}" mount -t tmpfs -o size=64k,mode=1777 vxfull "$folder" 2>/dev/null; then
    echo "full-volume: cannot mount a volume here; the tests that need one skip"
    return 0
  fi
  VX_FULL_VOLUME_MOUNT=$(cd "$folder" && pwd)
  # Filled to the last block: dd stops when the volume is full.
  dd if=/dev/zero of="$VX_FULL_VOLUME_MOUNT/filler" bs=4k >/dev/null 2>&1 || true
  export VX_FULL_VOLUME="Z:${VX_FULL_VOLUME_MOUNT//\//\\}"
  echo "full-volume: a full volume at $VX_FULL_VOLUME_MOUNT for the tests that need one"
}

vx_full_volume_down() {
  [ -n "${VX_FULL_VOLUME_MOUNT:-}" ] || return 0
  local sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo -n)
  "${sudo_cmd[@]}" umount "$VX_FULL_VOLUME_MOUNT" 2>/dev/null || true
  VX_FULL_VOLUME_MOUNT=
  unset VX_FULL_VOLUME
}
