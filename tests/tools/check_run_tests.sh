#!/usr/bin/env bash
# tools/run-tests.py on a small suite of its own: a test that passes, one that fails, one
# whose program is missing, one that times out, one that skips itself with a reason and
# one skipped by GoogleTest's mark. It prints the failed tests' output and the skips with
# their reasons, keeps ctest's whole output, ends with the line CI reads, and passes on
# ctest's status.
#
#   bash check_run_tests.sh /path/to/tools/run-tests.py
set -u
runner=$1
source "$(dirname "${BASH_SOURCE[0]}")/../lib/checks.bash"

cat >"$work/CMakeLists.txt" <<'SUITE'
cmake_minimum_required(VERSION 3.25)
project(suite NONE)
enable_testing()
add_test(NAME passes COMMAND true)
add_test(NAME fails COMMAND sh -c "echo the output of a failure; exit 1")
add_test(NAME missing COMMAND /nonexistent/program)
add_test(NAME slow COMMAND sleep 10)
set_tests_properties(slow PROPERTIES TIMEOUT 1)
add_test(NAME skips COMMAND sh -c "echo 'skipped: xdotool is not installed'; exit 77")
set_tests_properties(skips PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME marked COMMAND sh -c "printf 'x.cpp:3: Skipped\\nroot may write any file\\n[  SKIPPED ] A.B\\n'")
set_tests_properties(marked PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
SUITE
cmake -S "$work" -B "$work/build" >/dev/null || { echo "FAIL: the suite does not configure"; exit 1; }

python3 "$runner" "$work/build" --test-dir "$work/build" -j 6 >"$work/out" 2>&1
status=$?
said=$(cat "$work/out")
[[ $status -ne 0 ]] || fail "the status is 0 though tests failed"
[[ "$(tail -n 1 "$work/out")" =~ ^1\ passed,\ 3\ failed,\ 2\ skipped\ of\ 6\ tests\ in\ [0-9]+\.[0-9]\ s$ ]] ||
  fail "the last line is \"$(tail -n 1 "$work/out")\""
for line in "the output of a failure" "Unable to find executable" \
  "skipped  skips: xdotool is not installed" "skipped  marked: root may write any file" \
  "FAILED   fails (Failed)" "FAILED   missing (Not Run)" "FAILED   slow (Timeout)"; do
  [[ "$said" == *"$line"* ]] || fail "the output lacks \"$line\": $said"
done
grep -q "Test #1: passes" "$work/build/test.log" || fail "test.log does not hold ctest's output"
[[ "$said" != *"passes"* ]] || fail "a passing test is named in the output: $said"

# A group of tests the build could not register: the summary names it after the counts;
# the status is ctest's, unless every group is required.
cat >"$work/CMakeLists.txt" <<'SUITE'
cmake_minimum_required(VERSION 3.25)
project(partial NONE)
enable_testing()
add_test(NAME passes COMMAND true)
file(WRITE ${CMAKE_BINARY_DIR}/not-run/web.txt "3 browser tests not run: missing chromium\n")
SUITE
cmake -S "$work" -B "$work/partial" >/dev/null
while read -r expected options; do
  python3 "$runner" $options "$work/partial" --test-dir "$work/partial" >"$work/out" 2>&1
  status=$?
  [[ $status == "$expected" ]] || fail "with \"$options\" the status is $status, not $expected"
  [[ "$(tail -n 1 "$work/out")" =~ ^1\ passed,\ 0\ failed,\ 0\ skipped\ of\ 1\ tests\ in\ [0-9.]+\ s\;\ 3\ browser\ tests\ not\ run:\ missing\ chromium$ ]] ||
    fail "with \"$options\" the last line is \"$(tail -n 1 "$work/out")\""
done <<'CASES'
0
1 --require-all
CASES

# A suite without tests fails rather than passing with nothing run.
cat >"$work/CMakeLists.txt" <<'SUITE'
cmake_minimum_required(VERSION 3.25)
project(empty NONE)
enable_testing()
SUITE
cmake -S "$work" -B "$work/empty" >/dev/null
python3 "$runner" "$work/empty" --test-dir "$work/empty" >"$work/out" 2>&1 && fail "a suite without tests passed"

end_checks "all checks of run-tests.py passed"
