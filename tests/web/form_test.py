#!/usr/bin/python3
"""The Tunedit form of the page (orvantik.html) in headless Chromium, used by
keyboard alone, on both DAT variants: Edit on exactly the rows Tunedit can
reach, the others saying why not; entries checked as they are typed, in
Tunedit's own words; a session of several edits whose download is byte for
byte what the Linux program writes for the same replies. Screenshots of the
form at 1280 and 360 px are kept in the web build's screenshots/ folder.

    /usr/bin/python3 tests/web/form_test.py BUILD WEB_BUILD SAMPLES_DIR [LARGE_DIR]

LARGE_DIR holds the largest layouts as the benchmark writes them (BIG49.DAT,
BIG35.DAT): an edit on each, its download against the Linux program's.
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
import page_driver  # noqa: E402

build, web_build, samples_dir = (os.path.abspath(a) for a in sys.argv[1:4])
large_dir = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else None
orvantik = os.path.join(build, "orvantik")
page_path = os.path.join(web_build, "web", "orvantik.html")
shots = os.path.join(web_build, "screenshots")
scratch = tempfile.mkdtemp(prefix="orvantik-form-")
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL " + what)
    return condition


def native_run(name, data, replies):
    """orvantik NAME on a copy, replies on a pipe: (exit code, the file afterwards)."""
    folder = tempfile.mkdtemp(dir=scratch)
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(data)
    run = subprocess.run([orvantik, name], cwd=folder, capture_output=True,
                         input="".join(r + "\n" for r in replies).encode())
    with open(path, "rb") as f:
        return run.returncode, f.read()


def with_refused_rows(data, variant):
    """The sample with, in system 1, record 2 numbered as record 0 (so record 0
    is hidden by it) and record 3 an unused record (group 255, all 0xFF)."""
    data = bytearray(data)
    base = data[51] * 256 + data[50] + 51  # system 1's SystemBase, from its pointer
    at = lambda r, j: base + 32 + 32 * r + j - 1  # file offset of record byte j
    data[at(2, 0)] = data[at(0, 0)]
    data[at(3, 0)] = 0xFF
    for j in range(1, 9):
        data[at(3, j)] = 0xFF
    return bytes(data)


class Page(page_driver.Page):
    """The page driver, with what the form's test adds."""

    def __init__(self, session):
        super().__init__(session, page_path, scratch)

    def js(self, expression):
        return self.s.evaluate(expression)

    def accessible(self, where):
        faults = self.accessibility_faults()
        check(not faults, "%s: the accessibility tree is sound (%s)" % (where, "; ".join(faults)))

    def tab_to(self, selector, most=400):
        """Tabs forward until the element has the focus; False when it never does."""
        for _ in range(most):
            if self.js("document.activeElement === document.querySelector(%r)" % selector):
                return True
            self.tab()
        return False

    def type(self, text):
        """Replaces what the focused field holds by text, as typed."""
        self.js("document.activeElement.select()")
        self.key("Delete", "Delete", 46)
        if text:
            self.s.call("Input.insertText", text=text)

    def open_file(self, path):
        self.open()
        self.choose(path)
        check(self.state() == "waiting", "%s: waits at the mode question" % os.path.basename(path))

    def rows(self):
        """{(system, record): {label: text}} of each group's row drawn."""
        rows = self.js(
            "[...document.querySelectorAll('#entries tbody tr[data-system]')].map((tr) =>"
            " [tr.dataset.system, tr.dataset.record,"
            "  Object.fromEntries([...tr.cells].map((td) => [td.dataset.label, td.textContent]))])")
        return {(int(system), int(record)): cells for system, record, cells in rows}

    def saved_copy(self):
        """The copy offered, downloaded by Enter on the link, which has the focus."""
        check(self.focused() == "download", "the focus moves to the download")
        return self.download("#download", by_keyboard=True)


def edit_button(system, record):
    return 'button.tunedit-edit[data-system="%d"][data-record="%d"]' % (system, record)


