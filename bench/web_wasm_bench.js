// The web page's run in WebAssembly under node, timed as loops of many runs
// (the same cases as orvantik_web_bench, which prints them): one JSON line per
// case with the microseconds a run takes (the median of 7 loops), called in
// the module as the native code is (module_us: the name, file and replies
// copied in once), and through orvantik-api.js (api_us: copying the file and
// the replies in and the output and file out at every run).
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
    const median = (time) => {
      const loops = [];
      for (let loop = 0; loop < 7; ++loop) {
        const start = process.hrtime.bigint();
        time();
        loops.push(Number(process.hrtime.bigint() - start) / 1000 / runs);
      }
      return loops.sort((a, b) => a - b)[3];
    };
    let shown = 0;
    const api_us = median(() => {
      for (let i = 0; i < runs; ++i) shown += orvantik.run(request).stdout.length;
    });
    const module = orvantik.module;
    const copies = [new TextEncoder().encode(testCase.name), bytes, new TextEncoder().encode(testCase.input)];
    const module_us = orvantik.withCopies(copies, (...args) => median(() => {
      for (let i = 0; i < runs; ++i) module._orv_run(...args, 1);
    }));
    console.log(JSON.stringify({ name: testCase.name, input: testCase.input, module_us, api_us,
      shown: Math.round(shown / (7 * runs)) }));
  }
});
