// Three figure sets of twelve 4096 x 4096 parts each (every part within the loader's limits of
// 16384 pixels a side and 16M pixels), uploaded into slots 2 to 4 and shown one after another in
// one engine. Each set either loads or is refused as too large on the status line; either way
// the program goes on (a snapshot is written after each) and the page never aborts. Prints what
// each set gave and the program's memory after it.
// Usage: node large_sets_test.js ENGINE SITE_DIR OUT_DIR   (ENGINE: chromium or firefox)
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { test } = require("node:test");
const { RequireFile, StartServer, StopServer, Launch, OpenRunningPage, WaitForListedFile,
  PressFigureButton } = require("./page_driver.js");
const { SolidPartPng, partNames, FilesOf } = require("./part_folders.js");

const engine = process.argv[2];
const [siteDir, outDir] = process.argv.slice(3).map((p) => path.resolve(p));
const side = 4096;
const slots = [2, 3, 4];
// A set takes a while: every part is decoded once when it is uploaded and once when its figure
// button loads it.
const setTimeoutMillis = 240000;

test(`three sets of 4096 x 4096 parts in ${engine}: each loads or is too large, and the ` +
  "program goes on", async () => {
  RequireFile(path.join(siteDir, "vorniska.wasm"), "the web build");
  fs.rmSync(outDir, { recursive: true, force: true });
  // One picture for every part: a 40-pixel square in the corner, the rest clear.
  const studio = path.join(outDir, "large-studio");
  for (const slot of slots) {
    const folder = path.join(studio, "fig" + slot);
    fs.mkdirSync(folder, { recursive: true });
    const part = SolidPartPng(side, side, 40, [40 * slot, 200, 255 - 40 * slot]);
    for (const name of partNames) fs.writeFileSync(path.join(folder, name), part);
  }
  const { server, root } = await StartServer(siteDir);
  const browser = await Launch(engine, { width: 1280, height: 800 });
  try {
    const page = await OpenRunningPage(browser, root);
    await page.keyboard.press("Enter");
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
      const started = Date.now();
      const status = await PressFigureButton(page, slot, setTimeoutMillis);
      const seconds = (Date.now() - started) / 1000;
      const memory = await page.evaluate(() => HEAPU8.length);
      console.log(`figure ${slot} in ${engine}: "${status}" after ${seconds.toFixed(1)} s; the ` +
        `program's memory ${(memory / 2 ** 20).toFixed(0)} MB`);
      assert.match(status,
        new RegExp(`^Figure ${slot}( not loaded: fig${slot}/\\S+ is too large)?$`));
      assert.equal(await page.evaluate(() => document.body.dataset.state), "running");
      // The program goes on: a snapshot of whatever set is shown.
      await page.focus("#screen");
      await page.keyboard.press(String(slot));
      await WaitForListedFile(page, `artout${slot}.png`);
    }
    assert.deepEqual(page.errors, []);
    await page.screenshot({ path: path.join(outDir, "large-sets.png") });
  } catch (error) {
    // What the page showed when it went wrong.
    const [page] = (await browser.pages()).slice(-1);
    if (page) {
      await page.screenshot({ path: path.join(outDir, "failure.png") });
      console.log("the page said: " + await page.$eval("#page-status", (e) => e.textContent));
    }
    throw error;
  } finally {
    await browser.close();
    await StopServer(server);
  }
});
