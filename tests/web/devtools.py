"""Headless Chromium driven through its DevTools protocol, on loopback only.

Used by the page test and the page benchmark. Chromium is Debian's; it is
started with a profile of its own in a scratch folder, no sandbox when run as
root, and every host name but 127.0.0.1 made unresolvable.
"""
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket

CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")


class DevToolsError(Exception):
    pass


class Browser:
    def __init__(self, extra_args=()):
        self.profile = tempfile.mkdtemp(prefix="orvantik-chromium-")
        args = [CHROMIUM, "--headless=new", "--remote-debugging-port=0",
                "--remote-debugging-address=127.0.0.1",
                "--user-data-dir=" + self.profile,
                "--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1",
                "--no-first-run", "--no-default-browser-check", "--disable-gpu",
                "--disable-extensions", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--metrics-recording-only",
                "--disable-features=MediaRouter,OptimizationHints,Translate",
                "--allow-file-access-from-files"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args += list(extra_args) + ["about:blank"]
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.time() + 60
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if self.process.poll() is not None or time.time() > deadline:
                raise DevToolsError("chromium did not start")
            time.sleep(0.05)
        with open(port_file) as f:
            self.port = int(f.readline())
        self.page = None

    def open_page(self):
        with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port) as response:
            targets = json.load(response)
        page = next(t for t in targets if t["type"] == "page")
        self.page = Session(page["webSocketDebuggerUrl"])
        return self.page

    def close(self):
        # Asked to close, Chromium waits for its other processes, which may
        # still be writing into the profile.
        if self.page:
            try:
                self.page.call("Browser.close")
            except Exception:
                pass
            self.page.close()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        for _ in range(50):
            shutil.rmtree(self.profile, ignore_errors=True)
            if not os.path.exists(self.profile):
                break
            time.sleep(0.1)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Session:
    """One target's protocol session: calls and the events seen meanwhile."""

    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.recv())
            if message.get("id") == ident:
                if "error" in message:
                    raise DevToolsError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise DevToolsError("evaluate %r: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=20.0, poll=0.005):
        deadline = time.time() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except DevToolsError:
                value = None  # a page still loading has no body yet
            if value:
                return value
            if time.time() > deadline:
                raise DevToolsError("timed out waiting for " + expression)
            time.sleep(poll)

    def faults(self):
        """What went wrong in the page so far: errors logged, exceptions, dialogs."""
        found = []
        for event in self.events:
            method = event["method"]
            if method == "Log.entryAdded" and event["params"]["entry"]["level"] == "error":
                found.append("the page logged an error: " + event["params"]["entry"]["text"])
            elif method in ("Runtime.exceptionThrown", "Page.javascriptDialogOpening"):
                found.append("the page raised %s: %s" % (method, event["params"]))
        return found

    def close(self):
        self.ws.close()
