#!/usr/bin/env bash
# Builds and runs every test: the full build, then the widget-free code again under
# AddressSanitizer + UndefinedBehaviorSanitizer, then the device link under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
JOBS=$(nproc)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
# Lets a fresh clone reuse the compiler cache of an earlier one.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

build() { # build <dir> <cmake args...>
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$JOBS"
}

# No test is run a second time: a failure, and any sanitizer report, fails its stage at once.
# The tests and benchmarks are named on, as a build folder set up by the run command of the
# README has them off.
echo "== full build and tests"
build build -DCMAKE_BUILD_TYPE=Release -DQUORVEL_TESTS=ON -DQUORVEL_BENCH=ON
ctest --test-dir build --output-on-failure -j "$JOBS"

# The sanitizer builds are optimised lightly, with line tables only: their reports still name
# every function, file and line, and the two builds take a third less time.
SANITIZER_FLAGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
  -DQUORVEL_GUI=OFF -DQUORVEL_TESTS=ON -DQUORVEL_BENCH=OFF)

echo "== widget-free code under ASan + UBSan"
build build-asan "${SANITIZER_FLAGS[@]}" -DQUORVEL_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$JOBS"

echo "== device link under TSan"
# Only the tests of the device link run here, so only they are built.
cmake -S . -B build-tsan -G Ninja "${SANITIZER_FLAGS[@]}" -DQUORVEL_SANITIZE=thread >/dev/null
mapfile -t link_tests < <(ctest --test-dir build-tsan -N -L link | sed -n 's/^ *Test *#[0-9]*: //p')
if [ "${#link_tests[@]}" -gt 0 ]; then
  cmake --build build-tsan -j "$JOBS" --target "${link_tests[@]}"
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build-tsan --output-on-failure -j "$JOBS" -L link
fi
