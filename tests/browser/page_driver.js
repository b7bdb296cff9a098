// What every browser test of the page shares: the web build's folder served on 127.0.0.1 by
// tools/serve_web.py (as ./run --web serves it), headless Chromium (over CDP) or Firefox ESR (over
// WebDriver BiDi) with a fresh profile, and the page driven as a user would: points of the
// picture, taps, waiting for the program and for the files it writes.
"use strict";

const childProcess = require("node:child_process");
const fs = require("node:fs");
const path = require("node:path");

const engines = {
  chromium: "/usr/bin/chromium",
  firefox: "/usr/bin/firefox-esr",
};
const serveWeb = path.join(__dirname, "..", "..", "tools", "serve_web.py");
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Fails with the reason when something the layer needs is not there, rather than passing.
function RequireFile(file, what) {
  if (!fs.existsSync(file)) throw new Error(what + " is missing: " + file);
}

// The native build the page is tested beside (VORNISKA_NATIVE_BUILD): its programs, and
// control_places.json, where each of the program's controls is pressed, as the C++ tests press it.
const nativeBuild = process.env.VORNISKA_NATIVE_BUILD ?? "";
let controlPlaces = null;

// The [x, y] of the drawing area where the control `name` ("neck", "figure1", ...) is pressed.
function ControlPlace(name) {
  if (!controlPlaces) {
    const file = path.join(nativeBuild, "control_places.json");
    RequireFile(file, "the native build's control places");
    controlPlaces = JSON.parse(fs.readFileSync(file, "utf8"));
  }
  if (!controlPlaces[name]) throw new Error(`control_places.json has no place "${name}"`);
  return controlPlaces[name];
}

// tools/serve_web.py on a free port of 127.0.0.1, serving the folder.
async function StartServer(folder) {
  const server = childProcess.spawn("python3", ["-u", serveWeb, folder, "0"],
    { stdio: ["ignore", "pipe", "inherit"] });
  let output = "";
  for (let waited = 0; waited < 100; waited++) {
    const chunk = server.stdout.read();
    if (chunk) output += chunk;
    const port = /127\.0\.0\.1:(\d+)/.exec(output);
    if (port) return { server, root: "http://127.0.0.1:" + port[1] + "/" };
    await sleep(50);
  }
  server.kill();
  throw new Error("serve_web.py did not start: " + output);
}

// Ends the server and waits until its port is closed.
async function StopServer(server) {
  if (server.exitCode !== null || server.signalCode !== null) return;
  const ended = new Promise((resolve) => server.once("exit", resolve));
  server.kill();
  await ended;
}

// A headless browser of the engine with a fresh profile (puppeteer makes it, and removes it when
// the browser closes). Downloads land in `downloads` when given; `javascript: false` switches
// the pages' scripts off.
async function Launch(engine, { width = 1400, height = 800, downloads, hasTouch = false,
  javascript = true } = {}) {
  RequireFile(engines[engine], engine);
  const puppeteer = require("puppeteer-core");
  const common = {
    executablePath: engines[engine],
    headless: true,
    defaultViewport: { width, height, hasTouch },
    downloadBehavior: downloads ? { policy: "allow", downloadPath: downloads } : undefined,
  };
  if (engine === "chromium") {
    // The sandbox cannot start as root; any other user keeps it.
    const args = ["--headless", "--disable-gpu", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      `--window-size=${width},${height}`];
    if (process.getuid() === 0) args.push("--no-sandbox");
    if (!javascript) args.push("--blink-settings=scriptEnabled=false");
    return puppeteer.launch({ ...common, browser: "chrome", args });
  }
  const prefs = { "javascript.enabled": javascript };
  if (downloads) {
    Object.assign(prefs, { "browser.download.dir": downloads, "browser.download.folderList": 2,
      "browser.download.useDownloadDir": true,
      "browser.download.always_ask_before_handling_new_types": false });
  }
  return puppeteer.launch({ ...common, browser: "firefox", extraPrefsFirefox: prefs });
}

// Opens the site in a page of the browser (with its own viewport when given) and waits until
// the program runs.
async function OpenRunningPage(browser, url, viewport = null) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  page.errors = errors;
  await page.goto(url, { waitUntil: "load" });
  await WaitForState(page, "running");
  return page;
}

// Waits until the page is loading, failed, running or ended.
async function WaitForState(page, state, timeout = 30000) {
  await page.waitForFunction((s) => document.body.dataset.state === s, { timeout }, state);
}

