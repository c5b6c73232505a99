#!/bin/bash
# The MIDI input path under load through a real kernel, run as root inside the VM of
# tests/e2e/run_in_vm.sh: Melodrome runs, a virtual keyboard sends a controller sweep at the
# rate asked, and the kernel's own count of the events that did not fit into Melodrome's input
# queue ("Alloc failures" of its input pool) tells how many were lost.
#
#   vm_load_scenario.sh OUT    OUT/params: MELODROME, SWEEP (raw_midi_sweep), RATES, DURATION
set -uo pipefail

out=$1
# shellcheck source=/dev/null
source "$out/params"
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

fail() {
  echo "load: FAILED: $*"
  exit 1
}
wait_for() {
  local tries=$(($1 * 5)) what=$2
  shift 2
  until "$@"; do
    ((--tries > 0)) || fail "time-out waiting for $what"
    sleep 0.2
  done
}
melodrome_client() { sed -n 's/^Client *\([0-9]*\) : "Melodrome".*/\1/p' /proc/asound/seq/clients; }
# The named figure of Melodrome's input pool.
input_pool() {
  awk -v client="$(melodrome_client)" -v key="$1" '
    $1 == "Client" { inside = ($2 == client) } inside && /Input pool/ { pool = 1 }
    inside && pool && index($0, key) { print $NF; exit }' /proc/asound/seq/clients
}
connected() { grep -A3 '"Virtual Raw MIDI 1-0"' /proc/asound/seq/clients | grep -q "Connecting To: $(melodrome_client):0"; }

modprobe snd-seq && modprobe snd-aloop index=0 pcm_substreams=1 || fail "cannot load the sound modules"
mkdir -p /run/load/{home,config,runtime}
chmod 700 /run/load/runtime
env -i PATH="$PATH" HOME=/run/load/home XDG_CONFIG_HOME=/run/load/config XDG_RUNTIME_DIR=/run/load/runtime \
  QT_QPA_PLATFORM=offscreen "$MELODROME" >"$out/melodrome.log" 2>&1 &
pid=$!
wait_for 90 "Melodrome's audio output" grep -q RUNNING /proc/asound/card0/pcm0p/sub0/status
modprobe snd-virmidi index=1 midi_devs=1 || fail "cannot load snd-virmidi"
wait_for 30 "Melodrome to connect the keyboard" connected
for rate in $RATES; do
  success=$(input_pool "Alloc success")
  failures=$(input_pool "Alloc failures")
  sweep=$("$SWEEP" /dev/snd/midiC1D0 "$rate" "$DURATION") || fail "the sweep failed"
  read -r _ sent seconds <<<"$sweep"
  sleep 1
  echo "load rate $rate sent $sent seconds $seconds queued $(($(input_pool "Alloc success") - success))" \
    "lost $(($(input_pool "Alloc failures") - failures))" | tee -a "$out/load"
done
kill -0 "$pid" 2>/dev/null || fail "Melodrome ended under load"
kill -TERM "$pid"
wait "$pid"
