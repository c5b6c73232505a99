# Reads the names of the tests that ctest skipped (one a line), then ctest's LastTest.log, and
# prints "name<TAB>reason<TAB>stage" for each of them. The reason is what the test printed: a
# googletest GTEST_SKIP() message (the lines after "FILE:LINE: Skipped"), or the line of an
# end-to-end script that starts "SKIPPED: ".
#   awk -v stage=NAME -f skip_reasons.awk NAMES LastTest.log

FNR == NR { skipped[$0] = 1; next }

/^[0-9]+\/[0-9]+ Test: / {
  name = substr($0, index($0, " Test: ") + 7)
  reason = ""
  in_output = 0
  in_message = 0
  next
}

$0 == "Output:" { in_output = 1; getline; next }

$0 == "<end of output>" {
  if (name in skipped) {
    printf "%s\t%s\t%s\n", name, (reason == "" ? "no reason given" : reason), stage
    delete skipped[name]
  }
  in_output = 0
  next
}

!in_output { next }

/^\[  SKIPPED \]/ { in_message = 0; next }

in_message {
  if ($0 != "") reason = reason (reason == "" ? "" : " ") $0
  next
}

/: Skipped$/ { in_message = 1; next }

/^SKIPPED: / && reason == "" { reason = substr($0, 10) }

END {
  for (name in skipped) printf "%s\t%s\t%s\n", name, "no reason found in the test log", stage
}
