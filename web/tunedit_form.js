// The Tunedit form: in the table of a DAT file, "Edit" beside each channel
// that Tunedit can reach; a dialog that takes the new RX or TX frequency,
// checked as it is typed by the module's own Tunedit check; Save, which
// sends Tunedit the replies a console user would type (system, group, R or
// T, the frequency, Q); Finish, which sends the reply that ends the session.
// The copy is what the console program writes for the same replies, since it
// is that program's run. Every text reaches the page as text, never as HTML.
//
// page.js calls OrvantikPage.startTunedit(place, page) once the user chose
// Tunedit, page being { api, file, replies, send(reply), table (a
// PageTable.Table), showPreview(preview, caption, first, csv) (the table,
// the verdict, the warnings and the notes), showReport(preview, csv) (all
// but the table) }.
const TuneditForm = (function () {
  "use strict";

  const SYSTEM_PROMPT = "Input a System number (1-32) or 0 to Quit? ";
  const TITLE = "ORVANTIK-Tunedit";
  const CAPTION = "Each channel, before and in the copy being edited";
  const decoder = new TextDecoder();

  function element(tag, properties, ...children) {
    const made = Object.assign(document.createElement(tag), properties || {});
    made.append(...children);
    return made;
  }

  // Four decimals of MHz from a count of 100 Hz steps.
  function mhzText(hundredsOfHz) {
    return (hundredsOfHz / 10000).toFixed(4);
  }

  // What Tunedit's answer means, in plain words, beside its own words.
  function plainWords(check) {
    switch (check.verdict) {
      case "accepted":
        return "Tunedit will store " + check.filled + " MHz.";
      case "outOfRange":
        return "Tunedit takes 902 to 928 MHz, typed as three digits, a point and up to four " +
          "decimals (927.5125, say).";
      case "notAStep": {
        const steps = Number(check.filled.slice(0, 3)) * 10000 + Number(check.filled.slice(4));
        const below = Math.floor(steps / 125) * 125;
        return "Channels lie every 12.5 kHz, so the decimals must be a multiple of .0125: the " +
          "nearest are " + mhzText(below) + " and " + mhzText(below + 125) + " MHz.";
      }
      case "redo":
        return "A comma splits the reply in two, and the console asks again: type the decimals " +
          "after a point (927.5).";
      default:
        return "That is no frequency (or it is 0): Tunedit would leave the channel as it is.";
    }
  }

  let current = null;  // the session the page shows

  class Session {
    constructor(place, page) {
      this.place = place;
      this.page = page;
      this.edits = 0;  // saved so far
      this.groups = new Map();  // "system/record" -> the module's record of the group
      for (const group of page.api.tuneditGroups(page.file.name, page.file.bytes)) {
        this.groups.set(group.system + "/" + group.record, group);
      }
      this.draw();
      this.body = document.querySelector("#entries tbody");
      this.rows = new MutationObserver(() => this.markRows());
      this.rows.observe(this.body, { childList: true });
      this.onClick = (event) => {
        const button = event.target.closest("button.tunedit-edit");
        if (button) this.open(button);
      };
      this.body.addEventListener("click", this.onClick);
      // The run ending (replies typed in the console, say) or the page
      // starting again ends the session.
      this.ends = new MutationObserver(() => {
        if (document.body.dataset.state !== "waiting") this.stop();
        else if (this.toldWaiting && this.ready(this.rerun())) this.tell(this.summary());
      });
      this.ends.observe(document.body, { attributes: true, attributeFilter: ["data-state"] });
      this.updating = 0;
      const result = this.rerun();
      this.showCopy(result.bytes);
      this.markRows();
      this.tell(this.summary());
    }

    tell(text) {
      this.status.textContent = text;
      this.toldWaiting = false;
    }

    summary() {
      return this.edits === 0 ? "No edits yet. Choose Edit beside a channel in the table."
        : this.edits + (this.edits === 1 ? " edit" : " edits") + " saved so far; Finish to get the copy.";
    }

    draw() {
      this.status = element("p", { id: "tunedit-status", role: "status" });
      this.status.setAttribute("aria-live", "polite");
      this.finishButton = element("button", { type: "button", id: "tunedit-finish" },
        "Finish: end Tunedit and get the copy");
      this.finishButton.addEventListener("click", () => this.finish());
      this.transcript = element("pre", { className: "console", tabIndex: 0 });
      this.transcript.setAttribute("aria-label", "The Tunedit dialogue so far");
      const details = element("details", { id: "tunedit-transcript" },
        element("summary", {}, "The dialogue these edits send to Tunedit, as in the console"),
        this.transcript);
      this.section = element("section", { className: "tunedit", id: "tunedit-session" },
        element("h3", { id: "tunedit-heading" }, "Tunedit: edit channels one by one"),
        element("p", {}, "Choose Edit beside a channel in the table, type its new frequency and " +
          "save it. Each save sends Tunedit the replies you would type in the console program " +
          "(which you can still type below); Finish ends Tunedit and offers the copy. Channels " +
          "already in the band show once \"Only channels that change or warn\" is off."),
        this.status, this.finishButton, details);
      this.section.setAttribute("aria-labelledby", "tunedit-heading");
      this.dialog = this.drawDialog();
      this.place.replaceChildren(this.section, this.dialog);
    }

    drawDialog() {
      this.heading = element("h3", { id: "tunedit-dialog-heading" });
      this.now = element("p", { className: "tunedit-now" });
      const choice = (value, text) => {
        const input = element("input", { type: "radio", name: "tunedit-field", value });
        input.addEventListener("change", () => this.fieldChosen());
        return element("label", {}, input, " " + text);
      };
      this.fields = element("fieldset", {}, element("legend", {}, "Change"),
        choice("R", "RX, what the radio receives"), choice("T", "TX, what the radio transmits"));
      this.label = element("label", { htmlFor: "tunedit-frequency" });
      this.entry = element("input", { type: "text", id: "tunedit-frequency", autocomplete: "off",
        spellcheck: false, inputMode: "decimal" });
      this.entry.setAttribute("aria-describedby", "tunedit-check");
      this.entry.addEventListener("input", () => this.check(false));
      this.words = element("p", { className: "tunedit-words" });
      this.plain = element("p", {});
      this.answer = element("div", { id: "tunedit-check", className: "tunedit-check" }, this.words, this.plain);
      this.answer.setAttribute("aria-live", "polite");
      const cancel = element("button", { type: "button" }, "Cancel");
      cancel.addEventListener("click", () => this.close());
      const form = element("form", { className: "tunedit-entry" }, this.heading, this.now, this.fields,
        this.label, this.entry, this.answer,
        element("p", { className: "tunedit-buttons" }, element("button", { type: "submit" }, "Save"), " ", cancel));
      form.addEventListener("submit", (event) => {
        event.preventDefault();
        this.save();
      });
      // Shown without showModal: a modal dialog's closing restyles the whole
      // page behind it, which in a table of the largest files takes longer
      // than the rest of a Save. Escape and a Tab kept inside do what the
      // modal one would.
      const dialog = element("dialog", { id: "tunedit-dialog" }, form);
      dialog.setAttribute("aria-labelledby", "tunedit-dialog-heading");
      dialog.addEventListener("keydown", (event) => {
        if (event.key === "Escape") {
          event.preventDefault();
          this.close();
        } else if (event.key === "Tab") {
          const stops = [...dialog.querySelectorAll("input:checked, input[type=text], button")];
          const at = stops.indexOf(document.activeElement);
          if (event.shiftKey && at === 0) stops[stops.length - 1].focus();
          else if (!event.shiftKey && at === stops.length - 1) stops[0].focus();
          else return;
          event.preventDefault();
        }
      });
      return dialog;
    }

    // The table and the verdict of the copy being edited, drawn anew.
    showCopy(bytes) {
      const { api, file } = this.page;
      const copy = api.copyJson(file.name, file.bytes, bytes);
      if (copy) this.page.showPreview(copy, CAPTION, false, this.csvOf(bytes));
    }

    csvOf(bytes) {
      const { api, file: { name, bytes: before } } = this.page;
      return () => api.copyTable(name, before, bytes).csv;
    }

    // After a Save: the group's row in place at once; then, once it is on
    // screen, the verdict, the warnings and the rest of the whole copy, which
    // for the largest files take longer than the rest of a Save.
    updateCopy(bytes, group) {
      const { api, file, table } = this.page;
      const rows = api.copyRows(file.name, file.bytes, bytes, group.rxAt, group.txAt);
      if (rows) table.replaceRows(PageTable.fromJson(rows), false);
      const update = ++this.updating;
      requestAnimationFrame(() => setTimeout(() => {
        if (current !== this || update !== this.updating) return;
        const copy = api.copyJson(file.name, file.bytes, bytes);
        if (!copy) return;
        table.replaceRows(PageTable.fromJson(copy), true);
        this.page.showReport(copy, this.csvOf(bytes));
        document.body.dataset.table = "copy-" + update;
      }, 0));
    }

    // The run again with every reply so far, as the page ran it.
    rerun() {
      const { api, file, replies } = this.page;
      const result = api.run({ name: file.name, bytes: file.bytes, replies, endOfInput: false });
      this.screen = decoder.decode(result.stdout);
      this.transcript.textContent = this.screen.split("\f").join("\n" + "-".repeat(60) + "\n");
      return result;
    }

    // Tunedit waits at its system prompt: a Save may begin its replies.
    ready(result) {
      const screen = this.screen.slice(this.screen.lastIndexOf("\f") + 1);
      return result.state === "waiting" && screen.includes(TITLE) && screen.endsWith(SYSTEM_PROMPT);
    }

    // Each group's row of the table gets its Tunedit cell: Edit, or why not.
    markRows() {
      const head = document.querySelector("#entries thead tr");
      if (head && !head.querySelector(".tunedit-cell")) {
        head.append(element("th", { scope: "col", className: "tunedit-cell" }, "Tunedit"));
      }
      for (const tr of this.body.rows) {
        if (tr.querySelector(".tunedit-cell")) continue;
        if (tr.classList.contains("heading")) {
          // A system's heading spans the Tunedit column too.
          const th = tr.cells[0];
          if (th && !th.dataset.tunedit) {
            th.colSpan += 1;
            th.dataset.tunedit = "spanned";
          }
          continue;
        }
        const group = this.groups.get(tr.dataset.system + "/" + tr.dataset.record);
        const cell = element("td", { className: "tunedit-cell" });
        cell.dataset.label = "Tunedit";
        if (group && group.editable) {
          const button = element("button", { type: "button", className: "tunedit-edit" }, "Edit");
          Object.assign(button.dataset, { system: group.system, record: group.record, group: group.group });
          button.setAttribute("aria-label", "Edit system " + group.system + ", " +
            (tr.cells[0].textContent || "group " + group.group));
          cell.append(button);
        } else if (group) {
          cell.append(element("span", { className: "tunedit-why" }, "No Edit: " + group.why));
        }
        tr.append(cell);
      }
    }

    // The dialog for the group of the row's Edit.
    open(button) {
      const { system, record } = button.dataset;
      // The group's frequencies as Tunedit shows them now, from the copy so far.
      const result = this.rerun();
      if (!this.ready(result)) {
        // Replies typed in the console have left Tunedit in the middle of a question.
        this.tell("Tunedit is waiting for an answer in the console below: answer it there until " +
          "it asks for a system number again, then choose Edit.");
        this.toldWaiting = true;
        document.getElementById("reply").focus();
        return;
      }
      const now = this.page.api.tuneditGroups(this.page.file.name, result.bytes)
        .find((group) => group.system === Number(system) && group.record === Number(record));
      if (!now || !now.editable) return;
      this.tell(this.summary());
      this.editing = { system: now.system, group: now.group, record: now.record };
      // The group's name and split as the table shows them, from the viewer's record.
      const row = button.closest("tr");
      const shown = (label) => {
        const cell = row && row.querySelector('td[data-label="' + label + '"]');
        return cell ? cell.textContent : "";
      };
      const split = shown("Split after");
      this.now.textContent = "Now: RX " + now.rx + " MHz, TX " + now.tx + " MHz" +
        (split ? ", split " + split + " MHz" : "") + ".";
      this.heading.textContent = "System " + now.system + ", " + (shown("Group") || "group " + now.group);
      // From the first Edit on, the console's dialogue is the collapsed transcript.
      document.body.dataset.tunedit = "form";
      this.fields.querySelector('input[value="R"]').checked = true;
      this.entry.value = "";
      this.fieldChosen();
      this.check(false);
      this.dialog.show();
      this.entry.focus();
      // The row edited stays in sight above the form.
      const covered = row ? row.getBoundingClientRect().bottom - this.dialog.getBoundingClientRect().top : 0;
      if (covered > 0) window.scrollBy(0, covered + 8);
    }

    field() {
      return this.fields.querySelector("input:checked").value;
    }

    fieldChosen() {
      this.label.textContent = "New " + (this.field() === "R" ? "RX" : "TX") + " frequency in MHz (902-928)";
    }

    // Tunedit's own answer to what is typed, its words and a plain line.
    check(announce) {
      const typed = this.entry.value;
      const check = this.page.api.checkFrequency(typed);
      this.words.textContent = check.message.trim() === "" ? "" : "Tunedit says: " + check.message.trim();
      this.plain.textContent = typed === "" ? "Type the new frequency, 927.5125 say." : plainWords(check);
      const refused = typed !== "" && check.verdict !== "accepted";
      this.entry.setAttribute("aria-invalid", refused ? "true" : "false");
      this.answer.setAttribute("role", announce && refused ? "alert" : "status");
      return check;
    }

    // Closed, and the focus back on the Edit that opened it (at once: the
    // dialog's close event comes a task later, after keys already typed).
    close() {
      if (!this.dialog.open) return;
      this.dialog.close();
      this.returnFocus();
    }

    returnFocus() {
      if (!this.editing) return;
      const { system, record } = this.editing;
      const button = this.body.querySelector('button.tunedit-edit[data-system="' + system +
        '"][data-record="' + record + '"]');
      (button || this.finishButton).focus();
    }

    save() {
      const typed = this.entry.value;
      const check = this.check(true);
      if (check.verdict !== "accepted") {
        if (typed === "") this.plain.textContent = "Type the new frequency first, or Cancel.";
        this.entry.focus();
        return;
      }
      if (!this.ready(this.rerun())) {
        this.plain.textContent = "Tunedit is not at its system question: answer the dialogue below first.";
        return;
      }
      const { system, group } = this.editing;
      const field = this.field();
      for (const reply of [String(system), String(group), field, typed, "Q"]) this.page.send(reply);
      const result = this.rerun();
      if (!this.ready(result)) {
        this.tell("Tunedit did not take the edit as expected: see the dialogue.");
        this.close();
        return;
      }
      ++this.edits;
      this.updateCopy(result.bytes, this.groups.get(system + "/" + this.editing.record));
      this.tell("Saved: system " + system + " group " + group + " " +
        (field === "R" ? "RX" : "TX") + " is now " + check.filled + " MHz. " + this.summary());
      this.close();
    }

    finish() {
      this.close();
      this.stop();
      this.page.send("0");
      this.rerun();
      this.tell("Tunedit has ended after " + this.edits +
        (this.edits === 1 ? " edit." : " edits."));
      this.finishButton.hidden = true;
    }

    // No more Edit: the cells go, the page's run shows again.
    stop() {
      if (current !== this) return;
      current = null;
      this.rows.disconnect();
      this.ends.disconnect();
      this.body.removeEventListener("click", this.onClick);
      for (const cell of document.querySelectorAll("#entries .tunedit-cell")) cell.remove();
      for (const th of document.querySelectorAll("#entries th[data-tunedit]")) {
        th.colSpan -= 1;
        delete th.dataset.tunedit;
      }
      delete document.body.dataset.tunedit;
    }
  }

  function start(place, page) {
    if (current) current.stop();
    current = new Session(place, page);
  }

  return { start };
})();

if (typeof window === "object" && window.OrvantikPage) window.OrvantikPage.startTunedit = TuneditForm.start;
