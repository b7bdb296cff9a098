// The program in the page: its files fetched with their progress shown (the build lists them in
// files.json), a plain message and another try when one of them fails, the program started from
// them, the frames it presents, and what the page says when it ends or stops. Once the program
// runs, a service worker keeps the site for starts without a network.
"use strict";

const pageStatus = document.getElementById("page-status");
const loadProgress = document.getElementById("load-progress");
const retryButton = document.getElementById("retry");
const programStatus = document.getElementById("program-status");
const endedPanel = document.getElementById("ended");
const offlineNote = document.getElementById("offline-note");
const context = canvas.getContext("2d", { alpha: false });

// The page's state, also for its style and its tests: loading, failed, running or ended.
function SetState(state, text) {
  document.body.dataset.state = state;
  pageStatus.textContent = text;
  pageStatus.classList.toggle("problem", state === "failed");
}

//----------------------------------------------------------------------------------
// Fetching the program's files
//----------------------------------------------------------------------------------

const fetchedFiles = new Map();  // file name to its bytes, kept from one try to the next
let tries = 0;

// A file that could not be fetched, with the reason in words.
class LoadFailure extends Error {}

async function Fetch(name) {
  try {
    return await fetch(name);
  } catch {
    throw new LoadFailure("the connection failed while " + name + " was loading. Check the " +
      "network, then try again.");
  }
}

function Check(response, name) {
  if (response.ok) return;
  throw new LoadFailure(name + (response.status === 404 ? " is not on the server" :
    " could not be fetched (the server answered " + response.status + " " +
    response.statusText + ")") + ". Try again, or tell whoever runs this site.");
}

// The file's bytes, counted into `progress` as they arrive.
async function FetchBytes(name, progress) {
  if (fetchedFiles.has(name)) return;
  const response = await Fetch(name);
  Check(response, name);
  const chunks = [];
  let length = 0;
  try {
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      length += value.length;
      progress(value.length);
    }
  } catch {
    throw new LoadFailure("the connection broke off while " + name + " was loading. Check the " +
      "network, then try again.");
  }
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  fetchedFiles.set(name, bytes.buffer);
}

// The program's script, which starts it with the fetched files. When it does not load, a fetch
// of it finds out why.
async function LoadScript(name) {
  for (const old of document.querySelectorAll("script[data-program]")) old.remove();
  const script = document.createElement("script");
  script.src = name;
  script.dataset.program = "";
  const loaded = await new Promise((resolve) => {
    script.onload = () => resolve(true);
    script.onerror = () => resolve(false);
    document.body.append(script);
  });
  if (loaded) return;
  Check(await Fetch(name), name);
  throw new LoadFailure(name + " could not be run. Try again, or tell whoever runs this site.");
}

// The site's list of files, the program's binary and its data with the progress shown, then its
// script. A failure says what failed and offers another try, which fetches only what is missing.
async function LoadProgram() {
  const thisTry = ++tries;
  retryButton.hidden = true;
  SetState("loading", "Loading vorniska ...");
  try {
    const listResponse = await Fetch("files.json");
    Check(listResponse, "files.json");
    const site = await listResponse.json().catch(() => {
      throw new LoadFailure("files.json came damaged. Try again, or tell whoever runs this site.");
    });
    const wasm = site.program + ".wasm";
    const data = site.program + ".data";
    const needed = site.files.filter((file) => file.name === wasm || file.name === data);
    const total = needed.reduce((sum, file) => sum + file.bytes, 0);
    let received = needed.filter((file) => fetchedFiles.has(file.name))
      .reduce((sum, file) => sum + file.bytes, 0);
    loadProgress.max = total;
    loadProgress.hidden = false;
    // A file that goes on arriving after another failed, or from an earlier try, says nothing.
    const progress = (bytes) => {
      received += bytes;
      if (document.body.dataset.state !== "loading" || thisTry !== tries) return;
      loadProgress.value = received;
      pageStatus.textContent = "Loading vorniska: " + Math.round(received / 1024) + " of " +
        Math.round(total / 1024) + " kB";
    };
    progress(0);
    await Promise.all(needed.map((file) => FetchBytes(file.name, progress)));
    Module.wasmBinary = fetchedFiles.get(wasm);
    Module.getPreloadedPackage = (name) => fetchedFiles.get(name.split("/").pop());
    SetState("loading", "Starting vorniska ...");
    await LoadScript(site.program + ".js");
  } catch (error) {
    if (!(error instanceof LoadFailure)) throw error;
    Fail("vorniska could not be loaded: " + error.message, LoadProgram);
  } finally {
    loadProgress.hidden = true;
  }
}

