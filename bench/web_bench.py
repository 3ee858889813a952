#!/usr/bin/python3
"""Times the web page (bench/run-web-bench builds what it needs):

- its size, as the one file it is;
- page load to ready in headless Chromium (navigation start to the module
  ready), opened from disk and from a web server on loopback;
- the table of the largest layout of each DAT variant filtered to what
  changes or warns and drawn;
- one reply on the largest layout of each DAT variant: the run again from the
  file's bytes with every reply so far, the console and the table redrawn
  (the handler and the layout it forces), and to the next frame;
- a Save in the Tunedit form on the same files (the rows of the group
  redrawn in place), and the verdict that follows it;
- the run over memory in WebAssembly (under node) against the same code built
  natively, each as loops of many runs.

Writes its section of bench/RESULTS.md and prints it.

    /usr/bin/python3 bench/web_bench.py BUILD WEB_BUILD RESULTS.md RUNS
"""
import http.server
import json
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
import devtools  # noqa: E402

SECTION = "## In a web browser"
build, web_build, results, runs = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
page_path = os.path.abspath(os.path.join(web_build, "web", "orvantik.html"))
api_path = os.path.abspath(os.path.join(web_build, "web", "orvantik-api.js"))
work = tempfile.mkdtemp(prefix="orvantik-web-bench-")


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


# The native and the WebAssembly loops take turns this many times; each figure
# is the least of its turns, the one that the machine's other work disturbed least.
TURNS = 3


def native_and_wasm():
    cases_path = os.path.join(work, "cases.jsonl")
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    best = None
    for _ in range(TURNS):
        native = subprocess.run([os.path.join(build, "orvantik_web_bench"), work, str(runs)],
                                capture_output=True, text=True, check=True).stdout
        with open(cases_path, "w") as f:
            f.write(native)
        wasm = subprocess.run(["node", "--no-experimental-fetch", os.path.join(here, "web_wasm_bench.js"),
                               api_path, cases_path, os.path.join(work, "files"), str(runs)],
                              capture_output=True, text=True, check=True, env=env).stdout
        natives = [json.loads(line) for line in native.splitlines()]
        wasms = [json.loads(line) for line in wasm.splitlines()]
        for n, w in zip(natives, wasms):
            if (n["name"], n["input"], n["shown"]) != (w["name"], w["input"], w["shown"]):
                raise SystemExit("web_bench: the native and WebAssembly runs differ: %r %r" % (n, w))
            n["module_us"] = w["module_us"]
            n["api_us"] = w["api_us"]
        if best is None:
            best = natives
        else:
            for b, n in zip(best, natives):
                for key in ("native_us", "module_us", "api_us"):
                    b[key] = min(b[key], n[key])
    return best


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def page_figures(cases):
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), lambda *a: Quiet(*a, directory=os.path.dirname(page_path)))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    urls = {"from disk (file://)": "file://" + page_path,
            "from a server on loopback": "http://127.0.0.1:%d/orvantik.html" % server.server_port}
    loads = {}
    replies = {}
    with devtools.Browser() as browser:
        s = browser.open_page()
        s.call("Page.enable")
        s.call("DOM.enable")
        s.call("Network.enable")
        s.call("Network.setCacheDisabled", cacheDisabled=True)
        for what, url in urls.items():
            times = []
            for _ in range(15):
                s.call("Page.navigate", url=url)
                s.wait_for("document.body && document.body.dataset.state === 'ready'", poll=0.002)
                times.append(s.evaluate("performance.getEntriesByName('orvantik-ready')[0].startTime"))
            loads[what] = times
        # One reply at a time on the largest layout of each DAT variant.
        for case in cases:
            if not case["name"].endswith(".DAT") or case["input"] == "\n":
                continue
            session = case["input"].split("\n")[:-1]
            handled = [[] for _ in session]
            framed = [[] for _ in session]
            opened = []
            filtered = []
            tables = []
            for _ in range(7):
                s.call("Page.navigate", url=urls["from disk (file://)"])
                s.wait_for("document.body.dataset.state === 'ready'", poll=0.002)
                root = s.call("DOM.getDocument")["root"]["nodeId"]
                node = s.call("DOM.querySelector", nodeId=root, selector="#file")["nodeId"]
                start = time.perf_counter()
                s.call("DOM.setFileInputFiles", files=[os.path.join(work, "files", case["name"])],
                       nodeId=node)
                s.wait_for("document.body.dataset.state === 'waiting'", poll=0.001)
                opened.append((time.perf_counter() - start) * 1000)
                # The switch "only channels that change or warn" turned on again:
                # every row filtered, the first part of them drawn and laid out.
                filtered.append(s.evaluate(
                    "(() => { const on = document.getElementById('only-matters');"
                    " on.checked = false; on.dispatchEvent(new Event('change'));"
                    " document.body.getBoundingClientRect(); const t0 = performance.now();"
                    " on.checked = true; on.dispatchEvent(new Event('change'));"
                    " document.body.getBoundingClientRect(); return performance.now() - t0; })()"))
                for i, reply in enumerate(session):
                    # The reply handled and laid out; its next frame; and after
                    # the last reply, the table of the copy, which follows that frame.
                    h, f, t = s.evaluate(
                        "(async () => { document.getElementById('reply').value = %s;"
                        " const t0 = performance.now(); document.getElementById('ask').requestSubmit();"
                        " document.body.getBoundingClientRect(); const h = performance.now() - t0;"
                        " await new Promise((r) => requestAnimationFrame(() => r()));"
                        " const f = performance.now() - t0;"
                        " if (document.body.dataset.state !== 'done') return [h, f, 0];"
                        " while (document.body.dataset.table !== 'copy')"
                        " await new Promise((r) => setTimeout(r, 0));"
                        " document.body.getBoundingClientRect();"
                        " return [h, f, performance.now() - t0 - f]; })()" % json.dumps(reply))
                    handled[i].append(h)
                    framed[i].append(f)
                if s.evaluate("document.body.dataset.state") != "done":
                    raise SystemExit("web_bench: the session on %s did not end well" % case["name"])
                tables.append(t)
            replies[case["name"]] = (session, handled, framed, opened, filtered, tables)
    server.shutdown()
    return loads, replies


