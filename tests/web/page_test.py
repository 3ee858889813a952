#!/usr/bin/python3
"""The page (orvantik.html) in headless Chromium, driven as a person would:
files chosen and dropped, replies typed and sent with Enter, the download
clicked. Every downloaded copy is compared byte for byte with what the Linux
program makes of a copy of the file with the same replies, and every table
with what orvantik-view --preview --csv shows for the file.

    /usr/bin/python3 tests/web/page_test.py BUILD WEB_BUILD SAMPLES_DIR [LARGE_FILE]

LARGE_FILE, a data file of many entries, checks that the table shown a part
at a time reaches every row.
"""
import base64
import csv
import hashlib
import io
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402

build, web_build, samples_dir = (os.path.abspath(a) for a in sys.argv[1:4])
large_file = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else None
orvantik = os.path.join(build, "orvantik")
orvantik_view = os.path.join(build, "orvantik-view")
page_path = os.path.join(web_build, "web", "orvantik.html")
scratch = tempfile.mkdtemp(prefix="orvantik-page-")
failures = []
TABLE_COLUMNS = ["Where", "Position", "Before", "After", "MHz before", "MHz after", "Status"]
MAX_FILE_BYTES = 16 * 1024 * 1024


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL " + what)
    return condition


def folder_with(name, data):
    folder = tempfile.mkdtemp(dir=scratch)
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    return folder, path


def native_run(name, data, replies):
    """orvantik NAME on a copy, replies on a pipe: (exit code, the file afterwards)."""
    folder, path = folder_with(name, data)
    run = subprocess.run([orvantik, name], cwd=folder, capture_output=True,
                         input="".join(r + "\n" for r in replies).encode())
    with open(path, "rb") as f:
        return run.returncode, f.read()


def view_csv(name, data, *options):
    folder, _ = folder_with(name, data)
    run = subprocess.run([orvantik_view, *options, "--csv", "--", name], cwd=folder,
                         capture_output=True)
    return run.stdout.decode()


def csv_rows(text):
    rows = list(csv.reader(io.StringIO(text)))
    if not rows:
        return []
    header = rows[0]
    return [[row[header.index(c)] for c in TABLE_COLUMNS] for row in rows[1:]]


class Page:
    def __init__(self, session):
        self.s = session
        self.downloads = None

    def open(self):
        self.s.call("Page.navigate", url="file://" + page_path)
        self.s.wait_for("document.body && document.body.dataset.state === 'ready'")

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

    def key(self, key, code, key_code, text=None):
        params = dict(key=key, code=code, windowsVirtualKeyCode=key_code, nativeVirtualKeyCode=key_code)
        self.s.call("Input.dispatchKeyEvent", type="keyDown", text=text, **params) if text else \
            self.s.call("Input.dispatchKeyEvent", type="rawKeyDown", **params)
        self.s.call("Input.dispatchKeyEvent", type="keyUp", **params)

    def reply(self, text):
        """Types a reply into the reply box the page has focused, and sends it with Enter."""
        before = self.s.evaluate("document.getElementById('console').textContent")
        check(self.s.evaluate("document.activeElement.id") == "reply", "the reply box has the focus")
        if text:
            self.s.call("Input.insertText", text=text)
        self.key("Enter", "Enter", 13, "\r")
        self.s.wait_for("document.getElementById('console').textContent !== %r" % before)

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
        return self.s.evaluate(
            "[...document.querySelectorAll('#entries tbody tr')].map("
            "(tr) => [...tr.cells].map((td) => td.textContent))")

    def download(self, selector, by_keyboard=False):
        """Activates a download link; the name and bytes of the file saved."""
        folder = tempfile.mkdtemp(dir=scratch)
        self.s.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=folder)
        if by_keyboard:
            self.s.evaluate("document.querySelector(%r).focus()" % selector)
            self.key("Enter", "Enter", 13, "\r")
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


def read(name):
    with open(os.path.join(samples_dir, name), "rb") as f:
        return f.read()


