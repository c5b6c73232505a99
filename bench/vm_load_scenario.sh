#!/bin/bash
# The MIDI input path under load through a real kernel, run as root inside the VM of
# tests/e2e/run_in_vm.sh: the program (melodrome_under_bench's "sequencer" task: Melodrome on
# the real ALSA sequencer, counting the sweep's messages that reach its synthesizer) runs, and a
# keyboard on the sequencer (sequencer_sweep) sends a controller sweep at each rate asked, then
# a burst. All of it once on an idle machine and once with every CPU kept busy by a hog at
# normal priority.
#
# Each line of OUT/load: "load LOAD rate RATE sent N seconds S delivered N lost N refused N
# overruns N cpu US": delivered counts at the synthesizer; lost is sent less delivered; refused,
# the events the sequencer turned away because Melodrome's input pool was full; overruns, the
# overflows of that pool that Melodrome's input thread was told of (the kernel then drops what
# the pool held); cpu, the input thread's CPU time per delivered event in microseconds.
#
#   vm_load_scenario.sh OUT
#   OUT/params: PROGRAM (melodrome_under_bench), SWEEP (sequencer_sweep), RATES, DURATION, BURST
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
reported() { awk -v key="$1" '$1 == "forwarded" { for (i = 1; i < NF; ++i) if ($i == key) n = $(i + 1) } END { printf "%.0f\n", n }' "$out/forwarded"; }
forwarded() { reported forwarded; }
# The count at the synthesizer once every event the sequencer took has arrived (from START on,
# EXPECTED of them), or once it has not grown for 5 s: the rest is lost.
settled_forwarded() {
  local start=$1 expected=$2 last now quiet=0
  last=$(forwarded)
  while ((last - start < expected && quiet < 5)); do
    sleep 1
    now=$(forwarded)
    if ((now == last)); then quiet=$((quiet + 1)); else quiet=0; fi
    last=$now
  done
  echo "$last"
}

# The keyboard stands in for hardware, whose messages the kernel takes in its interrupt
# handler whatever else runs: the sender runs at a real-time priority above everything else.
send() { HOME=/run/load/home chrt -f 90 "$SWEEP" "$@"; }

measure() {
  local load=$1 what=$2
  shift 2
  local delivered overruns cpu sweep sent seconds refused now
  delivered=$(forwarded)
  overruns=$(reported overruns)
  cpu=$(reported inputcpu)
  sweep=$(send "$@") || fail "the sweep failed"
  read -r _ sent seconds _ refused <<<"$sweep"
  now=$(settled_forwarded "$delivered" $((sent - refused)))
  echo "load $load rate $what sent $sent seconds $seconds delivered $((now - delivered))" \
    "lost $((sent - (now - delivered))) refused $refused overruns $(($(reported overruns) - overruns))" \
    "cpu $(awk -v ns=$(($(reported inputcpu) - cpu)) -v n=$((now - delivered)) 'BEGIN { printf "%.1f", n ? ns / n / 1000 : 0 }')" |
    tee -a "$out/load"
}

modprobe snd-seq && modprobe snd-aloop index=0 pcm_substreams=1 || fail "cannot load the sound modules"
mkdir -p /run/load/{home,config,runtime}
chmod 700 /run/load/runtime
env -i PATH="$PATH" HOME=/run/load/home XDG_CONFIG_HOME=/run/load/config XDG_RUNTIME_DIR=/run/load/runtime \
  QT_QPA_PLATFORM=offscreen "$PROGRAM" sequencer >"$out/forwarded" 2>"$out/melodrome.log" &
pid=$!
wait_for 90 "Melodrome's audio output" grep -q RUNNING /proc/asound/card0/pcm0p/sub0/status
echo "load: Melodrome's input pool: $(input_pool "Pool size") events"

for load in idle hog; do
  echo "load: $load, at $(cut -d' ' -f1 /proc/uptime) s"
  hogs=()
  if [[ $load == hog ]]; then
    for _ in $(seq "$(nproc)"); do
      bash -c 'while :; do :; done' &
      hogs+=($!)
    done
  fi
  for rate in $RATES; do measure "$load" "$rate" "$rate" "$DURATION"; done
  measure "$load" burst burst "$BURST"
  if ((${#hogs[@]} > 0)); then
    kill "${hogs[@]}"
    wait "${hogs[@]}" 2>/dev/null
  fi
done
kill -0 "$pid" 2>/dev/null || fail "Melodrome ended under load"
kill -TERM "$pid"
wait "$pid"
