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

echo "== widget-free code under ASan + UBSan"
build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_GUI=OFF -DQUORVEL_TESTS=ON -DQUORVEL_BENCH=OFF \
  -DQUORVEL_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$JOBS"

echo "== device link under TSan"
build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEL_GUI=OFF -DQUORVEL_TESTS=ON -DQUORVEL_BENCH=OFF \
  -DQUORVEL_SANITIZE=thread
if ctest --test-dir build-tsan -N -L link | grep -q 'Total Tests: [1-9]'; then
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build-tsan --output-on-failure -j "$JOBS" -L link
fi