def convert_through_page(page, name, data, replies, drop=False, by_keyboard=False):
    """Runs a file through the page with replies; checks the copy offered
    against the Linux program's. Returns the page's table after the run."""
    _, path = folder_with(name, data)
    page.drop(path) if drop else page.choose(path)
    for reply in replies:
        if not check(page.state() == "waiting", "%s: waits for reply %r" % (name, reply)):
            return None
        page.reply(reply)
    code, expected = native_run(name, data, replies)
    check(page.state() == "done", "%s: done after the replies (state %s)" % (name, page.state()))
    check(code == 0, "%s: the Linux program ends well" % name)
    if expected == data:
        check(not page.visible("#download"), "%s: no download when nothing changes" % name)
        return page.table()
    check(page.visible("#download"), "%s: the copy is offered" % name)
    saved_name, saved = page.download("#download", by_keyboard)
    check(saved_name == name, "%s: saved under its own name (saved as %r)" % (name, saved_name))
    check(saved == expected, "%s: the copy is byte for byte the Linux program's" % name)
    # The table of the copy made follows the run's end.
    page.s.wait_for("document.body.dataset.table === 'copy'")
    notes = page.text("#offer-notes")
    check("unchanged" in notes and "name" in notes and "programming package" in notes,
          "%s: the notes beside the download" % name)
    return page.table()


