#!/usr/bin/env bash
# fuzz.sh BUILD_DIR SECONDS [TARGET...]: runs each fuzz target (all when none is named) for
# SECONDS, FUZZ_JOBS at a time (default: the number of cores). Each starts from its seed
# corpus in tests/fuzz/corpus/<target>/ plus what earlier runs found (BUILD_DIR/corpus/).
# A crash, leak, timeout (5 s for one input) or out-of-memory (1 GiB) fails the run; its
# input is printed as base64 and kept in BUILD_DIR/artifacts/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=$1
seconds=$2
shift 2
bin=$dir/tests/fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=($(ls tests/fuzz/corpus))
fi
jobs=${FUZZ_JOBS:-$(nproc)}
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
# Leaks are looked for after every input that allocated more than it freed.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/fuzz/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
  local t=$1
  local work=$dir/corpus/$t artifacts=$dir/artifacts/$t log=$dir/logs/$t.log
  mkdir -p "$work" "$artifacts" "$(dirname "$log")"
  rm -f "$artifacts"/*
  local wrap=()
  # The player peer and the client meet on a private session bus.
  [ "$t" = mpris_metadata ] && wrap=(dbus-run-session --)
  local rc=0
  "${wrap[@]}" "$bin/$t" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" "tests/fuzz/corpus/$t" >"$log" 2>&1 || rc=$?
  local done execs speed
  done=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  if [ "$rc" -ne 0 ]; then
    echo "FAIL $t (exit $rc); the end of its log:"
    tail -n 60 "$log"
    for f in "$artifacts"/*; do
      [ -f "$f" ] || continue
      echo "input $(basename "$f") as base64:"
      base64 -w0 "$f"
      echo
    done
    return 1
  fi
  printf 'ok   %-16s %8s runs %7s/s  %s\n' "$t" "${execs:-?}" "${speed:-?}" \
    "$(echo "$done" | grep -oE 'cov: [0-9]+ ft: [0-9]+' || true)"
}
export -f run_one
export dir seconds bin

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
