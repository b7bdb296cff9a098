// Folders of the user's own body parts, into figure slots. The folder picked may be a figure
// folder itself, hold its parts in one subfolder, or hold fig1 ... fig5. Every part is loaded by
// the program's own loader before anything changes; a slot is replaced only by a complete set,
// and every file that is missing or would not load is named.
"use strict";

const folderInput = document.getElementById("folder");
const slotChoice = document.getElementById("slot");
const uploadNote = document.getElementById("upload-note");

// The parts a figure folder holds, as the program names them; uploaded names match them in any
// case ("HEAD.PNG").
const figurePartFiles = ["arm1.png", "arm2.png", "leg1.png", "leg2.png", "arm1r.png", "arm2r.png",
  "leg1r.png", "leg2r.png", "body1.png", "head.png", "neck.png", "nu.png"];
const figureFolderName = /^fig([1-5])$/i;
// Where each part is put for the program to load it once.
const checkedPartPath = "/uploaded-part.png";

const uploads = { open: false, closedBecause: "" };

// The picked PNG files by the folder they lie in below the picked one: "" for the picked folder
// itself, where files handed over without a folder count too.
function PngFilesByFolder(files) {
  const folders = new Map();
  for (const file of files) {
    if (!file.name.toLowerCase().endsWith(".png")) continue;
    const folder = (file.webkitRelativePath || file.name).split("/").slice(1, -1).join("/");
    if (!folders.has(folder)) folders.set(folder, []);
    folders.get(folder).push(file);
  }
  return folders;
}

// Which folder goes into which slot: fig1 ... fig5 into their own slots; otherwise the picked
// folder's own parts, or those of the one subfolder that holds PNG files, into the chosen slot.
// Gives { sets: [{ slot, folder, files }] } or { problem } in words.
function PlanSlots(folders, chosenSlot) {
  const numbered = [...folders.keys()].filter((folder) => figureFolderName.test(folder));
  if (numbered.length > 0) {
    const sets = numbered.map((folder) => ({
      slot: Number(figureFolderName.exec(folder)[1]), folder, files: folders.get(folder) }))
      .sort((a, b) => a.slot - b.slot);
    const twice = sets.find((set, i) => i > 0 && sets[i - 1].slot === set.slot);
    if (twice) {
      return { problem: "That folder holds figure " + twice.slot + " twice (" +
        numbered.filter((f) => Number(figureFolderName.exec(f)[1]) === twice.slot).join(", ") +
        "): keep one of them" };
    }
    return { sets };
  }
  if (folders.has("")) return { sets: [{ slot: chosenSlot, folder: "", files: folders.get("") }] };
  if (folders.size === 1) {
    const [[folder, files]] = folders;
    return { sets: [{ slot: chosenSlot, folder, files }] };
  }
  if (folders.size === 0) return { problem: "That folder has no PNG files" };
  return { problem: "That folder holds PNG files in " + folders.size + " folders (" +
    [...folders.keys()].join(", ") + "): pick the one that holds the parts, or a folder that " +
    "holds fig1 ... fig5" };
}

// Why the program would not load the file at the path ("is damaged"), or "". Called straight,
// not through ccall, which waits for the program's own sleep to end when it is called during one.
function CheckPartFile(path) {
  const size = Module.lengthBytesUTF8(path) + 1;
  const pathInMemory = Module._malloc(size);
  Module.stringToUTF8(path, pathInMemory, size);
  const fault = Module.UTF8ToString(Module._PageCheckPartFile(pathInMemory));
  Module._free(pathInMemory);
  return fault;
}

// Lets the page draw and the program run a frame between two checks of a large set.
const NextTurn = () => new Promise((resolve) => setTimeout(resolve, 0));

// Each part of the set loaded once by the program. Gives the parts' bytes by the program's
// names and the faults in words ("HEAD.PNG is damaged"); null when the program ended meanwhile.
async function CheckSet(set, where) {
  const faults = [];
  const parts = new Map();
  for (const [index, name] of figurePartFiles.entries()) {
    const matches = set.files.filter((file) => file.name.toLowerCase() === name);
    if (matches.length === 0) {
      faults.push(name + " is missing");
      continue;
    }
    if (matches.length > 1) {
      faults.push(name + " is there " + matches.length + " times (" +
        matches.map((file) => file.name).join(", ") + ")");
      continue;
    }
    const file = matches[0];
    uploadNote.textContent = "Checking " + where + ": " + file.name + " (" + (index + 1) + " of " +
      figurePartFiles.length + ") ...";
    let bytes;
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch {
      faults.push(file.name + " cannot be read");
      continue;
    }
    await NextTurn();
    if (!uploads.open) return null;
    FS.writeFile(checkedPartPath, bytes);
    const fault = CheckPartFile(checkedPartPath);
    FS.unlink(checkedPartPath);
    if (fault) {
      faults.push(file.name + " " + fault);
    } else {
      parts.set(name, bytes);
    }
  }
  return { faults, parts };
}

// The slot's old parts give way to the new ones in one go, between two frames, so the program
// never sees half a set.
function ReplaceSlot(slot, parts) {
  const folder = "/fig" + slot;
  for (const name of FS.readdir(folder)) {
    if (name.toLowerCase().endsWith(".png")) FS.unlink(folder + "/" + name);
  }
  for (const [name, bytes] of parts) FS.writeFile(folder + "/" + name, bytes, { canOwn: true });
}

// "a", "a and b", "a, b and c".
function ListInWords(items) {
  return items.length < 2 ? items.join("") :
    items.slice(0, -1).join(", ") + " and " + items[items.length - 1];
}

// Takes the picked files into their slots and says what happened.
async function TakeUpload(files, chosenSlot) {
  const picked = (files[0]?.webkitRelativePath || "").split("/")[0];
  const plan = PlanSlots(PngFilesByFolder(files), chosenSlot);
  if (plan.problem) return plan.problem + "; no figure has changed.";
  const taken = [];
  const sentences = [];
  for (const set of plan.sets) {
    const where = picked ? "\"" + [picked, set.folder].filter(Boolean).join("/") + "\"" :
      "the files you chose";
    const checked = await CheckSet(set, where);
    if (!checked) return uploads.closedBecause;
    if (checked.faults.length > 0) {
      sentences.push("Figure " + set.slot + " is unchanged: in " + where + ", " +
        checked.faults.join("; ") + ".");
      continue;
    }
    ReplaceSlot(set.slot, checked.parts);
    NoteWorkToLose();
    taken.push(set.slot);
    sentences.push("Figure " + set.slot + " now holds the parts of " + where + ".");
  }
  if (taken.length === 1) sentences.push("Click figure button " + taken[0] + " to see it.");
  if (taken.length > 1) {
    sentences.push("Click figure button " + ListInWords(taken.map(String)) + " to see them.");
  }
  return sentences.join(" ");
}

folderInput.addEventListener("change", async () => {
  const files = Array.from(folderInput.files);
  folderInput.value = "";
  if (!uploads.open) {
    uploadNote.textContent = uploads.closedBecause;
    return;
  }
  folderInput.disabled = true;
  try {
    uploadNote.textContent = await TakeUpload(files, Number(slotChoice.value));
  } finally {
    folderInput.disabled = !uploads.open;
  }
});

// Parts are taken only while the program runs; closed, the note says why.
function OpenUploads(open, reason) {
  uploads.open = open;
  uploads.closedBecause = reason;
  folderInput.disabled = !open;
  slotChoice.disabled = !open;
  if (!open) uploadNote.textContent = reason;
}
