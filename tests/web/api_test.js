// The web interface (orvantik-api.js) against the Linux program built in the
// same run: every case is run both ways, the program as "orvantik NAME" in a
// folder holding only that file, standard input a pipe holding the replies
// (each ended by a line feed) and then its end. Standard output, standard
// error, the exit code and the file afterwards must be the same, byte for byte.
//
//   node --no-experimental-fetch tests/web/api_test.js ORVANTIK API_JS SAMPLES_DIR
"use strict";
const assert = require("assert");
const childProcess = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

const [orvantikBinary, apiPath, samplesDir] = process.argv.slice(2).map((arg) => path.resolve(arg));
if (!samplesDir) {
  console.error("usage: api_test.js ORVANTIK API_JS SAMPLES_DIR");
  process.exit(2);
}
const { load } = require(apiPath);

const sample = (name) => new Uint8Array(fs.readFileSync(path.join(samplesDir, name)));
const samples = fs.readdirSync(samplesDir).filter((name) => /\.(900|910|810|b80|f80|dat)$/i.test(name)).sort();

// A TK-941 file whose second list points where no list can start: list 0 is
// converted, then the failure report.
function brokenTk941() {
  const bytes = sample("radio.910");
  bytes[11] = 0xf0;
  return bytes;
}

const tunedit = ["E", "1", "1", "R", "903.5", "T", "904.25", "Q", "1", "2", "T", "905", "", "0"];
const cases = [
  ...samples.map((name) => ({ what: "sample " + name, name, bytes: sample(name),
    replies: name.toLowerCase().endsWith(".dat") ? [""] : [] })),
  { what: "a Tunedit session (KPG49D)", name: "kpg49d.dat", bytes: sample("kpg49d.dat"), replies: tunedit },
  { what: "a Tunedit session (KPG35D)", name: "kpg35d.dat", bytes: sample("kpg35d.dat"),
    replies: ["e", "1", "2", "R", "927", "", "0"] },
  { what: "a failure report after changes (Overflow)", name: "BROKEN.910", bytes: brokenTk941(), replies: [] },
  { what: "a failure report at the end of input", name: "kpg49d.dat", bytes: sample("kpg49d.dat"), replies: [] },
  { what: "a retired model's notice", name: "OLD.B90", bytes: sample("radio.910"), replies: [] },
  { what: "a file that is no data file", name: "notes.txt", bytes: new TextEncoder().encode("hello\n"), replies: [] },
  { what: "a zero-byte file", name: "EMPTY.900", bytes: new Uint8Array(0), replies: [] },
  { what: "a name that is HTML", name: "<img src=x onerror=alert(1)>.900", bytes: sample("radio.900"), replies: [] },
  { what: "a name in mixed case", name: "Radio.F80", bytes: sample("radio.f80"), replies: [] },
  { what: "a name with leading blanks, then the name typed", name: "  lead.910", bytes: sample("radio.910"),
    replies: [] },
  { what: "a name of blanks only: the name is asked for", name: "   ", bytes: sample("radio.910"),
    replies: ["   "] },
  { what: "a name with a wildcard", name: "*.900", bytes: sample("radio.900"), replies: [] },
  { what: "a name that is an option", name: "--help", bytes: sample("radio.900"), replies: [] },
  { what: "a name that is the version option", name: "--version", bytes: sample("radio.900"), replies: [] },
  { what: "a name that is not UTF-8 as bytes", name: new Uint8Array([0x52, 0xe9, 0x2e, 0x39, 0x31, 0x30]),
    bytes: sample("radio.910"), replies: [] },
  { what: "replies ending in CR, one over 255 bytes, bytes that are not UTF-8", name: "kpg49d.dat",
    bytes: sample("kpg49d.dat"),
    replies: ["E\r", "1", "1".repeat(300), new Uint8Array([0xff, 0x31]), "1\r\r", "R", "910", "", "0"] },
  { what: "a reply holding a line feed is two lines", name: "kpg49d.dat", bytes: sample("kpg49d.dat"),
    replies: ["E\n1", "1", "", "0"] },
];

function asBuffer(value) {
  return Buffer.from(typeof value === "string" ? new TextEncoder().encode(value) : value);
}

