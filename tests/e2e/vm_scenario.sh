#!/bin/bash
# The real-kernel scenario, run as root inside the test's virtual machine (in the host's root,
# read-only, with a tmpfs on /run and TMPDIR in it). Starts Melodrome as a user starts it, plugs virtual
# MIDI keyboards in and out through the kernel, plays Note On C4 on them and records what comes
# out. It judges nothing by ear: it writes one line per recording to $out/recordings
# ("FILE EXPECTED_MIDI_NOTE WHAT") for the host to analyse, and fails only when a step cannot be
# carried out (a time-out, Melodrome gone, a bad exit status).
#
# First it runs the ALSA back end's own unit tests, which need a real sequencer; any of them
# failing or skipped fails the scenario.
#
#   vm_scenario.sh OUT     OUT holds "params" (MELODROME=the program, TEST_RUNNER=the unit
#                          tests' runner) and receives the results
set -uo pipefail

out=$1
# shellcheck source=/dev/null
source "$out/params"
export PATH=/usr/sbin:/usr/bin:/sbin:/bin

uptime() { cut -d' ' -f1 /proc/uptime; }
say() { echo "e2e [$(uptime)] $*"; }
fail() {
  say "FAILED: $*"
  echo "$*" >>"$out/failures"
  exit 1
}

# Repeats a command every 0.2 s until it succeeds or the seconds run out.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local tries=$((seconds * 5))
  until "$@"; do
    ((--tries > 0)) || fail "time-out after ${seconds} s waiting for $what"
    # Melodrome gone while it should run: no use waiting.
    [[ -z "$melodrome_pid" ]] || check_alive "while waiting for $what"
    sleep 0.2
  done
}

seq_clients() { cat /proc/asound/seq/clients; }

# The sequencer client number of the client of that name, if present.
seq_client_id() {
  seq_clients | sed -n "s/^Client *\([0-9]*\) : \"$1\".*/\1/p"
}

# Whether a port of the named client sends to Melodrome's input port (port 0 of its client).
sends_to_melodrome() {
  local melodrome
  melodrome=$(seq_client_id Melodrome)
  [[ -n "$melodrome" ]] || return 1
  seq_clients | awk -v name="\"$1\"" -v to="$melodrome:0" '
    /^Client/ { inside = index($0, name) > 0; next }
    inside && /Connecting To:/ {
      # "Connecting To: 128:0, 129:0[real:0]"
      n = split(substr($0, index($0, ":") + 1), peers, ",")
      for (i = 1; i <= n; ++i) {
        gsub(/[ \t]|\[.*\]/, "", peers[i])
        if (peers[i] == to) found = 1
      }
    }
    END { exit !found }'
}

# Melodrome's input port listens to the System Announce port, client 0 port 1.
melodrome_listens() {
  local melodrome
  melodrome=$(seq_client_id Melodrome)
  [[ -n "$melodrome" ]] && seq_clients | awk -v to="$melodrome:0" '
    /^Client +0 :/ { inside = 1; next } /^Client/ { inside = 0 }
    inside && /Connecting To:/ && index($0, to) { found = 1 } END { exit !found }'
}

server_up() { pactl info >/dev/null 2>&1; }

no_client() { [[ -z "$(seq_client_id "$1")" ]]; }

# A process that has ended but is not yet waited for is a zombie: gone all the same.
ended() {
  local state
  state=$(cut -d' ' -f3 "/proc/$1/stat" 2>/dev/null)
  [[ -z "$state" || "$state" == Z ]]
}
alive() { ! ended "$melodrome_pid"; }
check_alive() { alive || fail "Melodrome ended unasked ($1); its output is in ${log##*/}"; }

# Starts Melodrome as a user would: offscreen, fresh home and configuration folders, and
# the preferences file given (none when empty).
start_melodrome() {
  local name=$1 preferences=$2
  local session=/run/session-$name
  mkdir -p "$session/home" "$session/config" "$session/runtime"
  chmod 700 "$session/runtime"
  [[ -z "$preferences" ]] || printf '%s\n' "$preferences" >"$session/config/Melodrome.prefs"
  config=$session/config
  runtime=$session/runtime
  log=$out/melodrome-$name.log
  env -i PATH="$PATH" HOME="$session/home" XDG_CONFIG_HOME="$config" XDG_RUNTIME_DIR="$runtime" \
    QT_QPA_PLATFORM=offscreen "$MELODROME" >"$log" 2>&1 &
  melodrome_pid=$!
  say "Melodrome $name started, process $melodrome_pid"
}

