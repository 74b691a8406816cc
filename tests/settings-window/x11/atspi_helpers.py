"""What the settings window's program-level checks share: the program's controls found
over the accessibility bus by role and name, and real X input through xdotool."""
import os
import subprocess
import sys
import time

import pyatspi

SHOTS = os.environ.get("TARVIK_SHOTS")


def fail(what):
    sys.exit(f"FAIL: {what}")


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, timeout=30, **kw)


def until(predicate, what, timeout=20):
    """The predicate's first true value within `timeout` s; without one, fails saying `what`,
    or returns None when `what` is None."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    if what is None:
        return None
    fail(what)


def shot(name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        run(["import", "-window", "root", os.path.join(SHOTS, name + ".png")])


# ---- the accessibility tree ---------------------------------------------------------------

def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and (app.name or "").lower() == "tarvik":
            return app
    return None


def walk(node):
    """The nodes under `node`, leaving out hidden subtrees (the panes not shown)."""
    stack = [node]
    while stack:
        item = stack.pop()
        if item is None:
            continue
        yield item
        try:
            if item.getRole() != pyatspi.ROLE_APPLICATION and not item.getState().contains(pyatspi.STATE_VISIBLE):
                continue
            count = item.childCount
        except Exception:
            continue
        children = []
        for i in range(count):
            # A child that went away meanwhile (a closed popup) hides none of its siblings.
            try:
                children.append(item.getChildAtIndex(i))
            except Exception:
                pass
        stack.extend(reversed(children))


_watched = None


def watch(program):
    """The program (a Popen) whose state a failure's message reports."""
    global _watched
    _watched = program


def program_state():
    if _watched is None:
        return "the program is not watched"
    code = _watched.poll()
    if code is None:
        return "the program is running"
    return f"the program ended by signal {-code}" if code < 0 else f"the program ended with code {code}"


def describe_application():
    """What the accessibility bus shows of the program's windows, and whether the program
    still runs, for a failure's message."""
    return f"{program_state()}; {describe_tree()}"


def describe_tree():
    try:
        names = [a.name for a in pyatspi.Registry.getDesktop(0) if a is not None]
        app = application()
        if not app:
            return f"no tarvik among the applications {names}"
        lines = [f"applications {names}; tarvik has {app.childCount} windows:"]
        for i in range(app.childCount):
            try:
                w = app.getChildAtIndex(i)
                state = w.getState()
                lines.append(f"  {w.getRoleName()} {w.name!r} visible={state.contains(pyatspi.STATE_VISIBLE)} "
                             f"showing={state.contains(pyatspi.STATE_SHOWING)} at {extents(w)}, "
                             f"{w.childCount} children")
            except Exception as e:
                lines.append(f"  window {i}: {e}")
        return "\n".join(lines)
    except Exception as e:
        return f"the accessibility bus did not answer: {e}"


def showing(item):
    try:
        return item.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def matches(name, roles=None):
    def test(item):
        try:
            return item.name == name and showing(item) and (roles is None or item.getRole() in roles)
        except Exception:
            return False
    return test


def find(name, roles=None, what=None, timeout=20):
    def look():
        app = application()
        if not app:
            return None
        for item in walk(app):
            if matches(name, roles)(item):
                return item
        return None
    found = until(look, None, timeout)
    if not found:
        fail(f"{what or f'no {name!r} on screen'}\n{describe_application()}")
    return found


def in_view(name, roles, window_title="General"):
    """The control, scrolled into the pane's view with the wheel as a user would."""
    def look():
        app = application()
        for item in walk(app) if app else []:
            try:
                if item.name == name and item.getRole() in roles:
                    return item
            except Exception:
                pass
        return None
    item = until(look, f"no {name!r} in the window")
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{window_title}$"], stdout=subprocess.PIPE,
                            text=True, timeout=20).stdout.split()[0]
    geometry = dict(line.strip().split(": ", 1) for line in subprocess.run(
        ["xdotool", "getwindowgeometry", window], stdout=subprocess.PIPE, text=True, timeout=20).stdout.splitlines()[1:])
    left, top = (int(v) for v in geometry["Position"].split()[0].split(","))
    width, height = (int(v) for v in geometry["Geometry"].split("x"))
    # Over the left margin of the pane, where no control takes the wheel.
    move(left + 12, top + height // 2)
    for _ in range(60):
        if showing(item):
            return item
        run(["xdotool", "click", "4" if extents(item)[1] < top else "5"])
        time.sleep(0.1)
    fail(f"{name!r} never scrolled into view")


def extents(item):
    e = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def move(x, y):
    # Not --sync: that waits for a move that never comes when the pointer is there already.
    run(["xdotool", "mousemove", str(int(x)), str(int(y))])
    time.sleep(0.05)


def click(item):
    x, y, w, h = extents(item)
    move(x + w // 2, y + h // 2)
    run(["xdotool", "click", "1"])


def drag_slider(item, to_fraction):
    x, y, w, h = extents(item)
    value = item.queryValue()
    span = value.maximumValue - value.minimumValue
    start = (value.currentValue - value.minimumValue) / span if span else 0
    pad = 8  # the handle's half width: its centre never reaches the ends
    at = lambda f: x + pad + f * (w - 2 * pad)
    row = y + h // 2
    move(at(start), row)
    run(["xdotool", "mousedown", "1"])
    for step in range(1, 11):
        move(at(start + (to_fraction - start) * step / 10), row)
    move(x + (w + 40 if to_fraction > 0.5 else -40), row)
    run(["xdotool", "mouseup", "1"])


BUTTONS = (pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_PAGE_TAB)

