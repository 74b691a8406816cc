#!/usr/bin/env python3
"""The Liquid pane of the real program on a real X server with a fresh home, tried as a
new user would (controls found over the accessibility bus, xdotool input): "Frost" dragged
to its end stores the dial and the glass it derives, a double click restores both;
"Strength" stores the spotlight; "Enable" off folds the tabs, the window gets 259 shorter
with its top edge kept and the open notch turns classic; on brings it back; a hand-typed
Advanced value makes "Basic" ask, "Cancel" keeps it and "Discard" re-derives. Then once
more on the software renderer: the records change and the program ends cleanly.
Run inside xvfb-run and dbus-run-session. Screenshots go to $TARVIK_SHOTS when set."""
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
BACKGROUND = "#3366aa"
FOLD = 259


def fail(what):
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
    fail(what)


def shot(name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        run(["import", "-window", "root", os.path.join(SHOTS, "liquid-" + name + ".png")])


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


def lookup(name, roles=None):
    app = application()
    for item in walk(app) if app else []:
        try:
            if item.name == name and showing(item) and (roles is None or item.getRole() in roles):
                return item
        except Exception:
            pass
    return None


def find(name, roles=None, timeout=20):
    return until(lambda: lookup(name, roles), f"no {name!r} on screen", timeout)


def extents(item):
    e = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def move(x, y):
    run(["xdotool", "mousemove", str(int(x)), str(int(y))])
    time.sleep(0.05)


def click(item, button="1", repeat=1):
    x, y, w, h = extents(item)
    move(x + w // 2, y + h // 2)
    run(["xdotool", "click", "--repeat", str(repeat), "--delay", "80", button])


def window_geometry():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Liquid$"], stdout=subprocess.PIPE,
                           text=True, timeout=20).stdout.split()
    if not found:
        return None
    lines = subprocess.run(["xdotool", "getwindowgeometry", found[0]], stdout=subprocess.PIPE, text=True,
                           timeout=20).stdout.splitlines()[1:]
    geometry = dict(line.strip().split(": ", 1) for line in lines)
    left, top = (int(v) for v in geometry["Position"].split()[0].split(","))
    width, height = (int(v) for v in geometry["Geometry"].split("x"))
    return left, top, width, height


def scroll_to(name, roles):
    """The row, scrolled into the surface tab's view with the wheel as a user would."""
    left, top, width, height = until(window_geometry, "no settings window named Liquid")
    move(left + 30, top + height - 120)  # over the tab's labels, where no control takes the wheel
    for direction in ["5"] * 40 + ["4"] * 80:
        item = lookup(name, roles)
        if item:
            return item
        run(["xdotool", "click", direction])
        time.sleep(0.1)
    fail(f"{name!r} never scrolled into view")


def scroll_top():
    left, top, width, height = until(window_geometry, "no settings window named Liquid")
    move(left + 30, top + height - 120)
    for _ in range(40):
        run(["xdotool", "click", "4"])
    time.sleep(0.3)


def drag_slider(item, to_fraction):
    x, y, w, h = extents(item)
    value = item.queryValue()
    span = value.maximumValue - value.minimumValue
    start = (value.currentValue - value.minimumValue) / span if span else 0
    pad = 8
    at = lambda f: x + pad + f * (w - 2 * pad)
    row = y + h // 2
    move(at(start), row)
    run(["xdotool", "mousedown", "1"])
    for step in range(1, 11):
        move(at(start + (to_fraction - start) * step / 10), row)
    move(x + (w + 40 if to_fraction > 0.5 else -40), row)
    run(["xdotool", "mouseup", "1"])


SLIDER = [pyatspi.ROLE_SLIDER]
TEXT = [pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY]
BUTTONS = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_PAGE_TAB)

home = tempfile.mkdtemp(prefix="tarvik-liquid-")
env = dict(os.environ)
env.update({
    "HOME": home,
    "XDG_CONFIG_HOME": os.path.join(home, "config"),
    "XDG_CONFIG_DIRS": os.path.join(home, "xdg"),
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


def settings():
    try:
        with open(settings_file) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def record(key):
    text = settings().get(key)
    return json.loads(text) if isinstance(text, str) else {}


def pixels(crop):
    """The colours of a part of the screen, as a list of (r, g, b)."""
    out = subprocess.run(["import", "-window", "root", "-crop", crop, "+repage", "-depth", "8", "txt:-"],
                         stdout=subprocess.PIPE, text=True, check=True, timeout=20).stdout
    found = []
    for line in out.splitlines()[1:]:
        if "#" in line:
            colour = line.split("#")[1][:6]
            found.append(tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4)))
    return found


def notch_open():
    """The notch covers the band below its closed height at the top centre."""
    band = pixels("300x40+606+50")
    background = tuple(int(BACKGROUND[i:i + 2], 16) for i in (1, 3, 5))
    return sum(1 for p in band if p != background) > 0.8 * len(band)


def open_look():
    """The open notch's top bar, where the two looks draw differently."""
    return pixels("660x40+426+0")


