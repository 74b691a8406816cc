#!/usr/bin/env bash
# configure.sh BUILD_DIR BUILD_TYPE [CMAKE_ARGS...]
set -euo pipefail
dir=$1; type=$2; shift 2
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "$@"
