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

echo "== build and test (RelWithDebInfo)"
scripts/build.sh build
ctest --test-dir build --output-on-failure -j"$(nproc)"

echo "== build and test (address + undefined-behaviour sanitizers)"
scripts/build.sh build-asan -DQUILL_SANITIZE=ON -DQUILL_BENCH=OFF
ctest --test-dir build-asan --output-on-failure -j"$(nproc)"

echo "== fuzz targets (short runs)"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILL_FUZZ=ON -DQUILL_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzzers -j"$(nproc)"
scripts/fuzz.sh build-fuzz "${QUILL_FUZZ_SECONDS:-15}"
