#!/usr/bin/env bash
# scripts/test's closing report, run against stand-ins for the build tools: cmake and ctest
# that only log what they were asked, a dpkg-query that finds every package installed, and fuzz
# targets that run at once. One build can be made to fail.
#   test_script_summary_test.sh SOURCE_DIR
set -uo pipefail

source_dir="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# A copy of the scripts in a tree of their own, so that the builds land in the copy.
root="$work/root"
mkdir -p "$root/tests/fuzz/corpus/a_fuzzer" "$work/bin"
cp -r "$source_dir/scripts" "$root/scripts"

cat >"$work/bin/dpkg-query" <<'TOOL'
#!/usr/bin/env bash
printf installed
TOOL

# cmake: configuring makes the build folder; a build fails when its folder is the one named in
# FAKE_FAILING_BUILD, and a build of named targets leaves fuzz targets that pass.
cat >"$work/bin/cmake" <<'TOOL'
#!/usr/bin/env bash
echo "cmake $*" >>"$FAKE_LOG"
if [[ "${1:-}" != --build ]]; then
  while (($# > 0)); do
    [[ "$1" == -B ]] && mkdir -p "$2"
    shift
  done
  exit 0
fi
build="$2"
if [[ -n "${FAKE_FAILING_BUILD:-}" && "$build" == */"$FAKE_FAILING_BUILD" ]]; then
  echo "build failed"
  exit 2
fi
shift 2
targets=()
while (($# > 0)); do
  case "$1" in
    --target) shift; while (($# > 0)) && [[ "$1" != -* ]]; do targets+=("$1"); shift; done ;;
    *) shift ;;
  esac
done
for target in "${targets[@]}"; do
  mkdir -p "$build/tests/fuzz"
  printf '#!/bin/sh\necho stat::number_of_executed_units: 7\n' >"$build/tests/fuzz/$target"
  chmod +x "$build/tests/fuzz/$target"
done
exit 0
TOOL

# ctest: three tests, two of them skipped, each as its runner reports a skip.
cat >"$work/bin/ctest" <<'TOOL'
#!/usr/bin/env bash
echo "ctest $PWD $*" >>"$FAKE_LOG"
mkdir -p Testing/Temporary
cat >Testing/Temporary/LastTest.log <<'LOG'
Start testing: Dec 16 22:46 UTC
----------------------------------------------------------
1/3 Testing: Board.Drawn
1/3 Test: Board.Drawn
Command: "runner" "--gtest_filter=Board.Drawn"
Output:
----------------------------------------------------------
[ RUN      ] Board.Drawn
[       OK ] Board.Drawn (3 ms)
<end of output>
Test time =   0.10 sec
----------------------------------------------------------
Test Passed.
----------------------------------------------------------

2/3 Testing: Desktop.NoTitle
2/3 Test: Desktop.NoTitle
Command: "runner" "--gtest_filter=Desktop.NoTitle"
Output:
----------------------------------------------------------
[ RUN      ] Desktop.NoTitle
desktop_test.cpp:156: Skipped
needs an X server
[  SKIPPED ] Desktop.NoTitle (22 ms)
<end of output>
Test time =   0.97 sec
----------------------------------------------------------
Test Pass Reason:
Skip regular expression found in output. Regex=[\[  SKIPPED \]]
----------------------------------------------------------

3/3 Testing: in_a_vm
3/3 Test: in_a_vm
Command: "vm.sh"
Output:
----------------------------------------------------------
SKIPPED: qemu-system-x86_64 not found
<end of output>
Test time =   0.01 sec
----------------------------------------------------------
Test Passed.
----------------------------------------------------------

End testing: Dec 16 22:46 UTC
LOG
cat <<'OUT'
1/3 Test #1: Board.Drawn ......   Passed    0.10 sec
2/3 Test #2: Desktop.NoTitle ..***Skipped   0.97 sec
3/3 Test #3: in_a_vm ..........***Skipped   0.01 sec

100% tests passed, 0 tests failed out of 3

Total Test time (real) =   1.08 sec

The following tests did not run:
	  2 - Desktop.NoTitle (Skipped)
	  3 - in_a_vm (Skipped)
OUT
TOOL
chmod +x "$work/bin/"*

# Runs the copy of scripts/test; its output in $work/out, what the tools were asked in $work/log.
run() {
  rm -rf "$root/build" "$work/log"
  touch "$work/log"
  PATH="$work/bin:$PATH" FAKE_LOG="$work/log" FAKE_FAILING_BUILD="$1" \
    bash "$root/scripts/test" >"$work/out" 2>&1
}

# The report's rows of stages: "<result> <time> <name>...", from the line "Stages:" on to the
# first empty line.
stage_rows() { sed -n '/^Stages:$/,/^$/p' "$work/out" | sed '1d;/^$/d'; }

run ""
status=$?
((status == 0)) || fail "all stages passing: exit status $status"
stage_rows >"$work/rows"
[[ -s "$work/rows" ]] || fail "all stages passing: no table of stages"
grep -qv '^ *passed ' "$work/rows" &&
  fail "all stages passing: a stage that did not pass: $(grep -v '^ *passed ' "$work/rows")"
grep -q '^Skipped tests' "$work/out" || fail "all stages passing: no list of skipped tests"
grep -Eq '^ +Desktop\.NoTitle: needs an X server \[[^];]+(; [^];]+)+\]$' "$work/out" ||
  fail "the gtest skip is not listed once with its reason and the stages it was skipped in"
grep -Eq '^ +in_a_vm: qemu-system-x86_64 not found \[' "$work/out" ||
  fail "the end-to-end skip is not listed with its reason"

run build/tsan
status=$?
((status != 0)) || fail "a build that fails: exit status 0"
stage_rows >"$work/rows"
[[ -s "$work/rows" ]] || fail "a build that fails: no table of stages"
results="$(sed -E 's/^ *(passed|FAILED|not run).*/\1/' "$work/rows" | uniq | paste -sd ' ')"
[[ "$results" == "passed FAILED not run" ]] ||
  fail "a build that fails: stages passed, then one failed, then the rest not run; got: $results"
(($(grep -c '^ *not run' "$work/rows") >= 3)) || fail "fewer than three stages reported as not run"
grep -q 'ctest .*build/tsan' "$work/log" && fail "the failed stage went on after its build failed"
grep -q 'build/test\|build/fuzz' "$work/log" &&
  fail "a stage ran after the failure: $(grep 'build/test\|build/fuzz' "$work/log")"

if ((failures > 0)); then
  echo "--- the last run's output:" >&2
  cat "$work/out" >&2
  exit 1
fi
echo "scripts/test reports every stage and every skipped test"
