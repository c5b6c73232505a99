#!/usr/bin/env bash
# The audio check on the host: Melodrome started as a user starts it, on an X server of its own
# (Xvfb) and against a user-space PulseAudio with a null sink whose output is recorded. Where
# the machine has no ALSA sequencer (CI's has none) the program reports that in two message
# boxes before it creates its synthesizer; the check dismisses them as a user would, with the
# Return key. Then the synthesizer must be connected to the server and stay silent while nothing
# is played, with no stream there (the server mixes nothing of it); the "D" shortcut sets the
# transposition, and SIGTERM must end the program through its quit sequence: exit status 0 and
# the preferences file written with what it read and what the user changed.
#
#   host_audio_check.sh WORK_DIR MELODROME
#
# Exit status 0 passed, 1 failed, 77 skipped (a tool missing, off CI only).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work=$1
melodrome=$2

for tool in Xvfb xdotool pulseaudio pactl parec sox; do
  if ! command -v "$tool" >/dev/null; then
    if [[ "${CI:-}" == true ]]; then
      echo "FAILED: $tool not found (run scripts/install-deps test)" >&2
      exit 1
    fi
    echo "SKIPPED: $tool not found (scripts/install-deps test installs it)"
    exit 77
  fi
done

say() { echo "host audio check [$SECONDS s] $*"; }
failed() {
  echo "FAILED: $*" >&2
  echo "--- Melodrome's output:" >&2
  cat "$work/melodrome.log" >&2 || true
  exit 1
}

# Repeats a command every 0.2 s until it succeeds or the seconds run out.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  local tries=$((seconds * 5))
  until "$@"; do
    ((--tries > 0)) || failed "time-out after ${seconds} s waiting for $what"
    sleep 0.2
  done
}

server_up() { pactl info >/dev/null 2>&1; }

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

rm -rf "$work"
mkdir -p "$work"/{home,config,runtime,pulse-home}
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# A free display of Xvfb's choosing, written to the pipe once the server listens.
exec 3< <(Xvfb -displayfd 1 -nolisten tcp -screen 0 1024x768x24 2>"$work/xvfb.log")
pids+=($!)
read -r -t 30 -u 3 display || failed "Xvfb did not start"
export DISPLAY=:$display

HOME=$work/pulse-home pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit \
  --log-target=file:"$work/pulseaudio.log" \
  -L 'module-null-sink sink_name=out rate=48000' -L module-native-protocol-unix &
pids+=($!)
wait_for 30 "the sound server" server_up
parec -d out.monitor --raw --format=s16le --rate=48000 --channels=2 >"$work/recording.raw" &
recorder=$!
pids+=("$recorder")

printf '%s\n' "<Transpose>3</Transpose>" "<DefaultInstrumentName>Piano 1</DefaultInstrumentName>" \
  >"$work/config/Melodrome.prefs"
env -i PATH="$PATH" DISPLAY="$DISPLAY" HOME="$work/home" XDG_CONFIG_HOME="$work/config" \
  XDG_RUNTIME_DIR="$XDG_RUNTIME_DIR" LSAN_OPTIONS="suppressions=$here/system_library_leaks.supp" \
  "$melodrome" >"$work/melodrome.log" 2>&1 &
program=$!
pids+=("$program")
say "Melodrome started, process $program, display $DISPLAY"

running() { kill -0 "$program" 2>/dev/null; }
# The visible windows titled exactly so.
shown() { timeout 10 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null; }
# Focuses the window and types the key into it, as a user would.
type_into() { timeout 10 xdotool windowfocus --sync "$1" key "$2" || failed "cannot type $2"; }
box_shown() { [[ -n "$(shown Melodrome)" ]]; }
main_window_or_box() { [[ -n "$(shown Melodrome)$(shown 'Melodrome Varnel Vederav')" ]]; }

# Without a sequencer: "Melodrome initialization failed: -2", then "There was an error: -2".
expected_boxes=2
[[ ! -e /dev/snd/seq ]] || expected_boxes=0
boxes=0
while wait_for 60 "a message box or the main window" main_window_or_box && box_shown; do
  box=$(shown Melodrome | head -1)
  boxes=$((boxes + 1))
  ((boxes <= expected_boxes)) || failed "message box number $boxes; $expected_boxes expected"
  say "message box $boxes shown; Return dismisses it"
  type_into "$box" Return
  wait_for 10 "message box $boxes to close" bash -c "! timeout 10 xdotool search --onlyvisible --name '^Melodrome\$' | grep -qx $box"
done
((boxes == expected_boxes)) || failed "$boxes message box(es) shown, $expected_boxes expected"
say "main window shown"

# The synthesizer's connection and its stream, from this very process.
of_program() { pactl list "$1" | grep -q "application.process.id = \"$program\""; }
wait_for 30 "Melodrome's connection to the sound server" of_program clients
no_stream() { ! of_program sink-inputs; }
wait_for 10 "Melodrome's stream to go while nothing sounds" no_stream
say "the synthesizer is connected to the server, with no stream while nothing sounds"

# "D": the keyboard's C sounds as D, a transposition of 2 up (slider value -2).
type_into "$(shown 'Melodrome Varnel Vederav' | head -1)" d
sleep 1
running || failed "Melodrome ended before SIGTERM"

kill -TERM "$program"
status=0
timeout_at=$((SECONDS + 30))
while running && ((SECONDS < timeout_at)); do sleep 0.2; done
running && failed "Melodrome still runs 30 s after SIGTERM"
wait "$program" || status=$?
((status == 0)) || failed "Melodrome quit with status $status after SIGTERM"
say "SIGTERM: exit status 0"

kill -INT "$recorder"
wait "$recorder" || true
peak=$(sox -t raw -e signed -b 16 -c 2 -r 48000 "$work/recording.raw" -n stat 2>&1 |
  awk '/Maximum amplitude/ { print $3 }')
[[ -n "$peak" ]] || failed "nothing recorded from the sound server"
[[ "$peak" == 0.000000 ]] || failed "sound with no note played: peak amplitude $peak"
say "recorded $(stat -c %s "$work/recording.raw") bytes from the server: silence, as nothing was played"

prefs=$work/config/Melodrome.prefs
for line in "<Transpose>-2</Transpose>" "<DefaultInstrumentName>Piano 1</DefaultInstrumentName>"; do
  grep -qxF "$line" "$prefs" || failed "the preferences written at quit lack $line: $(cat "$prefs")"
done
say "preferences written at quit: the instrument read at start, the transposition typed"