// The Linux program on the same case, in a folder of its own.
function nativeRun(testCase, scratch) {
  const name = asBuffer(testCase.name);
  const folder = fs.mkdtempSync(path.join(scratch, "case-"));
  const fileName = Buffer.concat([Buffer.from(folder + "/"), name]);
  fs.writeFileSync(fileName, testCase.bytes);
  const input = Buffer.concat(testCase.replies.flatMap((reply) => [asBuffer(reply), Buffer.from("\n")]));
  fs.writeFileSync(path.join(scratch, "input"), input);
  // The name as its own bytes on the command line (node would pass it as UTF-8).
  const nameFile = path.join(scratch, "name");
  fs.writeFileSync(nameFile, name);
  const run = childProcess.spawnSync("/bin/sh",
    ["-c", 'name=$(cat "$2"; printf x); exec "$1" "${name%x}" < "$3"', "sh", orvantikBinary, nameFile,
      path.join(scratch, "input")],
    { cwd: folder, env: { PATH: process.env.PATH }, encoding: "buffer" });
  return { run, after: fs.readFileSync(fileName) };
}

// The Tunedit form's check of a typed frequency against what the console
// answers to the same line at the RX entry prompt of system 1, group 1.
const typedFrequencies = ["902", "928", "927.5125", "927.50625", "901.9875", "927,5", "text", "927.51", "",
  "0", " 927.5 ", "928.0001"];

function checkFrequencyAnswers(orvantik, scratch) {
  let failed = 0;
  for (const name of ["kpg49d.dat", "kpg35d.dat"]) {
    for (const typed of typedFrequencies) {
      const testCase = { name, bytes: sample(name), replies: ["E", "1", "1", "R", typed] };
      const { run, after } = nativeRun(testCase, scratch);
      const out = run.stdout.toString("latin1");
      const asked = "Enter RX Freq: (902-928mhz) ? " + typed + "\n";
      const tail = out.slice(out.indexOf(asked) + asked.length);
      const check = orvantik.checkFrequency(typed);
      const changed = !after.equals(Buffer.from(testCase.bytes));
      let agrees;
      switch (check.verdict) {
        case "accepted":
          agrees = tail.startsWith("\f") && changed && tail.includes("Rx Freq. : " + check.filled + " ");
          break;
        case "noChange":
          agrees = tail.startsWith("\f") && !changed && check.message === "";
          break;
        case "redo":
          agrees = tail.startsWith("\n" + check.message + "\n? ") && !changed;
          break;
        default:
          agrees = tail.startsWith(check.message + "Enter RX Freq") && !changed;
      }
      const what = "Tunedit's check of " + JSON.stringify(typed) + " in " + name + " (" + check.verdict + ")";
      if (out.includes(asked) && agrees) {
        console.log("ok   " + what);
      } else {
        failed++;
        console.log("FAIL " + what + ": the console answered " + JSON.stringify(tail.slice(0, 60)));
      }
    }
  }
  return failed;
}

// The sample with system 1's record 2 numbered as its record 0, and its
// record 3 an unused record (group 255, its fields all 0xFF).
function withRefusedRecords(bytes) {
  const base = bytes[51] * 256 + bytes[50] + 51;
  const record = (r) => base + 31 + 32 * r;  // the offset of its group number
  bytes[record(2)] = bytes[record(0)];
  bytes.fill(0xff, record(3), record(3) + 9);
  return bytes;
}
const reachFiles = ["kpg49d.dat", "kpg35d.dat"].flatMap((name) =>
  [[name, sample(name)], [name, withRefusedRecords(sample(name))]]);

// The groups the form offers Edit on, against the console: an edit of the
// group by its number writes the RX field at rxAt exactly when the module
// says Tunedit can edit that record.
function checkTuneditGroups(orvantik, scratch) {
  let failed = 0;
  for (const [name, bytes] of reachFiles) {
    for (const group of orvantik.tuneditGroups(name, bytes)) {
      const replies = ["E", String(group.system), String(group.group), "R", "910", "Q", "0"];
      const { after } = nativeRun({ name, bytes, replies }, scratch);
      const at = group.rxAt - 1;
      const written = !Buffer.from(bytes.subarray(at, at + 4)).equals(after.subarray(at, at + 4));
      const what = "Tunedit's reach of system " + group.system + " record " + group.record + " in " + name +
        " (" + (group.editable ? "editable" : group.why) + ")";
      if (written === group.editable) {
        console.log("ok   " + what);
      } else {
        failed++;
        console.log("FAIL " + what + ": the console " + (written ? "wrote" : "did not write") + " it");
      }
    }
  }
  return failed;
}

// orvantik-view beside orvantik: the preview's CSV table and its notes.
function nativePreview(name, bytes, scratch) {
  const folder = fs.mkdtempSync(path.join(scratch, "view-"));
  fs.writeFileSync(path.join(folder, name), bytes);
  const run = childProcess.spawnSync(path.join(path.dirname(orvantikBinary), "orvantik-view"),
    ["--preview", "--csv", "--", name], { cwd: folder, encoding: "utf8" });
  return { rows: parseCsv(run.stdout), notes: run.stderr.split("\n").filter((line) => line !== "") };
}

