// The page: one data file at a time, run by orvantik-api.js. Every name and
// every byte of the console reaches the page as text (textContent), never as
// HTML, and every name is isolated (<bdi>) and shown as the console shows it.
// The state stands on <body data-state>: loading (until the module is ready),
// ready, waiting, done, failed or refused.
(function () {
  "use strict";

  const $ = (id) => document.getElementById(id);
  const decoder = new TextDecoder();
  // What the failure reports mean, for someone who has never seen one.
  // Made by scripts/make-messages from docs/messages.txt: change it there.
  const MEANINGS = [
    ["Bad file name", "The file's name holds a character that the programming package's DOS names cannot hold. Rename the file (8 characters at most, a dot, the extension) and choose it again."],
    ["Bad record number", "The file points past its own end: it is cut short or damaged."],
    ["Illegal function call", "The file holds a value that this radio's layout does not allow there."],
    ["Overflow", "A value in the file does not fit where this radio's layout keeps it: the file is damaged, or another package wrote it."],
    ["Out of memory", "The browser gave the page too little memory for this file."],
    ["Input past end of file", "The run needed another reply and got none."],
  ];
  // End of the made messages.

  let orvantik = null;   // the API, once loaded
  let file = null;       // { name, bytes, shown, dat } of the file chosen
  let replies = [];
  let downloadUrl = null;
  let tableUrl = null;
  let tableCsv = null;   // makes the CSV of the table shown
  let table = null;      // PageTable.Table, once the page has started

  // What tunedit_form.js hooks in: startTunedit(place, page), called once
  // the user chose Tunedit, with the element to draw in and the page's
  // side of the dialogue (the API, send a reply, the file, the replies so
  // far, the table, and the drawing of a preview whole or of its report).
  const hooks = { startTunedit: null };
  window.OrvantikPage = hooks;

  function setState(state) {
    document.body.dataset.state = state;
  }

  function show(id, shown) {
    $(id).hidden = !shown;
  }

  // A paragraph of text; every piece equal to the file's shown name is
  // isolated, so a name written right to left turns nothing around it.
  function paragraph(text, className) {
    const p = document.createElement("p");
    fillWithName(p, text);
    if (className) p.className = className;
    return p;
  }

  function nameElement(shownName) {
    const bdi = document.createElement("bdi");
    bdi.textContent = shownName;
    return bdi;
  }

  function fillWithName(element, text) {
    const name = file && file.shown;
    if (!name || !text.includes(name)) {
      element.textContent = text;
      return;
    }
    const parts = text.split(name);
    element.replaceChildren(parts[0]);
    for (const part of parts.slice(1)) element.append(nameElement(name), part);
  }

  // Told to a screen reader (a live region that is always there, so that
  // what it is given is said): with more, after what this step said already.
  function say(text, more) {
    const said = $("said");
    said.textContent = more && said.textContent ? said.textContent + " " + text : text;
  }

  function sizeText(bytes) {
    return bytes === 1 ? "1 byte" : bytes.toLocaleString("en") + " bytes";
  }

  function forgetUrls() {
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    if (tableUrl) URL.revokeObjectURL(tableUrl);
    downloadUrl = tableUrl = tableCsv = null;
  }

  // Back to the start: no file, nothing shown but the radios it takes.
  function reset() {
    forgetUrls();
    file = null;
    replies = [];
    $("file").value = "";
    for (const id of ["facts", "refusal", "verdict", "said", "console", "reply"]) $(id).textContent = "";
    for (const id of ["notes", "warnings", "outcome", "tunedit-form"]) $(id).replaceChildren();
    $("reply").value = "";
    if (table) table.clear();
    $("entries").removeAttribute("aria-busy");
    delete document.body.dataset.table;
    for (const id of ["facts", "refusal", "preview", "warnings", "dat-choice", "run", "ask", "offer",
                      "offer-notes", "channels", "restart"]) show(id, false);
    show("takes", true);
    setState(orvantik ? "ready" : "loading");
  }

  // The radios and extensions of the model table, on the start page.
  function listModels() {
    const models = orvantik.models();
    const items = [...models.filter((m) => !m.retired), ...models.filter((m) => m.retired)].map((model) => {
      const li = document.createElement("li");
      li.textContent = model.radio + (model.package ? " (" + model.package + ")" : "") +
        ": files ending ." + model.extension +
        (model.retired ? ", no longer converted (orvantik shows a notice)" : "");
      return li;
    });
    $("takes-list").replaceChildren(...items);
  }

  function takenExtensions() {
    const taken = orvantik.models().filter((model) => !model.retired)
      .map((model) => "." + model.extension + " (" + model.radio + ")");
    return taken.slice(0, -1).join(", ") + " and " + taken[taken.length - 1];
  }

  // The warnings first, as the user must check them: the entries that warn,
  // counted, and the viewer's own warnings about the file.
  function showWarnings(noteLines) {
    const items = [...table.warningLines(), ...noteLines.filter((line) => line.startsWith("Warning"))];
    $("warnings").replaceChildren(...items.map((text) => {
      const li = document.createElement("li");
      fillWithName(li, text);
      return li;
    }));
    show("warnings", items.length > 0);
  }

  // The preview the module made (previewJson or copyJson): the verdict, the
  // warnings, the table and the notes beside it; csv makes the table's CSV,
  // every row, when it is asked for.
  function showPreview(preview, caption, firstOfFile, csv) {
    table.load(PageTable.fromJson(preview), caption, firstOfFile);
    showReport(preview, csv);
    if (firstOfFile) say(preview.verdict);
  }

  // The verdict, the warnings and the notes of a preview, and its CSV.
  function showReport(preview, csv) {
    fillWithName($("verdict"), preview.verdict);
    showWarnings(preview.notes);
    // The verdict's sentence stands above; the warnings too.
    const notes = preview.notes.filter((line) => !line.startsWith("Warning") && !preview.verdict.startsWith(line));
    $("notes").replaceChildren(...[...notes, ...preview.areas].map((line) => paragraph(line)));
    if (tableUrl) URL.revokeObjectURL(tableUrl);
    tableUrl = null;
    tableCsv = csv;
    $("table-csv").download = file.name + ".csv";
    show("table-csv", table.rows.length > 0);
    show("channels", true);
    show("preview", true);
  }

  // The CSV is made when its link is followed (for the largest files it
  // costs as much as the table).
  function makeTableCsv() {
    if (tableUrl || !tableCsv) return;
    tableUrl = URL.createObjectURL(new Blob([tableCsv()], { type: "text/csv" }));
    $("table-csv").href = tableUrl;
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  function failureMeaning(report) {
    for (const [text, meaning] of MEANINGS) if (report.includes(text)) return meaning;
    return "The run stopped before its end.";
  }

  // The console as the run left it; a form feed clears it: what came
  // before it is gone.
  function showConsole(screen) {
    const shown = screen.slice(screen.lastIndexOf("\f") + 1);
    const box = $("console");
    fillWithName(box, shown);
    box.scrollTop = box.scrollHeight;
    show("run", true);
    return shown;
  }

  // Runs orvantik with the replies given so far, from the file's own bytes,
  // and shows where it stands.
  function runAndShow() {
    const result = orvantik.run({ name: file.name, bytes: file.bytes, replies, endOfInput: false });
    const shown = showConsole(decoder.decode(result.stdout));
    const outcome = $("outcome");
    outcome.replaceChildren();
    show("offer", false);
    show("offer-notes", false);
    // The DAT mode question is answered by its two buttons (or typed).
    const choosing = result.state === "waiting" && file.dat && replies.length === 0;
    show("dat-choice", choosing);
    if (result.state === "waiting") {
      fillWithName($("question"), shown.slice(shown.lastIndexOf("\n") + 1) || "Reply");
      show("ask", true);
      setState("waiting");
      (choosing ? $("batch") : $("reply")).focus();
      return;
    }
    show("ask", false);
    if (result.state === "failed") {
      const report = decoder.decode(result.stderr).trim();
      outcome.append(paragraph("The run ended in a failure report: " + report, "warning"),
        paragraph(failureMeaning(report)),
        paragraph("No copy is offered. The original file on your disk is unchanged."));
      say(outcome.textContent, true);
      $("restart").focus();
      setState("failed");
      return;
    }
    if (result.exitCode === 0 && !sameBytes(result.bytes, file.bytes)) {
      offerCopy(result.bytes);
    } else {
      outcome.append(paragraph("The run has ended and nothing in the file would change, so no copy is offered."));
      say(outcome.textContent, true);
      $("restart").focus();
    }
    setState("done");
  }

  function offerCopy(bytes) {
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    downloadUrl = URL.createObjectURL(new Blob([bytes], { type: "application/octet-stream" }));
    const link = $("download");
    link.href = downloadUrl;
    link.download = file.name;
    link.replaceChildren("Download the converted copy, ", nameElement(file.shown));
    $("outcome").append(paragraph("The run has ended: the converted copy is ready."));
    say($("outcome").textContent, true);
    show("offer", true);
    show("offer-notes", true);
    link.focus();
    // The table of the copy made follows once the run's end is on screen
    // (after the next frame): for the largest files it takes longer than the run.
    const shownFile = file;
    $("entries").setAttribute("aria-busy", "true");
    requestAnimationFrame(() => setTimeout(() => {
      if (file !== shownFile) return;
      const copy = orvantik.copyJson(file.name, file.bytes, bytes);
      const { name, bytes: before } = file;
      if (copy) showPreview(copy, "Each channel, before and in the copy offered", false,
                            () => orvantik.copyTable(name, before, bytes).csv);
      $("entries").removeAttribute("aria-busy");
      document.body.dataset.table = "copy";
    }, 0));
  }

  function refuse(text) {
    $("refusal").textContent = text;
    show("refusal", true);
    setState("refused");
  }

  async function take(chosen) {
    if (!chosen) return;
    reset();  // which clears the chooser, so that the same file chosen again is read again
    if (!orvantik) {
      $("refusal").textContent = "The page has not finished loading; try again in a moment.";
      show("refusal", true);
      return;
    }
    file = { name: chosen.name, bytes: null, shown: orvantik.shownName(chosen.name), dat: false };
    show("restart", true);
    show("takes", false);
    $("facts").replaceChildren(nameElement(file.shown), ", " + sizeText(chosen.size));
    show("facts", true);
    if (chosen.size > OrvantikApi.MAX_FILE_BYTES) {
      refuse("This file is " + sizeText(chosen.size) +
        " long, more than any radio data file (at most 16 MiB): it was not read.");
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await chosen.arrayBuffer());
    } catch (error) {
      refuse("The browser could not read this file: " + error);
      return;
    }
    file.bytes = bytes;
    guarded(() => openFile(bytes));
  }

  // The file's facts, its table (once per file) and the run up to its first question.
  function openFile(bytes) {
    const what = orvantik.recognise(file.name, file.bytes);
    file.dat = what.known && /\.dat$/i.test(file.name);
    $("facts").replaceChildren(nameElement(file.shown), ", " + sizeText(bytes.length) + ": " +
      (what.known ? "a " + what.radio + " file, from the programming package " + what.package + "."
                  : what.whyNot + ". It takes files ending " + takenExtensions() + "."));
    show("takes", !what.known);
    if (!what.known) say($("facts").textContent);
    // The preview once per file; each reply runs only the conversion again.
    const preview = orvantik.previewJson(file.name, file.bytes);
    if (preview) {
      const { name } = file;
      showPreview(preview, "Each channel, before and after the conversion (the batch)", true,
                  () => orvantik.preview(name, bytes).csv);
    }
    runAndShow();
  }

  function answer(reply) {
    if (!file || document.body.dataset.state !== "waiting") return;
    replies.push(reply);
    say("");
    guarded(runAndShow);
  }

  function send(event) {
    event.preventDefault();
    const reply = $("reply").value;
    $("reply").value = "";
    answer(reply);
  }

  function startTunedit() {
    answer("E");
    if (hooks.startTunedit && document.body.dataset.state === "waiting") {
      hooks.startTunedit($("tunedit-form"),
        { api: orvantik, send: answer, file, replies, table, showPreview, showReport });
    }
  }

  // A fault of the page itself (the browser refusing memory, say) is shown,
  // never left as a page that silently stops.
  function guarded(step) {
    try {
      step();
    } catch (error) {
      show("ask", false);
      show("run", true);
      $("outcome").replaceChildren(paragraph("The page could not go on: " + error, "warning"),
        paragraph("No copy is offered. The original file on your disk is unchanged."));
      setState("failed");
    }
  }

  function start() {
    const drop = $("drop");
    table = new PageTable.Table({
      element: $("entries"), caption: $("entries-caption"), more: $("more-rows"),
      onlySwitch: $("only-matters"), bytesSwitch: $("show-bytes"), empty: $("nothing-left"),
    });
    $("file").addEventListener("change", () => take($("file").files[0]));
    drop.addEventListener("dragover", (event) => {
      event.preventDefault();
      drop.classList.add("over");
    });
    drop.addEventListener("dragleave", () => drop.classList.remove("over"));
    // A file dropped anywhere on the page is taken, never opened by the browser.
    document.addEventListener("dragover", (event) => event.preventDefault());
    document.addEventListener("drop", (event) => {
      event.preventDefault();
      drop.classList.remove("over");
      const files = event.dataTransfer && event.dataTransfer.files;
      if (files && files.length > 0) take(files[0]);
    });
    $("ask").addEventListener("submit", send);
    $("table-csv").addEventListener("click", makeTableCsv);
    $("batch").addEventListener("click", () => answer(""));
    $("tunedit").addEventListener("click", startTunedit);
    $("restart").addEventListener("click", () => {
      reset();
      $("file").focus();
    });
    reset();
    OrvantikApi.load().then((api) => {
      orvantik = api;
      $("version").textContent = api.version;
      listModels();
      if (!file) setState("ready");
      performance.mark("orvantik-ready");  // for the benchmark of the page's start
    }, (error) => {
      $("refusal").textContent = "This browser cannot run the page: " + error;
      show("refusal", true);
    });
  }

  start();
})();
