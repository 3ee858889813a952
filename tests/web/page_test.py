#!/usr/bin/python3
"""The page (orvantik.html) in headless Chromium, driven as a person would:
files chosen and dropped, replies typed and sent with Enter, the download
clicked. Every downloaded copy is compared byte for byte with what the Linux
program makes of a copy of the file with the same replies, and every table
with what orvantik-view --preview --csv shows for the file.

    /usr/bin/python3 tests/web/page_test.py BUILD WEB_BUILD SAMPLES_DIR [LARGE_FILE...]

Each LARGE_FILE, a data file of many entries, checks the table filtered and
shown a part at a time to its last row, and its copy. Screenshots of each step
at 1280 and 360 px are kept in WEB_BUILD/screenshots/.
"""
import base64
import collections
import csv
import hashlib
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import devtools  # noqa: E402
from page_driver import Page  # noqa: E402

build, web_build, samples_dir = (os.path.abspath(a) for a in sys.argv[1:4])
large_files = [os.path.abspath(a) for a in sys.argv[4:]]
orvantik = os.path.join(build, "orvantik")
orvantik_view = os.path.join(build, "orvantik-view")
page_path = os.path.join(web_build, "web", "orvantik.html")
scratch = tempfile.mkdtemp(prefix="orvantik-page-")
failures = []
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
    """The viewer's CSV as dictionaries, one an entry."""
    return list(csv.DictReader(io.StringIO(text)))


def entry_matters(row):
    return row["Warning"] == "warning" or row["Status"].startswith("moves") or row["Before"] != row["After"]


def page_rows(text):
    """What the page's table shows of the viewer's CSV, worked out here from
    it: (cells, warns, matters) a row; a DAT file's RX and TX of a group on
    one row, each system under a heading (cells of one)."""
    rows = csv_rows(text)
    if not rows or not rows[0]["Where"].startswith("system "):
        return [([r[c] for c in ("Where", "Position", "Before", "After", "MHz before", "MHz after", "Status")],
                 r["Warning"] == "warning", entry_matters(r)) for r in rows]
    shown = []
    system = None
    for rx, tx in zip(rows[::2], rows[1::2]):
        number = rx["Where"].split()[1]
        if number != system:
            system = number
            name = ' "%s"' % rx["System name"] if rx["System name"] else ""
            shown.append((["system %s%s (%s)" % (number, name, rx["System"])], False, None))
        group = "group " + rx["Where"].split()[5] + (' "%s"' % rx["Group name"] if rx["Group name"] else "")
        status = rx["Status"] if rx["Status"] == tx["Status"] else "RX %s, TX %s" % (rx["Status"], tx["Status"])
        shown.append(([group, rx["Position"], rx["Before"] + " / " + tx["Before"], rx["After"] + " / " + tx["After"],
                       rx["MHz before"], rx["MHz after"], tx["MHz before"], tx["MHz after"],
                       rx["Split before"], rx["Split after"], status],
                      "warning" in (rx["Warning"], tx["Warning"]), entry_matters(rx) or entry_matters(tx)))
    return shown


def only_what_matters(rows):
    """The rows the switch "only channels that change or warn" keeps: those
    that matter, and the headings of any of them."""
    kept = [row for row in rows if row[2] is not False]
    return [row for i, row in enumerate(kept) if row[2] or (i + 1 < len(kept) and kept[i + 1][2])]


def read(name):
    with open(os.path.join(samples_dir, name), "rb") as f:
        return f.read()


FILTER_ABOVE = 50


def start_dat_run(page, how):
    """Answers the DAT mode question: the batch by its button (by keyboard:
    Enter on the button that has the focus), Tunedit by its button, or typed."""
    if how == "keyboard":
        check(page.focused() == "batch", "the batch button has the focus at the DAT question")
        page.enter()
    elif how in ("batch", "tunedit"):
        page.click("#" + how)
    else:
        page.click("#reply")
        page.type_reply(how)
    page.wait_run()