# A Save in the Tunedit form: the replies sent and run, the rows of the group
# redrawn in place and laid out, to the next frame; then, after that frame,
# the verdict, the warnings and every row of the whole copy.
SAVE = """(async () => {
  while (!document.querySelector('button.tunedit-edit')) {
    document.getElementById('more-rows').click();
    await null;  // the form marks the rows drawn
  }
  const edits = document.querySelectorAll('button.tunedit-edit');
  edits[edits.length - 1].click();
  document.getElementById('tunedit-frequency').value = %s;
  const form = document.querySelector('#tunedit-dialog form');
  const before = document.body.dataset.table;
  const t0 = performance.now(); form.requestSubmit(); document.body.getBoundingClientRect();
  const h = performance.now() - t0;
  await new Promise((r) => requestAnimationFrame(() => r()));
  const f = performance.now() - t0;
  while (document.body.dataset.table === before) await new Promise((r) => setTimeout(r, 0));
  document.body.getBoundingClientRect();
  return [h, f, performance.now() - t0 - f];
})()"""


def save_figures(cases):
    saves = {}
    with devtools.Browser() as browser:
        s = browser.open_page()
        s.call("Page.enable")
        s.call("DOM.enable")
        for case in cases:
            if not case["name"].endswith(".DAT") or case["input"] == "\n":
                continue
            handled, framed, verdicts = [], [], []
            for _ in range(7):
                s.call("Page.navigate", url="file://" + page_path)
                s.wait_for("document.body && document.body.dataset.state === 'ready'", poll=0.002)
                root = s.call("DOM.getDocument")["root"]["nodeId"]
                node = s.call("DOM.querySelector", nodeId=root, selector="#file")["nodeId"]
                s.call("DOM.setFileInputFiles", files=[os.path.join(work, "files", case["name"])],
                       nodeId=node)
                s.wait_for("document.body.dataset.state === 'waiting'", poll=0.001)
                s.evaluate("document.getElementById('tunedit').click()")
                s.wait_for("document.getElementById('tunedit-finish') !== null")
                for value in ("903.0125", "903.025", "903.0375"):
                    h, f, v = s.evaluate(SAVE % json.dumps(value))
                    handled.append(h)
                    framed.append(f)
                    verdicts.append(v)
                s.evaluate("document.getElementById('tunedit-finish').click()")
                if s.evaluate("document.body.dataset.state") != "done":
                    raise SystemExit("web_bench: the form's session on %s did not end well" % case["name"])
            saves[case["name"]] = (handled, framed, verdicts)
    return saves


