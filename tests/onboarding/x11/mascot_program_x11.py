#!/usr/bin/python3
"""The real program on a private X server, tried as a new user would: a fresh home shows the
introduction's welcome page with the glowing mascot in the open notch. A real click on the
face is the face's and leaves the page as it is; the face answers a pointer nearby, a press
held on its nose, a burst of clicks on a cheek, a pointer resting on an eye and a drag, and
performs while the pointer rests on "Get Started"; a click there reaches the page, which
moves on. The touchpad's gesture reader runs while the face is shown and stops after it. Where things are on screen and what the face does come from the program's own
`tarvik.mascot` debug lines.

Usage: mascot_program_x11.py BINARY [SCREENSHOT_DIR]
Run inside xvfb-run and dbus-run-session."""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

BINARY = sys.argv[1]
SHOTS = sys.argv[2] if len(sys.argv) > 2 else None


def fail(what, log=None):
    if log:
        sys.stderr.write(log[-4000:])
    sys.exit(f"FAIL: {what}")


def until(predicate, what, timeout=30, log=lambda: ""):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    fail(what, log())


def shot(name):
    if not SHOTS:
        return None
    os.makedirs(SHOTS, exist_ok=True)
    path = os.path.join(SHOTS, f"{name}.png")
    subprocess.run(["import", "-window", "root", "-crop", "1512x300+0+0", path], timeout=20)
    return path


def pixel_rgb(path, x, y, size):
    """The brightest pixel of a size × size box of the screenshot, as (r, g, b)."""
    out = subprocess.run(["convert", path, "-crop", f"{size}x{size}+{x - size // 2}+{y - size // 2}",
                          "-depth", "8", "txt:-"], stdout=subprocess.PIPE, text=True, timeout=20).stdout
    best = (0, 0, 0)
    for m in re.finditer(r"\((\d+),(\d+),(\d+)", out):
        rgb = tuple(int(v) for v in m.groups())
        if sum(rgb) > sum(best):
            best = rgb
    return best


def xdo(*args):
    subprocess.run(["xdotool", *[str(int(a)) if isinstance(a, float) else str(a) for a in args]],
                   check=True, timeout=10)


def click(x, y):
    xdo("mousemove", x, y)
    time.sleep(0.2)
    xdo("click", 1)


