// The web page's behaviour around the program, case by case, in one engine: loading (progress, a
// missing file named with another try, no JavaScript), keys (a focused link keeps its keys,
// shortcuts stay the browser's), the picture's name and its status line for screen readers,
// touch (a held finger, taps both ways, a swipe), the mouse's back and forward buttons, the
// question before leaving, uploads (any case, incomplete or damaged, nested folders, after the
// end), 500 writes in flat memory, an offline start, the layout by width, the manifest and the
// compressed copies, and what an abort says.
// Usage: node page_cases_test.js ENGINE SITE_DIR STUDIO_DIR OUT_DIR   (ENGINE: chromium, firefox)
"use strict";

const assert = require("node:assert/strict");
const fs = require("node:fs");
const path = require("node:path");
const { after, before, describe, test } = require("node:test");
const { sleep, RequireFile, ControlPlace, StartServer, StopServer, Launch, OpenRunningPage,
  WaitForState, CanvasPoint, Tap, ClickForOneFrame, ListedFiles, WaitForListedFile, ProgramStatus,
  ListedFileBytes, PressFigureButton } = require("./page_driver.js");
const { CopyFigure, partNames, FilesOf } = require("./part_folders.js");

const engine = process.argv[2];
const [siteDir, studioDir, outDir] = process.argv.slice(3).map((p) => path.resolve(p));
// The middle of the dummy's neck area, which is 84 to 102 by 273 to 294.
const neck = (([x, y]) => ({ x, y }))(ControlPlace("neck"));
const neckMessage = "dummy is being used to move Neck";
// Firefox's WebDriver BiDi cannot pick a folder; its cases are handed the files instead, and
// the cases that need folders inside the picked one are Chromium's.
const folderCase = engine === "chromium" ? {} :
  { skip: "WebDriver BiDi cannot pick a folder with folders in it" };

let server;
let root;
let browser;

before(async () => {
  RequireFile(path.join(siteDir, "vorniska.wasm"), "the web build");
  fs.rmSync(outDir, { recursive: true, force: true });
  fs.mkdirSync(outDir, { recursive: true });
  // The served folder: the site, and copies of it that lose a file.
  fs.cpSync(siteDir, path.join(outDir, "served", "site"), { recursive: true });
  ({ server, root } = await StartServer(path.join(outDir, "served")));
  browser = await Launch(engine, { width: 1280, height: 800 });
});

after(async () => {
  await browser?.close();
  if (server) await StopServer(server);
});

// A fresh page of the site with its program running; `keys` also leaves the title with Enter.
// A page for touch is given a touch screen before it opens (a change later reloads it).
async function EditorPage({ keys = true, touch = false } = {}) {
  const page = await OpenRunningPage(browser, root + "site/",
    touch ? { width: 1280, height: 800, hasTouch: true } : null);
  if (keys) {
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.getElementById("program-status").textContent);
  }
  return page;
}

// A digest of the picture's pixels above the buttons and the status line (the figure and the
// dummy), to tell whether the pose changed.
function PictureDigest(page) {
  return page.evaluate(() => {
    const pixels = document.getElementById("screen").getContext("2d")
      .getImageData(0, 0, 1022, 440).data;
    let digest = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      digest = (Math.imul(digest, 31) + (pixels[i] | pixels[i + 1] << 8 | pixels[i + 2] << 16)) | 0;
    }
    return digest;
  });
}

// Counts the files the program writes from now on, in window.writesSeen.
function CountWrites(page) {
  return page.evaluate(() => {
    window.writesSeen = 0;
    const rename = FS.rename;
    FS.rename = (from, to) => {
      rename.call(FS, from, to);
      window.writesSeen++;
    };
  });
}

// A folder of parts into the folder input: Chromium picks the folder, Firefox is handed the
// files of a flat one.
async function Upload(page, folder, slot = 1) {
  await page.select("#slot", String(slot));
  const input = await page.$("#folder");
  if (engine === "chromium") {
    await input.uploadFile(folder);
  } else {
    await input.uploadFile(...FilesOf(folder));
  }
  await page.waitForFunction(() => /^(Figure|That folder)/.test(
    document.getElementById("upload-note").textContent), { timeout: 60000 });
  return page.$eval("#upload-note", (e) => e.textContent);
}

