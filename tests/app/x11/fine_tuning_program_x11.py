#!/usr/bin/env python3
"""The real program on a screen without a camera notch, with a fresh home: the notch's size
is fine-tuned as a user would, by dragging the "Width:" and "Height:" sliders of the settings
window (found over the accessibility bus). While a slider moves, its guide is drawn at the top
of the screen: the width guide inside the handle, which grows to hold it, the height guide
beside the handle; left alone, the guide goes and the handle is small again.
Run inside xvfb-run and dbus-run-session. Screenshots go to $TARVIK_SHOTS when it is set."""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi

TARVIK = os.path.realpath(sys.argv[1])
SHOTS = os.environ.get("TARVIK_SHOTS")
WIDTH, HEIGHT = 1512, 982
MIDDLE = WIDTH // 2


def fail(what):
    shot("fine-tuning-failed")
    sys.exit(f"FAIL: {what}")


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, timeout=30, **kw)


def until(predicate, what, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    fail(what() if callable(what) else what)


def top_pixels(rows=80):
    """The screen's top rows as (r, g, b) per pixel, row after row."""
    data = subprocess.run(["import", "-window", "root", "-crop", f"{WIDTH}x{rows}+0+0", "+repage", "-depth", "8",
                           "rgb:-"], stdout=subprocess.PIPE, check=True, timeout=20).stdout
    return [tuple(data[i:i + 3]) for i in range(0, len(data), 3)]


def lit(pixels, left, right, rows):
    """How many light pixels (the guides' glyphs) lie in columns left..right of the top rows."""
    n = 0
    for y in range(rows):
        for x in range(max(0, left), min(WIDTH, right + 1)):
            r, g, b = pixels[y * WIDTH + x]
            n += (r * 11 + g * 16 + b * 5) // 32 > 150
    return n


def notch_height(pixels, rows=80):
    """The rows of black at the screen's middle, from the top."""
    y = 0
    while y < rows and max(pixels[y * WIDTH + MIDDLE]) < 16:
        y += 1
    return y


def shot(name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        run(["import", "-window", "root", "-crop", f"{WIDTH}x240+0+0", os.path.join(SHOTS, name + ".png")])


# ---- the settings window over the accessibility bus ----------------------------------------

def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and (app.name or "").lower() == "tarvik":
            return app
    return None


def walk(node):
    stack = [node]
    while stack:
        item = stack.pop()
        if item is None:
            continue
        yield item
        try:
            if item.getRole() != pyatspi.ROLE_APPLICATION and not item.getState().contains(pyatspi.STATE_VISIBLE):
                continue
            stack.extend(reversed([item.getChildAtIndex(i) for i in range(item.childCount)]))
        except Exception:
            pass


def showing(item):
    try:
        return item.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def extents(item):
    e = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def move(x, y):
    run(["xdotool", "mousemove", str(int(x)), str(int(y))])
    time.sleep(0.05)


def slider(name):
    """The slider named `name`, scrolled into the window's view with the wheel."""
    def look():
        app = application()
        for item in walk(app) if app else []:
            try:
                if item.name == name and item.getRole() == pyatspi.ROLE_SLIDER:
                    return item
            except Exception:
                pass
        return None
    item = until(look, f"no slider {name!r} in the settings window")
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^General$"], stdout=subprocess.PIPE,
                            text=True, timeout=20).stdout.split()[0]
    geometry = dict(line.strip().split(": ", 1) for line in subprocess.run(
        ["xdotool", "getwindowgeometry", window], stdout=subprocess.PIPE, text=True, timeout=20).stdout.splitlines()[1:])
    left, top = (int(v) for v in geometry["Position"].split()[0].split(","))
    height = int(geometry["Geometry"].split("x")[1])
    move(left + 12, top + height // 2)
    for _ in range(60):
        if showing(item):
            return item
        run(["xdotool", "click", "4" if extents(item)[1] < top else "5"])
        time.sleep(0.1)
    fail(f"{name!r} never scrolled into view")


def drag(item, to_fraction, hold):
    """Drags the slider's handle to `to_fraction` of its track and holds it there while `hold` runs."""
    x, y, w, h = extents(item)
    value = item.queryValue()
    span = value.maximumValue - value.minimumValue
    start = (value.currentValue - value.minimumValue) / span if span else 0
    pad = 8
    at = lambda f: x + pad + f * (w - 2 * pad)
    row = y + h // 2
    move(at(start), row)
    run(["xdotool", "mousedown", "1"])
    try:
        for step in range(1, 11):
            move(at(start + (to_fraction - start) * step / 10), row)
        return hold()
    finally:
        run(["xdotool", "mouseup", "1"])


# ---- the program -------------------------------------------------------------------------------

home = tempfile.mkdtemp(prefix="tarvik-fine-tuning-")
env = dict(os.environ)
env.update({
    "HOME": home,
    "XDG_CONFIG_HOME": os.path.join(home, "config"),
    "XDG_DATA_HOME": os.path.join(home, "data"),
    "XDG_CACHE_HOME": os.path.join(home, "cache"),
    "XDG_RUNTIME_DIR": os.path.join(home, "run"),
    "QT_QPA_PLATFORM": "xcb",
    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
    "QT_ACCESSIBILITY": "1",
})
os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
settings_file = os.path.join(env["XDG_CONFIG_HOME"], "Tarvik", "settings.json")
os.makedirs(os.path.dirname(settings_file))
with open(settings_file, "w") as f:
    json.dump({"intro": False}, f)


def general():
    try:
        with open(settings_file) as f:
            text = json.load(f).get("generalSettings")
        return json.loads(text) if isinstance(text, str) else {}
    except (OSError, ValueError):
        return {}


program = None
try:
    run(["hsetroot", "-solid", "#3366aa"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    program = subprocess.Popen([TARVIK], env=env)
    until(lambda: os.path.exists(os.path.join(env["XDG_RUNTIME_DIR"], "tarvik.socket")), "the program did not start")
    until(lambda: notch_height(top_pixels()) > 2, "no handle drawn at the top of the screen")
    rest = notch_height(top_pixels())
    if lit(top_pixels(), MIDDLE - 160, MIDDLE + 160, 60) > 0:
        fail("light pixels at the handle before any tuning")
    # A second launch opens the settings window.
    if subprocess.run([TARVIK], env=env, timeout=30).returncode != 0:
        fail("the second launch did not hand over")
    until(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^General$"],
                                 stdout=subprocess.DEVNULL).returncode == 0, "no settings window named General")

    # Width: the handle grows to hold the guide, whose amount is drawn inside it.
    def width_guide():
        def seen():
            pixels = top_pixels()
            return notch_height(pixels) > rest + 10 and lit(pixels, MIDDLE - 90, MIDDLE + 90, 60) > 10
        until(seen, "no width guide drawn in the handle while its width is tuned", 10)
        shot("fine-tuning-width")
    drag(slider("Width:"), 0.75, width_guide)
    until(lambda: general().get("notchWidthFineTune", 0) > 0, "the width tuning did not reach settings.json")
    until(lambda: notch_height(top_pixels()) <= rest + 1 and lit(top_pixels(), MIDDLE - 160, MIDDLE + 160, 60) == 0,
          "the width guide stayed after the tuning rested", 10)

    # Height: the amount stands beside the handle, left of its middle, outside its black.
    def height_guide():
        def seen():
            pixels = top_pixels()
            return lit(pixels, MIDDLE - 125, MIDDLE - 60, 40) > 10
        until(seen, "no height guide drawn beside the handle while its height is tuned", 10)
        shot("fine-tuning-height")
    drag(slider("Height:"), 0.25, height_guide)
    until(lambda: general().get("notchHeightFineTune", 0) < 0, "the height tuning did not reach settings.json")
    until(lambda: lit(top_pixels(), MIDDLE - 160, MIDDLE + 160, 60) == 0,
          "the height guide stayed after the tuning rested", 10)
    print("PASS")
finally:
    if program and program.poll() is None:
        program.send_signal(signal.SIGTERM)
        program.wait(timeout=20)
    shutil.rmtree(home, ignore_errors=True)