// RFC 4180 as the viewer writes it: rows of objects keyed by the header.
function parseCsv(text) {
  const rows = [];
  let row = [];
  let cell = "";
  let quoted = false;
  for (let i = 0; i < text.length; ++i) {
    const c = text[i];
    if (quoted) {
      if (c === '"' && text[i + 1] === '"') { cell += '"'; ++i; } else if (c === '"') quoted = false; else cell += c;
    } else if (c === '"') quoted = true;
    else if (c === ",") { row.push(cell); cell = ""; }
    else if (c === "\n") { row.push(cell); rows.push(row); row = []; cell = ""; }
    else cell += c;
  }
  const header = rows.shift() || [];
  return rows.map((cells) => Object.fromEntries(header.map((column, i) => [column, cells[i]])));
}

// The preview as JSON against orvantik-view's CSV of the same file: the same
// rows, statuses, splits, kinds and names, and the same verdict; for a DAT
// file, as many moves as orvantik's batch counts changes.
function checkPreviewJson(orvantik, name, bytes, scratch) {
  const json = orvantik.previewJson(name, bytes);
  assert.ok(json, "a preview for " + name);
  const native = nativePreview(name, bytes, scratch);
  const entries = native.rows.filter((row) => row.Status !== "outside the entries");
  assert.strictEqual(json.rows.length, entries.length, "one row per entry");
  json.rows.forEach((row, i) => {
    const csv = entries[i];
    const group = row.groupAt === null ? null : json.groups[row.groupAt];
    if (group) assert.deepStrictEqual(row.group, { system: group.system, record: group.record, number: group.number });
    assert.deepStrictEqual(
      [row.where, String(row.position), row.before.mhz, row.after.mhz, row.status, row.warning ? "warning" : "",
        group ? group.splitBefore : "", group ? group.splitAfter : "", group ? group.kind : "",
        group ? group.systemName : "", group ? group.groupName : ""],
      [csv.Where, csv.Position, csv["MHz before"], csv["MHz after"], csv.Status, csv.Warning, csv["Split before"],
        csv["Split after"], csv.System, csv["System name"], csv["Group name"]], name + " row " + i);
  });
  assert.strictEqual(json.verdict, native.notes[1], "the verdict");
  assert.deepStrictEqual(json.notes, native.notes, "the notes");
  assert.strictEqual(json.moving + json.counts["stays in band"] + json.counts["stays at the band edge"] +
    json.counts["stays outside band"] + json.counts.empty, json.entries, "the counts add up");
  json.groups.forEach((group, i) => {
    assert.strictEqual(json.rows[group.rx].field, "RX");
    assert.strictEqual(json.rows[group.tx].field, "TX");
    assert.strictEqual(json.rows[group.rx].groupAt, i);
    assert.strictEqual(json.rows[group.tx].groupAt, i);
  });
  if (/\.dat$/i.test(name)) {
    const batch = orvantik.run({ name, bytes, replies: [""], endOfInput: true });
    const count = /Complete\.\s+(\d+) Cha/.exec(new TextDecoder().decode(batch.stdout));
    assert.ok(count, "the batch's completion line");
    assert.strictEqual(json.moving, Number(count[1]), "the moves are the batch's changes");
    assert.ok(json.groups.length > 0 && json.verdict.includes("trunked systems"), "groups and trunked moves");
  }
  return json;
}

function show(bytes) {
  return JSON.stringify(Buffer.from(bytes).toString("latin1"));
}

