// The table of entries: the viewer's CSV, parsed once per file, drawn a part
// at a time, filtered to what changes or warns, its stored bytes shown on
// request. Every cell is text (textContent), never HTML.
const PageTable = (function () {
  "use strict";

  // The statuses a user must look at before loading the radio, each with the
  // word its mark shows (the colour is only a second sign).
  const WARNINGS = new Map([
    ["stays outside band", "stays outside"],
    ["moves outside band", "moves outside"],
    ["at the band edge", "at the band edge"],
  ]);

  // [CSV column, the column's label in the page, class of its cells]; the
  // "bytes" columns show only with "show stored bytes".
  const COLUMNS = [
    ["Where", "Where", ""], ["Position", "Position", "bytes"], ["Before", "Stored before", "bytes stored"],
    ["After", "Stored after", "bytes stored"], ["MHz before", "MHz before", ""],
    ["MHz after", "MHz after", ""], ["Status", "Status", "status"],
  ];

  // A file of more entries than this opens with only what changes or warns.
  const FILTER_ABOVE = 50;
  // The rows drawn at once: the largest files hold over 16000 entries, more
  // than a page lays out quickly (the CSV download holds them all).
  const ROWS_AT_ONCE = 500;

  // One CSV table as orvantik-view writes it: a header line, then one line a
  // row. Most lines hold no quote and are split as they are.
  function parseCsv(text) {
    if (!text.includes('"')) {
      const lines = text.split("\n");
      if (lines[lines.length - 1] === "") lines.pop();
      return lines.map((line) => line.split(","));
    }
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

  // The table of one file, bound to its elements: { element, caption, more, onlySwitch, bytesSwitch }.
  class Table {
    constructor(parts) {
      this.parts = parts;
      this.clear();
      parts.more.addEventListener("click", () => this.drawMore());
      parts.onlySwitch.addEventListener("change", () => this.redraw());
      parts.bytesSwitch.addEventListener("change", () => this.showBytes());
      this.drawHead();
      this.showBytes();
    }

    clear() {
      this.header = [];
      this.rows = [];    // every row of the CSV
      this.chosen = [];  // the rows the switch lets through
      this.shown = 0;
      this.parts.element.tBodies[0].replaceChildren();
    }

    drawHead() {
      const tr = document.createElement("tr");
      for (const [, label, className] of COLUMNS) {
        const th = document.createElement("th");
        th.scope = "col";
        th.textContent = label;
        if (className) th.className = className;
        tr.append(th);
      }
      this.parts.element.tHead.replaceChildren(tr);
    }

    // A new CSV: the switch set for the file's size the first time a file is
    // shown (kept for a later table of the same file, the copy a run made).
    load(csv, caption, firstOfFile) {
      const rows = parseCsv(csv);
      this.header = rows.shift() || [];
      this.rows = rows;
      this.index = COLUMNS.map(([column]) => this.header.indexOf(column));
      this.status = this.header.indexOf("Status");
      this.before = this.header.indexOf("Before");
      this.after = this.header.indexOf("After");
      if (firstOfFile) this.parts.onlySwitch.checked = rows.length > FILTER_ABOVE;
      this.parts.caption.textContent = caption;
      this.redraw();
    }

    warning(row) {
      return WARNINGS.get(row[this.status]);
    }

    // Changes or warns: a warning, a move, or any stored byte that differs.
    matters(row) {
      const status = row[this.status] || "";
      return WARNINGS.has(status) || status.startsWith("moves") ||
        (this.after >= 0 && row[this.before] !== row[this.after]);
    }

    counts() {
      const counts = new Map();
      for (const row of this.rows) {
        const word = this.warning(row);
        if (word) counts.set(row[this.status], (counts.get(row[this.status]) || 0) + 1);
      }
      return counts;
    }

    redraw() {
      const only = this.parts.onlySwitch.checked;
      this.chosen = only ? this.rows.filter((row) => this.matters(row)) : this.rows;
      this.parts.element.tBodies[0].replaceChildren();
      this.shown = 0;
      this.drawMore();
      const element = this.parts.element;
      element.dataset.filtered = only ? "yes" : "no";
      this.parts.empty.textContent = only && this.chosen.length === 0 && this.rows.length > 0
        ? "No channel changes or warns: all " + this.rows.length + " are left as they are." : "";
      this.parts.empty.hidden = this.parts.empty.textContent === "";
      element.hidden = this.chosen.length === 0;
    }

    drawMore() {
      const end = Math.min(this.chosen.length, this.shown + ROWS_AT_ONCE);
      const fragment = document.createDocumentFragment();
      for (let r = this.shown; r < end; ++r) {
        const tr = document.createElement("tr");
        for (const [, label, className] of COLUMNS) {
          const td = document.createElement("td");
          td.dataset.label = label;
          if (className) td.className = className;
          tr.append(td);
        }
        this.fill(tr, this.chosen[r]);
        fragment.append(tr);
      }
      this.parts.element.tBodies[0].append(fragment);
      this.shown = end;
      const left = this.chosen.length - end;
      this.parts.more.textContent = "Show " + Math.min(left, ROWS_AT_ONCE) + " more of the " +
        this.chosen.length + " rows";
      this.parts.more.hidden = left <= 0;
    }

    // A drawn row's cells from its CSV row.
    fill(tr, row) {
      const word = this.warning(row);
      tr.className = word ? "warn" : "";
      COLUMNS.forEach(([, , className], c) => {
        const td = tr.cells[c];
        td.textContent = row[this.index[c]] || "";
        if (word && className === "status") td.dataset.mark = word;
        else delete td.dataset.mark;
      });
    }

    // Rows of a later table of the same file in place of the rows of the
    // same entries (by their position), redrawn where they are drawn; the
    // rest of the table stays as it is (a Tunedit save).
    replaceRows(csv) {
      const rows = parseCsv(csv);
      if (rows.shift() === undefined) return;
      const at = this.header.indexOf("Position");
      const fresh = new Map(rows.map((row) => [row[at], row]));
      const swap = (row) => fresh.get(row[at]) || row;
      this.rows = this.rows.map(swap);
      this.chosen = this.chosen.map(swap);
      const cell = COLUMNS.findIndex(([column]) => column === "Position");
      for (const tr of this.parts.element.tBodies[0].rows) {
        const row = fresh.get(tr.cells[cell].textContent);
        if (row) this.fill(tr, row);
      }
    }

    showBytes() {
      this.parts.element.classList.toggle("without-bytes", !this.parts.bytesSwitch.checked);
    }
  }

  return { Table, WARNINGS, parseCsv };
})();