# SIGTERM runs the quit sequence: exit status 0, and the preferences file written.
stop_melodrome() {
  local name=$1 status
  check_alive "before SIGTERM"
  kill -TERM "$melodrome_pid"
  local pid=$melodrome_pid
  melodrome_pid=""
  wait_for 60 "Melodrome $name to quit" ended "$pid"
  wait "$pid"
  status=$?
  say "Melodrome $name quit with status $status"
  ((status == 0)) || fail "Melodrome $name quit with status $status; its output is in ${log##*/}"
  [[ -f "$config/Melodrome.prefs" ]] || fail "Melodrome $name wrote no preferences file at quit"
  cp "$config/Melodrome.prefs" "$out/prefs-$name"
}

note() { printf "\\x$1\\x3c\\x64" >"/dev/snd/midiC${2}D0"; }

# The recorders: sox from the loopback card's capture side, parec from the sound server's
# null sink. Each is running once its capture stream is.
recording_alsa() { grep -q RUNNING /proc/asound/card0/pcm1c/sub0/status; }
recording_pulse() { [[ -n "$(pactl list short source-outputs)" ]]; }

# Whether the recording so far holds at least that many milliseconds (48 kHz, 16-bit stereo).
recorded() { (($(stat -c %s "$1" 2>/dev/null || echo 0) >= $2 * 48 * 4)); }

# Whether the recording so far holds a sound above -34 dBFS.
sounds() {
  sox -t raw -e signed -b 16 -c 2 -r 48000 "$1" -n stat 2>&1 |
    awk '/Maximum amplitude/ { loud = $3 > 0.02 } END { exit !loud }'
}

# Records while the keyboard on that card plays C4 for a second, from a moment of silence on.
play_c4() {
  local card=$1 expected=$2 what=$3 recorder=$4
  local file=$out/rec-$((++recordings)).raw
  check_alive "before $what"
  case $recorder in
    alsa) sox -q -t alsa plughw:0,1,0 -t raw -e signed -b 16 -c 2 -r 48000 "$file" trim 0 3 & ;;
    # A short latency: with none asked, the null sink runs seconds ahead while no stream plays,
    # and a stream that starts then lands at the start of the recording.
    pulse) parec -d out.monitor --latency-msec=20 --raw --format=s16le --rate=48000 --channels=2 >"$file" & ;;
  esac
  local recorder_pid=$!
  wait_for 20 "the recorder" "recording_$recorder"
  # Silence on record before the key, not just time gone by: under emulation a starved sound
  # server renders late and in one piece, which would put the note at the recording's start.
  wait_for 60 "half a second of silence on record" recorded "$file" 500
  note 90 "$card" || fail "cannot write to the MIDI device of card $card ($what)"
  sleep 1.2
  note 80 "$card"
  if [[ $recorder == pulse ]]; then
    # Under emulation the server's sound comes seconds late.
    wait_for 60 "the note at the sound server" sounds "$file"
    sleep 0.5
    kill -INT "$recorder_pid"
  fi
  wait "$recorder_pid"
  echo "${file##*/} $expected $what" >>"$out/recordings"
  say "recorded $what: ${file##*/}"
  check_alive "after $what"
}

plug() {
  echo "snd_virmidi.$1" >"/sys/bus/platform/drivers/snd_virmidi/$2" ||
    fail "cannot $2 virtual MIDI device $1"
}

recordings=0
melodrome_pid=""
: >"$out/recordings"
say "kernel $(uname -r)"
modprobe snd-seq || fail "cannot load snd-seq"
# The loopback card is card 0, the default sound device; the keyboards are cards 1 and 2.
modprobe snd-aloop index=0 pcm_substreams=1 || fail "cannot load snd-aloop"

