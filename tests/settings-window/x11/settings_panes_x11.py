#!/usr/bin/env python3
"""The real program on a real X server with a fresh home, tried as a new user would:
controls are found over the accessibility bus by role and name and clicked with xdotool.
A second launch opens "General" with the eight panes in order; a check box, a slider drag
and a picker reach settings.json at once; the handle's "Width" changes the drawn handle;
"Launch at login" writes an autostart entry that validates, is listed and starts the
program, and removes it again; the Nook's "Choose Shortcuts" lands on the widgets tab;
"Repeat Tutorial" brings the introduction back into the notch; "Quit TARVIK!" ends the
program cleanly. Run inside xvfb-run and dbus-run-session.
Screenshots go to $TARVIK_SHOTS when it is set."""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import pyatspi

from atspi_helpers import *  # noqa: F401,F403

TARVIK = os.path.realpath(sys.argv[1])
PANES = ["General", "Liquid", "Gestures", "Live Activities", "Nook", "Tray", "Drop Area", "About"]
BACKGROUND = "#3366aa"


# ---- the program and its files -------------------------------------------------------------

home = tempfile.mkdtemp(prefix="tarvik-settings-")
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
autostart = os.path.join(env["XDG_CONFIG_HOME"], "autostart", "tarvik.desktop")
os.makedirs(os.path.dirname(settings_file))
# A user who went through the introduction already.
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


def ours(pid):
    """A process of this binary started in this test's home."""
    try:
        if os.path.realpath(f"/proc/{pid}/exe") != TARVIK:
            return False
        with open(f"/proc/{pid}/environ", "rb") as f:
            return ("XDG_RUNTIME_DIR=" + env["XDG_RUNTIME_DIR"]).encode() in f.read().split(b"\0")
    except OSError:
        return False


def running():
    return [int(p) for p in os.listdir("/proc") if p.isdigit() and ours(int(p))]


def notch_content():
    """How many pixels at the top centre the notch covers (anything but the desktop)."""
    out = subprocess.run(["import", "-window", "root", "-crop", "600x120+456+0", "+repage", "-depth", "8", "txt:-"],
                         stdout=subprocess.PIPE, text=True, check=True, timeout=20).stdout
    drawn = 0
    for line in out.splitlines()[1:]:
        colour = line.split("#")[1][:6].lower() if "#" in line else ""
        if colour and colour != BACKGROUND[1:]:
            drawn += 1
    return drawn


def handle_width():
    """The width of the dark notch drawn at the top centre of the screen, in pixels."""
    out = subprocess.run(["import", "-window", "root", "-crop", "1200x1+156+3", "+repage", "-depth", "8", "txt:-"],
                         stdout=subprocess.PIPE, text=True, check=True, timeout=20).stdout
    dark = 0
    for line in out.splitlines()[1:]:
        colour = line.split("#")[1][:6] if "#" in line else ""
        if colour and all(int(colour[i:i + 2], 16) < 0x30 for i in (0, 2, 4)):
            dark += 1
    return dark


