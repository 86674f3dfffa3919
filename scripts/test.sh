#!/usr/bin/env bash
# Builds Kartoplan with its tests and runs every test with ctest.
# --sanitize builds into build-asan/ with AddressSanitizer and UBSan instead.
# KARTOPLAN_WERROR=ON in the environment (CI sets it) turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
options=()
if [[ -n "${KARTOPLAN_WERROR:-}" ]]; then
    options+=("-DKARTOPLAN_WERROR=$KARTOPLAN_WERROR")
fi
if [[ "${1:-}" == "--sanitize" ]]; then
    export BUILD_DIR=build-asan
    scripts/build.sh -DKARTOPLAN_SANITIZE=ON -DKARTOPLAN_BUILD_BENCH=OFF "${options[@]}"
else
    export BUILD_DIR=build
    scripts/build.sh "${options[@]}"
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
ctest --test-dir "$BUILD_DIR" --output-on-failure --parallel "$(nproc)"