// The picked folder's name as the note gives it.
function FromFolder(name) {
  return engine === "chromium" ? "\"" + name + "\"" : "the files you chose";
}

// The bytes of the page's file, read from its file system.
async function PageFile(page, file) {
  return Buffer.from(await page.evaluate((f) => Array.from(FS.readFile(f)), file));
}

describe(`the page's loading in ${engine}`, () => {
  test("shows the progress of its files, then runs the program", async () => {
    const page = await browser.newPage();
    await page.evaluateOnNewDocument(() => {
      window.statusTexts = [];
      document.addEventListener("DOMContentLoaded", () => {
        const line = document.getElementById("page-status");
        new MutationObserver(() => window.statusTexts.push(line.textContent))
          .observe(line, { childList: true, characterData: true, subtree: true });
      });
    });
    await page.goto(root + "site/");
    await WaitForState(page, "running");
    const site = JSON.parse(fs.readFileSync(path.join(siteDir, "files.json"), "utf8"));
    const total = site.files.filter((f) => /^vorniska\.(wasm|data)$/.test(f.name))
      .reduce((sum, f) => sum + f.bytes, 0);
    const texts = await page.evaluate(() => window.statusTexts);
    const kB = Math.round(total / 1024);
    assert.ok(texts.includes(`Loading vorniska: ${kB} of ${kB} kB`), texts.join(" | "));
    assert.equal(await page.$eval("#page-status", (e) => e.textContent), "vorniska is running.");
    await page.close();
  });

  // Each file the page needs, missing from the server: the page names it and offers another
  // try, which starts the program once the file is back.
  for (const missing of ["vorniska.data", "vorniska.wasm", "vorniska.js", "files.json"]) {
    test(`names a missing ${missing} and starts once it is back`, async () => {
      const copy = path.join(outDir, "served", "without-" + missing);
      fs.cpSync(siteDir, copy, { recursive: true });
      fs.rmSync(path.join(copy, missing));
      const page = await browser.newPage();
      await page.goto(root + "without-" + missing + "/");
      await WaitForState(page, "failed");
      const said = await page.$eval("#page-status", (e) => e.textContent);
      assert.match(said, new RegExp(missing.replace(".", "\\.") + " is not on the server"));
      assert.equal(await page.$eval("#retry", (e) => e.hidden), false);
      fs.copyFileSync(path.join(siteDir, missing), path.join(copy, missing));
      await page.click("#retry");
      await WaitForState(page, "running");
      await page.close();
    });
  }

  test("with a damaged vorniska.wasm says that it could not start", async () => {
    const copy = path.join(outDir, "served", "damaged-wasm");
    fs.cpSync(siteDir, copy, { recursive: true });
    const wasm = path.join(copy, "vorniska.wasm");
    fs.truncateSync(wasm, Math.floor(fs.statSync(wasm).size / 2));
    for (const copyOf of [".gz", ".br"]) fs.rmSync(wasm + copyOf);
    const page = await browser.newPage();
    await page.goto(root + "damaged-wasm/");
    await WaitForState(page, "failed");
    assert.match(await page.$eval("#page-status", (e) => e.textContent),
      /^vorniska could not start: this browser could not run its program file/);
    assert.equal(await page.$eval("#ended", (e) => e.hidden), true, "nothing has ended");
    await page.close();
  });

  test("without JavaScript says that it needs it", async () => {
    const noScript = await Launch(engine, { javascript: false });
    try {
      const page = (await noScript.pages())[0];
      await page.goto(root + "site/");
      const line = await page.$("noscript p");
      assert.ok(line, "the noscript line is there");
      const box = await line.boundingBox();
      assert.ok(box && box.height > 0, "and shown");
      assert.match(await line.evaluate((e) => e.textContent), /Switch JavaScript on/);
      assert.equal(await page.$eval("#page-status", (e) => e.textContent), "");
      await page.screenshot({ path: path.join(outDir, "no-javascript.png") });
    } finally {
      await noScript.close();
    }
  });
});