// A point of the program's drawing area, in page coordinates.
async function CanvasPoint(page, x, y) {
  const box = await (await page.$("#screen")).boundingBox();
  return { x: box.x + (x + 0.5) * box.width / 1022, y: box.y + (y + 0.5) * box.height / 720 };
}

// The fields of a synthetic pointer event of the mouse or of a finger (pointerType "touch").
function PointerFields(clientX, clientY, pointerType) {
  return { clientX, clientY, pointerType, pointerId: pointerType === "mouse" ? 1 : 7,
    isPrimary: true, button: 0, bubbles: true, cancelable: true };
}

// A press and its release at once, as a quick click or touchpad tap. The mouse moves there as a
// user's would; the press and the release are dispatched in one task of the page, so the program
// takes them together however the browser is scheduled. Sent one by one, a busy machine can hold
// the release back past a frame, and the button then stays down for more frames of turning.
async function Tap(page, x, y) {
  const at = await CanvasPoint(page, x, y);
  await page.mouse.move(at.x, at.y);
  await page.evaluate((fields) => {
    const screen = document.getElementById("screen");
    screen.dispatchEvent(new PointerEvent("pointerdown", { ...fields, buttons: 1 }));
    screen.dispatchEvent(new PointerEvent("pointerup", { ...fields, buttons: 0 }));
  }, PointerFields(at.x, at.y, "mouse"));
}

// A press held for exactly one frame of the program, then let go, by the mouse or by a finger
// (pointerType "touch"): the press is queued together with a note of the frames shown so far,
// and the release once the next frame is shown. The program takes each at the start of a pass,
// so one pass sees the button down, however busy the machine is; a quick tap may be seen by two
// passes when a late frame is followed at once by the next.
async function ClickForOneFrame(page, x, y, pointerType = "mouse") {
  const at = await CanvasPoint(page, x, y);
  if (pointerType === "mouse") await page.mouse.move(at.x, at.y);
  await page.evaluate(async (fields) => {
    const screen = document.getElementById("screen");
    const framesBefore = Module.page.framesShown;
    screen.dispatchEvent(new PointerEvent("pointerdown", { ...fields, buttons: 1 }));
    while (Module.page.framesShown === framesBefore) {
      await new Promise((resolve) => setTimeout(resolve, 1));
    }
    screen.dispatchEvent(new PointerEvent("pointerup", { ...fields, buttons: 0 }));
  }, PointerFields(at.x, at.y, pointerType));
}

// The names the page lists under "Files written".
function ListedFiles(page) {
  return page.$$eval("#files a", (links) => links.map((a) => a.textContent));
}

// Waits until the page lists the file, then a second more: the action that wrote it may still
// be running (a pause after the last frame picture), and a click made meanwhile is not seen.
async function WaitForListedFile(page, name) {
  await page.waitForFunction((n) => [...document.querySelectorAll("#files a")]
    .some((a) => a.textContent === n), { timeout: 60000 }, name);
  await sleep(1000);
}

// The program's status line as the page mirrors it.
function ProgramStatus(page) {
  return page.$eval("#program-status", (e) => e.textContent);
}

// A tap on figure button n; gives the status line it leads to ("Figure 2", or "Figure 2 not
// loaded: ..." saying why), which takes a while for a large set. Fails when the program stops
// instead.
async function PressFigureButton(page, n, timeout = 30000) {
  await Tap(page, ...ControlPlace("figure" + n));
  await page.waitForFunction((figure) => document.body.dataset.state !== "running" ||
    document.getElementById("program-status").textContent.startsWith(figure), { timeout },
  "Figure " + n);
  const state = await page.evaluate(() => document.body.dataset.state);
  if (state !== "running") {
    const said = await page.$eval("#page-status", (e) => e.textContent);
    throw new Error(`the program stopped: ${said}`);
  }
  return ProgramStatus(page);
}

// The bytes of a listed file, read through its download link's address.
async function ListedFileBytes(page, name) {
  const base64 = await page.evaluate(async (n) => {
    const link = [...document.querySelectorAll("#files a")].find((a) => a.textContent === n);
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    let text = "";
    for (const byte of bytes) text += String.fromCharCode(byte);
    return btoa(text);
  }, name);
  return Buffer.from(base64, "base64");
}

module.exports = { engines, sleep, RequireFile, nativeBuild, ControlPlace, StartServer, StopServer,
  Launch, OpenRunningPage, WaitForState, CanvasPoint, Tap, ClickForOneFrame, ListedFiles,
  WaitForListedFile, ProgramStatus, ListedFileBytes, PressFigureButton };
