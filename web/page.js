// The page: one data file at a time, run by orvantik-api.js. Every name and
// every byte of the console reaches the page as text (textContent), never as
// HTML. The state stands on <body data-state>: loading (until the module is
// ready), ready, waiting, done, failed or refused.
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
  let file = null;       // { name, bytes } of the file chosen
  let replies = [];
  let downloadUrl = null;
  let tableUrl = null;

  function setState(state) {
    document.body.dataset.state = state;
  }

  function show(id, shown) {
    $(id).hidden = !shown;
  }

  function paragraph(text, className) {
    const p = document.createElement("p");
    p.textContent = text;
    if (className) p.className = className;
    return p;
  }

  function sizeText(bytes) {
    return bytes === 1 ? "1 byte" : bytes.toLocaleString("en") + " bytes";
  }

  function forgetUrls() {
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    if (tableUrl) URL.revokeObjectURL(tableUrl);
    downloadUrl = tableUrl = null;
  }

  // Back to the start: no file, nothing shown.
  function reset() {
    forgetUrls();
    file = null;
    replies = [];
    $("file").value = "";
    $("facts").textContent = "";
    $("refusal").textContent = "";
    $("notes").replaceChildren();
    $("entries").tBodies[0].replaceChildren();
    $("entries").removeAttribute("aria-busy");
    delete document.body.dataset.table;
    table = { header: [], rows: [], shown: 0 };
    $("console").textContent = "";
    $("outcome").replaceChildren();
    $("reply").value = "";
    for (const id of ["facts", "refusal", "preview", "run", "ask", "offer", "offer-notes"]) show(id, false);
    setState(orvantik ? "ready" : "loading");
  }

  // One CSV table as orvantik-view writes it: a header line, then one line a
  // row. Most lines hold no quote and are split as they are.
  function parseCsv(text) {
    if (!text.includes('"')) {
      const lines = text.split("\n");
      if (lines[lines.length - 1] === "") lines.pop();
      return lines.map((line) => line.split(","));
    }
    return parseQuotedCsv(text);
  }

  function parseQuotedCsv(text) {
    const rows = [];
    let row = [];
    let cell = "";
    let quoted = false;
    for (let i = 0; i < text.length; ++i) {
      const c = text[i];
      if (quoted) {
        if (c === '"' && text[i + 1] === '"') { cell += '"'; ++i; }
        else if (c === '"') quoted = false;
        else cell += c;
      } else if (c === '"') {
        quoted = true;
      } else if (c === ",") {
        row.push(cell); cell = "";
      } else if (c === "\n") {
        row.push(cell); rows.push(row); row = []; cell = "";
      } else if (c !== "\r") {
        cell += c;
      }
    }
    if (cell !== "" || row.length > 0) { row.push(cell); rows.push(row); }
    return rows;
  }

  const SHOWN_COLUMNS = [
    ["Where", "Where", ""], ["Position", "Position", ""], ["Before", "Stored before", "stored"],
    ["After", "Stored after", "stored"], ["MHz before", "MHz before", ""],
    ["MHz after", "MHz after", ""], ["Status", "Status", ""],
  ];

  // The rows shown at once: the largest files hold over 16000 entries, more
  // than a page lays out quickly (the CSV download holds them all).
  const ROWS_AT_ONCE = 500;
  let table = { header: [], rows: [], shown: 0 };

  function showMoreRows() {
    const body = $("entries").tBodies[0];
    const columns = SHOWN_COLUMNS.map(([column, label, className]) =>
      [table.header.indexOf(column), label, className]);
    const end = Math.min(table.rows.length, table.shown + ROWS_AT_ONCE);
    const fragment = document.createDocumentFragment();
    for (const row of table.rows.slice(table.shown, end)) {
      const tr = document.createElement("tr");
      for (const [index, label, className] of columns) {
        const td = document.createElement("td");
        td.textContent = row[index] || "";
        td.dataset.label = label;
        if (className) td.className = className;
        tr.append(td);
      }
      fragment.append(tr);
    }
    body.append(fragment);
    table.shown = end;
    const left = table.rows.length - end;
    $("more-rows").textContent = "Show " + Math.min(left, ROWS_AT_ONCE) + " more of the " +
      table.rows.length + " rows";
    show("more-rows", left > 0);
  }

  // The table of entries and the notes beside it, from the viewer's CSV.
  function showTable(csv, notes, caption) {
    const rows = parseCsv(csv);
    $("entries").tBodies[0].replaceChildren();
    $("entries-caption").textContent = caption;
    table = { header: rows.shift() || [], rows, shown: 0 };
    showMoreRows();
    $("notes").replaceChildren(...notes.split("\n").filter((line) => line !== "").map(
      (line) => paragraph(line, line.startsWith("Warning") ? "warning" : "")));
    if (tableUrl) URL.revokeObjectURL(tableUrl);
    tableUrl = URL.createObjectURL(new Blob([csv], { type: "text/csv" }));
    $("table-csv").href = tableUrl;
    $("table-csv").download = file.name + ".csv";
    show("table-csv", rows.length > 0);
    show("entries", rows.length > 0);
    show("preview", true);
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

  // Runs orvantik with the replies given so far, from the file's own bytes,
  // and shows where it stands.
  function runAndShow() {
    const result = orvantik.run({ name: file.name, bytes: file.bytes, replies, endOfInput: false });
    const screen = decoder.decode(result.stdout);
    // A form feed clears the console: what came before it is gone.
    const shown = screen.slice(screen.lastIndexOf("\f") + 1);
    const box = $("console");
    box.textContent = shown;
    box.scrollTop = box.scrollHeight;
    show("run", true);
    const outcome = $("outcome");
    outcome.replaceChildren();
    show("offer", false);
    show("offer-notes", false);
    if (result.state === "waiting") {
      $("question").textContent = shown.slice(shown.lastIndexOf("\n") + 1) || "Reply";
      show("ask", true);
      setState("waiting");
      $("reply").focus();
      return;
    }
    show("ask", false);
    if (result.state === "failed") {
      const report = decoder.decode(result.stderr).trim();
      outcome.append(paragraph("The run ended in a failure report: " + report, "warning"),
        paragraph(failureMeaning(report)),
        paragraph("No copy is offered. The original file on your disk is unchanged."));
      $("restart").focus();
      setState("failed");
      return;
    }
    if (result.exitCode === 0 && !sameBytes(result.bytes, file.bytes)) {
      forgetDownload();
      downloadUrl = URL.createObjectURL(new Blob([result.bytes], { type: "application/octet-stream" }));
      const link = $("download");
      link.href = downloadUrl;
      link.download = file.name;
      link.textContent = "Download the converted copy, " + file.name;
      outcome.append(paragraph("The run has ended: the converted copy is ready."));
      show("offer", true);
      show("offer-notes", true);
      link.focus();
      // The table of the copy made follows once the run's end is on screen
      // (after the next frame): for the largest files it takes longer than the run.
      const shownFile = file;
      $("entries").setAttribute("aria-busy", "true");
      requestAnimationFrame(() => setTimeout(() => {
        if (file !== shownFile) return;
        const table = orvantik.copyTable(file.name, file.bytes, result.bytes);
        if (table) showTable(table.csv, table.notes, "Each entry, before and in the copy offered");
        $("entries").removeAttribute("aria-busy");
        document.body.dataset.table = "copy";
      }, 0));
    } else {
      outcome.append(paragraph("The run has ended and nothing in the file would change, so no copy is offered."));
      $("restart").focus();
    }
    setState("done");
  }

  function forgetDownload() {
    if (downloadUrl) URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
  }

  async function take(chosen) {
    if (!chosen) return;
    reset();
    if (!orvantik) {
      $("refusal").textContent = "The page has not finished loading; try again in a moment.";
      show("refusal", true);
      return;
    }
    $("facts").textContent = chosen.name + ", " + sizeText(chosen.size);
    show("facts", true);
    if (chosen.size > OrvantikApi.MAX_FILE_BYTES) {
      $("refusal").textContent = "This file is " + sizeText(chosen.size) +
        " long, more than any radio data file (at most 16 MiB): it was not read.";
      show("refusal", true);
      setState("refused");
      return;
    }
    let bytes;
    try {
      bytes = new Uint8Array(await chosen.arrayBuffer());
    } catch (error) {
      $("refusal").textContent = "The browser could not read this file: " + error;
      show("refusal", true);
      setState("refused");
      return;
    }
    file = { name: chosen.name, bytes };
    guarded(() => openFile(chosen, bytes));
  }

  // The file's facts, its table (once per file) and the run up to its first question.
  function openFile(chosen, bytes) {
    const what = orvantik.recognise(file.name, file.bytes);
    $("facts").textContent = chosen.name + ", " + sizeText(bytes.length) + ": " +
      (what.known ? "a " + what.radio + " file, from the programming package " + what.package + "."
                  : what.whyNot + ".");
    // The preview once per file; each reply runs only the conversion again.
    const preview = orvantik.preview(file.name, file.bytes);
    if (preview.exitCode === 0) {
      showTable(preview.csv, preview.notes, "Each entry, before and after the conversion (the batch)");
    }
    runAndShow();
  }

  function send(event) {
    event.preventDefault();
    if (!file || document.body.dataset.state !== "waiting") return;
    replies.push($("reply").value);
    $("reply").value = "";
    guarded(runAndShow);
  }

  // A fault of the page itself (the browser refusing memory, say) is shown,
  // never left as a page that silently stops.
  function guarded(step) {
    try {
      step();
    } catch (error) {
      show("ask", false);
      $("outcome").replaceChildren(paragraph("The page could not go on: " + error, "warning"),
        paragraph("No copy is offered. The original file on your disk is unchanged."));
      setState("failed");
    }
  }

  function start() {
    const drop = $("drop");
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
    $("more-rows").addEventListener("click", showMoreRows);
    $("restart").addEventListener("click", () => {
      reset();
      $("file").focus();
    });
    reset();
    OrvantikApi.load().then((api) => {
      orvantik = api;
      $("version").textContent = api.version;
      if (!file) setState("ready");
      performance.mark("orvantik-ready");  // for the benchmark of the page's start
    }, (error) => {
      $("refusal").textContent = "This browser cannot run the page: " + error;
      show("refusal", true);
    });
  }

  start();
})();