describe(`keys in ${engine}`, () => {
  // Each key press where the focus is, and whether the program wrote a file for it.
  const cases = [
    { what: "Space on a focused download link writes nothing", focus: "link", key: " ",
      writes: 0 },
    { what: "Ctrl+9 on the picture is the browser's", focus: "picture", key: "9",
      modifier: "Control", writes: 0 },
    { what: "Alt+1 on the picture is the browser's", focus: "picture", key: "1", modifier: "Alt",
      writes: 0 },
    { what: "9 on the picture writes artout9.png", focus: "picture", key: "9", writes: 1 },
  ];
  for (const { what, focus, key, modifier, writes } of cases) {
    test(what, async () => {
      const page = await EditorPage();
      await page.keyboard.press(" ");
      await WaitForListedFile(page, "artout.png");
      await CountWrites(page);
      await page.focus(focus === "link" ? "#files a" : "#screen");
      if (modifier) await page.keyboard.down(modifier);
      await page.keyboard.press(key);
      if (modifier) await page.keyboard.up(modifier);
      await sleep(700);
      assert.equal(await page.evaluate(() => window.writesSeen), writes);
      await page.close();
    });
  }

  test("Enter on a focused download link follows the link", async () => {
    const page = await EditorPage();
    await page.keyboard.press(" ");
    await WaitForListedFile(page, "artout.png");
    await page.evaluate(() => document.addEventListener("click", (event) => {
      window.followed = event.target.closest("a")?.textContent;
      event.preventDefault();  // the download itself is the browser's
    }));
    await page.focus("#files a");
    await page.keyboard.press("Enter");
    await sleep(300);
    assert.equal(await page.evaluate(() => window.followed), "artout.png");
    await page.close();
  });

  test("the line under the picture says whether it has the keyboard", async () => {
    const page = await EditorPage();
    const line = () => page.$eval("#keyboard-line", (e) => e.textContent);
    assert.match(await line(), /^The picture has the keyboard/);
    await page.focus("#slot");
    assert.equal(await line(), "Click the picture to give it the keyboard.");
    await Tap(page, ...ControlPlace("empty"));
    assert.match(await line(), /^The picture has the keyboard/);
    await page.close();
  });
});