def main():
    load_before = load_average()
    size = os.path.getsize(page_path)
    cases = native_and_wasm()
    loads, replies = page_figures(cases)
    saves = save_figures(cases)
    load_after = load_average()
    chromium = subprocess.run(["chromium", "--version"], capture_output=True, text=True).stdout.strip()
    node = subprocess.run(["node", "--version"], capture_output=True, text=True).stdout.strip()
    out = [SECTION, "",
           "Last run: %s, %d runs per loop. Load average at the start %s, at the end %s "
           "(the machine is shared; %d CPUs). %s headless, node %s."
           % (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), runs, load_before, load_after,
              os.cpu_count(), chromium.split(" built")[0], node), ""]
    verdict = lambda ok: "" if ok else " (missed)"
    out.append("| Figure | Measured | Target |")
    out.append("|---|---:|---:|")
    out.append("| page size, one file (`orvantik.html`) | %d bytes (%.0f KB)%s | 400 KB |"
               % (size, size / 1024, verdict(size <= 400 * 1024)))
    for what, times in loads.items():
        median = statistics.median(times)
        out.append("| load to ready %s, median of %d (min %.1f, max %.1f) | %.1f ms%s | 150 ms |"
                   % (what, len(times), min(times), max(times), median, verdict(median <= 150)))
    for name, (session, handled, framed, opened, filtered, tables) in replies.items():
        out.append("| %s (%s bytes): file chosen to the first question, the preview included, median | %.1f ms | |"
                   % (name, next(c["bytes"] for c in cases if c["name"] == name), statistics.median(opened)))
        drawn = statistics.median(filtered)
        out.append("| %s: the table filtered to what changes or warns (16320 entries), its first 500 rows drawn and laid out, median of 7 | %.1f ms%s | 200 ms |"
                   % (name, drawn, verdict(drawn <= 200)))
        medians = [statistics.median(h) for h in handled]
        frames = [statistics.median(f) for f in framed]
        asking = max(medians[:-1])
        out.append("| %s: one reply answered by the next question, run again from the file with every reply so far and redrawn (slowest of the session's first %d replies, median of 7 each; to the next frame %.1f ms) | %.1f ms%s | 50 ms |"
                   % (name, len(session) - 1, max(frames[:-1]), asking, verdict(asking <= 50)))
        out.append("| %s: the last reply, which ends the run: run again, the end and the copy offered (to the next frame %.1f ms) | %.1f ms%s | 50 ms |"
                   % (name, frames[-1], medians[-1], verdict(medians[-1] <= 50)))
        out.append("| %s: then, after that frame, the table of the copy made (16320 entries, 500 rows shown, laid out), median | %.1f ms | |"
                   % (name, statistics.median(tables)))
        out.append("| %s: the replies of the session: %s | | |"
                   % (name, ", ".join("%s %.1f ms" % (r or "Enter", m) for r, m in zip(session, medians))))
    for name, (handled, framed, verdicts) in saves.items():
        save = statistics.median(handled)
        out.append("| %s: a Save in the Tunedit form (system, group, R or T, the frequency, Q sent and run, the group's rows of the filtered table redrawn in place and laid out; median of %d saves, to the next frame %.1f ms) | %.1f ms%s | 50 ms |"
                   % (name, len(handled), statistics.median(framed), save, verdict(save <= 50)))
        out.append("| %s: then, after that frame, the verdict, the warnings and every row of the whole copy (its preview object), median | %.1f ms | |"
                   % (name, statistics.median(verdicts)))
    out += ["", "The run over memory (`RunForPage`: orvantik's run on the largest layout of each "
            "converter, DAT files by the batch and by a Tunedit session, the name looked up in the "
            "folder that holds only the file), built natively with g++ and as WebAssembly from "
            "the same sources, the WebAssembly under node: called in the module as the native code "
            "is called, and through `orvantik-api.js` as the page calls it (the file and replies "
            "copied in, the output and the file copied out, at every run). Each the median of 7 "
            "loops of %d runs; the native and WebAssembly loops took %d turns, and each figure is "
            "the least of its turns:" % (runs, TURNS), "",
            "| File | Bytes | Replies | Native (us) | WebAssembly (us) | Ratio | Through the API (us) | Ratio | Target |",
            "|---|---:|---|---:|---:|---:|---:|---:|---:|"]
    for c in cases:
        ratio = c["module_us"] / c["native_us"]
        api_ratio = c["api_us"] / c["native_us"]
        shown_input = "batch (Enter)" if c["input"] == "\n" else (
            "none" if c["input"] == "" else "Tunedit: " + ", ".join(r or "Enter" for r in c["input"].split("\n")[:-1]))
        out.append("| %s | %d | %s | %.1f | %.1f | %.2f%s | %.1f | %.2f | 2.0 |"
                   % (c["name"], c["bytes"], shown_input, c["native_us"], c["module_us"], ratio,
                      verdict(ratio <= 2.0), c["api_us"], api_ratio))
    text = "\n".join(out) + "\n"
    print(text)
    previous = ""
    if os.path.exists(results):
        with open(results) as f:
            previous = f.read()
    at = previous.find(SECTION)
    kept = (previous[:at] if at >= 0 else previous).rstrip("\n")
    with open(results, "w") as f:
        f.write((kept + "\n\n" if kept else "") + text)
    subprocess.run(["rm", "-rf", work])


if __name__ == "__main__":
    main()
