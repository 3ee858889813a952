// The web page's run in WebAssembly under node, through orvantik-api.js, timed
// as loops of many runs (the same cases as orvantik_web_bench, which prints
// them): one JSON line per case with the microseconds a run takes (the
// median of 7 loops), copying the replies in and the output and file out
// included.
//
//   node --no-experimental-fetch bench/web_wasm_bench.js API_JS CASES.jsonl FILES_DIR RUNS
"use strict";
const fs = require("fs");
const path = require("path");

const [apiPath, casesPath, filesDir, runsText] = process.argv.slice(2);
const runs = Math.max(1, Number(runsText));
const { load } = require(path.resolve(apiPath));

load().then((orvantik) => {
  for (const line of fs.readFileSync(casesPath, "utf8").split("\n").filter(Boolean)) {
    const testCase = JSON.parse(line);
    const bytes = new Uint8Array(fs.readFileSync(path.join(filesDir, testCase.name)));
    const replies = testCase.input.split("\n").slice(0, -1);
    const request = { name: testCase.name, bytes, replies, endOfInput: true };
    let shown = 0;
    const loops = [];
    orvantik.run(request);  // the file opened once, as the page does
    for (let loop = 0; loop < 7; ++loop) {
      const start = process.hrtime.bigint();
      for (let i = 0; i < runs; ++i) shown += orvantik.run(request).stdout.length;
      loops.push(Number(process.hrtime.bigint() - start) / 1000 / runs);
    }
    loops.sort((a, b) => a - b);
    console.log(JSON.stringify({ name: testCase.name, input: testCase.input, wasm_us: loops[3],
      shown: Math.round(shown / (7 * runs)) }));
  }
});