describe(`screen readers in ${engine}`, () => {
  test("hear the picture's name and every new status line", async () => {
    const page = await EditorPage();
    const canvas = await page.$("#screen");
    assert.match(await canvas.evaluate((e) => e.getAttribute("aria-label")), /^vorniska's picture/);
    assert.equal(await page.$eval("#program-status", (e) => e.getAttribute("aria-live")), "polite");
    await Tap(page, neck.x, neck.y);
    await page.waitForFunction((m) => document.getElementById("program-status").textContent === m,
      {}, neckMessage);
    await page.keyboard.press(" ");
    await page.waitForFunction(() =>
      document.getElementById("program-status").textContent === "artout.png created");
    if (engine === "chromium") {
      const tree = await page.accessibility.snapshot({ root: canvas });
      assert.match(tree.name, /^vorniska's picture/);
    }
    await page.close();
  });
});

describe(`touch and the mouse's other buttons in ${engine}`, () => {
  test("a finger held on the dummy is a held button, exactly where it touches", async () => {
    const page = await EditorPage({ touch: true });
    const box = await (await page.$("#screen")).boundingBox();
    // The neck area's first column is 84; column 83 is outside it.
    for (const [x, inside] of [[83, false], [84, true]]) {
      await page.touchscreen.touchStart(box.x + x, box.y + neck.y);
      await sleep(400);
      const held = await ProgramStatus(page);
      const first = await PictureDigest(page);
      await sleep(200);
      const turning = first !== await PictureDigest(page);
      await page.touchscreen.touchEnd();
      assert.equal(held === neckMessage, inside, `column ${x}: "${held}"`);
      assert.equal(turning, inside, `column ${x} turns the neck while held`);
    }
    await sleep(200);
    const still = await PictureDigest(page);
    await sleep(300);
    assert.equal(await PictureDigest(page), still, "the neck stops when the finger lifts");
    await page.close();
  });

  test("a touch turns clockwise, and anticlockwise when chosen", async () => {
    const page = await EditorPage();
    const start = await PictureDigest(page);
    await ClickForOneFrame(page, neck.x, neck.y, "touch");
    await sleep(200);
    assert.notEqual(await PictureDigest(page), start);
    await page.click("input[value='anticlockwise']");
    await ClickForOneFrame(page, neck.x, neck.y, "touch");
    await sleep(200);
    assert.equal(await PictureDigest(page), start, "one turn back undoes one turn");
    await page.close();
  });

  test("a swipe over the picture neither scrolls the page nor leaves it", async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 800, height: 600, hasTouch: true });
    await page.goto(root + "site/?before");
    await page.goto(root + "site/");
    await WaitForState(page, "running");
    await page.keyboard.press("Enter");
    await sleep(300);
    // A flick up and sideways across the picture, which would scroll the page down.
    const middle = await CanvasPoint(page, 600, 300);
    await page.touchscreen.touchStart(middle.x, middle.y);
    for (let step = 1; step <= 10; step++) {
      await page.touchscreen.touchMove(middle.x - 30 * step, middle.y - 20 * step);
    }
    await page.touchscreen.touchEnd();
    await sleep(500);
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY]), [0, 0]);
    // Held on the neck for some frames, then away sideways and down.
    const from = await CanvasPoint(page, neck.x, neck.y);
    await page.touchscreen.touchStart(from.x, from.y);
    await sleep(300);
    for (let step = 1; step <= 10; step++) {
      await page.touchscreen.touchMove(from.x + 40 * step, from.y + 15 * step);
    }
    await page.touchscreen.touchEnd();
    await sleep(500);
    assert.deepEqual(await page.evaluate(() => [scrollX, scrollY]), [0, 0]);
    assert.equal(page.url(), root + "site/");
    assert.equal(await ProgramStatus(page), neckMessage, "the swipe held the neck's button");
    await page.close();
  });

  test("the back and forward buttons over the picture stay on the page", async () => {
    const page = await browser.newPage();
    await page.goto(root + "site/?before");
    await page.goto(root + "site/");
    await page.goto(root + "site/?after");
    await page.goBack();
    await WaitForState(page, "running");
    const at = await CanvasPoint(page, 600, 100);
    await page.mouse.move(at.x, at.y);
    for (const button of ["back", "forward"]) {
      await page.mouse.down({ button });
      await page.mouse.up({ button });
      await sleep(700);
      assert.equal(page.url(), root + "site/", button);
    }
    assert.equal(await page.evaluate(() => document.body.dataset.state), "running");
    await page.close();
  });
});

describe(`leaving the page in ${engine}`, () => {
  // What was done before the page is reloaded, and whether the browser asks first.
  const cases = [
    { what: "nothing done: no question", act: async () => {}, asks: false },
    { what: "a file written: a question", act: async (page) => {
      await page.keyboard.press(" ");
      await WaitForListedFile(page, "artout.png");
    }, asks: true },
    { what: "parts uploaded: a question", act: async (page) => {
      await Upload(page, CopyFigure(studioDir, 3, path.join(outDir, "leaving", "parts")));
    }, asks: true },
  ];
  for (const { what, act, asks } of cases) {
    test(what, async () => {
      const page = await EditorPage();
      await act(page);
      const dialogs = [];
      page.on("dialog", async (dialog) => {
        dialogs.push(dialog.type());
        await dialog.dismiss();
      });
      await page.evaluate(() => {
        window.stayed = true;
        setTimeout(() => location.reload(), 0);
      });
      await sleep(1500);
      if (!asks) await WaitForState(page, "running");
      assert.deepEqual(dialogs, asks ? ["beforeunload"] : []);
      assert.equal(await page.evaluate(() => window.stayed === true), asks);
      await page.close();
    });
  }
});