// A page that cannot go on says so and offers another try.
function Fail(message, retry) {
  SetState("failed", message);
  retryButton.onclick = retry;
  retryButton.hidden = false;
}

//----------------------------------------------------------------------------------
// The running program
//----------------------------------------------------------------------------------

let frame = null;  // an ImageData over the program's back buffer

// Ends the page's side of the program: no more input or uploads; the written files stay.
function EndProgram(state, text) {
  OpenInput(false);
  OpenUploads(false, "vorniska has ended, so it takes no more parts. Start it again first " +
    "(that reloads the page).");
  SetState(state, text);
  endedPanel.hidden = false;
}

// Whether an abort was the page running out of memory: the runtime says so, or the C++ library
// aborts without a word when an allocation fails (the program itself never aborts).
function OutOfMemory(what) {
  return what === "" || /OOM|memory/i.test(what);
}

// Once the program runs, the site is kept for starts without a network.
function KeepSiteOffline() {
  if (!("serviceWorker" in navigator)) return;
  navigator.serviceWorker.register("service_worker.js")
    .then(() => navigator.serviceWorker.ready)
    .then(() => { offlineNote.hidden = false; })
    .catch((error) => console.warn("vorniska works only online here: " + error.message));
}

var Module = {
  canvas,
  page: {
    framesShown: 0,
    // The program's back buffer is RGBA8, 1022 x 720, in its memory; only the changed
    // rectangle is copied to the canvas.
    present(pixels, x, y, width, height) {
      this.framesShown++;
      if (width <= 0 || height <= 0) return;
      if (!frame || frame.data.buffer !== HEAPU8.buffer || frame.data.byteOffset !== pixels) {
        const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels,
          canvas.width * canvas.height * 4);
        frame = new ImageData(bytes, canvas.width, canvas.height);
      }
      context.putImageData(frame, 0, 0, x, y, width, height);
    },
    takeEvent(fields) {
      const event = TakeQueuedEvent();
      if (!event) return 0;
      HEAP32.set([event.code, event.x, event.y], fields >>> 2);
      return event.kind;
    },
    mirrorStatus(text) {
      programStatus.textContent = text;
    },
  },
  preRun: [WatchWrites],
  onRuntimeInitialized() {
    SetState("running", "vorniska is running.");
    OpenInput(true);
    OpenUploads(true, "");
    canvas.focus();
    KeepSiteOffline();
  },
  onExit(code) {
    EndProgram("ended", code === 0 ? "vorniska has ended." :
      "vorniska has ended with exit code " + code + ".");
  },
  onAbort(what) {
    if (document.body.dataset.state === "loading") {
      // It never ran: its binary is damaged, or this browser cannot run it.
      Fail("vorniska could not start: this browser could not run its program file (" + what +
        "). Try again, or try another browser.", () => location.reload());
      return;
    }
    EndProgram("ended", (OutOfMemory(what) ? "vorniska stopped: the page ran out of memory." :
      "vorniska stopped because of an error inside the program (" + what + ").") +
      " The poses are lost, but the files written so far are listed beside the picture and can " +
      "still be downloaded.");
  },
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};

document.getElementById("start-again").addEventListener("click", () => location.reload());
LoadProgram();