def convert_through_page(page, name, data, replies, drop=False, by_keyboard=False, first=None):
    """Runs a file through the page with replies (the first of a DAT file by
    start_dat_run's way first); checks the copy offered against the Linux
    program's. Returns the page's table after the run."""
    _, path = folder_with(name, data)
    page.drop(path) if drop else page.choose(path)
    if first:
        check(page.state() == "waiting", "%s: waits at the mode question" % name)
        start_dat_run(page, first)
    for reply in replies[1 if first else 0:]:
        if not check(page.state() == "waiting", "%s: waits for reply %r" % (name, reply)):
            return None
        check(page.type_reply(reply), "%s: the reply box has the focus for %r" % (name, reply))
    code, expected = native_run(name, data, replies)
    check(page.state() == "done", "%s: done after the replies (state %s)" % (name, page.state()))
    check(code == 0, "%s: the Linux program ends well" % name)
    if expected == data:
        check(not page.visible("#download"), "%s: no download when nothing changes" % name)
        return page.table()
    check(page.visible("#download"), "%s: the copy is offered" % name)
    check(page.focused() == "download", "%s: the focus moves to the download" % name)
    check(page.text("#said").endswith("the converted copy is ready."), "%s: the end is told to the live region" % name)
    # The table of the copy made follows the run's end (and moves what is on
    # the page: a click waits for it, as a person's hand would).
    page.s.wait_for("document.body.dataset.table === 'copy'")
    saved_name, saved = page.download("#download", by_keyboard)
    check(saved_name == name, "%s: saved under its own name (saved as %r)" % (name, saved_name))
    check(saved == expected, "%s: the copy is byte for byte the Linux program's" % name)
    notes = page.text("#offer-notes")
    check("unchanged" in notes and "name" in notes and "programming package" in notes,
          "%s: the notes beside the download" % name)
    return page.whole_table()


def check_accessible(page, where):
    faults = page.accessibility_faults()
    check(not faults, "%s: the accessibility tree is sound (%s)" % (where, "; ".join(faults)))


def check_file_shown(page, name, data):
    """The table, its switch, its marks and the verdict of a file just opened;
    every row the table can show."""
    folder, _ = folder_with(name, data)
    view = subprocess.run([orvantik_view, "--preview", "--csv", "--", name], cwd=folder, capture_output=True)
    entries = len(csv_rows(view.stdout.decode()))
    expected = page_rows(view.stdout.decode())
    whole = [cells for cells, _, _ in expected]
    filtered = page.s.evaluate("document.getElementById('only-matters').checked")
    check(filtered == (entries > FILTER_ABOVE),
          "%s: only what changes or warns, by default above %d entries" % (name, FILTER_ABOVE))
    if filtered:
        expected = only_what_matters(expected)
    shown = page.whole_table()
    check(shown == [cells for cells, _, _ in expected],
          "%s: the table is orvantik-view --preview --csv's (%s)" % (name, "filtered" if filtered else "whole"))
    marks = page.s.evaluate(
        "[...document.querySelectorAll('#entries tbody tr')].map((tr) => [tr.classList.contains('warn'),"
        " tr.querySelector('td.status') ? getComputedStyle(tr.querySelector('td.status'), '::before').content"
        " : ''])")
    check(len(marks) == len(expected) and all(warn == warns and (warn == ("\u26a0" in mark))
                                              for (warn, mark), (_, warns, _) in zip(marks, expected)),
          "%s: exactly the warning rows are marked, with a sign beside the word" % name)
    verdict = view.stderr.decode().split("\n")[1]
    check(" ".join(page.text("#verdict").split()).startswith(verdict) and page.visible("#verdict"),
          "%s: the viewer's verdict is shown (%r)" % (name, verdict))
    warned = collections.Counter(row["Status"] for row in csv_rows(view.stdout.decode())
                                 if row["Warning"] == "warning")
    check(all(("%d frequenc" % count) in page.text("#warnings") and status.split()[1] in page.text("#warnings")
              for status, count in warned.items()) and page.visible("#warnings") == bool(warned),
          "%s: the warnings listed above the table, counted (%r)" % (name, dict(warned)))
    check(page.text("#said").startswith(page.text("#verdict")),
          "%s: the verdict is given to the live region" % name)
    check(page.s.evaluate("document.getElementById('verdict').compareDocumentPosition("
                          "document.getElementById('entries')) & Node.DOCUMENT_POSITION_FOLLOWING"),
          "%s: the verdict comes before the table" % name)
    check(page.visible("#restart"), "%s: Start again once a file is taken" % name)
    check(page.s.evaluate("(document.querySelector('#facts bdi') || {}).textContent") == name,
          "%s: the chosen file's name stays shown, isolated" % name)
    return whole


def words_squeezed(page):
    """Elements holding several words laid out narrower than a few words (a word a line)."""
    return page.s.evaluate(
        "[...document.querySelectorAll('p, li, caption, label, button, h1, h2, h3, td, th, a')]"
        ".filter((e) => e.offsetParent !== null && e.textContent.trim().includes(' ')"
        # what is kept for screen readers only, a pixel wide, is not laid out for reading
        " && !(e.closest('thead') && e.closest('thead').getBoundingClientRect().width <= 1)"
        " && e.getBoundingClientRect().width > 1 && e.getBoundingClientRect().width < 100)"
        ".map((e) => e.textContent.trim().slice(0, 40))")


