#!/usr/bin/env bash
# test.sh [BUILD_DIR [CTEST_ARGS...]]: runs every test (or those CTEST_ARGS choose) headless.
# Logic tests use the offscreen platform; tests that need a real X server start their own
# Xvfb through xvfb-run.
set -euo pipefail
dir=${1:-build}
shift || true
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
# Read only by sanitized builds: a finding fails its test with a stack.
export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Every virtual display a check starts gets a number of its own (see the shim).
export PATH="$(cd "$(dirname "$0")" && pwd)/xvfb-shim:$PATH"
cd "$dir"
ctest --output-on-failure -j "$(nproc)" --timeout 300 "$@"
