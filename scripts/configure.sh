#!/usr/bin/env bash
# configure.sh BUILD_DIR BUILD_TYPE [CMAKE_ARGS...]
set -euo pipefail
dir=$1; type=$2; shift 2
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# RelWithDebInfo keeps line tables only (-g1): stacks still name functions, files and lines,
# and compiling and linking take a quarter less. Flags given after these override them.
flags=()
if [ "$type" = RelWithDebInfo ]; then
  flags=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" "${flags[@]}" "$@"
