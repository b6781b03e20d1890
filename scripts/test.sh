#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, the address and
# undefined-behaviour sanitizer build, and a short run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

echo "== layers: no include points up the stack"
python3 scripts/check-layers.py

# Test builds carry no debug information (a sanitizer report still names file and line): the
# suites build in a fraction of the time and the ccache holds more.
release=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG")
lines_only=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")

echo "== build and test (optimised)"
scripts/build.sh build "${release[@]}"
ctest --test-dir build --output-on-failure -j"$(nproc)"

echo "== build and test (address + undefined-behaviour sanitizers)"
scripts/build.sh build-asan -DQUILL_SANITIZE=ON -DQUILL_BENCH=OFF "${lines_only[@]}"
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"

echo "== fuzz targets (short runs)"
CC=clang CXX=clang++ scripts/build.sh build-fuzz -DQUILL_FUZZ=ON -DQUILL_BENCH=OFF "${lines_only[@]}" -- --target fuzzers
scripts/fuzz.sh build-fuzz "${QUILL_FUZZ_SECONDS:-15}"