def main():
    # Every sample data file: one of each radio of the model table
    # (tests/model_rows_test.cpp), beside its README and the source that writes them.
    samples = sorted(n for n in os.listdir(samples_dir) if n != "README" and not n.endswith(".cpp"))
    with devtools.Browser() as browser:
        session = browser.open_page()
        for domain in ("Page", "Runtime", "Log", "DOM"):
            session.call(domain + ".enable")
        page = Page(session)
        page.open()

        # The policy is the one the page states, with the hashes of its own script and style.
        with open(page_path, encoding="utf-8") as f:
            html = f.read()
        policy = re.search(r'http-equiv="Content-Security-Policy" content="([^"]*)"', html).group(1)
        script = re.search(r"<script>(.*)</script>", html, re.S).group(1)
        style = re.search(r"<style>(.*)</style>", html, re.S).group(1)

        def sha(text):
            return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"
        check(policy == "default-src 'none'; script-src %s 'wasm-unsafe-eval'; style-src %s"
              % (sha(script), sha(style)), "the page's policy allows its own script and style only")
        check(len(html.encode()) <= 400 * 1024, "the page is at most 400 KB")

        # Keyboard use: Tab reaches the file chooser first.
        page.key("Tab", "Tab", 9, "\t")
        check(session.evaluate("document.activeElement.id") == "file", "Tab reaches the file chooser first")

        # Every sample: the table as orvantik-view shows it, then the copy as orvantik makes it.
        for i, name in enumerate(samples):
            data = read(name)
            page.open()
            _, path = folder_with(name, data)
            page.drop(path) if i % 2 else page.choose(path)
            check(page.table() == csv_rows(view_csv(name, data, "--preview")),
                  "%s: the table is orvantik-view --preview --csv's" % name)
            replies = [""] if name.lower().endswith(".dat") else []
            page.open()
            convert_through_page(page, name, data, replies, drop=bool(i % 2), by_keyboard=(i == 0))

        # The table as CSV is the viewer's own.
        page.open()
        _, path = folder_with("radio.910", read("radio.910"))
        page.choose(path)
        saved_name, saved = page.download("#table-csv")
        check(saved is not None and saved.decode() == view_csv("radio.910", read("radio.910"), "--preview"),
              "the table downloaded as CSV is orvantik-view's")

        # A whole Tunedit session; the table then shows the copy offered, not the batch.
        tunedit = ["E", "1", "1", "R", "903.5", "T", "904.25", "Q", "1", "2", "T", "905", "", "0"]
        page.open()
        data = read("kpg49d.dat")
        table = convert_through_page(page, "kpg49d.dat", data, tunedit)
        _, copy = native_run("kpg49d.dat", data, tunedit)
        in_copy = list(csv.reader(io.StringIO(view_csv("kpg49d.dat", copy))))
        mhz = in_copy[0].index("MHz before")  # a view holds the MHz there
        check(table is not None and [row[5] for row in table] == [row[mhz] for row in in_copy[1:]],
              "after Tunedit the table's MHz after is the copy's, as orvantik-view shows it")
        before = csv_rows(view_csv("kpg49d.dat", data, "--preview"))
        check(table is not None and [row[4] for row in table] == [row[4] for row in before],
              "after Tunedit the table's MHz before is the file's")

        # A file of many entries: the table a part at a time, every row reached.
        if large_file:
            page.open()
            with open(large_file, "rb") as f:
                data = f.read()
            name = os.path.basename(large_file)
            page.choose(large_file)
            expected = csv_rows(view_csv(name, data, "--preview"))
            shown = len(page.table())
            check(0 < shown < len(expected), "%s: the table shows a part of its %d rows" % (name, len(expected)))
            while page.visible("#more-rows"):
                page.click("#more-rows")
            check(page.table() == expected, "%s: every row reached, as orvantik-view --preview --csv" % name)

        # A failure report: shown, with what it means, and no copy offered.
        broken = bytearray(read("radio.910"))
        broken[11] = 0xF0
        page.open()
        _, path = folder_with("BROKEN.910", bytes(broken))
        page.choose(path)
        check(page.state() == "failed", "a failure report: the state is failed")
        check(not page.visible("#download"), "a failure report: no download")
        check("Overflow" in page.text("#console") and "Overflow" in page.text("#outcome"),
              "a failure report is shown in the console and the outcome")

        # A retired model's notice and a file that is no data file: no copy.
        for name, data, said in (("OLD.B90", read("radio.910"), "no longer supported"),
                                 ("notes.txt", b"hello\n", "not a radio data file")):
            page.open()
            _, path = folder_with(name, data)
            page.choose(path)
            check(page.state() == "done" and not page.visible("#download"),
                  "%s: done, no download" % name)
            check(said in page.text("#console") + page.text("#facts"), "%s: says why" % name)

        # A name that is HTML is shown as that name and runs nothing.
        html_name = "<img src=x onerror=alert(1)>.900"
        page.open()
        _, path = folder_with(html_name, read("radio.900"))
        page.drop(path)
        check(page.text("#facts").startswith(html_name), "the HTML name is shown as text")
        check(page.s.evaluate("document.querySelectorAll('img').length") == 0, "no element made of the name")
        check(page.state() == "failed" and "Bad file name" in page.text("#console"),
              "the HTML name gets orvantik's answer (Bad file name)")

        # A file over 16 MiB is refused before it is read.
        page.open()
        big = os.path.join(tempfile.mkdtemp(dir=scratch), "HUGE.DAT")
        with open(big, "wb") as f:
            f.truncate(MAX_FILE_BYTES + 1)
        page.choose(big)
        check(page.state() == "refused" and "not read" in page.text("#refusal"),
              "a file over 16 MiB is refused")

        # Start again forgets the file.
        page.click("#restart")
        page.settle()
        check(page.state() == "ready" and not page.visible("#facts") and
              page.s.evaluate("document.getElementById('file').value") == "",
              "start again forgets the file")

        # A phone's width: the table wraps, the page does not scroll sideways; dark mode.
        session.call("Emulation.setDeviceMetricsOverride", width=360, height=740,
                     deviceScaleFactor=1, mobile=True)
        session.call("Emulation.setEmulatedMedia",
                     features=[{"name": "prefers-color-scheme", "value": "dark"}])
        page.open()
        _, path = folder_with("radio.900", read("radio.900"))
        page.choose(path)
        check(page.s.evaluate("document.documentElement.scrollWidth") <= 360,
              "at 360 px the page needs no sideways scrolling")
        background = page.s.evaluate("getComputedStyle(document.body).backgroundColor")
        levels = [int(v) for v in re.findall(r"\d+", background)[:3]]
        check(sum(levels) < 150, "dark mode gives a dark page (%s)" % background)

        # Nothing refused by the policy, no error, no dialog anywhere on the way.
        for event in session.events:
            method = event["method"]
            if method == "Log.entryAdded" and event["params"]["entry"]["level"] == "error":
                check(False, "the page logged an error: " + event["params"]["entry"]["text"])
            elif method in ("Runtime.exceptionThrown", "Page.javascriptDialogOpening"):
                check(False, "the page raised %s: %s" % (method, event["params"]))

        # The policy is in force: markup that would load or run anything is refused.
        refused = session.evaluate(
            "new Promise((done) => { let seen = 0;"
            " document.addEventListener('securitypolicyviolation', () => seen++);"
            " document.body.insertAdjacentHTML('beforeend', '<img src=x onerror=\"window.ranInline = 1\">');"
            " setTimeout(() => done([seen, window.ranInline === undefined]), 300); })")
        check(refused[0] > 0 and refused[1], "the policy refuses an image and an inline handler")

    if failures:
        print("page_test: %d check(s) failed" % len(failures))
        return 1
    print("page_test: every check passed (%d samples)" % len(samples))
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        subprocess.run(["rm", "-rf", scratch])