def main():
    subprocess.run(["hsetroot", "-solid", "#3366aa"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    home = tempfile.mkdtemp(prefix="tarvik-mascot-")
    env = dict(os.environ)
    for name, sub in [("HOME", ""), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                      ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "run")]:
        path = os.path.join(home, sub)
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[name] = path
    env["QT_QPA_PLATFORM"] = "xcb"
    env["QT_LOGGING_RULES"] = "tarvik.mascot.debug=true;tarvik.touchpad.debug=true"
    log_path = os.path.join(home, "stderr.log")
    log_file = open(log_path, "w")
    started = time.monotonic()
    proc = subprocess.Popen([BINARY], env=env, stdout=log_file, stderr=subprocess.STDOUT)

    def log():
        with open(log_path, errors="replace") as f:
            return f.read()

    def found(pattern):
        m = re.findall(pattern, log())
        return m[-1] if m else None

    try:
        until(lambda: "frames start" in log(), "the welcome page's mascot starts its frames", 60, log)
        first_frame = time.monotonic() - started
        until(lambda: "arrive" in log(), "the mascot arrives", 60, log)
        # A software rasterizer would hold the first frame for seconds prefiltering the light probe.
        probe = until(lambda: found(r"light probe (on|off) on (.*)"), "the stage learns what renders it", 20, log)
        if re.search(r"llvmpipe|softpipe|swrast", probe[1], re.I) and probe[0] != "off":
            fail(f"no light probe on {probe[1]}", log())
        # The stage showing now (the page may have been made more than once on the way).
        stage = found(r"frames start \S+\((0x[0-9a-f]+)")
        stopped = lambda: re.search(r"frames stop \S+\(" + stage + r"\b", log())
        # The entrance settles and the page reveals its lines and "Get Started".
        time.sleep(3.0)
        target = until(lambda: found(r"target global ([-\d.]+) ([-\d.]+) ([-\d.]+) ([-\d.]+)"),
                       '"Get Started" is known to the mascot', 30, log)
        tx, ty, tw, th = (float(v) for v in target)
        if tw <= 0 or th <= 0:
            fail('"Get Started" shows under the stage', log())
        centre = lambda: tuple(float(v) for v in found(r"face centre ([-\d.]+) ([-\d.]+) C ([-\d.]+)"))
        cx, cy, C = centre()
        if SHOTS:
            # The left eye: bright neon where the face is (face units (25.5, 47.5), centre (174, 178)).
            # A loaded machine can still be moving the face into place: it is looked for again.
            for attempt in range(10):
                cx, cy, C = centre()
                path = shot("welcome-mascot")
                ex, ey = cx + (25.5 - 174) / C, cy + (47.5 - 178) / C
                r, g, b = pixel_rgb(path, int(ex), int(ey), 12)
                if b > 150 and r > 120:
                    break
                time.sleep(0.5)
            else:
                fail(f"the left eye glows violet-white (found {r},{g},{b} at {ex:.0f},{ey:.0f})", log())

        def at(fx, fy):
            return cx + (fx - 174) / C, cy + (fy - 178) / C

        def moves_since(mark):
            return re.findall(r"move (\w+)", log()[mark:])

        # The touchpad's pinch and rotate gestures are read while the face is on screen.
        if "gesture reader on" not in log():
            fail("the face listens to the touchpad's gestures while it is shown", log())

        # A click on the nose (face units (160, 120)) is the face's: it boops it, or skips the
        # rest of the entrance and wakes the face with a start.
        nx, ny = at(160, 120)
        mark = len(log())
        click(nx, ny)
        until(lambda: "port release nose 1" in log(), "a click on the face reaches the face", 10, log)
        if "port poke nose" not in log():
            fail("the face is poked on its nose", log())
        until(lambda: {"boopPop", "skipEntrance"} & set(moves_since(mark)), "a click on the nose answers", 10, log)
        time.sleep(1.0)
        if stopped():
            fail("a click on the face leaves the welcome page as it is", log())
        shot("after-face-click")

        # A pointer near the face but off its features: it notices and leers.
        mark = len(log())
        xdo("mousemove", *at(-180, 60))
        until(lambda: "leer" in moves_since(mark), "a pointer beside the face makes it leer", 10, log)
        shot("leer")

        # A press held on the nose for 2 s: the poke, hold moves, then the release's reaction.
        time.sleep(1.0)
        xdo("mousemove", nx, ny)
        time.sleep(0.3)
        mark = len(log())
        xdo("mousedown", 1)
        time.sleep(1.0)
        shot("nose-held")
        time.sleep(1.0)
        held = moves_since(mark)
        xdo("mouseup", 1)
        until(lambda: "port release nose 1" in log()[mark:], "the held press is released on the nose", 10, log)
        released = until(lambda: moves_since(log().index("port release nose 1", mark)),
                         "the release of a held press plays its reaction", 10, log)
        if "port poke nose" not in log()[mark:] or len(held) < 1:
            fail(f"a 2 s press on the nose plays hold moves (saw {held})", log())
        print(f"held nose: {held} then {released}")

        # Six quick clicks on the left cheek (face units (50, 220)) overload the face.
        time.sleep(2.0)
        kx, ky = at(50, 220)
        xdo("mousemove", kx, ky)
        time.sleep(0.3)
        mark = len(log())
        # Apart by more than the double-click interval, within 2.4 s in all.
        xdo("click", "--repeat", 6, "--delay", 450, 1)
        until(lambda: "burstOfClicks" in moves_since(mark), "six quick clicks on a cheek burst the face", 10, log)
        shot("burst")

        # Resting on the left eye once the burst is over: a dwell move within a few seconds.
        time.sleep(4.5)
        xdo("mousemove", *at(25, 47))
        mark = len(log())
        dwell = {"flutterEye", "squintEye", "puzzledLook", "leanInStare"}
        until(lambda: dwell & set(moves_since(mark)), "a pointer resting on an eye plays a dwell move", 12, log)

        # A drag: the face is grabbed, follows on its rubber band and springs back when let go.
        time.sleep(2.5)
        xdo("mousemove", nx, ny)
        time.sleep(0.3)
        mark = len(log())
        xdo("mousedown", 1)
        for k in range(1, 13):
            xdo("mousemove", nx + 3 * k, ny + 4 * k)
            time.sleep(0.03)
        shot("dragged")
        xdo("mouseup", 1)
        until(lambda: "port grab taken" in log()[mark:], "a press dragged on the face grabs it", 10, log)
        until(lambda: {"letGo", "letGoDizzy"} & set(moves_since(mark)), "the face is let go", 10, log)

        # Resting on "Get Started": the face beckons, cheers and performs its show.
        time.sleep(2.0)
        mark = len(log())
        xdo("mousemove", tx + tw / 2, ty + th / 2)
        until(lambda: "invite" in moves_since(mark), 'resting on "Get Started" starts the invitation', 10, log)
        until(lambda: [m for m in moves_since(mark) if m.startswith("act")], "the invitation plays an act", 10, log)
        time.sleep(0.3)
        shot("invitation")

        # "Get Started" under the stage: the page's, and the face startles.
        startles = log().count("port startle")
        click(tx + tw / 2, ty + th / 2)
        until(lambda: log().count("port startle") > startles, "a click beside the face startles it", 10, log)
        until(stopped, "the introduction moves on and the mascot's frames stop", 20, log)
        until(lambda: "gesture reader off" in log(), "the gesture reader stops with the face", 10, log)
        time.sleep(1.0)
        shot("after-get-started")
        print(f"first mascot frame {first_frame:.2f} s after start; face centre {cx:.0f},{cy:.0f}; C {C:.3f}")
    finally:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        log_file.close()
    shutil.rmtree(home, ignore_errors=True)
    print("PASS")


main()
