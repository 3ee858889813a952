// orvantik-api.js: orvantik and orvantik-view in WebAssembly, for the page and
// for other pages and tests. Under node: const { load } = require("./orvantik-api.js")
// (a CommonJS module; import() of it gives the same object as its default).
// In a page, after this script: OrvantikApi.load().
//
//   const orvantik = await load();
//   const result = orvantik.run({ name: "RADIO.DAT", bytes, replies: ["E", "1"], endOfInput: false });
//   // result: { state: "done" | "waiting" | "failed", exitCode, stdout, stderr, bytes }
//
// A run is "orvantik NAME" in a folder that holds only that file, standard
// input a pipe holding the replies, each ended by a line feed, then (with
// endOfInput) its end; standard output and error pipes. Without endOfInput, a
// run that needs a reply it was not given stops at the question: "waiting",
// with the output up to it. Every run starts from the bytes given: the page
// runs again with one reply more after each reply.
(function (root) {
  "use strict";

  // The module's WebAssembly, gzip-compressed and base64 (put here when the page is built).
  const moduleBase64 = "@@MODULE_BASE64@@";
  // The largest file the page reads; a larger one is refused before it is read.
  const MAX_FILE_BYTES = 16 * 1024 * 1024;
  const STATES = ["done", "waiting", "failed"];
  const SLOT = { out: 0, err: 1, bytes: 2, radio: 3, package: 4, whyNot: 5 };
  const LINE_FEED = 10;

  function decodeBase64(text) {
    if (typeof Buffer === "function") {
      return new Uint8Array(Buffer.from(text, "base64"));
    }
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  function asBytes(value, what) {
    if (value instanceof Uint8Array) return value;
    if (typeof value === "string") return new TextEncoder().encode(value);
    throw new TypeError(what + " must be a string or a Uint8Array");
  }

  class Orvantik {
    constructor(module) {
      this.module = module;
      this.version = this.text(module._orv_version());
    }

    // A NUL-ended string in the module's memory.
    text(pointer) {
      const heap = this.module.HEAPU8;
      let end = pointer;
      while (heap[end] !== 0) ++end;
      return new TextDecoder().decode(heap.subarray(pointer, end));
    }

    slot(which) {
      const pointer = this.module._orv_slot_data(which);
      const size = this.module._orv_slot_size(which);
      return this.module.HEAPU8.slice(pointer, pointer + size);
    }

    slotText(which) {
      return new TextDecoder().decode(this.slot(which));
    }

    // Calls fn with each byte array copied into the module's memory (pointer, size, ...).
    withCopies(arrays, fn) {
      const pointers = arrays.map((bytes) => {
        const pointer = this.module._malloc(Math.max(bytes.length, 1));
        this.module.HEAPU8.set(bytes, pointer);
        return pointer;
      });
      try {
        const args = [];
        arrays.forEach((bytes, i) => args.push(pointers[i], bytes.length));
        return fn(...args);
      } finally {
        pointers.forEach((pointer) => this.module._free(pointer));
      }
    }

    // Calls fn(name, size, bytes, size, ...more) with the file and the more
    // byte arrays copied into the module's memory; -1 means the module could
    // not hold the file.
    withFile(name, bytes, more, fn) {
      const nameBytes = asBytes(name, "name");
      if (!(bytes instanceof Uint8Array)) throw new TypeError("bytes must be a Uint8Array");
      const value = this.withCopies([nameBytes, bytes, ...more], fn);
      if (value === -1) throw new Error("the file cannot be held in memory");
      return value;
    }

    run(request) {
      const { name, bytes, replies = [], endOfInput = true } = request;
      const lines = replies.map((reply, i) => asBytes(reply, "reply " + (i + 1)));
      const input = new Uint8Array(lines.reduce((sum, line) => sum + line.length + 1, 0));
      let at = 0;
      for (const line of lines) {
        input.set(line, at);
        at += line.length;
        input[at++] = LINE_FEED;
      }
      const state = STATES[this.withFile(name, bytes, [input], (...args) =>
        this.module._orv_run(...args, endOfInput ? 1 : 0))];
      return {
        state,
        exitCode: state === "waiting" ? null : this.module._orv_exit_code(),
        stdout: this.slot(SLOT.out),
        stderr: this.slot(SLOT.err),
        bytes: this.slot(SLOT.bytes),
      };
    }

    // What the file is for: { known, radio, package, whyNot }.
    recognise(name, bytes) {
      const known = this.withFile(name, bytes, [], (...args) => this.module._orv_recognise(...args)) === 1;
      return {
        known,
        radio: this.slotText(SLOT.radio),
        package: this.slotText(SLOT.package),
        whyNot: this.slotText(SLOT.whyNot),
      };
    }

    // "orvantik-view --preview --csv NAME" in that folder: { exitCode, csv, notes }.
    preview(name, bytes) {
      const exitCode = this.withFile(name, bytes, [], (...args) => this.module._orv_preview(...args));
      return { exitCode, csv: this.slotText(SLOT.out), notes: this.slotText(SLOT.err) };
    }

    // The same preview as an object (docs/web-page.md, "The preview as JSON"):
    // the verdict, the counts, one row per entry and each DAT group once; null
    // when the file is not one orvantik converts.
    previewJson(name, bytes) {
      const exitCode = this.withFile(name, bytes, [], (...args) => this.module._orv_preview_json(...args));
      return exitCode === 0 ? JSON.parse(this.slotText(SLOT.out)) : null;
    }

    // The same object for a copy a run made (a Tunedit session): each entry of
    // the file before and in the copy; null when the file is not one orvantik converts.
    copyJson(name, bytes, copy) {
      const made = this.withFile(name, bytes, [copy], (...args) => this.module._orv_copy_json(...args));
      return made ? JSON.parse(this.slotText(SLOT.out)) : null;
    }

    // The preview's table of the file against a copy a run made: { csv, notes },
    // or null when the file is not one orvantik converts.
    copyTable(name, bytes, copy) {
      const made = this.withFile(name, bytes, [copy], (...args) => this.module._orv_copy_table(...args));
      return made ? { csv: this.slotText(SLOT.out), notes: this.slotText(SLOT.err) } : null;
    }

    // The radios the page takes, from the model table: [{ extension, radio,
    // package, retired }], in the order the help lists them.
    models() {
      this.module._orv_models();
      return this.slotText(SLOT.out).split("\n").filter((line) => line !== "").map((line) => {
        const [extension, radio, pack, retired] = line.split("\t");
        return { extension, radio, package: pack, retired: retired === "retired" };
      });
    }

    // A name as the console shows it: its controls, direction marks and
    // invisible characters as "\xNN", one for each byte.
    shownName(name) {
      this.withCopies([asBytes(name, "name")], (...args) => this.module._orv_shown_name(...args));
      return this.slotText(SLOT.out);
    }
  }

  // The Tunedit form's questions (web/tunedit_exports.cpp), each answered in JSON.
  Object.assign(Orvantik.prototype, {
    tuneditJson(size) {
      const pointer = this.module._orv_tunedit_json_data();
      return JSON.parse(new TextDecoder().decode(this.module.HEAPU8.subarray(pointer, pointer + size)));
    },

    // Every group record of a DAT file, in file order: [{ system, record, group,
    // rx, tx, rxAt, txAt, editable, why }], rx and tx as Tunedit shows them,
    // rxAt and txAt where the fields begin (the table's Position); [] for a
    // file Tunedit does not open.
    tuneditGroups(name, bytes) {
      if (!(bytes instanceof Uint8Array)) throw new TypeError("bytes must be a Uint8Array");
      const size = this.withCopies([asBytes(name, "name"), bytes],
        (...args) => this.module._orv_tunedit_groups(...args));
      return this.tuneditJson(size);
    },

    // copyJson(name, bytes, copy) holding only the two fields that begin at
    // the positions rxAt and txAt (a DAT group's row of the table).
    copyRows(name, bytes, copy, rxAt, txAt) {
      const size = this.withCopies([asBytes(name, "name"), bytes, copy],
        (...args) => this.module._orv_tunedit_copy_rows(...args, rxAt, txAt));
      return this.tuneditJson(size);
    },

    // What Tunedit answers to a line typed as a new frequency: { verdict:
    // "accepted" | "noChange" | "outOfRange" | "notAStep" | "redo", message
    // (exactly as the console prints it, or ""), filled ("927.5000", or "") }.
    checkFrequency(line) {
      const size = this.withCopies([asBytes(line, "line")],
        (...args) => this.module._orv_tunedit_check(...args));
      return this.tuneditJson(size);
    },
  });

  // The module's bytes: node has zlib, a browser its DecompressionStream
  // (which reads from memory, not the network).
  async function moduleBytes() {
    const packed = decodeBase64(moduleBase64);
    if (typeof process === "object" && process.versions && process.versions.node) {
      return new Uint8Array(require("zlib").gunzipSync(packed));
    }
    const stream = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  async function load() {
    const module = await OrvantikModule({
      wasmBinary: await moduleBytes(),
      print: () => {},
      printErr: () => {},
    });
    return new Orvantik(module);
  }

  const api = { load, MAX_FILE_BYTES };
  if (typeof module === "object" && module && module.exports) {
    module.exports = api;
  } else {
    root.OrvantikApi = api;
  }
})(this);