describe(`uploads in ${engine}`, () => {
  test("part names in any case fill the slot", async () => {
    const page = await EditorPage();
    const folder = CopyFigure(studioDir, 4, path.join(outDir, "upper-case", "MY-PARTS"), {
      rename: (name) => name.toUpperCase() });
    assert.equal(await Upload(page, folder, 1), "Figure 1 now holds the parts of " +
      FromFolder("MY-PARTS") + ". Click figure button 1 to see it.");
    for (const name of partNames) {
      assert.deepEqual(await PageFile(page, "/fig1/" + name),
        fs.readFileSync(path.join(studioDir, "fig4", name)), name);
    }
    assert.equal(await PressFigureButton(page, 1), "Figure 1");
    await page.close();
  });

  test("an incomplete or damaged set names every fault and leaves the slot as it was",
    async () => {
      const page = await EditorPage();
      const folder = CopyFigure(studioDir, 3, path.join(outDir, "incomplete", "parts"), {
        leaveOut: ["neck.png", "nu.png"], damage: ["arm1.png", "head.png"] });
      const note = await Upload(page, folder, 2);
      assert.equal(note, "Figure 2 is unchanged: in " + FromFolder("parts") + ", arm1.png is " +
        "damaged; head.png is damaged; neck.png is missing; nu.png is missing.");
      for (const name of partNames) {
        assert.deepEqual(await PageFile(page, "/fig2/" + name),
          fs.readFileSync(path.join(studioDir, "fig2", name)), name);
      }
      assert.equal(await PressFigureButton(page, 2), "Figure 2");
      await page.close();
    });

  test("a folder whose parts lie in one subfolder fills the chosen slot", folderCase, async () => {
    const page = await EditorPage();
    const outer = path.join(outDir, "nested", "outer");
    CopyFigure(studioDir, 5, path.join(outer, "inner"));
    assert.equal(await Upload(page, outer, 3), "Figure 3 now holds the parts of " +
      "\"outer/inner\". Click figure button 3 to see it.");
    await page.close();
  });

  test("a folder holding fig2 and fig5 fills those slots, each only when it is complete",
    folderCase, async () => {
      const page = await EditorPage();
      const studio = path.join(outDir, "numbered", "studio");
      CopyFigure(studioDir, 1, path.join(studio, "fig2"));
      CopyFigure(studioDir, 3, path.join(studio, "FIG5"), { leaveOut: ["leg2.png"] });
      assert.equal(await Upload(page, studio, 1), "Figure 2 now holds the parts of " +
        "\"studio/fig2\". Figure 5 is unchanged: in \"studio/FIG5\", leg2.png is missing. " +
        "Click figure button 2 to see it.");
      assert.deepEqual(await PageFile(page, "/fig2/head.png"),
        fs.readFileSync(path.join(studioDir, "fig1", "head.png")));
      await page.close();
    });

  test("after the program has ended uploads are refused, saying why", async () => {
    const page = await EditorPage();
    await page.keyboard.press("Escape");
    await WaitForState(page, "ended");
    assert.equal(await page.$eval("#folder", (e) => e.disabled), true);
    assert.match(await page.$eval("#upload-note", (e) => e.textContent),
      /^vorniska has ended, so it takes no more parts/);
    await page.close();
  });
});

describe(`memory in ${engine}`, () => {
  // The page's file system: its nodes, found through its table of names as every lookup finds
  // them, and the bytes their files hold.
  const FileSystemHeld = (page) => page.evaluate(() => {
    let nodes = 0;
    let bytes = 0;
    for (let node of FS.nameTable) {
      for (; node; node = node.name_next) {
        nodes++;
        bytes += node.usedBytes ?? 0;
      }
    }
    return { nodes, bytes };
  });

  test("500 writes of artout.png leave it flat", async () => {
    const page = await EditorPage();
    await page.keyboard.press(" ");
    await WaitForListedFile(page, "artout.png");
    await CountWrites(page);
    const cdp = engine === "chromium" ? await page.createCDPSession() : null;
    const heapUsed = async () => {
      if (!cdp) return NaN;
      await cdp.send("HeapProfiler.collectGarbage");
      return (await cdp.send("Runtime.getHeapUsage")).usedSize;
    };
    const filesBefore = await FileSystemHeld(page);
    const heapBefore = await heapUsed();
    // Space, then the write it makes, 500 times; one write a frame at the most.
    await page.evaluate(async () => {
      const screen = document.getElementById("screen");
      for (let write = 1; write <= 500; write++) {
        screen.dispatchEvent(new KeyboardEvent("keydown", { code: "Space", key: " " }));
        while (window.writesSeen < write) await new Promise((resolve) => setTimeout(resolve, 4));
      }
    });
    const filesAfter = await FileSystemHeld(page);
    const heapAfter = await heapUsed();
    const artout = (await PageFile(page, "/artout.png")).length;
    console.log(`500 writes of artout.png (${artout} bytes) in ${engine}: the file system held ` +
      `${filesBefore.nodes} nodes and ${filesBefore.bytes} bytes before, ${filesAfter.nodes} ` +
      `and ${filesAfter.bytes} after` + (cdp ? `; the JavaScript heap after a collection: ` +
      `${(heapBefore / 1e6).toFixed(2)} MB before, ${(heapAfter / 1e6).toFixed(2)} MB after` : ""));
    assert.equal(filesAfter.nodes, filesBefore.nodes);
    assert.ok(Math.abs(filesAfter.bytes - filesBefore.bytes) <= artout, "the bytes held");
    if (cdp) assert.ok(heapAfter - heapBefore < 2e6, "the JavaScript heap");
    await page.close();
  });
});

