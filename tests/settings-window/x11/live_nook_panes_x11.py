#!/usr/bin/env python3
"""The Live Activities, Nook and Tray panes of the real program, tried as a new user would
on a real X server with a fresh home: "Add" on To-dos flies it into the Nook, the open
notch then shows the to-do widget; a tile's arrow and remove button store the new list;
a desktop entry switched on in the Shortcuts list joins the widget's shortcuts; "Enable
nook" off leaves a click on the notch without effect; the Calendar activity's switch
and the battery threshold reach settings.json; the tray's width runs to 24. After
SIGTERM and a restart the panes show the same values. Run inside xvfb-run and
dbus-run-session. Screenshots go to $TARVIK_SHOTS when it is set."""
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
BACKGROUND = "#3366aa"

home = tempfile.mkdtemp(prefix="tarvik-panes-")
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
with open(settings_file, "w") as f:
    json.dump({"intro": False}, f)
# One application the Shortcuts widget can offer.
apps = os.path.join(env["XDG_DATA_HOME"], "applications")
os.makedirs(apps)
with open(os.path.join(apps, "fixture-tool.desktop"), "w") as f:
    f.write("[Desktop Entry]\nType=Application\nName=Fixture Tool\nExec=true\n")
# Two calendars the calendar widget can list, in the store's order "home", "work".
for ident, title, colour in (("home", "Home", "#30d158"), ("work", "Work", "#ff9f0a")):
    folder = os.path.join(env["XDG_DATA_HOME"], "calendars", ident)
    os.makedirs(folder)
    for name, text in (("displayname", title), ("color", colour)):
        with open(os.path.join(folder, name), "w") as f:
            f.write(text + "\n")
    with open(os.path.join(folder, ident + ".ics"), "w") as f:  # a calendar is a folder of events
        f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//fixture//EN\r\nBEGIN:VEVENT\r\n"
                f"UID:{ident}-1\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260101T090000Z\r\n"
                f"DTEND:20260101T100000Z\r\nSUMMARY:{title} event\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")


def record(key):
    try:
        with open(settings_file) as f:
            text = json.load(f).get(key)
    except (OSError, ValueError):
        return {}
    return json.loads(text) if isinstance(text, str) else {}


def widgets():
    return record("nookSettings").get("enabledWidgets")


def notch_content():
    out = subprocess.run(["import", "-window", "root", "-crop", "600x200+456+0", "+repage", "-depth", "8", "txt:-"],
                         stdout=subprocess.PIPE, text=True, check=True, timeout=20).stdout
    return sum(1 for line in out.splitlines()[1:]
               if "#" in line and line.split("#")[1][:6].lower() != BACKGROUND[1:])


def calendar_blue_pixels(top, height):
    """Pixels of the calendar item's blue in a band of the screen."""
    out = subprocess.run(["import", "-window", "root", "-crop", f"1512x{height}+0+{top}", "+repage", "-depth", "8",
                          "txt:-"], stdout=subprocess.PIPE, text=True, check=True, timeout=20).stdout
    count = 0
    for line in out.splitlines()[1:]:
        if "#" not in line:
            continue
        hexa = line.split("#")[1][:6]
        r, g, b = int(hexa[0:2], 16), int(hexa[2:4], 16), int(hexa[4:6], 16)
        count += r < 60 and 100 < g < 170 and b > 200
    return count


def open_settings():
    if subprocess.run([TARVIK], env=env, timeout=30).returncode != 0:
        fail("the second launch did not hand over")
    until(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], stdout=subprocess.DEVNULL)
          .returncode == 0, "no settings window")


def pane(name, tab=None):
    click(find(name, BUTTONS, f"no toolbar button {name!r}"))
    if tab:
        page = find(tab, [pyatspi.ROLE_PAGE_TAB], f"no tab {tab!r}")
        click(page)


