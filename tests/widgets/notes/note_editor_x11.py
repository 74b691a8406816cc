#!/usr/bin/env python3
"""The note-editor viewer on a real X server: typing, Ctrl+B and pastes from the real
clipboard land in the store; markup naming a loopback image is pasted as text and nothing
is ever fetched, nor for a stored note naming images. Run inside xvfb-run."""
import http.server
import os
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

VIEWER = sys.argv[1]
requests = []


class Recorder(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        requests.append(self.path)
        self.send_response(404)
        self.end_headers()

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Recorder)
threading.Thread(target=server.serve_forever, daemon=True).start()
port = server.server_address[1]
image = f'<img src="http://127.0.0.1:{port}/%s.png">'


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, timeout=20, **kw)


def until(predicate, what, timeout=15):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.1)
    sys.exit(f"FAIL: {what}")


def note_row(store):
    try:
        with sqlite3.connect(store) as db:
            return db.execute("select richText, codeText, codeLanguage from note").fetchone()
    except sqlite3.Error:
        return None


def find_window(title):
    # A window of the viewer that just quit can vanish while xdotool walks the tree, and
    # xdotool then stops with BadWindow: ask again.
    for _ in range(20):
        found = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title],
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=20)
        if found.returncode == 0 and found.stdout.split():
            return found.stdout.split()[0]
        time.sleep(0.2)
    sys.exit(f"FAIL: no window named {title} showed")


def start(store, *args):
    viewer = subprocess.Popen([VIEWER, store, *args])
    title = "Code note" if "--code" in args else "Rich note"
    window = find_window(title)
    run(["xdotool", "mousemove", "200", "150", "click", "1"])
    # Keys reach the editor only once its window holds the input focus, which the click
    # asks for; on a busy machine that comes late, so wait for it before typing.
    run(["xdotool", "windowfocus", "--sync", window])
    return viewer


def stop(viewer):
    viewer.send_signal(signal.SIGTERM)
    if viewer.wait(timeout=15) != 0:
        sys.exit("FAIL: the viewer did not quit cleanly on SIGTERM")


def set_clipboard(data, mime):
    # xclip serves the selection until another client takes it.
    return subprocess.Popen(["xclip", "-selection", "clipboard", "-t", mime, "-i"],
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL).communicate(data.encode(), timeout=5)


with tempfile.TemporaryDirectory() as folder:
    os.environ.setdefault("XDG_RUNTIME_DIR", folder)
    store = os.path.join(folder, "notes.sqlite")

    # Rich text: typing, Ctrl+B, and a paste of markup with an image.
    viewer = start(store)
    run(["xdotool", "type", "--delay", "30", "plain "])
    run(["xdotool", "key", "ctrl+b"])
    run(["xdotool", "type", "--delay", "30", "strong"])
    set_clipboard(f"<p>pasted {image % 'paste'} text</p>", "text/html")
    run(["xdotool", "key", "ctrl+v"])
    run(["xdotool", "type", "--delay", "30", " end"])
    rich = until(lambda: (r := note_row(store)) and r[0] and b"end</span>" in r[0] and r[0], "typing did not reach the store")
    stop(viewer)
    text = rich.decode()
    if "font-weight:700;\">strong" not in text:
        sys.exit("FAIL: Ctrl+B then typing did not store bold text")
    if "pasted  text" not in text or "<img" in text:
        sys.exit("FAIL: the pasted markup did not arrive as its text only")

    # A stored note naming images opens without fetching them, two on one line too.
    with sqlite3.connect(store) as db:
        db.execute("update note set richText = ?",
                   (rich.replace(b"plain", (image % "stored" + "and" + image % "second").encode()),))
    viewer = start(store)
    run(["xdotool", "type", "--delay", "30", "!"])
    until(lambda: (r := note_row(store)) and b"!" in r[0], "an edit of the stored note did not reach the store")
    stop(viewer)

    # Tables nested twenty deep would take the editor minutes to lay out: such a note is
    # not read, and the editor answers at once.
    deep = b"<table><tr><td>" * 20 + b"deep" + b"</td></tr></table>" * 20
    with sqlite3.connect(store) as db:
        db.execute("update note set richText = ?", (rich.replace(b"plain", deep),))
    viewer = start(store)
    run(["xdotool", "type", "--delay", "30", "?"])
    until(lambda: (r := note_row(store)) and b"?" in r[0], "the editor of a deeply nested note did not answer")
    stop(viewer)

    # Code: typing stores the text and the guessed language.
    viewer = start(store, "--code")
    run(["xdotool", "type", "--delay", "20", "SELECT name FROM users"])
    until(lambda: (r := note_row(store)) and r[1].endswith("users") and r[2] == "sql", "code text or language not stored")
    stop(viewer)

if requests:
    sys.exit(f"FAIL: the loopback server was asked for {requests}")
print("PASS")