def session_on(page, name, data):
    """One Tunedit session by keyboard; returns the replies a console user
    would have typed for the edits the form saved."""
    path = os.path.join(tempfile.mkdtemp(dir=scratch), name)
    with open(path, "wb") as f:
        f.write(data)
    page.open_file(path)
    check(page.tab_to("#tunedit"), "%s: Tab reaches the Tunedit button" % name)
    page.enter()
    page.s.wait_for("document.querySelector('#tunedit-finish') !== null")
    check(page.focused() == "reply", "%s: the focus is in the console's reply box, as before" % name)

    rows = page.rows()
    cells = {place: row.get("Tunedit", "") for place, row in rows.items()}
    # Record 0 (group 1) is hidden by record 2, record 3 is unused, system 2 trunked.
    check(cells.get((1, 0), "").startswith("No Edit: group 1 again in record 2"),
          "%s: an earlier record with the same number has no Edit (%r)" % (name, cells.get((1, 0))))
    check(cells.get((1, 3), "").startswith("No Edit: an unused record (group 255)"),
          "%s: the group 255 record has no Edit (%r)" % (name, cells.get((1, 3))))
    trunked = [cell for (system, _), cell in cells.items() if system == 2]
    check(trunked and all(c.startswith("No Edit: a trunked system") for c in trunked),
          "%s: the trunked system's rows have no Edit (%r)" % (name, trunked))
    editable = sorted(place for place, cell in cells.items() if cell == "Edit")
    check(editable == [(1, 1), (1, 2)], "%s: Edit on exactly the groups Tunedit reaches (%r)" % (name, editable))
    check(page.js("document.querySelectorAll('#entries thead th.tunedit-cell').length") == 1,
          "%s: the Tunedit column has its heading" % name)

    # A reply typed in the console first leaves Tunedit at its group question:
    # Edit says so and sends nothing; the console's own answer brings it back.
    page.type_reply("1")
    page.js("document.querySelector(%r).focus()" % edit_button(1, 1))
    page.enter()
    check(not page.js("document.getElementById('tunedit-dialog').open") and
          "waiting for an answer in the console" in page.js("document.getElementById('tunedit-status').textContent")
          and page.focused() == "reply", "%s: Edit in the middle of a console question says so" % name)
    page.type_reply("99")  # "Group Not found.": back at the system question
    check(page.js("document.getElementById('tunedit-status').textContent").startswith("No edits yet"),
          "%s: back at the system question, the status says so" % name)
    verdict_before = page.js("document.getElementById('verdict').textContent")
    page.accessible(name + " with Edit in the table")
    page.screenshot(shots, "form-table-" + name)
    replies = ["E", "1", "99"]
    # Edit 1: RX of group 2. A step refused, then out of the band, then a good one.
    check(page.tab_to(edit_button(1, 1)), "%s: Tab reaches Edit of group 2" % name)
    page.enter()
    check(page.js("document.getElementById('tunedit-dialog').open"), "%s: Enter opens the form" % name)
    check(page.js("document.body.dataset.tunedit") == "form" and
          page.js("document.getElementById('run').offsetParent") is None,
          "%s: with the form in use the console is the collapsed transcript" % name)
    check(page.focused() == "tunedit-frequency", "%s: the focus is in the frequency field" % name)
    now = page.js("document.querySelector('.tunedit-now').textContent")
    check(now.startswith("Now: RX 938.9875 MHz, TX 897.5000 MHz") or now.startswith("Now: RX 939.0000 MHz"),
          "%s: the form shows the group's RX and TX (%r)" % (name, now))
    page.type("927.51")
    words = page.js("document.querySelector('.tunedit-words').textContent")
    check(words == "Tunedit says: Invailid Freq. Not a 12.5kc step.", "%s: a step refused in Tunedit's words (%r)" % (name, words))
    check("927.5000 and 927.5125" in page.js("document.getElementById('tunedit-check').textContent"),
          "%s: the nearest steps in plain words" % name)
    page.enter()
    check(page.js("document.getElementById('tunedit-check').getAttribute('role')") == "alert" and
          page.js("document.getElementById('tunedit-frequency').getAttribute('aria-invalid')") == "true",
          "%s: Save of a refused entry is announced" % name)
    check(page.js("document.getElementById('tunedit-dialog').open"), "%s: a refused entry is not saved" % name)
    page.type("930")
    check("Invalid Freq. out of range." in page.js("document.querySelector('.tunedit-words').textContent"),
          "%s: out of the band, in Tunedit's words" % name)
    page.enter()
    page.type("927.5125")
    check(page.js("document.querySelector('.tunedit-words').textContent") == "" and
          "Tunedit will store 927.5125 MHz." in page.js("document.getElementById('tunedit-check').textContent"),
          "%s: a good entry is said so" % name)
    page.screenshot(shots, "form-" + name, at="#tunedit-session")
    page.accessible(name + " with the form open")
    page.enter()
    replies += ["1", "2", "R", "927.5125", "Q"]
    check(not page.js("document.getElementById('tunedit-dialog').open"), "%s: Save closes the form" % name)
    check(page.js("document.activeElement.matches(%r)" % edit_button(1, 1)),
          "%s: the focus is back on the Edit of the row edited" % name)
    after = page.rows().get((1, 1), {})
    check(after.get("RX after") == "927.5125" and after.get("RX before") != "927.5125",
          "%s: the table shows the saved RX in place (%r)" % (name, after))
    page.s.wait_for("(document.body.dataset.table || '').startsWith('copy-')")
    verdict = page.js("document.getElementById('verdict').textContent")
    check(verdict != verdict_before, "%s: the verdict follows the save (%r)" % (name, verdict))
    check("Saved: system 1 group 2 RX is now 927.5125 MHz" in page.js("document.getElementById('tunedit-status').textContent"),
          "%s: the save is told in the status line" % name)

    # Edit 2: TX of the same group, switched to TX in the form; Escape first cancels.
    page.enter()
    page.key("Escape", "Escape", 27)
    check(not page.js("document.getElementById('tunedit-dialog').open"), "%s: Escape cancels" % name)
    page.enter()
    page.tab(backwards=True)  # back from the field to the RX / TX choice
    page.key("ArrowDown", "ArrowDown", 40)
    check(page.js("document.querySelector('input[name=\"tunedit-field\"]:checked').value") == "T",
          "%s: the arrow keys choose TX" % name)
    check(page.tab_to("#tunedit-frequency", 5), "%s: Tab goes on to the field (at %r)" % (name, page.focused()))
    page.type("902.5")
    page.enter()
    replies += ["1", "2", "T", "902.5", "Q"]
    # Edit 3: RX of group 1 (its last record), at the band's top.
    check(page.tab_to(edit_button(1, 2)), "%s: Tab reaches Edit of group 1" % name)
    page.enter()
    page.type("928")
    page.enter()
    replies += ["1", "1", "R", "928", "Q"]

    check(page.js("document.getElementById('tunedit-transcript').open") is False and
          "ORVANTIK-Tunedit" in page.js("document.querySelector('#tunedit-transcript pre').textContent"),
          "%s: the dialogue is there, collapsed" % name)
    # Finish, by keyboard: the form ends Tunedit and the page offers the copy.
    check(page.tab_to("#tunedit-finish"), "%s: Tab reaches Finish" % name)
    page.enter()
    replies += ["0"]
    page.s.wait_for("document.body.dataset.state === 'done'")
    check(page.js("document.querySelectorAll('.tunedit-edit').length") == 0, "%s: no Edit after Finish" % name)
    saved_name, saved = page.saved_copy()
    code, expected = native_run(name, data, replies)
    check(code == 0 and saved_name == name and saved == expected,
          "%s: the download is the Linux program's file for the same replies" % name)
    return replies