def main():
    # Every sample data file: one of each radio of the model table
    # (tests/model_rows_test.cpp), beside its README and the source that writes them.
    samples = sorted(n for n in os.listdir(samples_dir) if n != "README" and not n.endswith(".cpp"))
    shots = os.path.join(web_build, "screenshots")
    shutil.rmtree(shots, ignore_errors=True)
    os.makedirs(shots)
    with devtools.Browser() as browser:
        session = browser.open_page()
        for domain in ("Page", "Runtime", "Log", "DOM", "Accessibility"):
            session.call(domain + ".enable")
        page = Page(session, page_path, scratch)
        page.set_width(1280)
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

        # The start page: each radio and extension orvantik --help lists (one
        # line a row of the model table), a sample's among them; no Start again.
        helped = re.findall(r"^  \.(\w+)  (\S+)", subprocess.run([orvantik, "--help"], capture_output=True,
                                                                text=True).stdout, re.M)
        takes = page.text("#takes-list")
        helped_extensions = {ext.upper() for ext, _ in helped}
        for name in samples:
            check(os.path.splitext(name)[1][1:].upper() in helped_extensions,
                  "samples/%s: its extension is in orvantik --help" % name)
        for ext, radio in helped:
            check(("." + ext) in takes and radio.rstrip(",") in takes,
                  ".%s %s: not in the page's list of radios (%r)" % (ext, radio.rstrip(","), takes))
        check(not page.visible("#restart"), "no Start again before a file is taken")
        check("test" not in page.text("footer").lower() and "uploaded" in page.text("footer"),
              "the footer speaks to users")
        check_accessible(page, "the start page")
        page.screenshot(shots, "start")

        # Keyboard use: Tab reaches the file chooser first.
        page.tab()
        check(page.focused() == "file", "Tab reaches the file chooser first")

        # Every sample: the table as orvantik-view shows it, then the copy as
        # orvantik makes it. The first (a DAT file) by keyboard alone, the
        # mode question answered by its buttons, by keyboard, and typed.
        dat_ways = iter(["keyboard", "batch", ""])
        for i, name in enumerate(samples):
            data = read(name)
            page.open()
            _, path = folder_with(name, data)
            page.drop(path) if i % 2 else page.choose(path)
            check_file_shown(page, name, data)
            dat = name.lower().endswith(".dat")
            if dat:
                check(page.visible("#batch") and page.visible("#tunedit"), "%s: the two ways offered" % name)
                check_accessible(page, name + " at the mode question")
                page.screenshot(shots, name + "-question")
            page.open()
            convert_through_page(page, name, data, [""] if dat else [], drop=bool(i % 2),
                                 by_keyboard=(i == 0), first=next(dat_ways) if dat else None)
            check(not page.visible("#batch"), "%s: the two ways gone once the run goes on" % name)
            check_accessible(page, name + " converted")
            page.screenshot(shots, name + "-done")

        # The table as CSV is the viewer's own.
        page.open()
        _, path = folder_with("radio.910", read("radio.910"))
        page.choose(path)
        page.s.wait_for("document.body.dataset.table === 'copy'")
        saved_name, saved = page.download("#table-csv")
        check(saved is not None and saved.decode() == view_csv("radio.910", read("radio.910"), "--preview"),
              "the table downloaded as CSV is orvantik-view's (saved as %r, %s bytes)"
              % (saved_name, len(saved) if saved is not None else None))

        # A whole Tunedit session, started by its button; the table then shows
        # the copy offered, not the batch.
        tunedit = ["E", "1", "1", "R", "903.5", "T", "904.25", "Q", "1", "2", "T", "905", "", "0"]
        page.open()
        data = read("kpg49d.dat")
        table = convert_through_page(page, "kpg49d.dat", data, tunedit, first="tunedit")
        _, copy = native_run("kpg49d.dat", data, tunedit)
        in_copy = csv_rows(view_csv("kpg49d.dat", copy))
        groups = [row for row in (table or []) if len(row) > 1]
        check([(row[5], row[7]) for row in groups] == [(rx["MHz before"], tx["MHz before"]) for rx, tx in
                                                       zip(in_copy[::2], in_copy[1::2])],
              "after Tunedit the table's RX and TX after are the copy's, as orvantik-view shows it")
        before = csv_rows(view_csv("kpg49d.dat", data, "--preview"))
        check([(row[4], row[6]) for row in groups] == [(rx["MHz before"], tx["MHz before"]) for rx, tx in
                                                       zip(before[::2], before[1::2])],
              "after Tunedit the table's RX and TX before are the file's")

        # The largest files: only what changes or warns, a part at a time;
        # the switch off, every row reached; the stored bytes on request; the
        # copy as the Linux program makes it.
        for large_file in large_files:
            with open(large_file, "rb") as f:
                data = f.read()
            name = os.path.basename(large_file)
            page.open()
            page.choose(large_file)
            for width in (360, 1280):
                page.set_width(width)
                page.screenshot(shots, name + "-top", at="body")
                page.screenshot(shots, name + "-table", at="#channels")
            check(0 < len(page.table()) <= 500, "%s: the table shows a part of its rows" % name)
            expected = check_file_shown(page, name, data)
            page.click("#only-matters")
            check(page.whole_table() == expected, "%s: the switch off, every row reached" % name)
            hidden = "getComputedStyle(document.querySelector('#entries tbody td.stored')).display"
            check(page.s.evaluate(hidden) == "none", "%s: the stored bytes hidden at first" % name)
            page.click("#show-bytes")
            check(page.s.evaluate(hidden) != "none", "%s: the stored bytes shown on request" % name)
            dat = name.lower().endswith(".dat")
            page.open()
            convert_through_page(page, name, data, [""] if dat else [], first="batch" if dat else None)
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
        check(".900 (TK-431)" in page.text("#facts") and ".DAT" in page.text("#facts"),
              "a file it does not take: the page says which it takes")

        # A name that is HTML is shown as that name and runs nothing.
        html_name = "<img src=x onerror=alert(1)>.900"
        page.open()
        _, path = folder_with(html_name, read("radio.900"))
        page.drop(path)
        check(page.text("#facts").startswith(html_name), "the HTML name is shown as text")
        check(page.s.evaluate("document.querySelectorAll('img').length") == 0, "no element made of the name")
        check(page.state() == "failed" and "Bad file name" in page.text("#console"),
              "the HTML name gets orvantik's answer (Bad file name)")
        check_accessible(page, "a failure report")
        page.screenshot(shots, "failed")

        # A name that turns text around, and hides a character, is shown as
        # the console shows it, escaped, and isolated wherever the page shows it.
        rtl_name = "ra\u200bdio\u202e009.dat"
        shown = r"ra\xE2\x80\x8Bdio\xE2\x80\xAE009.dat"
        page.open()
        _, path = folder_with(rtl_name, read("kpg49d.dat"))
        page.choose(path)
        start_dat_run(page, "batch")
        outside = page.s.evaluate(
            "(() => { const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);"
            " const found = []; for (let n = walk.nextNode(); n; n = walk.nextNode())"
            " if (n.data.includes(%s) && n.parentElement.tagName !== 'BDI') found.push(n.data);"
            " return found; })()" % json.dumps(shown))
        check(page.text("#facts").startswith(shown) and not {"\u202e", "\u200b"} & set(page.text("body")),
              "a right-to-left override and a zero-width space in a name are shown escaped, as the console shows them")
        check(page.s.evaluate("document.querySelectorAll('#facts bdi, #notes bdi, #download bdi').length") == 3
              and outside == [], "the name is isolated everywhere it is shown (%r)" % outside)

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
        check(page.state() == "ready" and not page.visible("#facts") and not page.visible("#restart") and
              page.s.evaluate("document.getElementById('file').value") == "" and page.focused() == "file",
              "start again forgets the file")

        # A phone's width: the table wraps, the page does not scroll sideways; dark mode.
        page.set_width(360)
        session.call("Emulation.setEmulatedMedia",
                     features=[{"name": "prefers-color-scheme", "value": "dark"}])
        page.open()
        check(words_squeezed(page) == [], "at 360 px the start page wraps no word a line")
        page.screenshot(shots, "start")
        for name in ("radio.900", "kpg49d.dat"):
            page.open()
            _, path = folder_with(name, read(name))
            page.choose(path)
            check(page.s.evaluate("document.documentElement.scrollWidth") <= 360,
                  "%s at 360 px: the page needs no sideways scrolling" % name)
            check(words_squeezed(page) == [], "%s at 360 px: no word a line (%r)" % (name, words_squeezed(page)))
            check_accessible(page, name + " at 360 px")
            page.screenshot(shots, name + "-dark")
        background = page.s.evaluate("getComputedStyle(document.body).backgroundColor")
        levels = [int(v) for v in re.findall(r"\d+", background)[:3]]
        check(sum(levels) < 150, "dark mode gives a dark page (%s)" % background)

        # Nothing refused by the policy, no error, no dialog anywhere on the way.
        for fault in session.faults():
            check(False, fault)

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
