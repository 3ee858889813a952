"""The page (orvantik.html) in a DevTools session, used as a person would:
files chosen and dropped, keys pressed, links clicked; what Chromium's
accessibility tree makes of it; and screenshots for a person to look at.
"""
import base64
import os
import tempfile
import time

# The roles a user acts on: each needs a name a screen reader can say.
CONTROL_ROLES = {"button", "link", "checkbox", "textbox", "radio", "combobox", "switch",
                 "menuitem", "tab", "slider", "spinbutton", "searchbox"}


class Page:
    def __init__(self, session, page_path, scratch):
        self.s = session
        self.page_path = page_path
        self.scratch = scratch

    def open(self):
        self.s.call("Page.navigate", url="file://" + self.page_path)
        self.s.wait_for("document.body && document.body.dataset.state === 'ready'")

    def set_width(self, width):
        """A computer's window (1280 px) or a phone's (360 px)."""
        self.s.call("Emulation.setDeviceMetricsOverride", width=width, height=900 if width > 400 else 740,
                    deviceScaleFactor=1, mobile=width <= 400)

    def state(self):
        return self.s.evaluate("document.body.dataset.state")

    def node(self, selector):
        root = self.s.call("DOM.getDocument")["root"]["nodeId"]
        return self.s.call("DOM.querySelector", nodeId=root, selector=selector)["nodeId"]

    def centre(self, selector):
        return self.s.evaluate(
            "(() => { const e = document.querySelector(%r); e.scrollIntoView({block: 'center'});"
            " const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()"
            % selector)

    def settle(self):
        # The page's work runs in event handlers; a round trip through the page waits for them.
        return self.s.wait_for("new Promise((done) => setTimeout(() => done(true), 0))")

    def choose(self, path):
        self.s.call("DOM.setFileInputFiles", files=[path], nodeId=self.node("#file"))
        self.wait_run()

    def drop(self, path):
        x, y = self.centre("#drop")
        data = {"items": [], "files": [path], "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.s.call("Input.dispatchDragEvent", type=kind, x=x, y=y, data=data)
        self.wait_run()

    def wait_run(self):
        self.s.wait_for("['waiting', 'done', 'failed', 'refused'].includes(document.body.dataset.state)")

    def key(self, key, code, key_code, text=None, modifiers=0):
        params = dict(key=key, code=code, windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code,
                      modifiers=modifiers)
        self.s.call("Input.dispatchKeyEvent", type="keyDown", text=text, **params) if text else \
            self.s.call("Input.dispatchKeyEvent", type="rawKeyDown", **params)
        self.s.call("Input.dispatchKeyEvent", type="keyUp", **params)

    def enter(self):
        self.key("Enter", "Enter", 13, "\r")

    def tab(self, backwards=False):
        self.key("Tab", "Tab", 9, None if backwards else "\t", modifiers=8 if backwards else 0)

    def focused(self):
        return self.s.evaluate("document.activeElement && document.activeElement.id")

    def type_reply(self, text):
        """Types a reply into the reply box, which must have the focus, and sends it with Enter."""
        before = self.s.evaluate("document.getElementById('console').textContent")
        focused = self.focused() == "reply"
        if text:
            self.s.call("Input.insertText", text=text)
        self.enter()
        self.s.wait_for("document.getElementById('console').textContent !== %r" % before)
        return focused

    def click(self, selector):
        x, y = self.centre(selector)
        for kind in ("mousePressed", "mouseReleased"):
            self.s.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def visible(self, selector):
        return self.s.evaluate("(() => { const e = document.querySelector(%r);"
                               " return !!e && e.offsetParent !== null; })()" % selector)

    def text(self, selector):
        return self.s.evaluate("document.querySelector(%r).textContent" % selector)

    def table(self):
        """The rows drawn, every cell (the stored bytes too, shown or not)."""
        return self.s.evaluate(
            "[...document.querySelectorAll('#entries tbody tr')].map("
            "(tr) => [...tr.cells].map((td) => td.textContent))")

    def whole_table(self):
        """Every row the table can show, its further parts drawn."""
        while self.visible("#more-rows"):
            self.click("#more-rows")
        return self.table()

    def download(self, selector, by_keyboard=False):
        """Activates a download link (by keyboard: Enter where the focus is);
        the name and bytes of the file saved."""
        folder = tempfile.mkdtemp(dir=self.scratch)
        self.s.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=folder)
        if by_keyboard:
            self.enter()
        else:
            self.click(selector)
        deadline = time.time() + 20
        while time.time() < deadline:
            names = [n for n in os.listdir(folder) if not n.endswith(".crdownload")]
            if names and not any(n.endswith(".crdownload") for n in os.listdir(folder)):
                with open(os.path.join(folder, names[0]), "rb") as f:
                    return names[0], f.read()
            time.sleep(0.05)
        return None, None

    def accessibility_faults(self):
        """What a screen reader would stumble on: a control without a name,
        headings out of order (a level skipped, or no h1 first)."""
        nodes = self.s.call("Accessibility.getFullAXTree")["nodes"]
        faults = []
        levels = []
        for node in nodes:
            if node.get("ignored"):
                continue
            role = node.get("role", {}).get("value")
            name = node.get("name", {}).get("value", "")
            if role in CONTROL_ROLES and not name.strip():
                faults.append("a %s without a name" % role)
            if role == "heading":
                level = next((p["value"]["value"] for p in node.get("properties", [])
                              if p["name"] == "level"), None)
                levels.append((level, name))
        previous = 0
        for level, name in levels:
            if level is None or level > previous + 1:
                faults.append("heading %r at level %s after level %d" % (name, level, previous))
            previous = level or previous
        if not levels:
            faults.append("no heading")
        return faults

    def screenshot(self, folder, what, at=None):
        """The page as a PNG at the width in force, for a person to look at:
        the whole page, or (at a selector, for a long table) the window's
        worth from that element down."""
        scroll = "document.querySelector(%r).scrollIntoView()" % at if at else "window.scrollTo(0, 0)"
        width = self.s.evaluate("%s, window.innerWidth" % scroll)
        shot = self.s.call("Page.captureScreenshot", format="png", captureBeyondViewport=at is None)
        path = os.path.join(folder, "%s-%dpx.png" % (what, width))
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        return path