def large_session(page, path):
    """The largest layout: the last Edit the table shows, one edit, Finish."""
    name = os.path.basename(path)
    with open(path, "rb") as f:
        data = f.read()
    page.open_file(path)
    page.js("document.getElementById('tunedit').click()")
    page.s.wait_for("document.querySelector('#tunedit-finish') !== null")
    # Its records mostly repeat a group number, so the last record with each comes late in the table.
    while page.js("!document.querySelector('button.tunedit-edit') && !document.getElementById('more-rows').hidden"):
        page.js("document.getElementById('more-rows').click()")
    target = page.js("(() => { const all = document.querySelectorAll('button.tunedit-edit');"
                     " const b = all[all.length - 1]; if (!b) return null; b.focus();"
                     " return [b.dataset.system, b.dataset.group]; })()")
    if not check(target is not None, "%s: the table offers Edit" % name):
        return
    system, group = target
    field = "RX"
    page.enter()
    page.type("903.0125")
    page.enter()
    check(not page.js("document.getElementById('tunedit-dialog').open"), "%s: the edit is saved" % name)
    page.js("document.getElementById('tunedit-finish').click()")
    page.s.wait_for("document.body.dataset.state === 'done'")
    replies = ["E", system, group, field[0], "903.0125", "Q", "0"]
    saved_name, saved = page.saved_copy()
    code, expected = native_run(name, data, replies)
    check(code == 0 and saved == expected and saved != data,
          "%s: the download after an edit of system %s group %s %s is the Linux program's" % (name, system, group, field))


def main():
    with devtools.Browser() as browser:
        session = browser.open_page()
        for domain in ("Page", "Runtime", "Log", "DOM", "Accessibility"):
            session.call(domain + ".enable")
        page = Page(session)
        os.makedirs(shots, exist_ok=True)
        for name in ("kpg49d.dat", "kpg35d.dat"):
            with open(os.path.join(samples_dir, name), "rb") as f:
                data = with_refused_rows(f.read(), name)
            session.call("Emulation.setDeviceMetricsOverride", width=1280, height=900,
                         deviceScaleFactor=1, mobile=False)
            session_on(page, name, data)

            # At a phone's width the form fits: nothing scrolls sideways.
            session.call("Emulation.setDeviceMetricsOverride", width=360, height=740,
                         deviceScaleFactor=1, mobile=True)
            path = os.path.join(tempfile.mkdtemp(dir=scratch), name)
            with open(path, "wb") as f:
                f.write(data)
            page.open_file(path)
            page.js("document.getElementById('tunedit').click()")
            page.js("document.querySelector(%r).click()" % edit_button(1, 1))
            page.type("915.00625")
            check(page.js("document.documentElement.scrollWidth") <= 360 and
                  page.js("document.getElementById('tunedit-dialog').getBoundingClientRect().right") <= 360,
                  "%s: at 360 px the form fits the width" % name)
            page.screenshot(shots, "form-" + name, at="#tunedit-session")
        session.call("Emulation.clearDeviceMetricsOverride")

        for name in ("BIG49.DAT", "BIG35.DAT") if large_dir else ():
            large_session(page, os.path.join(large_dir, name))

        for fault in session.faults():
            check(False, fault)

    if failures:
        print("form_test: %d check(s) failed" % len(failures))
        return 1
    print("form_test: every check passed (both DAT variants; screenshots in %s)" % shots)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    finally:
        subprocess.run(["rm", "-rf", scratch])