def scrolled_to(name, roles, over, button="5"):
    """The control, brought into view by the wheel with the pointer over `over`."""
    def look():
        app = application()
        for item in walk(app) if app else []:
            try:
                if item.name == name and item.getRole() in roles:
                    return item
            except Exception:
                pass
        return None
    item = until(look, f"no {name!r} in the window", 30)
    x, y, w, h = extents(over)
    move(x + w // 2, y + h // 2)
    for _ in range(6):  # as far as it goes, so the whole control shows
        run(["xdotool", "click", button])
        time.sleep(0.05)
    for _ in range(40):
        if showing(item) and extents(item)[2] > 0:
            return item
        run(["xdotool", "click", button])
        time.sleep(0.1)
    fail(f"{name!r} never scrolled into view")


def select_chip(switch_name):
    """Selects a switch-mode chip by its title, beside its switch."""
    switch = find(switch_name, [pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON], f"no {switch_name!r} chip")
    x, y, w, h = extents(switch)
    move(x - 50, y + h // 2)
    run(["xdotool", "click", "1"])


def in_notch(name):
    app = application()
    for item in walk(app) if app else []:
        try:
            if item.name == name and showing(item) and extents(item)[1] < 250:
                return item
        except Exception:
            pass
    return None


def open_notch():
    move(756, 4)
    time.sleep(0.3)
    move(757, 6)
    run(["xdotool", "click", "1"])


def open_notch_showing(name, what):
    """Clicks the notch open until `name` shows in it, as a user clicks again when the first
    click came before the notch took the pointer (a loaded machine can take a while)."""
    for _ in range(3):
        open_notch()
        end = time.monotonic() + 6
        while time.monotonic() < end:
            item = in_notch(name)
            if item:
                # The notch grows open: a place read mid-way is not where the control comes to rest.
                before = extents(item)
                time.sleep(0.3)
                if extents(item) == before:
                    return item
                continue
            time.sleep(0.1)
        close_notch()
    fail(f"{what}\n{describe_application()}")


def close_notch():
    move(100, 900)
    time.sleep(1.0)


def start():
    program = subprocess.Popen([TARVIK], env=env)
    watch(program)
    until(lambda: os.path.exists(os.path.join(env["XDG_RUNTIME_DIR"], "tarvik.socket")), "the program did not start")
    time.sleep(1.0)
    open_settings()
    return program


program = None
try:
    run(["hsetroot", "-solid", BACKGROUND], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    program = start()

    # "Choose Shortcuts" in the open Nook lands on the Nook pane's widgets tab.
    def widgets_tab_shows():
        end = time.monotonic() + 6
        while time.monotonic() < end:
            app = application()
            if app and any(matches("Add To-dos", [pyatspi.ROLE_PUSH_BUTTON])(i) for i in walk(app)):
                return True
            time.sleep(0.1)
        return False
    for attempt in range(3):  # as a user clicks again when a click went astray
        choose = open_notch_showing("Choose Shortcuts", "the open Nook offers no Choose Shortcuts")
        at = extents(choose)
        click(choose)
        if widgets_tab_shows():
            break
        print(f"Choose Shortcuts at {at} clicked, the widgets tab did not show", file=sys.stderr)
        close_notch()
    else:
        fail(f"Choose Shortcuts did not land on the widgets tab\n{describe_application()}")
    close_notch()

    # "Add" on To-dos: it flies into the strip and lands at the end of the stored list.
    pane("Nook", "Customize widgets")
    click(find("Add To-dos", [pyatspi.ROLE_PUSH_BUTTON], "no Add for To-dos"))
    time.sleep(0.15)
    shot("widgets-flight")
    until(lambda: (w := widgets()) and w[-1] == "todoList", f"To-dos did not join the stored list: {widgets()}")
    time.sleep(0.8)
    shot("widgets-after-add")

    # A tile's left arrow swaps it with its neighbour; its remove button takes it out.
    tile = find("Remove To-dos", [pyatspi.ROLE_PUSH_BUTTON], "no tile for To-dos")
    x, y, w, h = extents(tile)
    move(x + 40, y + 40)  # the remove button straddles the tile's top-left corner
    time.sleep(0.3)
    click(find("Move left", [pyatspi.ROLE_PUSH_BUTTON], "the hovered tile offers no left arrow"))
    until(lambda: widgets() == ["media", "shortcuts", "todoList", "mirror"], f"the swap was not stored: {widgets()}")
    time.sleep(0.6)
    click(find("Remove To-dos", [pyatspi.ROLE_PUSH_BUTTON]))
    until(lambda: widgets() == ["media", "shortcuts", "mirror"], f"the removal was not stored: {widgets()}")
    time.sleep(0.6)
    click(find("Add To-dos", [pyatspi.ROLE_PUSH_BUTTON], "To-dos did not fly back to the strip"))
    until(lambda: (w := widgets()) and w[-1] == "todoList", "To-dos did not join again")

    # Badges: the quick-apps chip says "Soon"; the media tile tells its grid width.
    find("Soon", [pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC], "the quick-apps chip carries no Soon badge")
    find("5", [pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC], "the media tile carries no width badge")

    # The calendar widget lists both calendars, all on while nothing was chosen; Home off
    # keeps Work; "Select All" stores both in the calendars' own order.
    click(find("Calendar", [pyatspi.ROLE_LABEL], "no Calendar chip"))
    home = find("Home", [pyatspi.ROLE_CHECK_BOX], "the calendar list shows no Home")
    shot("calendar-list")
    if not home.getState().contains(pyatspi.STATE_CHECKED):
        fail("Home shows off though nothing was chosen")
    click(home)
    until(lambda: record("calendarWidgetSettings").get("selectedCalendars") == ["work"],
          f"Home off did not keep Work: {record('calendarWidgetSettings')}")
    click(find("Select All", None, "no Select All"))
    until(lambda: record("calendarWidgetSettings").get("selectedCalendars") == ["home", "work"],
          f"Select All did not store both in order: {record('calendarWidgetSettings')}")

    # The Shortcuts widget's list offers the fixture application; on, it joins the widget.
    click(find("Shortcuts", [pyatspi.ROLE_LABEL], "no Shortcuts tile"))
    columns = find("Width:", [pyatspi.ROLE_SLIDER], "no Shortcuts width")
    click(scrolled_to("Fixture Tool", [pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON], columns))
    until(lambda: record("shortcutsWidgetSettings").get("shortcutsToDisplay") == ["Fixture Tool"],
          "the shortcut was not stored")

    # The open notch shows the to-do widget and the shortcut.
    open_notch_showing("New task", "the open notch shows no to-do widget")
    time.sleep(1.0)
    shot("notch-with-todo")
    # The widget's buttons carry no accessible names: it offers them instead of its empty state.
    if in_notch("Choose Shortcuts"):
        fail("the Shortcuts widget still asks to choose shortcuts")
    close_notch()

    # "Enable nook" off: a click on the notch opens nothing.
    pane("Nook", "General")
    click(find("Enable nook", [pyatspi.ROLE_CHECK_BOX]))
    until(lambda: record("nookSettings").get("enabled") is False, "Enable nook off was not stored")
    open_notch()
    time.sleep(1.5)
    if in_notch("New task"):
        fail("the notch opened with the Nook off")
    close_notch()

    # The Calendar activity on joins the set; off restores it.
    pane("Live Activities", "Customize activities")
    before = sorted(record("liveActivitiesSettings").get("enabledLiveActivities", ["media", "tray", "updateAvailable"]))
    calendar = find("Calendar", [pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON], "no Calendar switch")
    click(calendar)
    until(lambda: "calendar" in record("liveActivitiesSettings").get("enabledLiveActivities", []),
          "Calendar did not join the enabled activities")
    click(calendar)
    until(lambda: sorted(record("liveActivitiesSettings").get("enabledLiveActivities", [])) == before,
          "switching Calendar off did not restore the set")
    # The preview beside the mock notch draws the notch's own items on sample data: the
    # calendar's countdown stands the activity's 15 minutes of lead ahead.
    select_chip("Media")
    time.sleep(0.8)
    shot("preview-media")
    select_chip("Calendar")
    time.sleep(0.8)
    shot("preview-calendar")
    # The calendar item's blue symbol stands in the bar under the strip.
    x, y, w, h = extents(calendar)
    if calendar_blue_pixels(y + h + 15, 60) < 10:
        fail("the calendar preview shows no calendar symbol")
    # The Bluetooth browser: a device menu, a stage, clip chips and "Show in notch".
    # Without Bluetooth on this system the switch stays off.
    scrolled_to("Bluetooth", [pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON], calendar)
    select_chip("Bluetooth")
    find("Device:", [pyatspi.ROLE_COMBO_BOX], "the Bluetooth settings offer no device menu")
    find("Show in notch", [pyatspi.ROLE_PUSH_BUTTON], "no Show in notch")
    click(find("Case charged", [pyatspi.ROLE_PUSH_BUTTON], "no clip chips for the default product"))
    time.sleep(0.8)
    shot("bluetooth-browser")
    # At the window's narrowest the explanatory lines wrap and push each other down.
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Live Activities$"],
                            stdout=subprocess.PIPE, text=True).stdout.split()
    if not window:
        fail("no settings window titled Live Activities")
    run(["xdotool", "windowsize", window[0], "320", "700"])
    time.sleep(1.0)
    shot("bluetooth-narrow")
    lines = [find(name, [pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC], f"no line {name[:30]!r}") for name in (
        "Turn on the Bluetooth activity above to preview it in the notch.",
        "AirPods and Beats are recognised by product ID (or name) when they connect. Charging is inferred "
        "from rising battery levels. A HomePod plays when it becomes the sound output.")]
    show = extents(find("Show in notch", [pyatspi.ROLE_PUSH_BUTTON]))
    first, second = extents(lines[0]), extents(lines[1])
    # The long line takes three lines or more: its frame holds them all.
    if not (show[1] + show[3] <= first[1] and first[1] + first[3] <= second[1] and second[3] >= 36):
        fail(f"the Bluetooth lines overlap: button {show}, lines {first} and {second}")
    run(["xdotool", "windowsize", window[0], "700", "760"])
    time.sleep(0.5)
    click(find("Bluetooth", [pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON]))
    time.sleep(2.0)
    if "bluetoothDevice" in record("liveActivitiesSettings").get("enabledLiveActivities", []):
        fail("the Bluetooth activity turned on without Bluetooth")
    if find("Bluetooth", [pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON]).getState().contains(pyatspi.STATE_CHECKED):
        fail("the Bluetooth switch shows on though the activity stayed off")
    # The battery threshold moves in steps of 5.
    scrolled_to("Battery", [pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON], calendar)
    select_chip("Battery")
    time.sleep(0.5)
    shot("battery")
    drag_slider(find("Low battery threshold", [pyatspi.ROLE_SLIDER]), 0.62)
    until(lambda: record("batteryLiveActivitySettings").get("lowBatteryThreshold") not in (None, 20),
          "the threshold drag stored nothing")
    # Saves are coalesced (a quarter second apart): the first seen may be from mid-drag.
    time.sleep(1.0)
    threshold = record("batteryLiveActivitySettings")["lowBatteryThreshold"]
    if threshold % 5:
        fail(f"the threshold {threshold} is not a multiple of 5")
    shot("live-activities")

    # The tray's width runs to 24.
    pane("Tray")
    drag_slider(find("Width:", [pyatspi.ROLE_SLIDER]), 1.0)
    until(lambda: record("traySettings").get("size", {}).get("width", {}).get("value") == 24,
          f"the tray width did not store 24: {record('traySettings')}")
    shot("tray")

    # After SIGTERM and a restart the panes show what was stored.
    program.send_signal(signal.SIGTERM)
    if program.wait(timeout=20) != 0:
        fail(f"SIGTERM ended the program with {program.returncode}")
    program = start()
    pane("Tray")
    until(lambda: find("Width:", [pyatspi.ROLE_SLIDER]).queryValue().currentValue == 24, "the tray width shows no 24")
    pane("Nook", "General")
    until(lambda: not find("Enable nook", [pyatspi.ROLE_CHECK_BOX]).getState().contains(pyatspi.STATE_CHECKED),
          "Enable nook shows on after the restart")
    pane("Nook", "Customize widgets")
    find("Remove To-dos", [pyatspi.ROLE_PUSH_BUTTON], "the To-dos tile is gone after the restart")
    pane("Live Activities", "Customize activities")
    scrolled_to("Battery", [pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON],
                find("Calendar", [pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON]))
    select_chip("Battery")
    until(lambda: find("Low battery threshold", [pyatspi.ROLE_SLIDER]).queryValue().currentValue == threshold,
          "the threshold shows another value after the restart")
    print("PASS")
finally:
    if program and program.poll() is None:
        program.send_signal(signal.SIGTERM)
        program.wait(timeout=20)
    shutil.rmtree(home, ignore_errors=True)
