#!/usr/bin/env python3
"""The open Nook of the real program, tried as a new user would on a real X server with a
fresh home and no compositing manager: with no widgets it says "No widgets configured";
a hand-edited list that names Shortcuts twice and a kind this version does not know shows
Shortcuts once, then the to-dos, with a divider between them, and leaves the file as it
was; an application installed while the program runs joins the Shortcuts at the next
opening; a right press on a task opens its own menu, drawn whole, whose "Delete" removes
the task while the Nook stays open; a restart shows the same row. Run inside xvfb-run and
dbus-run-session. Screenshots go to $TARVIK_SHOTS when it is set."""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "settings-window", "x11"))

import pyatspi  # noqa: E402

from atspi_helpers import *  # noqa: F401,F403,E402

TARVIK = os.path.realpath(sys.argv[1])
BACKGROUND = "#808080"

home = tempfile.mkdtemp(prefix="tarvik-nook-")
env = dict(os.environ)
env.update({
    "HOME": home,
    "XDG_CONFIG_HOME": os.path.join(home, "config"),
    "XDG_CONFIG_DIRS": os.path.join(home, "xdg"),
    "XDG_DATA_HOME": os.path.join(home, "data"),
    "XDG_DATA_DIRS": os.path.join(home, "system-data"),
    "XDG_CACHE_HOME": os.path.join(home, "cache"),
    "XDG_RUNTIME_DIR": os.path.join(home, "run"),
    "QT_QPA_PLATFORM": "xcb",
    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
    "QT_ACCESSIBILITY": "1",
})
os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700)
settings_file = os.path.join(env["XDG_CONFIG_HOME"], "Tarvik", "settings.json")
os.makedirs(os.path.dirname(settings_file))
apps = os.path.join(env["XDG_DATA_HOME"], "applications")
os.makedirs(apps)


def nook_record(widgets, **extra):
    record = {"enabled": True, "size": {"width": {"value": 11}, "height": {"value": 2}}, "enabledWidgets": widgets,
              "showDividers": True, "widgetsPadding": 12, "wallpaper": "clouds", "wallpaperBlur": 4}
    record.update(extra)
    return json.dumps(record)


def write_settings(widgets, **extra):
    shortcuts = {"size": {"width": {"value": 4}, "height": {"value": 2}}, "shortcutsToDisplay": ["Zebra Editor"],
                 "shortcutButtonWidth": {"value": 4}}
    with open(settings_file, "w") as f:
        json.dump({"intro": False, "nookSettings": nook_record(widgets, **extra),
                   "shortcutsWidgetSettings": json.dumps(shortcuts)}, f)


def stored_nook():
    with open(settings_file) as f:
        return json.load(f).get("nookSettings")


def screen(x, y, w, h):
    """The screen's pixels in a rectangle, rows of (r, g, b)."""
    data = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "ppm:-"],
                          stdout=subprocess.PIPE, check=True, timeout=20).stdout
    # P6, width, height, maxval, then the bytes.
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    width, height = int(fields[1]), int(fields[2])
    return [[tuple(data[at + 3 * (r * width + c): at + 3 * (r * width + c) + 3]) for c in range(width)]
            for r in range(height)]


def open_nook():
    move(756, 4)
    time.sleep(0.3)
    move(757, 6)
    run(["xdotool", "click", "1"])


def close_nook():
    move(100, 900)
    time.sleep(1.5)


def all_in_notch(name):
    app = application()
    found = []
    for item in walk(app) if app else []:
        try:
            if item.name == name and showing(item) and extents(item)[1] < 250:
                found.append(item)
        except Exception:
            pass
    return found


def opened_with(name):
    """Opens the Nook (again, if a click met a panel not yet ready) until `name` shows."""
    for _ in range(10):
        open_nook()
        item = None
        end = time.monotonic() + 3
        while time.monotonic() < end and not item:
            item = in_notch(name)
            time.sleep(0.1)
        if item:
            time.sleep(1.0)  # the opening settles
            return in_notch(name)
        close_nook()
    fail(f"the open Nook shows no {name!r}")


def start():
    program = subprocess.Popen([TARVIK], env=env)
    until(lambda: os.path.exists(os.path.join(env["XDG_RUNTIME_DIR"], "tarvik.socket")), "the program did not start")
    time.sleep(1.0)
    return program


def stop(program):
    program.send_signal(signal.SIGTERM)
    if program.wait(timeout=20) != 0:
        fail(f"SIGTERM ended the program with {program.returncode}")