def open_notch():
    def settled_open():
        time.sleep(1)  # past its opening animation, or a peek that closes again
        return notch_open()

    def attempt():
        move(756, 4)
        time.sleep(0.3)
        move(757, 6)
        time.sleep(1)
        if notch_open() and settled_open():
            return True
        run(["xdotool", "click", "1"])
        end = time.monotonic() + 4
        while time.monotonic() < end:
            if notch_open():
                return settled_open() or close_notch()
            time.sleep(0.2)
        close_notch()
        return False
    until(attempt, "the notch did not open", timeout=40)


def close_notch():
    move(100, 900)
    time.sleep(1.5)
    return False


def start(extra=None):
    program_env = dict(env, **(extra or {}))
    program = subprocess.Popen([TARVIK], env=program_env)
    until(lambda: os.path.exists(os.path.join(env["XDG_RUNTIME_DIR"], "tarvik.socket")), "the program did not start")
    time.sleep(1)
    if subprocess.run([TARVIK], env=program_env, timeout=30).returncode != 0:
        fail("the second launch did not hand over")
    click(find("Liquid", BUTTONS))
    until(window_geometry, "no settings window named Liquid")
    return program


def stop(program):
    program.send_signal(signal.SIGTERM)
    if program.wait(timeout=20) != 0:
        fail(f"the program ended with {program.returncode}")


program = None
try:
    run(["hsetroot", "-solid", BACKGROUND], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    program = start()
    shot("pane")

    # Frost to its end: the dial and the glass it derives; a double click restores both.
    frost = find("Frost", SLIDER)
    drag_slider(frost, 1.0)
    until(lambda: record("liquidBasicSettings").get("frost") == 1, "Frost did not store 1")
    frosted = until(lambda: record("liquidGlassSettings"), "no glass record stored with the dial")
    click(find("Frost", SLIDER), repeat=2)
    until(lambda: record("liquidBasicSettings").get("frost", 1) < 1, "the double click did not restore Frost")
    until(lambda: record("liquidGlassSettings") != frosted, "the double click did not derive the glass again")

    # The spotlight's strength at its end.
    drag_slider(scroll_to("Strength", SLIDER), 1.0)
    until(lambda: record("glassSpotlightSettings").get("strength") == 1, "Strength did not store 1")

    # Enable off: the window 259 shorter, its top edge kept, the open notch classic.
    before = window_geometry()
    open_notch()
    glass_look = open_look()
    if not notch_open():
        fail("the notch closed while its look was taken")
    shot("notch-glass")
    close_notch()
    click(find("Enable", [pyatspi.ROLE_CHECK_BOX]))
    until(lambda: record("generalSettings").get("transluscent") is False, "Enable off was not stored")
    until(lambda: (g := window_geometry()) and g[3] == before[3] - FOLD,
          f"the window did not shrink by {FOLD} from {before}: {window_geometry()}")
    after = window_geometry()
    if after[1] != before[1] or after[0] != before[0]:
        fail(f"the window moved: {before} -> {after}")
    shot("folded")
    open_notch()
    shot("notch-classic")
    classic_look = open_look()
    if not notch_open():
        fail("the notch closed while its look was taken")
    changed = sum(1 for a, b in zip(glass_look, classic_look) if a != b)
    if changed < 500:
        fail(f"the open notch kept its look with liquid glass off ({changed} pixels changed)")
    close_notch()
    click(find("Enable", [pyatspi.ROLE_CHECK_BOX]))
    until(lambda: record("generalSettings").get("transluscent") is True, "Enable on was not stored")
    until(lambda: window_geometry() == before, f"the window did not come back to {before}: {window_geometry()}")

    # Advanced: a hand-typed value makes Basic ask; Cancel keeps it, Discard re-derives.
    scroll_top()
    click(find("Advanced", BUTTONS))
    until(lambda: record("liquidBasicSettings").get("advancedMode") is True, "Advanced was not stored")
    field = scroll_to("Shadow radius", TEXT)
    click(field)
    run(["xdotool", "key", "ctrl+a"])
    run(["xdotool", "type", "50"])
    run(["xdotool", "key", "Return"])
    until(lambda: record("liquidGlassSettings").get("shadowRadius") == 50, "50 did not reach Shadow radius")
    shot("advanced")
    scroll_top()
    click(find("Basic", BUTTONS))
    find("Discard advanced values?", None)
    shot("discard-question")
    click(find("Cancel", BUTTONS))
    time.sleep(0.5)
    if record("liquidGlassSettings").get("shadowRadius") != 50 or not record("liquidBasicSettings").get("advancedMode"):
        fail("Cancel did not keep the hand-typed value")
    click(find("Basic", BUTTONS))
    find("Discard advanced values?", None)
    click(find("Discard", BUTTONS))
    until(lambda: record("liquidBasicSettings").get("advancedMode") is False, "Discard did not store Basic")
    until(lambda: record("liquidGlassSettings").get("shadowRadius") != 50, "Discard did not derive the glass again")
    stop(program)

    # The software renderer draws no shaders: the pane still stores what it is given.
    program = start({"QT_QUICK_BACKEND": "software"})
    drag_slider(find("Frost", SLIDER), 1.0)
    until(lambda: record("liquidBasicSettings").get("frost") == 1, "Frost did not store 1 on the software renderer")
    shot("software")
    stop(program)
    program = None
    print("PASS")
finally:
    if program and program.poll() is None:
        program.send_signal(signal.SIGTERM)
        program.wait(timeout=20)
    shutil.rmtree(home, ignore_errors=True)
