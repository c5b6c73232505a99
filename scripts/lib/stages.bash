# Runs a script's work in named stages and ends with a report: each stage passed, failed or
# not run, with its time, and every test the stages' ctest runs skipped, with the reason the
# test gave. Sourced by scripts/test:
#   stage NAME COMMAND [ARG...]   runs COMMAND with errexit on, unless a stage before failed
#   run_tests BUILD_DIR [ARG...]  ctest in BUILD_DIR with ARGs; notes its counts and skips
#   finish_stages                 prints the report and exits: 0 if every stage passed
# Stages run one after another; after the first failure (or an interrupt) the rest are
# reported as not run.

stages_dir="$(mktemp -d)"
stage_rows=()
stages_failed=""
stages_interrupted=0
trap 'stages_interrupted=1' INT TERM
trap 'rm -rf "$stages_dir"' EXIT

stage() {
  local name="$1" started status result
  shift
  if [[ -n "$stages_failed" ]] || ((stages_interrupted)); then
    stage_rows+=("$(printf '  %-8s %8s  %s' 'not run' '' "$name")")
    stages_failed="${stages_failed:-interrupted}"
    return 0
  fi
  echo "==> $name"
  : >"$stages_dir/detail"
  started=$SECONDS
  # Not a condition, so that errexit holds inside the stage's functions.
  (
    set -eo pipefail
    current_stage="$name"
    "$@"
  )
  status=$?
  ((stages_interrupted)) && ((status == 0)) && status=130
  if ((status == 0)); then
    result=passed
  else
    result=FAILED
    stages_failed="$name"
  fi
  local detail
  detail="$(paste -sd ';' "$stages_dir/detail" | sed 's/;/; /g')"
  stage_rows+=("$(printf '  %-8s %8s  %s%s' "$result" "$(elapsed $((SECONDS - started)))" "$name" \
    "${detail:+: $detail}")")
}

elapsed() {
  if (($1 < 60)); then echo "$1 s"; else printf '%dm%02ds\n' $(($1 / 60)) $(($1 % 60)); fi
}

# Within a stage: ctest's counts go to the stage's row, its skipped tests to the report.
run_tests() {
  local build="$1" status=0
  shift
  (cd "$build" && ctest --output-on-failure -j"${jobs:-$(nproc)}" "$@") |
    tee "$stages_dir/ctest.out" || status=$?
  local names="$stages_dir/skipped-names"
  sed -n 's/^\t *[0-9]* - \(.*\) (Skipped)$/\1/p' "$stages_dir/ctest.out" >"$names"
  local counts summary='^[0-9]*% tests passed, \([0-9]*\) tests\? failed out of \([0-9]*\)$'
  counts="$(sed -n "s/$summary/\\2 tests, \\1 failed/p" "$stages_dir/ctest.out")"
  echo "${counts:-no test count}, $(wc -l <"$names") skipped" >>"$stages_dir/detail"
  if [[ -s "$names" ]]; then
    awk -v stage="$current_stage" -f "$(dirname "${BASH_SOURCE[0]}")/skip_reasons.awk" \
      "$names" "$build/Testing/Temporary/LastTest.log" >>"$stages_dir/skips"
  fi
  return "$status"
}

finish_stages() {
  echo
  echo "Stages:"
  printf '%s\n' "${stage_rows[@]}"
  echo
  if [[ -s "$stages_dir/skips" ]]; then
    # One line a test and reason, with every stage that skipped it.
    awk -F '\t' '
      { key = $1 "\t" $2 }
      !(key in stages) { order[++n] = key; stages[key] = $3; next }
      { stages[key] = stages[key] "; " $3 }
      END {
        print "Skipped tests (" n "):"
        for (i = 1; i <= n; ++i) {
          split(order[i], part, "\t")
          print "  " part[1] ": " part[2] " [" stages[order[i]] "]"
        }
      }' "$stages_dir/skips"
    echo
  fi
  if [[ -n "$stages_failed" ]]; then
    echo "FAILED: $stages_failed"
    exit 1
  fi
  echo "Every stage passed."
  exit 0
}
