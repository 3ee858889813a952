// The table of entries, made once per file, drawn a part at a time, filtered
// to what changes or warns, its stored bytes shown on request. Every cell is
// text (textContent), never HTML.
const PageTable = (function () {
  "use strict";

  // [label, class of its cells]: one row an entry, or a DAT group's RX and
  // TX side by side; the "bytes" columns show only with "show stored bytes".
  // A warning row is marked with a sign beside its status's word (the colour
  // is only a second sign).
  const COLUMNS = [
    ["Where", ""], ["Position", "bytes"], ["Stored before", "bytes stored"],
    ["Stored after", "bytes stored"], ["MHz before", ""], ["MHz after", ""], ["Status", "status"],
  ];
  const GROUP_COLUMNS = [
    ["Group", ""], ["Position", "bytes"], ["Stored before", "bytes stored"],
    ["Stored after", "bytes stored"], ["RX before", ""], ["RX after", ""], ["TX before", ""],
    ["TX after", ""], ["Split before", ""], ["Split after", ""], ["Status", "status"],
  ];

  // The statuses that warn, as a sentence says them of one and of several.
  const WARNING_WORDS = new Map([
    ["stays outside band", ["stays outside the band", "stay outside the band"]],
    ["moves outside band", ["moves outside the band", "move outside the band"]],
    ["at the band edge", ["is at the band edge", "are at the band edge"]],
    ["moves to the band edge", ["moves to the band edge", "move to the band edge"]],
    ["stays at the band edge", ["stays at the band edge", "stay at the band edge"]],
  ]);

  // A file of more entries than this opens with only what changes or warns.
  const FILTER_ABOVE = 50;
  // The rows drawn at once: the largest files hold over 16000 entries, more
  // than a page lays out quickly (the CSV download holds them all).
  const ROWS_AT_ONCE = 500;

  function entryMatters(row) {
    return row.warning || row.moves || (row.after !== null && row.before.stored !== row.after.stored);
  }

  function warningCounts(rows) {
    const counts = new Map();
    for (const row of rows) if (row.warn) counts.set(row.status, (counts.get(row.status) || 0) + 1);
    return counts;
  }

  // The table of the module's preview object: one row an entry, or for a
  // DAT file one row a group (its RX and TX, its split before and after, its
  // system and names), as orvantik-view shows them. The warnings are counted
  // by entry either way.
  function fromJson(preview) {
    const entries = preview.rows.map((row) => ({
      cells: [row.where, String(row.position), row.before.stored, row.after ? row.after.stored : "",
              row.before.mhz, row.after ? row.after.mhz : "", row.status],
      status: row.status, warn: row.warning, matters: entryMatters(row),
      group: row.group && { system: row.group.system, record: row.group.record },
    }));
    const counts = warningCounts(entries);
    if (preview.groups.length === 0 || preview.groups.length * 2 !== preview.rows.length) {
      return { columns: COLUMNS, rows: entries, counts, entries: entries.length };
    }
    const mhz = (side) => (side ? side.mhz : "");
    const rows = [];
    let system = null;
    for (const group of preview.groups) {
      // Each system's groups under its heading, as the viewer lists them.
      if (group.system !== system) {
        system = group.system;
        const name = group.systemName ? " \"" + group.systemName + "\"" : "";
        rows.push({ heading: "system " + system + name + " (" + group.kind + ")" });
      }
      const rx = preview.rows[group.rx];
      const tx = preview.rows[group.tx];
      rows.push({
        cells: [group.place,
                String(rx.position), rx.before.stored + " / " + tx.before.stored,
                rx.after && tx.after ? rx.after.stored + " / " + tx.after.stored : "",
                rx.before.mhz, mhz(rx.after), tx.before.mhz, mhz(tx.after),
                group.splitBefore, group.splitAfter, group.status],
        status: group.status, warn: group.warning, matters: entryMatters(rx) || entryMatters(tx),
        group: { system: group.system, record: group.record },
      });
    }
    return { columns: GROUP_COLUMNS, rows, counts, entries: entries.length };
  }

  // The rows with the headings that head some of them (a system none of
  // whose groups is left shows no heading).
  function withHeadings(rows) {
    return rows.filter((row, i) => !row.heading || (i + 1 < rows.length && !rows[i + 1].heading));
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
      this.warnings = new Map();
      this.entries = 0;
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
      this.warnings = table.counts;
      this.entries = table.entries;
      if (firstOfFile) this.parts.onlySwitch.checked = this.entries > FILTER_ABOVE;
      this.parts.caption.textContent = caption;
      this.drawHead();
      this.redraw();
    }

    // How many entries warn, a line for each status: "3 frequencies stay
    // outside the band: marked in the table below."
    warningLines() {
      return [...this.warnings].map(([status, count]) => {
        const [one, many] = WARNING_WORDS.get(status) || [status, status];
        return count + (count === 1 ? " frequency " + one : " frequencies " + many) +
          ": marked in the table below.";
      });
    }

    redraw() {
      const only = this.parts.onlySwitch.checked;
      this.chosen = only ? withHeadings(this.rows.filter((row) => row.heading || row.matters)) : this.rows;
      this.parts.element.tBodies[0].replaceChildren();
      this.shown = 0;
      this.drawMore();
      const element = this.parts.element;
      element.dataset.filtered = only ? "yes" : "no";
      this.parts.empty.textContent = only && this.chosen.length === 0 && this.entries > 0
        ? "No channel changes or warns: all " + this.entries + " are left as they are." : "";
      this.parts.empty.hidden = this.parts.empty.textContent === "";
      element.hidden = this.chosen.length === 0;
    }

    drawMore() {
      const end = Math.min(this.chosen.length, this.shown + ROWS_AT_ONCE);
      const fragment = document.createDocumentFragment();
      for (let r = this.shown; r < end; ++r) {
        const row = this.chosen[r];
        const tr = document.createElement("tr");
        if (row.heading) {
          const th = document.createElement("th");
          th.colSpan = this.columns.length;
          th.scope = "rowgroup";
          th.textContent = row.heading;
          tr.className = "heading";
          tr.append(th);
          fragment.append(tr);
          continue;
        }
        for (const [label, className] of this.columns) {
          const td = document.createElement("td");
          td.dataset.label = label;
          if (className) td.className = className;
          tr.append(td);
        }
        this.fill(tr, row);
        fragment.append(tr);
      }
      this.parts.element.tBodies[0].append(fragment);
      this.shown = end;
      const left = this.chosen.length - end;
      this.parts.more.textContent = "Show " + Math.min(left, ROWS_AT_ONCE) + " more of the " +
        this.chosen.length + " rows";
      this.parts.more.hidden = left <= 0;
    }

    // A drawn row's cells from its row; a DAT group's row names its group.
    fill(tr, row) {
      tr.className = row.warn ? "warn" : "";
      if (row.group) Object.assign(tr.dataset, row.group);
      this.columns.forEach(([, className], c) => {
        const td = tr.cells[c];
        td.textContent = row.cells[c];
        if (row.warn && className === "status") td.dataset.mark = "warning";
        else delete td.dataset.mark;
      });
    }

    // The rows of a later table of the same DAT groups (fromJson of the
    // module's rows of a copy) in place of theirs, redrawn where they are
    // drawn; the rest stays as it is (a Tunedit save). With whole, the
    // table is every group's, and its warnings are counted anew.
    replaceRows(table, whole) {
      if (whole) this.warnings = table.counts;
      const key = (row) => (row.group ? row.group.system + "/" + row.group.record : null);
      const fresh = new Map(table.rows.filter((row) => key(row)).map((row) => [key(row), row]));
      const swap = (row) => fresh.get(key(row)) || row;
      this.rows = this.rows.map(swap);
      this.chosen = this.chosen.map(swap);
      for (const tr of this.parts.element.tBodies[0].rows) {
        const row = fresh.get(tr.dataset.system + "/" + tr.dataset.record);
        if (row) this.fill(tr, row);
      }
    }

    showBytes() {
      this.parts.element.classList.toggle("without-bytes", !this.parts.bytesSwitch.checked);
    }
  }

  return { Table, fromJson };
})();
