// The page around the program: it queues the canvas's DOM events for the program's input
// queries (platform/web/web_window.cpp takes them), shows the frames the program presents,
// loads a folder of the user's body parts into a figure slot, offers every file the program
// writes as a download, and says when the program has ended.
"use strict";

const canvas = document.getElementById("screen");
const context = canvas.getContext("2d", { alpha: false });
const statusLine = document.getElementById("status");
const filesList = document.getElementById("files");
const noFilesYet = document.getElementById("no-files");
const folderInput = document.getElementById("folder");
const slotChoice = document.getElementById("slot");
const uploadNote = document.getElementById("upload-note");
const endedPanel = document.getElementById("ended");

// The parts a figure folder holds; the program reports any that is missing or damaged.
const figurePartFiles = ["arm1.png", "arm2.png", "leg1.png", "leg2.png", "arm1r.png", "arm2r.png",
  "leg1r.png", "leg2r.png", "body1.png", "head.png", "neck.png", "nu.png"];

// Keys by their place on the keyboard (KeyboardEvent.code), as the program's key codes.
const programKeys = { Enter: 13, NumpadEnter: 13, Escape: 27, Space: 32 };
for (let digit = 1; digit <= 9; digit++) programKeys["Digit" + digit] = 48 + digit;

// The kinds of event, as web_window.cpp numbers them.
const eventKind = { keyDown: 1, mouseMove: 2, buttonDown: 3, buttonUp: 4, focusChange: 5 };

const events = [];
let frame = null;  // an ImageData over the program's back buffer
let running = false;

// The mouse position in canvas pixels, also outside the canvas while a button is held.
function CanvasPoint(event) {
  const box = canvas.getBoundingClientRect();
  return [Math.floor((event.clientX - box.left) * canvas.width / box.width),
    Math.floor((event.clientY - box.top) * canvas.height / box.height)];
}

function Queue(kind, code, event) {
  if (!running) return;
  const [x, y] = event && "clientX" in event ? CanvasPoint(event) : [0, 0];
  // Moves between two takes only need the last position.
  const last = events[events.length - 1];
  if (kind === eventKind.mouseMove && last && last.kind === kind) events.pop();
  events.push({ kind, code, x, y });
}

canvas.addEventListener("mousedown", (event) => {
  event.preventDefault();
  canvas.focus();
  Queue(eventKind.buttonDown, event.button, event);
});
window.addEventListener("mouseup", (event) => Queue(eventKind.buttonUp, event.button, event));
window.addEventListener("mousemove", (event) => Queue(eventKind.mouseMove, 0, event));
canvas.addEventListener("contextmenu", (event) => event.preventDefault());
window.addEventListener("keydown", (event) => {
  const code = programKeys[event.code];
  if (code === undefined || !running) return;
  if (event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement) return;
  event.preventDefault();  // Space would scroll the page or press a focused button
  if (!event.repeat) Queue(eventKind.keyDown, code, event);
});
window.addEventListener("blur", () => Queue(eventKind.focusChange, 0, null));
window.addEventListener("focus", () => Queue(eventKind.focusChange, 0, null));

//----------------------------------------------------------------------------------
// Files written by the program: offered as downloads
//----------------------------------------------------------------------------------

const offered = new Map();  // file name to its list entry

// Lists a written file (or renews its entry) with a link that downloads it.
function OfferFile(path) {
  const name = path.split("/").pop();
  const bytes = FS.readFile(path);
  const url = URL.createObjectURL(new Blob([bytes], { type: "image/png" }));
  let entry = offered.get(name);
  if (entry) {
    URL.revokeObjectURL(entry.link.href);
  } else {
    entry = { item: document.createElement("li"), link: document.createElement("a") };
    entry.link.download = name;
    entry.link.textContent = name;
    entry.size = document.createElement("span");
    entry.item.append(entry.link, entry.size);
    filesList.append(entry.item);
    offered.set(name, entry);
  }
  entry.link.href = url;
  entry.size.textContent = " " + Math.max(1, Math.round(bytes.length / 1024)) + " kB, " +
    new Date().toLocaleTimeString();
  noFilesYet.hidden = true;
}

// Every picture the program writes is renamed into place from its temporary file once it is
// complete: that rename is where the page learns of it.
function WatchWrites() {
  const rename = FS.rename;
  FS.rename = function (oldPath, newPath) {
    rename.call(FS, oldPath, newPath);
    if (newPath.toLowerCase().endsWith(".png")) OfferFile(newPath);
  };
}

//----------------------------------------------------------------------------------
// The user's own body parts: a folder into a figure slot
//----------------------------------------------------------------------------------

folderInput.addEventListener("change", async () => {
  const slot = slotChoice.value;
  // Only the files directly in the chosen folder; its subfolders are not figures.
  const files = Array.from(folderInput.files).filter((file) =>
    file.name.toLowerCase().endsWith(".png") &&
    (file.webkitRelativePath || file.name).split("/").length <= 2);
  folderInput.value = "";
  if (files.length === 0) {
    uploadNote.textContent = "That folder has no PNG files; figure " + slot + " is unchanged.";
    return;
  }
  const contents = await Promise.all(files.map((file) => file.arrayBuffer()));
  // All files change in one go, between two frames, so the program never sees half a folder.
  const folder = "/fig" + slot;
  for (const name of FS.readdir(folder)) {
    if (name.toLowerCase().endsWith(".png")) FS.unlink(folder + "/" + name);
  }
  files.forEach((file, i) => FS.writeFile(folder + "/" + file.name, new Uint8Array(contents[i])));
  const names = new Set(files.map((file) => file.name));
  const missing = figurePartFiles.filter((name) => !names.has(name));
  const folderName = (files[0].webkitRelativePath || "").split("/")[0] || "your folder";
  uploadNote.textContent = "Figure " + slot + " now holds the " + files.length + " PNG files of \"" +
    folderName + "\"; click figure button " + slot + " to see it." +
    (missing.length ? " Missing: " + missing.join(", ") + "." : "");
});

//----------------------------------------------------------------------------------
// The program's module
//----------------------------------------------------------------------------------

var Module = {
  canvas,
  page: {
    // The program's back buffer is RGBA8, 1022 x 720, in its memory; only the changed
    // rectangle is copied to the canvas.
    framesShown: 0,
    present(pixels, x, y, width, height) {
      this.framesShown++;
      if (width <= 0 || height <= 0) return;
      if (!frame || frame.data.buffer !== HEAPU8.buffer || frame.data.byteOffset !== pixels) {
        const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, canvas.width * canvas.height * 4);
        frame = new ImageData(bytes, canvas.width, canvas.height);
      }
      context.putImageData(frame, 0, 0, x, y, width, height);
    },
    takeEvent(fields) {
      const event = events.shift();
      if (!event) return 0;
      HEAP32.set([event.code, event.x, event.y], fields >> 2);
      return event.kind;
    },
  },
  preRun: [WatchWrites],
  onRuntimeInitialized() {
    running = true;
    statusLine.textContent = "Running. Click the picture to give it the keyboard.";
    canvas.focus();
  },
  onExit(code) {
    running = false;
    statusLine.textContent = code === 0 ? "vorniska has ended." :
      "vorniska has ended with exit code " + code + ".";
    endedPanel.hidden = false;
  },
  onAbort(what) {
    running = false;
    statusLine.textContent = "vorniska stopped with an error: " + what;
    endedPanel.hidden = false;
  },
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};

document.getElementById("start-again").addEventListener("click", () => location.reload());