(async () => {
  const orvantik = await load();
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), "orvantik-api-"));
  let failures = 0;
  for (const testCase of cases) {
    const { run, after } = nativeRun(testCase, scratch);
    const web = orvantik.run({ name: testCase.name, bytes: testCase.bytes, replies: testCase.replies,
      endOfInput: true });
    const expectedState = run.status === 255 ? "failed" : "done";
    try {
      assert.strictEqual(show(web.stdout), show(run.stdout), "standard output");
      assert.strictEqual(show(web.stderr), show(run.stderr), "standard error");
      assert.strictEqual(web.exitCode, run.status, "exit code");
      assert.strictEqual(web.state, expectedState, "state");
      assert.ok(Buffer.from(web.bytes).equals(after), "the file afterwards");
      // Without the end of input, the same replies stop where the next one is wanted.
      const waiting = orvantik.run({ name: testCase.name, bytes: testCase.bytes, replies: testCase.replies,
        endOfInput: false });
      if (run.stderr.includes("Input past end of file")) {
        assert.strictEqual(waiting.state, "waiting", "state without the end of input");
        assert.strictEqual(waiting.exitCode, null);
        const shown = Buffer.from(waiting.stdout);
        assert.ok(run.stdout.subarray(0, shown.length).equals(shown), "the output up to the question");
        assert.ok(shown.toString("latin1").endsWith("? "), "the output ends at the question");
      } else {
        assert.strictEqual(waiting.state, web.state, "state without the end of input");
      }
      console.log("ok   " + testCase.what);
    } catch (error) {
      failures++;
      console.log("FAIL " + testCase.what + ": " + error.message);
    }
  }
  const shorter = sample("radio.900");
  const longer = new Uint8Array(shorter.length + 64);
  longer.set(shorter);
  // Then what the interface does beyond a run as on Linux.
  const more = [
    // The module keeps the file it was handed last and takes it again for the
    // same name and bytes: the same name with the same bytes and more after
    // them (zero bytes, as a file cut short and then saved whole) is the
    // longer file, not the one kept.
    ["the same name again, the file longer by zero bytes", () => {
      orvantik.run({ name: "RADIO.900", bytes: shorter, replies: [] });
      const web = orvantik.run({ name: "RADIO.900", bytes: longer, replies: [] });
      const { run, after } = nativeRun({ name: "RADIO.900", bytes: longer, replies: [] }, scratch);
      assert.strictEqual(web.bytes.length, longer.length, "the length of the file afterwards");
      assert.ok(Buffer.from(web.bytes).equals(after), "the file afterwards");
      assert.strictEqual(show(web.stdout), show(run.stdout), "standard output");
      orvantik.preview("RADIO.900", shorter);
      const notes = orvantik.preview("RADIO.900", longer).notes;
      assert.ok(notes.includes(longer.length + " bytes"), "the preview of the longer file: " + notes);
    }],
    // Without endOfInput the input ends where the replies do, as on the command line.
    ["run() without endOfInput ends the input", () => {
      const testCase = { name: "kpg49d.dat", bytes: sample("kpg49d.dat"), replies: [] };
      const web = orvantik.run({ name: testCase.name, bytes: testCase.bytes, replies: [] });
      const { run } = nativeRun(testCase, scratch);
      assert.strictEqual(web.state, "failed", "state");
      assert.strictEqual(web.exitCode, run.status, "exit code");
      assert.strictEqual(show(web.stderr), show(run.stderr), "standard error");
    }],
    ...samples.map((name) => ["the preview as JSON: " + name,
      () => checkPreviewJson(orvantik, name, sample(name), scratch)]),
    ["the preview as JSON: the KPG49D sample's names", () => {
      const json = orvantik.previewJson("kpg49d.dat", sample("kpg49d.dat"));
      assert.strictEqual(json.groups[1].place, 'group 2 "**TEST**"');
      assert.strictEqual(json.groups[json.rows[0].groupAt].systemName, "REPEATERS");
      assert.deepStrictEqual(json.areas, ["system 1: name \"REPEATERS\", pointer 0080, group count 4, conventional",
        "system 2: name \"TRUNK 2\", pointer 0121, group count 2, trunked", "systems 3-32: absent"]);
    }],
    ["the preview as JSON: the table of a copy a Tunedit session made", () => {
      const run = orvantik.run({ name: "kpg49d.dat", bytes: sample("kpg49d.dat"), replies: tunedit, endOfInput: true });
      const json = orvantik.copyJson("kpg49d.dat", sample("kpg49d.dat"), run.bytes);
      assert.strictEqual(json.rows[0].after.mhz, "903.5000");
      assert.strictEqual(json.outcome, "");
    }],
    ["the preview as JSON: no preview of a file that is no data file", () => {
      assert.strictEqual(orvantik.previewJson("notes.txt", new TextEncoder().encode("hello\n")), null);
    }],
  ];
  for (const [what, check] of more) {
    try {
      check();
      console.log("ok   " + what);
    } catch (error) {
      failures++;
      console.log("FAIL " + what + ": " + error.message);
    }
  }
  failures += checkFrequencyAnswers(orvantik, scratch);
  const groups = reachFiles.reduce((sum, [name, bytes]) => sum + orvantik.tuneditGroups(name, bytes).length, 0);
  failures += checkTuneditGroups(orvantik, scratch);
  fs.rmSync(scratch, { recursive: true, force: true });
  const total = cases.length + more.length + 2 * typedFrequencies.length + groups;
  console.log(failures === 0 ? "api_test: every case as on Linux (" + total + ")"
                             : "api_test: " + failures + " of " + total + " cases differ");
  process.exit(failures === 0 ? 0 : 1);
})();
