// The table of entries, made once per file, drawn a part at a time, filtered
// to what changes or warns, its stored bytes shown on request. Every cell is
// text (textContent), never HTML.
const PageTable = (function () {
  "use strict";

  // The statuses a user must look at before loading the radio: their rows
  // are marked with a sign beside the status's word (the colour is only a
  // second sign).
  const WARNINGS = new Set(["stays outside band", "moves outside band", "at the band edge"]);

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

  // The table of the viewer's CSV: one row an entry, as orvantik-view --csv
  // lists them. A table is { columns: [[label, class]], rows: [{ cells,
  // status, warn, matters }] }: the word of a warning row's mark, and whether
  // it changes or warns.
  function fromCsv(csv) {
    const rows = parseCsv(csv);
    const header = rows.shift() || [];
    const index = COLUMNS.map(([column]) => header.indexOf(column));
    const [status, before, after] = ["Status", "Before", "After"].map((c) => header.indexOf(c));
    return {
      columns: COLUMNS.map(([, label, className]) => [label, className]),
      rows: rows.map((row) => ({
        cells: index.map((i) => row[i] || ""),
        status: row[status] || "",
        warn: WARNINGS.has(row[status]),
        // Changes or warns: a warning, a move, or any stored byte that differs.
        matters: WARNINGS.has(row[status]) || (row[status] || "").startsWith("moves") ||
          (after >= 0 && row[before] !== row[after]),
      })),
    };
  }

  // The table of one file, bound to its elements: { element, caption, more,
  // onlySwitch, bytesSwitch, empty }.
  class Table {
    constructor(parts) {
      this.parts = parts;
      this.columns = [];
      this.clear();
      parts.more.addEventListener("click", () => this.drawMore());
      parts.onlySwitch.addEventListener("change", () => this.redraw());
      parts.bytesSwitch.addEventListener("change", () => this.showBytes());
      this.showBytes();
    }

    clear() {
      this.rows = [];    // every row of the table
      this.chosen = [];  // the rows the switch lets through
      this.shown = 0;
      this.parts.element.tBodies[0].replaceChildren();
    }

    drawHead() {
      const tr = document.createElement("tr");
      for (const [label, className] of this.columns) {
        const th = document.createElement("th");
        th.scope = "col";
        th.textContent = label;
        if (className) th.className = className;
        tr.append(th);
      }
      this.parts.element.tHead.replaceChildren(tr);
    }

    // A new table: the switch set for the file's size the first time a file
    // is shown (kept for a later table of the same file, the copy a run made).
    load(table, caption, firstOfFile) {
      this.columns = table.columns;
      this.rows = table.rows;
      if (firstOfFile) this.parts.onlySwitch.checked = this.rows.length > FILTER_ABOVE;
      this.parts.caption.textContent = caption;
      this.drawHead();
      this.redraw();
    }

    // How many rows warn, by status.
    counts() {
      const counts = new Map();
      for (const row of this.rows) if (row.warn) counts.set(row.status, (counts.get(row.status) || 0) + 1);
      return counts;
    }

    redraw() {
      const only = this.parts.onlySwitch.checked;
      this.chosen = only ? this.rows.filter((row) => row.matters) : this.rows;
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
        const row = this.chosen[r];
        const tr = document.createElement("tr");
        if (row.warn) tr.className = "warn";
        this.columns.forEach(([label, className], c) => {
          const td = document.createElement("td");
          td.textContent = row.cells[c];
          td.dataset.label = label;
          if (className) td.className = className;
          if (row.warn && className === "status") td.dataset.mark = "warning";
          tr.append(td);
        });
        fragment.append(tr);
      }
      this.parts.element.tBodies[0].append(fragment);
      this.shown = end;
      const left = this.chosen.length - end;
      this.parts.more.textContent = "Show " + Math.min(left, ROWS_AT_ONCE) + " more of the " +
        this.chosen.length + " rows";
      this.parts.more.hidden = left <= 0;
    }

    showBytes() {
      this.parts.element.classList.toggle("without-bytes", !this.parts.bytesSwitch.checked);
    }
  }

  return { Table, fromCsv };
})();
