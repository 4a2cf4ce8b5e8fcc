#!/usr/bin/python3
"""Opens a page in headless Chromium, clicks the middle of one area of the
page's image map with the mouse and prints, as JSON, what the browser showed:
the picture's loaded size, the area's link and the page the click led to.

    click_map_area.py <page file> <area index> [menu]

With "menu" the mouse first rests on the area, and the click goes to the
first entry of the pop-up menu that shows there; the menu's entries are
printed too.

Chromium is driven over its DevTools pipe (file descriptors 3 and 4)."""

import fcntl
import json
import os
import subprocess
import sys
import tempfile
import time


def main():
    page, index = os.path.abspath(sys.argv[1]), int(sys.argv[2])
    menu = len(sys.argv) > 3 and sys.argv[3] == "menu"
    to_browser_r, to_browser_w = os.pipe()
    from_browser_r, from_browser_w = os.pipe()
    profile = tempfile.mkdtemp(prefix="chromium-profile-")

    # Out of the way of 3 and 4 first, so that neither dup2 overwrites the other.
    high_r = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10)
    high_w = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)

    def child_fds():
        os.dup2(high_r, 3)
        os.dup2(high_w, 4)

    browser = subprocess.Popen(
        ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--remote-debugging-pipe",
         "--user-data-dir=" + profile, "--no-first-run", "--window-size=1200,900", "about:blank"],
        pass_fds=(3, 4, high_r, high_w), preexec_fn=child_fds,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for fd in (to_browser_r, from_browser_w, high_r, high_w):
        os.close(fd)
    out = os.fdopen(to_browser_w, "wb", buffering=0)
    inp = os.fdopen(from_browser_r, "rb", buffering=0)
    pending = b""
    events = []
    next_id = [0]

    def read_message():
        nonlocal pending
        while b"\0" not in pending:
            chunk = inp.read(65536)
            if not chunk:
                raise RuntimeError("chromium closed its pipe")
            pending += chunk
        message, pending = pending.split(b"\0", 1)
        return json.loads(message)

    def call(method, params=None, session=None):
        next_id[0] += 1
        message = {"id": next_id[0], "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        out.write(json.dumps(message).encode() + b"\0")
        while True:
            reply = read_message()
            if reply.get("id") == next_id[0]:
                if "error" in reply:
                    raise RuntimeError(method + ": " + json.dumps(reply["error"]))
                return reply.get("result", {})
            events.append(reply)

    def wait_for(method, seconds=20):
        deadline = time.time() + seconds
        while time.time() < deadline:
            for i, event in enumerate(events):
                if event.get("method") == method:
                    del events[i]
                    return event
            events.append(read_message())
        raise RuntimeError("no " + method)

    def evaluate(session, expression):
        result = call("Runtime.evaluate", {"expression": expression, "returnByValue": True}, session)
        return result["result"].get("value")

    try:
        target = call("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        call("Page.enable", {}, session)
        call("Page.navigate", {"url": "file://" + page}, session)
        wait_for("Page.loadEventFired")
        found = evaluate(session, """(() => {
            const img = document.querySelector('img[usemap]');
            const area = document.querySelectorAll('map area')[%d];
            if (!img || !area) return null;
            const box = img.getBoundingClientRect();
            const c = area.coords.split(',').map(Number);
            return {loaded: img.complete && img.naturalWidth > 0,
                    naturalWidth: img.naturalWidth, naturalHeight: img.naturalHeight,
                    x: box.left + (c[0] + c[2]) / 2, y: box.top + (c[1] + c[3]) / 2,
                    href: area.href};
        })()""" % index)
        if not found:
            print(json.dumps({"error": "no picture with a map area %d" % index}))
            return 1
        if menu:
            call("Input.dispatchMouseEvent", {"type": "mouseMoved", "x": found["x"], "y": found["y"]},
                 session)
            shown = evaluate(session, """(() => {
                const menu = document.getElementById('zunMenu');
                if (!menu || menu.style.display === 'none') return null;
                const links = [...menu.querySelectorAll('a')];
                const box = links[0].getBoundingClientRect();
                return {entries: links.map(a => [a.textContent, a.href]),
                        x: box.left + box.width / 2, y: box.top + box.height / 2};
            })()""")
            if not shown:
                print(json.dumps({"error": "no menu over area %d" % index}))
                return 1
            found["menu"] = shown["entries"]
            found["x"], found["y"] = shown["x"], shown["y"]
        for kind in ("mousePressed", "mouseReleased"):
            call("Input.dispatchMouseEvent", {"type": kind, "x": found["x"], "y": found["y"],
                                              "button": "left", "clickCount": 1}, session)
        wait_for("Page.loadEventFired")
        found["landed"] = evaluate(session, "location.href")
        found["title"] = evaluate(session, "document.title")
        print(json.dumps(found))
        return 0
    finally:
        browser.kill()
        browser.wait()
        subprocess.run(["rm", "-rf", profile])


if __name__ == "__main__":
    sys.exit(main())
