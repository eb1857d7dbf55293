// Draws the page's icons from a picture of the game (a PNG from `runner --screenshot`): a square
// around the runner on its road, scaled to each icon's size.
//   node web/make-icons.js SCREENSHOT OUTDIR
// Writes icon-512.png and icon-192.png (full-bleed, so they serve as maskable icons too),
// apple-touch-icon.png (180) and favicon.png (32).
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");

// The square taken from the 540 x 960 picture, as fractions of its width and height: the
// runner stands a little below the centre, between the counters above and the hint below.
const kCrop = { centreX: 0.5, centreY: 0.6, side: 0.667 };
const kIcons = [
  { name: "icon-512.png", size: 512 },
  { name: "icon-192.png", size: 192 },
  { name: "apple-touch-icon.png", size: 180 },
  { name: "favicon.png", size: 32 },
];

// An 8-bit RGB or RGBA, non-interlaced PNG as { width, height, rgba }.
function readPng(buffer) {
  if (buffer.toString("latin1", 1, 4) !== "PNG") throw new Error("not a PNG");
  let offset = 8;
  let header = null;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString("latin1", offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colour: body[9], interlace: body[12] };
    } else if (type === "IDAT") {
      data.push(body);
    }
    offset += 12 + length;
  }
  if (!header || header.depth !== 8 || header.interlace !== 0 || (header.colour !== 2 && header.colour !== 6)) {
    throw new Error("only 8-bit RGB or RGBA PNGs without interlacing are read");
  }
  const channels = header.colour === 6 ? 4 : 3;
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = header.width * channels;
  const pixels = Buffer.alloc(header.height * stride);
  for (let y = 0; y < header.height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const left = i >= channels ? pixels[y * stride + i - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const upLeft = y > 0 && i >= channels ? pixels[(y - 1) * stride + i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[y * stride + i] = (line[i] + predicted) & 255;
    }
  }
  const rgba = Buffer.alloc(header.width * header.height * 4, 255);
  for (let p = 0; p < header.width * header.height; p++) {
    for (let c = 0; c < channels; c++) rgba[p * 4 + c] = pixels[p * channels + c];
  }
  return { width: header.width, height: header.height, rgba };
}

const kCrcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(buffer) {
  let c = 0xffffffff;
  for (const byte of buffer) c = kCrcTable[(c ^ byte) & 255] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const out = Buffer.alloc(12 + body.length);
  out.writeUInt32BE(body.length, 0);
  out.write(type, 4, "latin1");
  body.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + body.length)), 8 + body.length);
  return out;
}

// An opaque RGB PNG of `size` x `size` from RGBA pixels.
function writePng(size, rgba) {
  const raw = Buffer.alloc(size * (size * 3 + 1));
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      for (let c = 0; c < 3; c++) raw[y * (size * 3 + 1) + 1 + x * 3 + c] = rgba[(y * size + x) * 4 + c];
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;
  header[9] = 2;
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk("IHDR", header),
    chunk("IDAT", zlib.deflateSync(raw, { level: 9 })),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

// The square region scaled to `size`: each output pixel averages the source pixels it covers
// (bilinear where it covers less than one).
function squareIcon(picture, region, size) {
  const out = Buffer.alloc(size * size * 4);
  const step = region.side / size;
  const samples = Math.max(1, Math.ceil(step));
  const at = (x, y, c) => {
    const cx = Math.min(picture.width - 1, Math.max(0, x));
    const cy = Math.min(picture.height - 1, Math.max(0, y));
    return picture.rgba[(cy * picture.width + cx) * 4 + c];
  };
  const bilinear = (x, y, c) => {
    const x0 = Math.floor(x), y0 = Math.floor(y), fx = x - x0, fy = y - y0;
    const top = at(x0, y0, c) * (1 - fx) + at(x0 + 1, y0, c) * fx;
    const bottom = at(x0, y0 + 1, c) * (1 - fx) + at(x0 + 1, y0 + 1, c) * fx;
    return top * (1 - fy) + bottom * fy;
  };
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      for (let c = 0; c < 4; c++) {
        let sum = 0;
        for (let sy = 0; sy < samples; sy++) {
          for (let sx = 0; sx < samples; sx++) {
            sum += bilinear(region.x + (x + (sx + 0.5) / samples) * step - 0.5, region.y + (y + (sy + 0.5) / samples) * step - 0.5, c);
          }
        }
        out[(y * size + x) * 4 + c] = Math.round(sum / (samples * samples));
      }
    }
  }
  return out;
}

function main() {
  const [screenshot, outDir] = process.argv.slice(2);
  if (!screenshot || !outDir) throw new Error("usage: node web/make-icons.js SCREENSHOT OUTDIR");
  const picture = readPng(fs.readFileSync(screenshot));
  const side = Math.round(Math.min(picture.width, picture.height) * kCrop.side);
  const region = {
    x: Math.max(0, Math.min(picture.width - side, Math.round(picture.width * kCrop.centreX - side / 2))),
    y: Math.max(0, Math.min(picture.height - side, Math.round(picture.height * kCrop.centreY - side / 2))),
    side,
  };
  fs.mkdirSync(outDir, { recursive: true });
  for (const icon of kIcons) fs.writeFileSync(path.join(outDir, icon.name), writePng(icon.size, squareIcon(picture, region, icon.size)));
}

main();