# The ALSA back end's unit tests, on this kernel's sequencer, with no other client about; and
# the real-time priorities, which need a root that may change its limits and its user.
say "the ALSA back end's unit tests"
mkdir -p /run/alsa-tests/home /run/alsa-tests/runtime
chmod 700 /run/alsa-tests/runtime
env -i PATH="$PATH" HOME=/run/alsa-tests/home XDG_RUNTIME_DIR=/run/alsa-tests/runtime QT_QPA_PLATFORM=offscreen \
  "$TEST_RUNNER" --gtest_filter='Alsa*:RealtimePriority*' >"$out/alsa-tests.log" 2>&1 ||
  fail "the ALSA back end's unit tests failed; their output is in alsa-tests.log"
! grep -q '^\[  SKIPPED \]' "$out/alsa-tests.log" ||
  fail "ALSA back end's unit tests skipped on a real sequencer; see alsa-tests.log"
say "$(grep -a '^\[  PASSED  \]' "$out/alsa-tests.log")"

# Run A: a stored transposition of -2. The keyboards' driver is loaded only once Melodrome
# is up. Sound through the kernel's loopback card, where nothing gets lost under emulation.
start_melodrome A "<Transpose>-2</Transpose>"
wait_for 90 "Melodrome A's MIDI input port" melodrome_listens
wait_for 60 "Melodrome A's audio output on the loopback card" \
  grep -q RUNNING /proc/asound/card0/pcm0p/sub0/status
say "Melodrome A is up"
sleep 2
check_alive "with no keyboard"
modprobe snd-virmidi index=1,2 enable=1,1 midi_devs=1,1 || fail "cannot load snd-virmidi"
wait_for 30 "Melodrome A to connect the hot-plugged keyboard" sends_to_melodrome "Virtual Raw MIDI 1-0"
play_c4 1 62 "C4 with a stored Transpose of -2" alsa
stop_melodrome A
plug 0 unbind
plug 1 unbind
wait_for 10 "the keyboards to go" no_client "Virtual Raw MIDI 1-0"

# Run B: no preferences file; the keyboards come and go one at a time while Melodrome runs.
start_melodrome B ""
wait_for 90 "Melodrome B's MIDI input port" melodrome_listens
wait_for 60 "Melodrome B's audio output on the loopback card" \
  grep -q RUNNING /proc/asound/card0/pcm0p/sub0/status
say "Melodrome B is up"
sleep 2
check_alive "with no keyboard"
plug 0 bind
wait_for 30 "Melodrome B to connect the first keyboard" sends_to_melodrome "Virtual Raw MIDI 1-0"
play_c4 1 60 "C4 on the first keyboard" alsa
plug 1 bind
wait_for 30 "Melodrome B to connect the second keyboard" sends_to_melodrome "Virtual Raw MIDI 2-0"
play_c4 2 60 "C4 on the second keyboard, added later" alsa
play_c4 1 60 "C4 on the first keyboard, the second one present" alsa
plug 0 unbind
wait_for 10 "the first keyboard to go" no_client "Virtual Raw MIDI 1-0"
play_c4 2 60 "C4 on the second keyboard, the first one pulled out" alsa
stop_melodrome B

# Run C: a user-space sound server, as on a desktop, and a keyboard present from the start.
# Emulation cannot keep the server's short buffer filled, so the sound arrives in pieces:
# this run shows that it arrives, the loopback runs check its pitch.
mkdir -p /run/session-C/runtime /run/pulse-home
chmod 700 /run/session-C/runtime
export XDG_RUNTIME_DIR=/run/session-C/runtime
HOME=/run/pulse-home pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
  --log-target=file:"$out/pulseaudio.log" \
  -L 'module-null-sink sink_name=out rate=48000' -L module-native-protocol-unix &
pulse_pid=$!
wait_for 30 "the sound server" server_up
start_melodrome C "<Transpose>0</Transpose>"
wait_for 90 "Melodrome C to connect the keyboard present at its start" \
  sends_to_melodrome "Virtual Raw MIDI 2-0"
# Its stream comes and goes with the sound; its connection stays.
connected_to_server() { pactl list clients | grep -q 'application.name = "Melodrome"'; }
wait_for 60 "Melodrome C's connection to the sound server" connected_to_server
say "Melodrome C is up, connected to the sound server"
play_c4 2 any "C4 through the sound server" pulse
stop_melodrome C
kill "$pulse_pid"
wait "$pulse_pid"
say "scenario done"
