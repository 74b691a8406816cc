#!/usr/bin/python3
"""The real program on a private X server and session bus, tried as a new user would: the
introduction's controls are found by their labels in the accessibility tree and clicked
with real pointer input. A fresh home gets the introduction and, finished, never the
what's-new window; a home that ran an older version gets that window once.

Usage: intro_program_x11.py BINARY [SCREENSHOT_DIR]
Run inside xvfb-run and dbus-run-session."""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi

BINARY = sys.argv[1]
SHOTS = sys.argv[2] if len(sys.argv) > 2 else None


def fail(what):
    sys.exit(f"FAIL: {what}")


def until(predicate, what, timeout=20):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    fail(what)


HOMES = []


class Home:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="tarvik-intro-")
        HOMES.append(self.dir)
        self.env = dict(os.environ)
        for name, sub in [("HOME", ""), ("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                          ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "run")]:
            path = os.path.join(self.dir, sub)
            os.makedirs(path, mode=0o700, exist_ok=True)
            self.env[name] = path
        self.env["QT_QPA_PLATFORM"] = "xcb"
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.env["QT_ACCESSIBILITY"] = "1"
        self.settings_path = os.path.join(self.env["XDG_CONFIG_HOME"], "Tarvik", "settings.json")

    def seed(self, values):
        os.makedirs(os.path.dirname(self.settings_path), exist_ok=True)
        with open(self.settings_path, "w") as f:
            json.dump(values, f)

    def settings(self):
        try:
            with open(self.settings_path) as f:
                return json.load(f)
        except (OSError, ValueError):
            return {}

    def general(self):
        text = self.settings().get("generalSettings")
        return json.loads(text) if isinstance(text, str) else {}


class Program:
    def __init__(self, home):
        self.home = home
        self.log = open(os.path.join(home.dir, "stderr.log"), "w")
        self.proc = subprocess.Popen([BINARY], env=home.env, stdout=self.log, stderr=subprocess.STDOUT)
        self.pid = self.proc.pid

    def stop(self):
        self.proc.send_signal(signal.SIGTERM)
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self.log.close()

    def app(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            try:
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == self.pid:
                    return app
            except Exception:
                continue
        return None


def walk(node, depth=0):
    if node is None or depth > 60:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def showing(node):
    try:
        states = node.getState()
        return states.contains(pyatspi.STATE_SHOWING) or states.contains(pyatspi.STATE_VISIBLE)
    except Exception:
        return False


def find(program, name, role=None):
    app = program.app()
    if app is None:
        return None
    for node in walk(app):
        try:
            if node.name == name and (role is None or node.getRole() == role) and showing(node):
                extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if extents.width > 0 and extents.height > 0:
                    return node
        except Exception:
            continue
    return None


def find_prefix(program, prefix):
    app = program.app()
    if app is None:
        return None
    for node in walk(app):
        try:
            if node.name and node.name.startswith(prefix) and showing(node):
                return node
        except Exception:
            continue
    return None


def click(node):
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = e.x + e.width // 2, e.y + e.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y)], check=True, timeout=10)
    time.sleep(0.15)
    subprocess.run(["xdotool", "click", "1"], check=True, timeout=10)


def selected(node):
    return node.getState().contains(pyatspi.STATE_SELECTED)


shot_index = [0]


def shot(name, whole=False):
    if not SHOTS:
        return
    os.makedirs(SHOTS, exist_ok=True)
    shot_index[0] += 1
    crop = [] if whole else ["-crop", "1512x300+0+0"]
    subprocess.run(["import", "-window", "root", *crop, os.path.join(SHOTS, f"{shot_index[0]:02d}-{name}.png")],
                   timeout=20)


def pixel(x, y):
    out = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=20).stdout
    # "0,0: (r,g,b)  #RRGGBB  srgb(...)"
    rgb = out.splitlines()[-1].split("(", 1)[1].split(")", 1)[0].split(",")
    return tuple(int(float(v)) for v in rgb[:3])


def glass_of(node):
    """The colour of a button's glass beside its label: 6 px inside its left end."""
    e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return pixel(e.x + 6, e.y + e.height // 2)


def expect_glass(node, label, primary):
    # Tinted blue when it is the page's forward action; otherwise a faint white pane over
    # the black notch. Nothing drawn would leave the notch's black.
    r, g, b = glass_of(node)
    if primary and not (b >= 120 and b >= r + 60):
        fail(f'"{label}" shows its blue glass (saw {r},{g},{b})')
    if not primary and not (15 <= r <= 90 and abs(r - b) <= 12 and abs(r - g) <= 12):
        fail(f'"{label}" shows its clear glass (saw {r},{g},{b})')


def button(program, label, timeout=20):
    return until(lambda: find(program, label, pyatspi.ROLE_PUSH_BUTTON), f'a "{label}" button shows', timeout)


def whats_new_window():
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "What's New"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=20)
    return found.returncode == 0 and found.stdout.split()


def first_run():
    home = Home()
    program = Program(home)
    try:
        # The welcome page reveals its button a few seconds after the notch shows it.
        start = button(program, "Get Started", timeout=40)
        time.sleep(0.8)
        shot("welcome")
        expect_glass(start, "Get Started", primary=True)
        click(start)

        glass = until(lambda: find(program, "Liquid Glass", pyatspi.ROLE_PUSH_BUTTON), "the look page shows")
        classic = find(program, "Classic", pyatspi.ROLE_PUSH_BUTTON)
        if classic is None or not selected(glass) or selected(classic):
            fail("the look page opens on the liquid-glass tile")
        until(lambda: find(program, "Step 1 of 6"), 'the dots read "Step 1 of 6"')
        shot("look")
        click(classic)
        time.sleep(0.25)
        shot("look-collapsing")
        until(lambda: home.general().get("transluscent") is False, "the classic look is stored")
        until(lambda: selected(find(program, "Classic", pyatspi.ROLE_PUSH_BUTTON)), "the classic tile is selected")
        time.sleep(0.6)
        shot("look-classic")
        click(button(program, "Continue"))

        # One page per permission; on this desktop each is granted or can wait.
        leaving = lambda: find(program, "Liquid Glass", pyatspi.ROLE_PUSH_BUTTON)
        for step, title in enumerate(["Accessibility", "Calendar", "Bluetooth", "Camera", "Music & Spotify Control"]):
            until(lambda: find(program, f"Step {step + 2} of 6"), f'the dots read "Step {step + 2} of 6"')
            until(lambda: find_prefix(program, title), f"the {title} page shows")
            # The page it replaces slides out for a moment with its own buttons: wait until
            # it has gone, so that the button clicked is this page's.
            until(lambda: leaving() is None, f"the page before {title} leaves")
            leaving = lambda title=title: find_prefix(program, title)
            time.sleep(0.8)
            shot(f"permission-{step + 1}")
            action = find(program, "Continue", pyatspi.ROLE_PUSH_BUTTON) or find(program, "Later", pyatspi.ROLE_PUSH_BUTTON)
            if action is None:
                fail(f"the {title} page offers Continue or Later")
            click(action)

        finish = button(program, "Finish")
        until(lambda: leaving() is None, "the last permission page leaves")
        time.sleep(0.8)
        shot("done")
        expect_glass(finish, "Finish", primary=True)
        expect_glass(button(program, "Show Gestures"), "Show Gestures", primary=False)
        click(finish)
        until(lambda: home.settings().get("intro") is False, '"intro" is stored false')
        until(lambda: find(program, "Finish", pyatspi.ROLE_PUSH_BUTTON) is None, "the notch leaves the introduction")
        time.sleep(2.0)
        shot("finished")
        if whats_new_window():
            fail("a new user gets no what's-new window")
        if home.settings().get("lastVersionNumber") in (None, "0"):
            fail("a first run records the version it ran")
    finally:
        program.stop()
    return home


def upgrade():
    home = Home()
    home.seed({"intro": False, "lastVersionNumber": "0.0.9"})
    program = Program(home)
    try:
        until(whats_new_window, "an older stored version opens the what's-new window", timeout=30)
        version = until(lambda: home.settings().get("lastVersionNumber") not in (None, "0.0.9")
                        and home.settings().get("lastVersionNumber"), "the version counts as seen once shown")
        time.sleep(1.0)
        shot("whats-new", whole=True)
        # "Cool!" ends the page: scrolled to as a user would, with the wheel.
        window = whats_new_window()[0]
        subprocess.run(["xdotool", "mousemove", "--window", window, "360", "300"], check=True, timeout=10)
        subprocess.run(["xdotool", "click", "--repeat", "20", "--delay", "30", "5"], check=True, timeout=20)
        time.sleep(0.5)
        click(button(program, "Cool!"))
        until(lambda: not whats_new_window(), '"Cool!" closes the window')
    finally:
        program.stop()
    # Once: the next launch shows nothing new.
    program = Program(home)
    try:
        time.sleep(6)
        if whats_new_window():
            fail("the what's-new window opens once per version")
        if home.settings().get("lastVersionNumber") != version:
            fail("the stored version stays")
    finally:
        program.stop()


def a11y_bus_up():
    asked = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                            "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=10)
    return asked.returncode == 0 and "boolean true" in asked.stdout


def main():
    # Every look at the tree asks the program again: its pages come and go.
    pyatspi.setCacheLevel(None)
    # The accessibility bus for this private session.
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The program asks for the bus once, as it starts: on a loaded machine a fixed pause was
    # sometimes too short, and the program then never showed in the tree.
    until(a11y_bus_up, "the accessibility bus comes up")
    # A coloured desktop, so that the notch's edges show in the pictures; set after the bus
    # launcher, whose start leaves the root window black.
    subprocess.run(["hsetroot", "-solid", "#3366aa"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        first_run()
        upgrade()
    finally:
        launcher.terminate()
        launcher.wait()
    # Kept after a failure, to read the program's log.
    for home in HOMES:
        shutil.rmtree(home, ignore_errors=True)
    print("PASS")


main()
