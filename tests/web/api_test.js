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

// The groups the form offers Edit on, against the console: an edit of the
// group by its number writes the RX field at rxAt exactly when the module
// says Tunedit can edit that record.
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
  // The module keeps the file it was handed last and takes it again for the
  // same name and bytes: the same name with the same bytes and more after
  // them (zero bytes, as a file cut short and then saved whole) is the longer
  // file, not the one kept.
  const shorter = sample("radio.900");
  const longer = new Uint8Array(shorter.length + 64);
  longer.set(shorter);
  const again = [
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
  ];
  for (const [what, test] of again) {
    try {
      test();
      console.log("ok   " + what);
    } catch (error) {
      failures++;
      console.log("FAIL " + what + ": " + error.message);
    }
  }
  failures += checkFrequencyAnswers(orvantik, scratch);
  const groups = reachFiles.reduce((sum, [name, bytes]) => sum + orvantik.tuneditGroups(name, bytes).length, 0);
  failures += checkTuneditGroups(orvantik, scratch);
  const total = cases.length + again.length + 2 * typedFrequencies.length + groups;
  fs.rmSync(scratch, { recursive: true, force: true });
  console.log(failures === 0 ? "api_test: every case as on Linux (" + total + ")"
                             : "api_test: " + failures + " of " + total + " cases differ");
  process.exit(failures === 0 ? 0 : 1);
})();
