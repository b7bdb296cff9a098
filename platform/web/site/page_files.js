// The files the program writes, offered as downloads as soon as each is complete; and a question
// before the page is left while it holds work that leaving would lose (written files, uploaded
// parts).
"use strict";

const filesList = document.getElementById("files");
const noFilesYet = document.getElementById("no-files");

const offered = new Map();  // file name to its list entry
let workToLose = false;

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
  workToLose = true;
}

// The node at a path of the page's file system, or null.
function NodeAt(path) {
  try {
    return FS.lookupPath(path).node;
  } catch {
    return null;
  }
}

// Every picture the program writes is renamed into place from its temporary file once it is
// complete: that rename is where the page learns of it. The page's file system keeps the node a
// rename replaces in its table of names, and with it the old file's bytes, for as long as the
// page lives; so the replaced node is let go here, and a file written again takes the old one's
// place in memory.
function WatchWrites() {
  const rename = FS.rename;
  FS.rename = function (oldPath, newPath) {
    const moved = NodeAt(oldPath);
    const replaced = NodeAt(newPath);
    rename.call(FS, oldPath, newPath);
    if (replaced && replaced !== moved && !FS.isDir(replaced.mode)) FS.destroyNode(replaced);
    if (newPath.toLowerCase().endsWith(".png")) OfferFile(newPath);
  };
}

// Uploaded parts live only in the page too.
function NoteWorkToLose() {
  workToLose = true;
}

window.addEventListener("beforeunload", (event) => {
  if (!workToLose) return;
  event.preventDefault();
  event.returnValue = "";  // older browsers ask only when a value is set
});