def divider_between(left, right):
    """A column between two widgets drawn as a faint line over most of the row's height."""
    lx, ly, lw, lh = extents(left)
    rx = extents(right)[0]
    x0, x1 = lx + lw, rx
    if x1 <= x0:
        return False
    top = max(40, ly - 40)
    pixels = screen(x0, top, x1 - x0, 80)
    for c in range(x1 - x0):
        lit = sum(1 for row in pixels if 12 <= sum(row[c]) // 3 <= 60 and max(row[c]) - min(row[c]) < 10)
        if lit >= 70:
            return True
    return False


program = None
try:
    run(["hsetroot", "-solid", BACKGROUND], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # Nothing enabled: the Nook says so.
    write_settings([])
    program = start()
    opened_with("No widgets configured")
    shot("nook-empty")
    close_nook()
    stop(program)

    # Edited by hand: Shortcuts twice, an unknown kind and a member from elsewhere.
    write_settings(["shortcuts", "todoList", "shortcuts", "hologram"], fromElsewhere=True)
    before = stored_nook()
    program = start()
    choose = opened_with("Choose Shortcuts")
    task = until(lambda: in_notch("New task"), "the open Nook shows no to-do widget")
    if len(all_in_notch("Choose Shortcuts")) != 1:
        fail("Shortcuts is shown more than once")
    if not extents(choose)[0] < extents(task)[0]:
        fail(f"the row is out of order: Shortcuts at {extents(choose)}, to-dos at {extents(task)}")
    if not divider_between(choose, task):
        shot("nook-no-divider")
        fail("no divider between Shortcuts and the to-dos")
    shot("nook-row")

    # An application installed meanwhile joins the Shortcuts at the next opening.
    close_nook()
    with open(os.path.join(apps, "zebra.desktop"), "w") as f:
        f.write("[Desktop Entry]\nType=Application\nName=Zebra Editor\nExec=true\n")
    time.sleep(2.5)  # listings are at least two seconds apart
    opened_with("Zebra Editor")
    if in_notch("Choose Shortcuts"):
        fail("the Shortcuts still offer to choose")

    # A task, then its own menu on a right press.
    click(until(lambda: in_notch("New task"), "no New task"))
    time.sleep(1.0)
    run(["xdotool", "type", "--delay", "20", "Buy milk"])
    run(["xdotool", "key", "Return"])
    title = until(lambda: in_notch("Buy milk"), "the typed task is not shown")
    time.sleep(1.0)
    x, y, w, h = extents(title)
    move(x + w // 2, y + h // 2)
    run(["xdotool", "click", "3"])
    delete = find("Delete", [pyatspi.ROLE_MENU_ITEM], "a right press on the task opened no Delete", 5)
    time.sleep(0.5)
    shot("todo-menu")
    if all_in_notch("Open Settings") or all_in_notch("Quit TARVIK!"):
        fail("the notch's own menu opened over the task")
    # Drawn whole: no pixel of the menu shows the desktop behind the panel.
    dx, dy, dw, dh = extents(delete)
    inside = screen(dx + 2, dy + 2, max(1, dw - 4), max(1, dh - 4))
    background = tuple(int(BACKGROUND[i:i + 2], 16) for i in (1, 3, 5))
    seen = sum(1 for row in inside for p in row if max(abs(a - b) for a, b in zip(p, background)) <= 2)
    if seen:
        fail(f"{seen} pixels of the menu show the desktop: it is cut")
    click(delete)
    until(lambda: not in_notch("Buy milk"), "Delete left the task")
    time.sleep(1.0)
    if not in_notch("Zebra Editor"):
        fail("the Nook closed when the task was deleted")
    close_nook()
    stop(program)
    if stored_nook() != before:
        fail(f"the hand-edited record was rewritten: {stored_nook()}")

    # A restart shows the same row.
    program = start()
    zebra = opened_with("Zebra Editor")
    task = until(lambda: in_notch("New task"), "the to-dos are gone after the restart")
    if not extents(zebra)[0] < extents(task)[0]:
        fail("the row changed order after the restart")
    close_nook()
    stop(program)
    program = None
    if stored_nook() != before:
        fail("the restart rewrote the record")
    print("PASS")
finally:
    if program and program.poll() is None:
        program.send_signal(signal.SIGTERM)
        program.wait(timeout=20)
    shutil.rmtree(home, ignore_errors=True)
