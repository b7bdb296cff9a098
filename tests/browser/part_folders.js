// Folders of body parts for the browser tests' uploads, made from the shipped figures: a copy
// of a figure folder with its files renamed, left out or damaged, nested as a user's folders are,
// and a part of any size encoded here (a PNG of one colour on a clear ground).
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");

// Copies studio/figN into `folder` (made, with its parents). `rename` maps a part's name to the
// name it gets, `leaveOut` lists parts not copied, `damage` parts whose image data is broken.
function CopyFigure(studioDir, set, folder, { rename = (name) => name, leaveOut = [],
  damage = [] } = {}) {
  fs.mkdirSync(folder, { recursive: true });
  const from = path.join(studioDir, "fig" + set);
  for (const name of fs.readdirSync(from)) {
    if (leaveOut.includes(name)) continue;
    const bytes = fs.readFileSync(path.join(from, name));
    fs.writeFileSync(path.join(folder, rename(name)),
      damage.includes(name) ? Damaged(bytes) : bytes);
  }
  return folder;
}

// The file with a byte in the middle of its first image data chunk changed, so that chunk's
// checksum no longer matches.
function Damaged(png) {
  const copy = Buffer.from(png);
  const idat = copy.indexOf("IDAT");
  if (idat < 0) throw new Error("a PNG without IDAT");
  const length = copy.readUInt32BE(idat - 4);
  copy[idat + 4 + Math.floor(length / 2)] ^= 0xff;
  return copy;
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function Crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = crcTable[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function Chunk(type, data) {
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(Crc32(body));
  return Buffer.concat([length, body, crc]);
}

// An 8-bit RGBA PNG of width x height pixels, clear but for an opaque rectangle of `rgb` at its
// top left of `filled` pixels a side (a part drawn hanging from its joint corner).
function SolidPartPng(width, height, filled, rgb) {
  const rowBytes = 1 + width * 4;
  const raw = Buffer.alloc(rowBytes * height);
  for (let y = 0; y < Math.min(filled, height); y++) {
    for (let x = 0; x < Math.min(filled, width); x++) {
      raw.set([...rgb, 255], y * rowBytes + 1 + x * 4);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);  // 8 bits, RGBA, deflate, no filter method, not interlaced
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), Chunk("IHDR", header),
    Chunk("IDAT", zlib.deflateSync(raw, { level: 9 })), Chunk("IEND", Buffer.alloc(0))]);
}

// The twelve part names of a figure folder.
const partNames = ["arm1.png", "arm2.png", "leg1.png", "leg2.png", "arm1r.png", "arm2r.png",
  "leg1r.png", "leg2r.png", "body1.png", "head.png", "neck.png", "nu.png"];

// Every file of the folder, with its path, as a user who picks them all hands them.
function FilesOf(folder) {
  return fs.readdirSync(folder).map((name) => path.join(folder, name));
}

module.exports = { CopyFigure, Damaged, SolidPartPng, partNames, FilesOf };
