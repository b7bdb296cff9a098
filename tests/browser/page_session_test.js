// The web page in headless Chromium, driven with the mouse and keys as a user would: the title,
// Enter, turning the neck, a snapshot, both exports, a folder of body parts uploaded into a
// figure slot and shown, Escape and the page's end notice. The downloaded files are then
// compared byte for byte with the native build's for the same session (replay_session), and
// the idle editor's renderer CPU is measured against a page built the same way whose program
// only sleeps 16 ms a frame.
// Usage: node page_session_test.js SITE_DIR REPLAY_SESSION STUDIO_DIR OUT_DIR
"use strict";

const assert = require("node:assert/strict");
const childProcess = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");
const { test } = require("node:test");
const { chromium, sleep, StartServer, Launch, MeasureSideBySide } = require("./page_cpu.js");

const [siteDir, replaySession, studioDir, outDir] = process.argv.slice(2).map((p) => path.resolve(p));
const neckTaps = 6;
const uploadedSet = 4;  // studio/fig4 is uploaded into slot 1
// The idle editor's renderer CPU beside the sleeping page's: rounds of a few seconds, whose
// median ratio a stray pause of one page in one round moves little.
const idleRounds = 10;
const idleRoundSeconds = 3;

// Fails with the reason when something the layer needs is not there, rather than passing.
function RequireFile(file, what) {
  if (!fs.existsSync(file)) throw new Error(what + " is missing: " + file);
}

// A point of the program's drawing area, in page coordinates.
async function CanvasPoint(page, x, y) {
  const box = await (await page.$("#screen")).boundingBox();
  return { x: box.x + x + 0.5, y: box.y + y + 0.5 };
}

// A press and its release at once, as a quick click or touchpad tap. The mouse moves there as a
// user's would; the press and the release are dispatched in one task of the page, so the program
// takes them together however the browser is scheduled. Sent one by one, a busy machine can hold
// the release back past a frame, and the button then stays down for more frames of turning.
async function Tap(page, x, y) {
  const at = await CanvasPoint(page, x, y);
  await page.mouse.move(at.x, at.y);
  await page.evaluate((clientX, clientY) => {
    const screen = document.getElementById("screen");
    for (const type of ["mousedown", "mouseup"]) {
      screen.dispatchEvent(new MouseEvent(type, { clientX, clientY, button: 0, bubbles: true }));
    }
  }, at.x, at.y);
}

// Waits until the page lists the file, then a second more: the action that wrote it may still
// be running (a pause after the last frame picture), and a click made meanwhile is not seen.
async function WaitForListedFile(page, name) {
  await page.waitForFunction((n) => [...document.querySelectorAll("#files a")]
    .some((a) => a.textContent === n), { timeout: 60000 }, name);
  await sleep(1000);
}

test("the page, driven as a user would, writes what the native build writes", async () => {
  RequireFile(path.join(siteDir, "vorniska.wasm"), "the web build");
  RequireFile(path.join(path.dirname(siteDir), "yardstick", "sleeping_page.wasm"), "the yardstick page");
  RequireFile(replaySession, "the native replay_session");
  RequireFile(chromium, "Chromium");
  const puppeteer = require("puppeteer-core");
  fs.rmSync(outDir, { recursive: true, force: true });
  const downloads = path.join(outDir, "downloads");
  const nativeDir = path.join(outDir, "native");
  fs.mkdirSync(downloads, { recursive: true });
  fs.mkdirSync(nativeDir, { recursive: true });

  // The web build's folder: the site and, beside it, the yardstick page.
  const { server, root } = await StartServer(path.dirname(siteDir));
  const url = root + path.basename(siteDir) + "/";
  const browser = await Launch(puppeteer);
  try {
    const page = await browser.newPage();
    const pageErrors = [];
    page.on("pageerror", (error) => pageErrors.push(error.message));
    const cdp = await page.createCDPSession();
    await cdp.send("Browser.setDownloadBehavior", { behavior: "allow", downloadPath: downloads });
    await page.goto(url, { waitUntil: "load" });

    // The title.
    assert.equal(await page.title(), "vorniska");
    await page.waitForFunction(() => document.getElementById("status").textContent.startsWith("Running"));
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

    // Turning the neck: single taps, each one frame of turning.
    for (let tap = 0; tap < neckTaps; tap++) {
      await Tap(page, 93, 283);
      await sleep(120);
    }
    await page.keyboard.press("Space");
    await WaitForListedFile(page, "artout.png");
    await Tap(page, 830, 610);  // EXPORT 9 PNGs
    await WaitForListedFile(page, "animout9.png");
    await Tap(page, 960, 610);  // RPG EXPORT
    await WaitForListedFile(page, "spritesheet.png");
    await page.screenshot({ path: path.join(outDir, "editor.png") });

    // A folder of body parts into slot 1, then figure button 1 shows it.
    await page.select("#slot", "1");
    const folderInput = await page.$("#folder");
    const partsFolder = path.join(outDir, "my-parts");
    fs.cpSync(path.join(studioDir, "fig" + uploadedSet), partsFolder, { recursive: true });
    await folderInput.uploadFile(partsFolder);
    await page.waitForFunction(() => document.getElementById("upload-note").textContent
      .startsWith("Figure 1 now holds the 12 PNG files of \"my-parts\""));
    await Tap(page, 30, 500);
    await sleep(300);
    await page.keyboard.press("Digit2");
    await WaitForListedFile(page, "artout2.png");
    await page.screenshot({ path: path.join(outDir, "uploaded.png") });

    // The idle editor against a page that only sleeps 16 ms a frame, side by side.
    const idleBrowser = await Launch(puppeteer);
    try {
      const idlePage = (await idleBrowser.pages())[0];
      await idlePage.goto(root + "yardstick/", { waitUntil: "load" });
      // The session's garbage collected first, so that the clean-up after the exports and
      // downloads does not count as the idle editor's.
      await cdp.send("HeapProfiler.collectGarbage");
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

    // Every listed file, downloaded through its link.
    for (const link of await page.$$("#files a")) {
      const name = await link.evaluate((a) => a.textContent);
      await link.click();
      for (let waited = 0; waited < 50 && !fs.existsSync(path.join(downloads, name)); waited++) {
        await sleep(100);
      }
    }

    // Escape ends the program, and the page says so.
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !document.getElementById("ended").hidden, { timeout: 10000 });
    assert.equal(await page.$eval("#status", (e) => e.textContent), "vorniska has ended.");
    await page.screenshot({ path: path.join(outDir, "ended.png") });
    assert.deepEqual(pageErrors, []);

    // The same session on the native build, and its files against the downloads.
    for (let set = 1; set <= 5; set++) {
      fs.cpSync(path.join(studioDir, "fig" + set), path.join(nativeDir, "fig" + set), { recursive: true });
    }
    const replay = childProcess.spawnSync(replaySession, [nativeDir, String(titleFrames),
      String(neckTaps), String(uploadedSet), downloads], { encoding: "utf8" });
    console.log(replay.stdout + replay.stderr);
    assert.equal(replay.status, 0, "the downloads hold the native build's bytes");
  } catch (error) {
    // What the page showed when it went wrong, beside the other screenshots.
    const [page] = (await browser.pages()).slice(-1);
    if (page) await page.screenshot({ path: path.join(outDir, "failure.png") });
    throw error;
  } finally {
    await browser.close();
    server.kill();
  }
});
