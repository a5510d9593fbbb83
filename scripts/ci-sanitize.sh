#!/usr/bin/env bash
# The sanitizer run of CI: builds everything with AddressSanitizer and UBSan (-O1, its own build
# folder), runs the test suite, then a headless autoplay of every stage of the tables - all stages
# at once - and fails on any sanitizer report or non-zero exit.
#   ASAN_BUILD=build-asan  SANITIZE_SECONDS=60  JOBS=$(nproc)  scripts/ci-sanitize.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${ASAN_BUILD:-build-asan}
JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
RUN_SECONDS=${SANITIZE_SECONDS:-60}
start=$(date +%s)

# Any report ends the process with a status of its own; leaks are reported at exit.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:exitcode=86:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=87"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen

scripts/install-deps.sh
cmake -S . -B "$BUILD" -DEMBERFIELD_SANITIZE=ON -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O1 -g" >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target emberfield emberfield_tests
echo "sanitize: built in $(( $(date +%s) - start )) s"

(cd "$BUILD" && ctest -j "$JOBS" --output-on-failure)
echo "sanitize: tests passed after $(( $(date +%s) - start )) s"

logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
pids=() stages=()
for table in assets/Data/Stage/*.json; do
  stage=$(basename "$table" .json)
  mkdir -p "$logs/$stage"
  "$BUILD/emberfield" --headless --stage "$stage" --autoplay --seed 1 --seconds "$RUN_SECONDS" \
    --data-dir "$logs/$stage" >"$logs/$stage.out" 2>&1 &
  pids+=($!) stages+=("$stage")
done
failed=0
for i in "${!pids[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  if [ "$status" -ne 0 ] || grep -qE "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:" "$logs/${stages[$i]}.out"; then
    echo "sanitize: ${stages[$i]} failed (exit $status):" >&2
    tail -n 60 "$logs/${stages[$i]}.out" >&2
    failed=1
  else
    echo "sanitize: ${stages[$i]}: ${RUN_SECONDS} s of autoplay clean"
  fi
done
echo "sanitize: done in $(( $(date +%s) - start )) s"
exit $failed