program = None
try:
    run(["hsetroot", "-solid", BACKGROUND], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    program = subprocess.Popen([TARVIK], env=env)
    watch(program)
    until(lambda: os.path.exists(os.path.join(env["XDG_RUNTIME_DIR"], "tarvik.socket")), "the program did not start")
    until(lambda: handle_width() > 100, "no handle drawn at the top of the screen")
    if subprocess.run([TARVIK], env=env, timeout=30).returncode != 0:
        fail("the second launch did not hand over")
    until(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^General$"],
                                 stdout=subprocess.DEVNULL).returncode == 0, "no settings window named General")

    # The toolbar: eight panes, in order, left to right.
    toolbar = []
    for name in PANES:
        toolbar.append((extents(find(name, BUTTONS, f"no toolbar button {name!r}"))[0], name))
    if [name for _, name in sorted(toolbar)] != PANES:
        fail(f"toolbar order {sorted(toolbar)}")
    shot("general")

    # A check box, a slider and a picker write the general settings at once.
    click(find("Prefer round buttons", [pyatspi.ROLE_CHECK_BOX]))
    until(lambda: record("generalSettings").get("preferRoundButtons") is False,
          "Prefer round buttons did not reach settings.json")
    drag_slider(find("Content padding:", [pyatspi.ROLE_SLIDER]), 1.0)
    until(lambda: record("generalSettings").get("glassContentPadding") == 64, "the padding drag did not store 64")
    click(find("Show in fullscreen:", [pyatspi.ROLE_COMBO_BOX]))
    never = find("Never", None, "the fullscreen picker did not offer Never")
    click(never)
    until(lambda: record("generalSettings").get("showInFullscreen") == "never", "Never did not reach settings.json")

    # The handle follows its width.
    before = handle_width()
    drag_slider(in_view("Width", [pyatspi.ROLE_SLIDER]), 0.0)
    until(lambda: record("generalSettings").get("handleSize", [0])[0] == 30, "the handle width did not store 30")
    after = until(lambda: (w := handle_width()) < before - 100 and w, f"the drawn handle stayed {before} wide")
    if not 20 <= after <= 40:
        fail(f"the handle is drawn {after} wide for a width of 30")
    shot("general-edited")

    # Launch at login: a valid entry that the desktop lists and starts, gone when off.
    login = in_view("Launch at login", [pyatspi.ROLE_CHECK_BOX])
    click(login)
    until(lambda: os.path.exists(autostart), "no autostart entry written")
    check = subprocess.run(["desktop-file-validate", autostart], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           text=True, timeout=20)
    if check.returncode != 0 or check.stdout.strip():
        fail(f"desktop-file-validate: {check.stdout}")
    listed = subprocess.run(["dex", "-ad"], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            timeout=20).stdout
    if f"Executing command: {TARVIK}" not in listed:
        fail(f"dex does not list the entry: {listed}")
    until(lambda: login.getState().contains(pyatspi.STATE_CHECKED), "the box does not show the registration")
    click(login)
    until(lambda: not os.path.exists(autostart), "the autostart entry stayed")
    click(login)
    until(lambda: os.path.exists(autostart), "no autostart entry written the second time")

    # "Choose Shortcuts" in the open notch's Nook lands on the Nook pane's widgets tab.
    move(756, 4)
    time.sleep(0.3)
    move(757, 6)
    run(["xdotool", "click", "1"])
    click(find("Choose Shortcuts", None, "the open Nook shows no Choose Shortcuts"))
    tab = find("Customize widgets", [pyatspi.ROLE_PAGE_TAB], "no widgets tab shown")
    until(lambda: tab.getState().contains(pyatspi.STATE_CHECKED) or tab.getState().contains(pyatspi.STATE_SELECTED),
          "the widgets tab is not the selected one")
    move(100, 900)
    until(lambda: handle_width() < 40, "the notch did not close again")

    # "Repeat Tutorial" on the About pane: the notch opens into the introduction.
    click(find("About", BUTTONS))
    shot("about")
    closed = notch_content()  # the handle
    click(find("Repeat Tutorial", [pyatspi.ROLE_PUSH_BUTTON]))
    until(lambda: settings().get("intro") is True, "Repeat Tutorial did not store intro")
    until(lambda: notch_content() > closed + 5000, f"the notch did not show the introduction ({closed} drawn closed)")
    shot("introduction")

    # Quit from the General pane: a clean exit.
    click(find("General", BUTTONS))
    click(in_view("Quit TARVIK!", [pyatspi.ROLE_PUSH_BUTTON]))
    if program.wait(timeout=20) != 0:
        fail(f"Quit ended the program with {program.returncode}")
    program = None

    # The desktop's launcher starts the program from the entry.
    run(["gio", "launch", autostart], env=env)
    started = until(running, "gio launch of the autostart entry started nothing")
    for pid in started:
        os.kill(pid, signal.SIGTERM)
    until(lambda: not running(), "the launched program did not end on SIGTERM")
    print("PASS")
finally:
    if program and program.poll() is None:
        program.send_signal(signal.SIGTERM)
        program.wait(timeout=20)
    for pid in running():
        os.kill(pid, signal.SIGTERM)
    shutil.rmtree(home, ignore_errors=True)
