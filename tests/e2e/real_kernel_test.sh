#!/usr/bin/env bash
# The real-kernel test: runs vm_scenario.sh in a VM with Debian's own kernel (run_in_vm.sh)
# against the built Melodrome and the test runner (for the ALSA back end's own tests, which
# need a sequencer), then checks the pitch of every recording the scenario made and the
# preferences files it kept.
#
#   real_kernel_test.sh WORK_DIR MELODROME PITCH_TOOL SOUNDFONT TEST_RUNNER
#
# Exit status 0 passed, 1 failed, 77 skipped (qemu or the kernel missing, off CI only).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work=$1
melodrome=$2
pitch_tool=$3
soundfont=$4
test_runner=$5
out=$work/out
started=$SECONDS

for program in "$melodrome" "$pitch_tool" "$test_runner"; do
  if [[ ! -x "$program" ]]; then
    echo "FAILED: $program is not built (build all targets, as scripts/test does)" >&2
    exit 1
  fi
done

status=0
"$here/run_in_vm.sh" "$work" "$here/vm_scenario.sh" "MELODROME=$melodrome" "TEST_RUNNER=$test_runner" ||
  status=$?
((status != 77)) || exit 77
if ((status != 0)); then
  echo "FAILED: the scenario failed: $(cat "$out/failures" 2>/dev/null || echo "status $status")" >&2
  for log in "$out"/alsa-tests.log "$out"/melodrome-*.log; do
    [[ -f "$log" ]] || continue
    echo "--- ${log##*/}"
    tail -40 "$log"
  done
  exit 1
fi

grep -a '^\[  PASSED  \]' "$out/alsa-tests.log" | sed 's/^/ALSA back end in the VM: /'
failures=0
while read -r file expected what; do
  echo "- $what"
  # Melodrome selects "Organ 1" at start when the preferences name no other instrument.
  if ! "$pitch_tool" "$soundfont" "Organ 1" "$expected" "$out/$file"; then
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
done <"$out/recordings"
if (($(wc -l <"$out/recordings") != 6)); then
  echo "FAILED: 6 recordings expected"
  failures=$((failures + 1))
fi

# The preferences written at quit keep the stored transposition, or the default one.
for expectation in "A -2" "B 0" "C 0"; do
  read -r run transpose <<<"$expectation"
  if ! grep -qx "<Transpose>$transpose</Transpose>" "$out/prefs-$run"; then
    echo "FAILED: run $run's preferences file holds no <Transpose>$transpose</Transpose>:"
    cat "$out/prefs-$run"
    failures=$((failures + 1))
  fi
done

echo "real-kernel test: $failures failure(s), $((SECONDS - started)) s in all"
((failures == 0))
