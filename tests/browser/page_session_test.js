// The web page in a headless browser, driven with the mouse and keys as a user would: the title,
// Enter, turning the neck, a snapshot, both exports, a folder of body parts uploaded into a
// figure slot and shown, Escape and the page's end notice. The downloaded files are then
// compared byte for byte with the native build's for the same session (run_session page,
// compare_pictures). In Chromium the idle editor's renderer CPU is measured too, against a page
// built the same way whose program only sleeps 16 ms a frame. The page is pressed where the
// native build's control_places.json says each control is.
// Usage: node page_session_test.js ENGINE SITE_DIR STUDIO_DIR OUT_DIR (ENGINE: chromium or
// firefox), with VORNISKA_NATIVE_BUILD naming the native build.
"use strict";

const assert = require("node:assert/strict");
const childProcess = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { test } = require("node:test");
const { MeasureSideBySide } = require("./page_cpu.js");
const { sleep, RequireFile, nativeBuild, ControlPlace, StartServer, StopServer, Launch,
  OpenRunningPage, Tap, ClickForOneFrame, WaitForListedFile, ListedFiles } =
  require("./page_driver.js");

const engine = process.argv[2];
const [siteDir, studioDir, outDir] = process.argv.slice(3).map((p) => path.resolve(p));
const runSession = path.join(nativeBuild, "run_session");
const comparePictures = path.join(nativeBuild, "compare_pictures");
const neckTaps = 6;
const uploadedSet = 4;  // studio/fig4 is uploaded into slot 1
// The idle editor's renderer CPU beside the sleeping page's: rounds of a few seconds, whose
// median ratio a stray pause of one page in one round moves little.
const idleRounds = 10;
const idleRoundSeconds = 3;

// The idle editor against a page that only sleeps 16 ms a frame, side by side, each in a
// Chromium of its own.
async function MeasureIdleEditor(browser, page, root) {
  const idleBrowser = await Launch("chromium");
  try {
    const idlePage = (await idleBrowser.pages())[0];
    await idlePage.goto(root + "yardstick/", { waitUntil: "load" });
    // The session's garbage collected first, so that the clean-up after the exports and
    // downloads does not count as the idle editor's.
    const cdp = await page.createCDPSession();
    await cdp.send("HeapProfiler.collectGarbage");
    await cdp.detach();
    await sleep(2000);  // both settled before the measurement starts
    // A hidden page's timers are slowed to one a second, which would make any figure small.
    for (const shown of [page, idlePage]) {
      assert.equal(await shown.evaluate(() => document.visibilityState), "visible");
    }
    const framesBefore = await page.evaluate(() => Module.page.framesShown);
    const startedAt = Date.now();
    const [sleeper, idle] = await MeasureSideBySide([idleBrowser, browser], idleRounds,
      idleRoundSeconds);
    const framesPerSecond = (await page.evaluate(() => Module.page.framesShown) - framesBefore) /
      ((Date.now() - startedAt) / 1000);
    assert.ok(framesPerSecond > 50,
      `the idle editor kept its pace: ${framesPerSecond.toFixed(1)} frames a second`);
    console.log(`renderer CPU over ${idleRounds} rounds of ${idleRoundSeconds} s: idle editor ` +
      `${idle.percentOfCore.toFixed(2)} % of a core, sleeping page ` +
      `${sleeper.percentOfCore.toFixed(2)} %, ratio ${idle.medianRatio.toFixed(2)} (median of ` +
      `the rounds; ${idle.totalRatio.toFixed(2)} of the totals), rounds ` +
      idle.cpuSeconds.map((s, round) => (s / sleeper.cpuSeconds[round]).toFixed(2)).join(" "));
    // Measured here at 0.9 to 1.3 on a machine shared with other builds, also beside six busy
    // loops, single rounds 0.5 to 3 (one round in ten holds a clean-up of the session's page).
    // Reading the clock at every input query cost about 1.8 times the sleeping page, a busy
    // wait costs tens of times, a whole-canvas present every frame more.
    assert.ok(idle.medianRatio <= 2, "the idle editor costs at most twice a sleeping page");
  } finally {
    await idleBrowser.close();
  }
}

// A folder of parts into the page's folder input. Firefox's WebDriver BiDi cannot pick a folder;
// it is handed the folder's files, as a user who picks them all would.
async function UploadFolder(page, folder) {
  const folderInput = await page.$("#folder");
  if (engine === "chromium") {
    await folderInput.uploadFile(folder);
  } else {
    await folderInput.uploadFile(...fs.readdirSync(folder).map((name) => path.join(folder, name)));
  }
}

