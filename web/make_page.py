#!/usr/bin/env python3
"""Assembles the web page from the emscripten module and the page's sources.

orvantik-api.js: the module's script, its WebAssembly inside (gzip, then
base64: a third of its size), and the API (api.js). orvantik.html: one file, the style and one script inline
(the API and the page's scripts), under a Content-Security-Policy that allows exactly
those two by their SHA-256 and lets the script compile WebAssembly.
"""
import argparse
import base64
import gzip
import hashlib
import pathlib
import sys


# The page's own scripts, in the order they run (page.js starts the page; the
# Tunedit form then hooks into it).
PAGE_SCRIPTS = ["page_table.js", "page.js", "tunedit_form.js"]


def csp_hash(text):
    digest = hashlib.sha256(text.encode("utf-8")).digest()
    return "'sha256-" + base64.b64encode(digest).decode("ascii") + "'"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--module", required=True, help="the emscripten script (its .wasm beside it)")
    parser.add_argument("--source", required=True, help="the web/ folder of the sources")
    parser.add_argument("--version", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    source = pathlib.Path(args.source)
    module_js = pathlib.Path(args.module)
    glue = module_js.read_text(encoding="utf-8")
    wasm = module_js.with_suffix(".wasm").read_bytes()
    api = (source / "api.js").read_text(encoding="utf-8")
    placeholder = '"@@MODULE_BASE64@@"'
    if api.count(placeholder) != 1:
        sys.exit("make_page.py: api.js must hold the module's placeholder once")
    packed = gzip.compress(wasm, compresslevel=9, mtime=0)
    api = api.replace(placeholder, '"' + base64.b64encode(packed).decode("ascii") + '"')
    api_script = glue.rstrip("\n") + "\n" + api

    script = api_script
    for name in PAGE_SCRIPTS:
        script = script.rstrip("\n") + "\n" + (source / name).read_text(encoding="utf-8")
    style = (source / "page.css").read_text(encoding="utf-8")
    # Inline, nothing in them may end their element early.
    for what, text in (("script", script), ("style", style)):
        if "</" + what in text.lower() or "<!--" in text:
            sys.exit("make_page.py: the " + what + " holds text that would end it in the page")
    policy = ("default-src 'none'; script-src " + csp_hash(script) +
              " 'wasm-unsafe-eval'; style-src " + csp_hash(style))

    page = (source / "page.html").read_text(encoding="utf-8")
    for key, value in (("@@POLICY@@", policy), ("@@VERSION@@", args.version),
                       ("@@STYLE@@", style), ("@@SCRIPT@@", script)):
        if page.count(key) != 1:
            sys.exit("make_page.py: page.html must hold " + key + " once")
        page = page.replace(key, value)

    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    (out / "orvantik-api.js").write_text(api_script, encoding="utf-8")
    (out / "orvantik.html").write_text(page, encoding="utf-8")


if __name__ == "__main__":
    main()
