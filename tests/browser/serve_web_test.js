// tools/serve_web.py, asked as browsers ask: a file with precompressed copies comes from the copy
// the request takes (brotli before gzip, none refused with q=0), with the original's type, the
// right Content-Encoding and Vary; a file without copies comes as it is; a folder's address
// gives its index.html; a missing file is a 404.
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const zlib = require("node:zlib");
const { after, before, test } = require("node:test");
const { StartServer, StopServer } = require("./page_driver.js");

const script = Buffer.from("console.log('the same text, many times over'); ".repeat(200));
const wasm = Buffer.from([0, 97, 115, 109, 1, 0, 0, 0]);
let folder;
let server;
let root;

before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), "serve-web-"));
  fs.mkdirSync(path.join(folder, "site"));
  for (const [name, bytes] of [["page.js", script], ["index.html", script]]) {
    fs.writeFileSync(path.join(folder, "site", name), bytes);
    fs.writeFileSync(path.join(folder, "site", name + ".gz"), zlib.gzipSync(bytes));
    fs.writeFileSync(path.join(folder, "site", name + ".br"), zlib.brotliCompressSync(bytes));
  }
  fs.writeFileSync(path.join(folder, "site", "program.wasm"), wasm);
  ({ server, root } = await StartServer(folder));
});

after(async () => {
  if (server) await StopServer(server);
  fs.rmSync(folder, { recursive: true, force: true });
});

// The answer to a GET with the given Accept-Encoding: status, headers and the body as sent.
function Get(address, acceptEncoding) {
  return new Promise((resolve, reject) => {
    const headers = acceptEncoding === undefined ? {} : { "Accept-Encoding": acceptEncoding };
    http.get(root + address, { headers }, (response) => {
      const chunks = [];
      response.on("data", (chunk) => chunks.push(chunk));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers,
        body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });
}

const decoders = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };

// The file asked for, what the request takes, and the encoding it must come in (null: none).
const cases = [
  { address: "site/page.js", accept: "gzip, deflate, br", encoding: "br" },
  { address: "site/page.js", accept: "gzip, deflate", encoding: "gzip" },
  { address: "site/page.js", accept: "br;q=0, gzip", encoding: "gzip" },
  { address: "site/page.js", accept: "identity", encoding: null },
  { address: "site/page.js", accept: undefined, encoding: null },
  { address: "site/", accept: "gzip", encoding: "gzip", file: "site/index.html" },
  { address: "site/program.wasm", accept: "gzip, br", encoding: null },
];
for (const { address, accept, encoding, file = address } of cases) {
  test(`${address} asked with Accept-Encoding "${accept ?? "(none)"}" comes ` +
    (encoding ?? "as it is"), async () => {
    const answer = await Get(address, accept);
    assert.equal(answer.status, 200);
    const type = file.endsWith(".wasm") ? "application/wasm" :
      file.endsWith(".js") ? "text/javascript; charset=utf-8" : "text/html; charset=utf-8";
    assert.equal(answer.headers["content-type"], type);
    assert.equal(answer.headers["content-encoding"], encoding ?? undefined);
    assert.equal(answer.headers["cache-control"], "no-cache");
    const hasCopies = !file.endsWith(".wasm");
    assert.equal(answer.headers.vary, hasCopies ? "Accept-Encoding" : undefined);
    const body = encoding ? decoders[encoding](answer.body) : answer.body;
    assert.deepEqual(body, fs.readFileSync(path.join(folder, file)));
  });
}

test("a folder's address without its slash is sent on, and a missing file is a 404", async () => {
  const folderAnswer = await Get("site", "gzip");
  assert.equal(folderAnswer.status, 301);
  assert.equal(folderAnswer.headers.location, "/site/");
  assert.equal((await Get("site/missing.js", "gzip")).status, 404);
});