test(`the page in ${engine}, driven as a user would, writes what the native build writes`,
  async () => {
    RequireFile(path.join(siteDir, "vorniska.wasm"), "the web build");
    RequireFile(path.join(path.dirname(siteDir), "yardstick", "sleeping_page.wasm"),
      "the yardstick page");
    for (const program of [runSession, comparePictures]) RequireFile(program, "the native build's");
    fs.rmSync(outDir, { recursive: true, force: true });
    const downloads = path.join(outDir, "downloads");
    const nativeDir = path.join(outDir, "native");
    fs.mkdirSync(downloads, { recursive: true });
    fs.mkdirSync(nativeDir, { recursive: true });

    // The web build's folder: the site and, beside it, the yardstick page.
    const { server, root } = await StartServer(path.dirname(siteDir));
    // The server is ended however the test ends, a browser that cannot start included: the
    // test would otherwise wait on it until its time runs out.
    let browser = null;
    try {
      browser = await Launch(engine, { downloads });
      const page = await OpenRunningPage(browser, root + path.basename(siteDir) + "/");

      // The title.
      assert.equal(await page.title(), "vorniska");
      await sleep(300);
      await page.screenshot({ path: path.join(outDir, "title.png") });

      // Enter: the number of title frames shown when it is pressed gives the seed.
      await page.evaluate(() => window.addEventListener("keydown", () => {
        window.titleFramesAtEnter = window.titleFramesAtEnter ?? Module.page.framesShown;
      }, true));
      await page.keyboard.press("Enter");
      await sleep(300);
      const titleFrames = await page.evaluate(() => window.titleFramesAtEnter);
      assert.ok(titleFrames > 0, "the title was shown before Enter");

      // Turning the neck: single clicks, each one frame of turning.
      for (let tap = 0; tap < neckTaps; tap++) {
        await ClickForOneFrame(page, ...ControlPlace("neck"));
        await sleep(120);
      }
      await page.keyboard.press(" ");
      await WaitForListedFile(page, "artout.png");
      await Tap(page, ...ControlPlace("exportPictures"));
      await WaitForListedFile(page, "animout9.png");
      await Tap(page, ...ControlPlace("rpgExport"));
      await WaitForListedFile(page, "spritesheet.png");
      await page.screenshot({ path: path.join(outDir, "editor.png") });

      // A folder of body parts into slot 1, then figure button 1 shows it.
      await page.select("#slot", "1");
      const partsFolder = path.join(outDir, "my-parts");
      fs.cpSync(path.join(studioDir, "fig" + uploadedSet), partsFolder, { recursive: true });
      await UploadFolder(page, partsFolder);
      const from = engine === "chromium" ? "\"my-parts\"" : "the files you chose";
      await page.waitForFunction((text) => document.getElementById("upload-note").textContent
        .startsWith(text), { timeout: 30000 }, "Figure 1 now holds the parts of " + from);
      await Tap(page, ...ControlPlace("figure1"));
      await sleep(300);
      await page.keyboard.press("2");
      await WaitForListedFile(page, "artout2.png");
      await page.screenshot({ path: path.join(outDir, "uploaded.png") });

      if (engine === "chromium") await MeasureIdleEditor(browser, page, root);

      // Every listed file, downloaded through its link; a busy machine may take seconds to put
      // one in place. On a loaded machine Chromium now and then starts no download at all for a
      // click on a valid link that follows the one before closely (its eleventh here, always the
      // same link while the others came), so a link whose file has not come is clicked again.
      for (const name of await ListedFiles(page)) {
        for (let waited = 0; waited < 300 && !fs.existsSync(path.join(downloads, name)); waited++) {
          if (waited % 100 === 0) {
            await page.$$eval("#files a", (links, n) => links.find((a) => a.textContent === n)
              .click(), name);
          }
          await sleep(100);
        }
      }

      // Escape ends the program, and the page says so.
      await page.focus("#screen");
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => !document.getElementById("ended").hidden,
        { timeout: 10000 });
      assert.equal(await page.$eval("#page-status", (e) => e.textContent), "vorniska has ended.");
      await page.screenshot({ path: path.join(outDir, "ended.png") });
      assert.deepEqual(page.errors, []);

      // The same session on the native build, and its files against the downloads.
      for (let set = 1; set <= 5; set++) {
        fs.cpSync(path.join(studioDir, "fig" + set), path.join(nativeDir, "fig" + set),
          { recursive: true });
      }
      const session = childProcess.spawnSync(runSession, ["page", String(titleFrames),
        String(neckTaps), String(uploadedSet)], { cwd: nativeDir, encoding: "utf8" });
      assert.equal(session.status, 0, "the native session ran: " + session.stderr);
      const written = fs.readdirSync(nativeDir).filter((name) => name.endsWith(".png"));
      assert.equal(written.length, 13,
        "two snapshots, nine frame pictures, two sheets: " + written.join(" "));
      const comparison = childProcess.spawnSync(comparePictures, [nativeDir, downloads],
        { encoding: "utf8" });
      console.log(comparison.stdout + comparison.stderr);
      assert.equal(comparison.status, 0, "the downloads hold the native build's bytes");
    } catch (error) {
      // What the page showed when it went wrong, beside the other screenshots.
      const [page] = browser ? (await browser.pages()).slice(-1) : [];
      if (page) await page.screenshot({ path: path.join(outDir, "failure.png") });
      throw error;
    } finally {
      if (browser) await browser.close();
      await StopServer(server);
    }
  });
