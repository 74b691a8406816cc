#!/usr/bin/env bash
# wakeups.sh BUILD_DIR [SECONDS]: every wake-up of a closed, idle tarvik over SECONDS (30 by
# default): starts it on a private virtual display, lets it settle with the pointer away,
# traces the waits of all its threads (poll, ppoll, epoll, futex and sleeps) and lists the
# ones that returned, per thread, with what woke them (a timeout or a ready descriptor).
set -euo pipefail
bin=$1/src/app/tarvik; window=${2:-30}
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
# A home of its own: other programs writing in the real one would wake the watches on it.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data XDG_RUNTIME_DIR=$tmp/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME/Tarvik" "$HOME"
echo '{"intro": false}' > "$XDG_CONFIG_HOME/Tarvik/settings.json"
xvfb-run -a -s "-screen 0 1512x982x24" bash -c '
  QT_QPA_PLATFORM=xcb "$0" 2>/dev/null & pid=$!
  sleep 5
  xdotool mousemove 756 900; sleep 1
  for t in /proc/$pid/task/*; do echo "$(basename $t) $(cat $t/comm)"; done > "$2/threads"
  # A wait under way when the trace attaches resumes as restart_syscall: without it, a timer
  # armed before the window that fires inside it would go unseen.
  timeout -s INT "$1" strace -f -tt -qq -e trace=poll,ppoll,epoll_wait,epoll_pwait,select,pselect6,futex,nanosleep,clock_nanosleep,restart_syscall \
    -p $pid -o "$2/trace" || true
  kill -TERM $pid; wait $pid || true
' "$bin" "$window" "$tmp"
# Each call that returned, with its thread's name and time, to see when and what.
awk 'NR == FNR { name[$1] = $2 " " $3; next } / = / && !/= \? / { print "  " name[$1] ": " $0 }' \
  "$tmp/threads" "$tmp/trace" | cut -c1-200 | head -60
# A wait that returned is a wake-up: resumed lines carry the result of one that began earlier.
awk 'NR == FNR { name[$1] = $2; next }
  / = / && !/<unfinished/ && !/resumed> *\) *= *\? / {
    tid = $1; n[tid]++
    why = ($0 ~ /= 0 \(Timeout\)|ETIMEDOUT|restart_syscall.*= 0$/) ? "timeout" : ($0 ~ /futex/ ? "futex" : "ready")
    k[tid " " why]++
  }
  END {
    total = 0
    for (t in n) { total += n[t]; printf "  thread %s (%s): %d wake-ups\n", t, name[t], n[t] }
    for (x in k) { split(x, p, " "); printf "    %s %s: %d\n", p[1], p[2], k[x] }
    printf "wake_ups_over_'"$window"'s %d\n", total
  }' "$tmp/threads" "$tmp/trace"