describe(`an offline start in ${engine}`, () => {
  test("once loaded, the page starts again without its server", async () => {
    const own = await StartServer(siteDir);
    const page = await browser.newPage();
    try {
      await page.goto(own.root);
      await WaitForState(page, "running");
      await page.waitForFunction(() => !document.getElementById("offline-note").hidden &&
        navigator.serviceWorker.controller, { timeout: 30000 });
      await StopServer(own.server);
      await page.reload();
      await WaitForState(page, "running");
      await page.keyboard.press("Enter");
      await sleep(300);
      await page.keyboard.press(" ");
      await WaitForListedFile(page, "artout.png");
    } finally {
      await StopServer(own.server);
      await page.close();
    }
  });
});

describe(`the layout in ${engine}`, () => {
  // The window's width, whether the side panel is beside the picture, and the picture's width
  // (null: the page's width less its margins).
  const cases = [
    { width: 1280, beside: true, pictureWidth: 1022 },
    { width: 1100, beside: false, pictureWidth: 1022 },
    { width: 800, beside: false, pictureWidth: null },
  ];
  for (const { width, beside, pictureWidth } of cases) {
    test(`at ${width} px the panel is ${beside ? "beside" : "below"} the picture`, async () => {
      const page = await browser.newPage();
      await page.setViewport({ width, height: 800 });
      await page.goto(root + "site/");
      await WaitForState(page, "running");
      // The editor with a file written, for the screenshot.
      await page.keyboard.press("Enter");
      await sleep(300);
      await page.keyboard.press(" ");
      await WaitForListedFile(page, "artout.png");
      const picture = await (await page.$("#screen")).boundingBox();
      const panel = await (await page.$("aside")).boundingBox();
      assert.equal(panel.x >= picture.x + picture.width && panel.y < picture.y + 10, beside);
      assert.equal(panel.y >= picture.y + picture.height, !beside);
      const fitted = await page.evaluate(() => document.documentElement.clientWidth - 24);
      assert.ok(Math.abs(picture.width - (pictureWidth ?? fitted)) < 1,
        `picture ${picture.width} px wide`);
      assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth),
        "no sideways scrolling");
      await page.screenshot({ path: path.join(outDir, `layout-${width}.png`), fullPage: true });
      await page.close();
    });
  }
});

