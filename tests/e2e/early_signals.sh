#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the program in an orderly way from its first
# instant: each is sent the moment the program is seen catching any of the
# three (its first instructions), and the program must end within a second
# with exit code 0, not by the signal's default action.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/common.sh"
require_tools Xvfb python3
run_inside_xvfb "$@"

prog=$1
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
python3 - "$prog" <<'PY'
import os, signal, subprocess, sys, time

ENDING = {signal.SIGINT, signal.SIGTERM, signal.SIGHUP}
mask = sum(1 << (int(s) - 1) for s in ENDING)

def caught(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("SigCgt:"):
                return int(line.split()[1], 16)
    return 0

fail = 0
for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
    # As from a terminal: SIGINT in place (a script's background job has it ignored).
    p = subprocess.Popen([sys.argv[1]], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                         preexec_fn=lambda: signal.signal(signal.SIGINT, signal.SIG_DFL))
    start = time.monotonic()
    try:
        while not caught(p.pid) & mask and time.monotonic() - start < 10:
            pass
    except FileNotFoundError:
        pass
    seen = time.monotonic()
    p.send_signal(sig)
    try:
        rc = p.wait(timeout=1)
    except subprocess.TimeoutExpired:
        print(f"{sig.name}: still running a second after")
        p.kill()
        p.wait()
        fail = 1
        continue
    ended = time.monotonic()
    err = p.stderr.read().decode(errors="replace")
    print(f"{sig.name}: sent {1000 * (seen - start):.1f} ms after the start, "
          f"ended {1000 * (ended - seen):.0f} ms later with exit code {rc}")
    if rc != 0:
        print(f"{sig.name}: expected exit code 0; standard error: {err!r}")
        fail = 1
sys.exit(fail)
PY
