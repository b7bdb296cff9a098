// Three figure sets of twelve 4096 x 4096 parts each (every part within the loader's limits of
// 16384 pixels a side and 16M pixels), uploaded into slots 2 to 4 and shown one after another in
// one engine: each loads or is refused as too large on the status line, and either way the
// program goes on (a snapshot is written after each) and the page never aborts. Then, with the
// page's memory nearly taken, a set that does not fit is too large, the shown set stays, and
// the set loads once the memory is back. Prints what each set gave and the program's memory.
// Usage: node large_sets_test.js ENGINE SITE_DIR OUT_DIR   (ENGINE: chromium or firefox)
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { after, before, test } = require("node:test");
const { RequireFile, StartServer, StopServer, Launch, OpenRunningPage, PressFigureButton } =
  require("./page_driver.js");
const { SolidPartPng, partNames, FilesOf } = require("./part_folders.js");

const engine = process.argv[2];
const [siteDir, outDir] = process.argv.slice(3).map((p) => path.resolve(p));
const side = 4096;
const slots = [2, 3, 4];
// A set takes a while: every part is decoded once when it is uploaded and once when its figure
// button loads it.
const setTimeoutMillis = 240000;
// The page's memory is taken in blocks of this size, and this many given back: room for the
// program's frames, not for a set of twelve 64 MB parts.
const ballastBlockBytes = 64 << 20;
const ballastGivenBack = 4;

let server;
let browser;
let page;

before(async () => {
  RequireFile(path.join(siteDir, "vorniska.wasm"), "the web build");
  fs.rmSync(outDir, { recursive: true, force: true });
  let root;
  ({ server, root } = await StartServer(siteDir));
  browser = await Launch(engine, { width: 1280, height: 800 });
  page = await OpenRunningPage(browser, root);
  await page.keyboard.press("Enter");
  // Every file the program writes is counted.
  await page.evaluate(() => {
    window.writesSeen = 0;
    const rename = FS.rename;
    FS.rename = (from, to) => {
      rename.call(FS, from, to);
      window.writesSeen++;
    };
  });
});

after(async () => {
  await browser?.close();
  if (server) await StopServer(server);
});

// What the page shows when a case goes wrong.
async function ShowFailure(error) {
  await page.screenshot({ path: path.join(outDir, "failure.png") });
  console.log("the page said: " + await page.$eval("#page-status", (e) => e.textContent));
  throw error;
}

// The program's memory in MB.
async function ProgramMegabytes() {
  return Math.round(await page.evaluate(() => HEAPU8.length) / 2 ** 20);
}

// Figure button n, whose status line it gives, then a snapshot with key n: the program goes on.
async function ShowSet(n) {
  const started = Date.now();
  const status = await PressFigureButton(page, n, setTimeoutMillis);
  console.log(`figure ${n} in ${engine}: "${status}" after ` +
    `${((Date.now() - started) / 1000).toFixed(1)} s; the program's memory ` +
    `${await ProgramMegabytes()} MB`);
  assert.equal(await page.evaluate(() => document.body.dataset.state), "running");
  const writes = await page.evaluate(() => window.writesSeen);
  await page.focus("#screen");
  await page.keyboard.press(String(n));
  await page.waitForFunction((w) => window.writesSeen > w, {}, writes);
  return status;
}

test(`three sets of 4096 x 4096 parts in ${engine}: each loads or is too large, and the ` +
  "program goes on", async () => {
  try {
    // One picture for every part: a 40-pixel square in the corner, the rest clear.
    const studio = path.join(outDir, "large-studio");
    for (const slot of slots) {
      const folder = path.join(studio, "fig" + slot);
      fs.mkdirSync(folder, { recursive: true });
      const part = SolidPartPng(side, side, 40, [40 * slot, 200, 255 - 40 * slot]);
      for (const name of partNames) fs.writeFileSync(path.join(folder, name), part);
    }
    // Chromium picks the folder holding fig2 to fig4; Firefox is handed each set's files.
    const input = await page.$("#folder");
    const uploads = engine === "chromium" ? [{ slot: 1, files: [studio] }] :
      slots.map((slot) => ({ slot, files: FilesOf(path.join(studio, "fig" + slot)) }));
    for (const { slot, files } of uploads) {
      await page.select("#slot", String(slot));
      await input.uploadFile(...files);
      await page.waitForFunction(() => /^Figure/.test(
        document.getElementById("upload-note").textContent), { timeout: setTimeoutMillis });
      const note = await page.$eval("#upload-note", (e) => e.textContent);
      console.log(`upload into slot ${slot}: ${note}`);
      assert.doesNotMatch(note, /unchanged/);
    }
    for (const slot of slots) {
      assert.match(await ShowSet(slot),
        new RegExp(`^Figure ${slot}( not loaded: fig${slot}/\\S+ is too large)?$`));
    }
    assert.deepEqual(page.errors, []);
    await page.screenshot({ path: path.join(outDir, "large-sets.png") });
  } catch (error) {
    await ShowFailure(error);
  }
});

test(`a set that does not fit the page's memory in ${engine} is too large, and loads once ` +
  "there is room", async () => {
  try {
    // The page's memory taken up to its limit, then a little given back.
    const blocks = await page.evaluate((bytes, givenBack) => {
      window.ballast = [];
      for (let block; (block = Module._malloc(bytes)) !== 0;) window.ballast.push(block);
      for (let i = 0; i < givenBack; i++) Module._free(window.ballast.pop());
      return window.ballast.length;
    }, ballastBlockBytes, ballastGivenBack);
    console.log(`${blocks} blocks of 64 MB taken; the program's memory ` +
      `${await ProgramMegabytes()} MB`);
    assert.match(await ShowSet(2), /^Figure 2 not loaded: fig2\/\S+ is too large$/);
    await page.evaluate(() => {
      for (const block of window.ballast) Module._free(block);
    });
    // Showing another set forgets that set 2 was too large; then it loads.
    assert.equal(await ShowSet(3), "Figure 3");
    assert.equal(await ShowSet(2), "Figure 2");
    assert.deepEqual(page.errors, []);
  } catch (error) {
    await ShowFailure(error);
  }
});