describe(`a high-density screen in ${engine}`, () => {
  // Every pixel of the program's picture is shown as an exact block of screen pixels.
  for (const ratio of [2, 3]) {
    test(`at device pixel ratio ${ratio} each pixel is a ${ratio} x ${ratio} block`, async () => {
      const page = await browser.newPage();
      await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: ratio });
      await page.goto(root + "site/");
      await WaitForState(page, "running");
      await page.keyboard.press("Enter");
      await sleep(500);
      await page.focus("#slot");  // no focus ring around the picture
      const box = await (await page.$("#screen")).boundingBox();
      const shot = await page.screenshot({ clip: box, encoding: "base64" });
      const differing = await page.evaluate(async (png, n) => {
        const image = new Image();
        image.src = "data:image/png;base64," + png;
        await image.decode();
        const screen = new OffscreenCanvas(image.width, image.height).getContext("2d");
        screen.drawImage(image, 0, 0);
        const shown = screen.getImageData(0, 0, image.width, image.height).data;
        const drawn = document.getElementById("screen").getContext("2d")
          .getImageData(0, 0, 1022, 720).data;
        let wrong = image.width === 1022 * n && image.height === 720 * n ? 0 : -1;
        for (let y = 0; y < 720 * n && wrong >= 0; y++) {
          for (let x = 0; x < 1022 * n; x++) {
            const s = (y * 1022 * n + x) * 4;
            const d = (Math.floor(y / n) * 1022 + Math.floor(x / n)) * 4;
            if (shown[s] !== drawn[d] || shown[s + 1] !== drawn[d + 1] ||
              shown[s + 2] !== drawn[d + 2]) wrong++;
          }
        }
        return wrong;
      }, shot, ratio);
      assert.equal(differing, 0, "screen pixels unlike their picture pixel (-1: wrong size)");
      await page.close();
    });
  }
});

describe(`installing in ${engine}`, () => {
  test("the manifest names the site and its shipped icons", async () => {
    const page = await EditorPage({ keys: false });
    const manifest = await page.evaluate(async () => {
      const response = await fetch(document.querySelector("link[rel=manifest]").href);
      return { type: response.headers.get("content-type"), ...(await response.json()) };
    });
    assert.equal(manifest.type, "application/manifest+json");
    assert.equal(manifest.name, "vorniska");
    assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ["48x48", "128x128", "256x256"]);
    for (const icon of manifest.icons) {
      const size = await page.evaluate(async (src) => {
        const image = await createImageBitmap(await (await fetch(src)).blob());
        return image.width + "x" + image.height;
      }, icon.src);
      assert.equal(size, icon.sizes, icon.src);
      assert.deepEqual(await page.evaluate(async (src) =>
        Array.from(new Uint8Array(await (await fetch(src)).arrayBuffer())), icon.src),
      Array.from(fs.readFileSync(path.join(siteDir, icon.src))));
    }
    if (engine === "chromium") {
      await page.waitForFunction(() => navigator.serviceWorker.controller);
      const cdp = await page.createCDPSession();
      const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
    }
    await page.close();
  });

  test("the program's files come compressed, as the browser asks", async () => {
    const page = await EditorPage({ keys: false });
    const wasm = await page.evaluate(async () => {
      const response = await fetch("vorniska.wasm", { cache: "no-store" });
      return { type: response.headers.get("content-type"),
        encoding: response.headers.get("content-encoding"),
        bytes: (await response.arrayBuffer()).byteLength };
    });
    assert.equal(wasm.type, "application/wasm");
    assert.ok(["br", "gzip"].includes(wasm.encoding), `sent as ${wasm.encoding}`);
    assert.equal(wasm.bytes, fs.statSync(path.join(siteDir, "vorniska.wasm")).size);
    await page.close();
  });
});

describe(`an abort in ${engine}`, () => {
  // What the program's runtime gives when it aborts, and what the page then says.
  const cases = [
    { what: "OOM", says: /^vorniska stopped: the page ran out of memory/ },
    { what: "", says: /^vorniska stopped: the page ran out of memory/ },
    { what: "index out of bounds",
      says: /^vorniska stopped because of an error inside the program \(index out of bounds\)/ },
  ];
  for (const { what, says } of cases) {
    test(`"${what}" is said in plain words, and the files stay downloadable`, async () => {
      const page = await EditorPage();
      await page.keyboard.press(" ");
      await WaitForListedFile(page, "artout.png");
      await page.evaluate((w) => {
        setTimeout(() => abort(w), 0);
      }, what);
      await WaitForState(page, "ended");
      const said = await page.$eval("#page-status", (e) => e.textContent);
      assert.match(said, says);
      assert.match(said, /can still be downloaded\.$/);
      assert.deepEqual(await ListedFiles(page), ["artout.png"]);
      const png = await ListedFileBytes(page, "artout.png");
      assert.deepEqual(Array.from(png.subarray(1, 4)), Array.from(Buffer.from("PNG")));
      await page.close();
    });
  }
});
