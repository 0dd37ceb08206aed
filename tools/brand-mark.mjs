// Draws the web client's brand mark: six coloured nodes joined to a central white node that
// carries a four-pointed sparkle, on a diagonal indigo-violet-pink field with cyan and orange
// highlights. One description of the mark yields both the SVG files and the PNG and ICO
// renderings, so every size shows the same drawing.
//
//   node tools/brand-mark.mjs <output-dir>     writes every icon file of the page
//
// The web build imports `iconFiles()` to emit the same files into its output directory.
import { mkdirSync, renameSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { crc32, deflateSync } from "node:zlib";

const VIEW = 512;
const CENTRE = { x: 256, y: 256 };
const ORBIT = 150;
const NODE_COLOURS = ["#22d3ee", "#fb923c", "#f472b6", "#a78bfa", "#818cf8", "#34d399"];
const FIELD_STOPS = [
  [0, "#4f46e5"],
  [0.5, "#7c3aed"],
  [1, "#db2777"],
];
const HIGHLIGHTS = [
  { x: 96, y: 88, r: 230, colour: "#22d3ee", opacity: 0.45 },
  { x: 430, y: 440, r: 210, colour: "#fb923c", opacity: 0.4 },
];
const SPARKLE_FROM = "#8b5cf6";
const SPARKLE_TO = "#ec4899";

// The two drawing styles: heavy white strokes for small sizes, fine gradient strokes with
// halos around the nodes for large ones.
const STYLES = {
  heavy: { stroke: 30, node: 36, centre: 62, sparkle: 40, halo: 0 },
  fine: { stroke: 12, node: 30, centre: 58, sparkle: 38, halo: 56 },
};

const nodes = NODE_COLOURS.map((colour, i) => {
  const angle = (Math.PI / 3) * i - Math.PI / 2;
  return { x: CENTRE.x + ORBIT * Math.cos(angle), y: CENTRE.y + ORBIT * Math.sin(angle), colour };
});

function sparklePoints(radius) {
  const points = [];
  for (let i = 0; i < 8; i++) {
    const angle = (Math.PI / 4) * i - Math.PI / 2;
    const r = i % 2 === 0 ? radius : radius * 0.28;
    points.push({ x: CENTRE.x + r * Math.cos(angle), y: CENTRE.y + r * Math.sin(angle) });
  }
  return points;
}

/** The mark as a list of shapes in drawing order, in the 512 x 512 view box. */
function shapes(styleName) {
  const style = STYLES[styleName];
  const list = [];
  for (const node of nodes) {
    if (style.halo > 0) {
      list.push({ kind: "circle", x: node.x, y: node.y, r: style.halo, paint: node.colour, opacity: 0.28 });
    }
  }
  for (const node of nodes) {
    const paint = styleName === "heavy" ? "#ffffff" : { from: "#ffffff", to: node.colour };
    list.push({ kind: "line", from: CENTRE, to: node, width: style.stroke, paint });
  }
  for (const node of nodes) {
    list.push({ kind: "circle", x: node.x, y: node.y, r: style.node, paint: node.colour, opacity: 1 });
    if (styleName === "heavy") {
      list.push({ kind: "ring", x: node.x, y: node.y, r: style.node, width: 8, paint: "#ffffff" });
    }
  }
  list.push({ kind: "circle", x: CENTRE.x, y: CENTRE.y, r: style.centre, paint: "#ffffff", opacity: 1 });
  list.push({ kind: "sparkle", points: sparklePoints(style.sparkle), radius: style.sparkle });
  return list;
}

// ---- SVG ------------------------------------------------------------------------------------

const round = (n) => Math.round(n * 100) / 100;

function svg({ style, corner }) {
  const defs = [
    `<linearGradient id="field" x1="0" y1="0" x2="1" y2="1">` +
      FIELD_STOPS.map(([at, colour]) => `<stop offset="${at}" stop-color="${colour}"/>`).join("") +
      `</linearGradient>`,
    ...HIGHLIGHTS.map(
      (h, i) =>
        `<radialGradient id="glow${i}" cx="${h.x}" cy="${h.y}" r="${h.r}" gradientUnits="userSpaceOnUse">` +
        `<stop offset="0" stop-color="${h.colour}" stop-opacity="${h.opacity}"/>` +
        `<stop offset="1" stop-color="${h.colour}" stop-opacity="0"/></radialGradient>`,
    ),
    `<linearGradient id="sparkle" x1="0" y1="0" x2="1" y2="1">` +
      `<stop offset="0" stop-color="${SPARKLE_FROM}"/><stop offset="1" stop-color="${SPARKLE_TO}"/></linearGradient>`,
  ];
  const body = [];
  let strokeId = 0;
  for (const shape of shapes(style)) {
    if (shape.kind === "circle") {
      const opacity = shape.opacity < 1 ? ` opacity="${shape.opacity}"` : "";
      body.push(`<circle cx="${round(shape.x)}" cy="${round(shape.y)}" r="${shape.r}" fill="${shape.paint}"${opacity}/>`);
    } else if (shape.kind === "ring") {
      body.push(
        `<circle cx="${round(shape.x)}" cy="${round(shape.y)}" r="${shape.r}" fill="none" ` +
          `stroke="${shape.paint}" stroke-width="${shape.width}"/>`,
      );
    } else if (shape.kind === "line") {
      let stroke = shape.paint;
      if (typeof shape.paint !== "string") {
        const id = `stroke${strokeId++}`;
        defs.push(
          `<linearGradient id="${id}" gradientUnits="userSpaceOnUse" x1="${round(shape.from.x)}" ` +
            `y1="${round(shape.from.y)}" x2="${round(shape.to.x)}" y2="${round(shape.to.y)}">` +
            `<stop offset="0" stop-color="${shape.paint.from}"/><stop offset="1" stop-color="${shape.paint.to}"/>` +
            `</linearGradient>`,
        );
        stroke = `url(#${id})`;
      }
      body.push(
        `<line x1="${round(shape.from.x)}" y1="${round(shape.from.y)}" x2="${round(shape.to.x)}" ` +
          `y2="${round(shape.to.y)}" stroke="${stroke}" stroke-width="${shape.width}" stroke-linecap="round"/>`,
      );
    } else {
      const points = shape.points.map((p) => `${round(p.x)},${round(p.y)}`).join(" ");
      body.push(`<polygon points="${points}" fill="url(#sparkle)"/>`);
    }
  }
  const field = `<rect width="${VIEW}" height="${VIEW}"${corner > 0 ? ` rx="${corner}"` : ""}`;
  return (
    `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${VIEW} ${VIEW}" width="${VIEW}" height="${VIEW}">` +
    `<defs>${defs.join("")}</defs>` +
    `${field} fill="url(#field)"/>` +
    HIGHLIGHTS.map((_, i) => `${field} fill="url(#glow${i})"/>`).join("") +
    body.join("") +
    `</svg>\n`
  );
}

// ---- Raster ---------------------------------------------------------------------------------

function rgb(hex) {
  const n = Number.parseInt(hex.slice(1), 16);
  return [(n >> 16) & 0xff, (n >> 8) & 0xff, n & 0xff];
}

const mix = (a, b, t) => a.map((channel, i) => channel + (b[i] - channel) * t);

function over(base, colour, alpha) {
  return mix(base, colour, Math.min(1, Math.max(0, alpha)));
}

function fieldColour(x, y) {
  const t = Math.min(1, Math.max(0, (x + y) / (2 * VIEW)));
  const [a, b] = t < 0.5 ? [FIELD_STOPS[0], FIELD_STOPS[1]] : [FIELD_STOPS[1], FIELD_STOPS[2]];
  let colour = mix(rgb(a[1]), rgb(b[1]), (t - a[0]) / (b[0] - a[0]));
  for (const h of HIGHLIGHTS) {
    const d = Math.hypot(x - h.x, y - h.y) / h.r;
    if (d < 1) colour = over(colour, rgb(h.colour), h.opacity * (1 - d));
  }
  return colour;
}

function insideField(x, y, corner) {
  if (x < 0 || y < 0 || x >= VIEW || y >= VIEW) return false;
  if (corner === 0) return true;
  const dx = Math.max(corner - x, 0, x - (VIEW - corner));
  const dy = Math.max(corner - y, 0, y - (VIEW - corner));
  return dx * dx + dy * dy <= corner * corner;
}

function segmentParameter(p, a, b) {
  const vx = b.x - a.x;
  const vy = b.y - a.y;
  const t = ((p.x - a.x) * vx + (p.y - a.y) * vy) / (vx * vx + vy * vy);
  return Math.min(1, Math.max(0, t));
}

function insidePolygon(p, points) {
  let inside = false;
  for (let i = 0, j = points.length - 1; i < points.length; j = i++) {
    const a = points[i];
    const b = points[j];
    if (a.y > p.y !== b.y > p.y && p.x < ((b.x - a.x) * (p.y - a.y)) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

function paintAt(shape, p) {
  switch (shape.kind) {
    case "circle":
      return Math.hypot(p.x - shape.x, p.y - shape.y) <= shape.r ? [rgb(shape.paint), shape.opacity] : null;
    case "ring": {
      const d = Math.hypot(p.x - shape.x, p.y - shape.y);
      return Math.abs(d - shape.r) <= shape.width / 2 ? [rgb(shape.paint), 1] : null;
    }
    case "line": {
      const t = segmentParameter(p, shape.from, shape.to);
      const qx = shape.from.x + (shape.to.x - shape.from.x) * t;
      const qy = shape.from.y + (shape.to.y - shape.from.y) * t;
      if (Math.hypot(p.x - qx, p.y - qy) > shape.width / 2) return null;
      const paint = typeof shape.paint === "string" ? rgb(shape.paint) : mix(rgb(shape.paint.from), rgb(shape.paint.to), t);
      return [paint, 1];
    }
    default: {
      if (!insidePolygon(p, shape.points)) return null;
      const t = (p.x - CENTRE.x + p.y - CENTRE.y + 2 * shape.radius) / (4 * shape.radius);
      return [mix(rgb(SPARKLE_FROM), rgb(SPARKLE_TO), Math.min(1, Math.max(0, t))), 1];
    }
  }
}

/** RGBA pixels (8 bits per channel, not premultiplied) of the mark at `side` x `side`. */
function raster({ style, corner }, side) {
  const list = shapes(style);
  const samples = side <= 64 ? 6 : side <= 200 ? 3 : 2;
  const rgba = Buffer.alloc(side * side * 4);
  const scale = VIEW / side;
  for (let py = 0; py < side; py++) {
    for (let px = 0; px < side; px++) {
      let covered = 0;
      const sum = [0, 0, 0];
      for (let sy = 0; sy < samples; sy++) {
        for (let sx = 0; sx < samples; sx++) {
          const p = { x: (px + (sx + 0.5) / samples) * scale, y: (py + (sy + 0.5) / samples) * scale };
          if (!insideField(p.x, p.y, corner)) continue;
          let colour = fieldColour(p.x, p.y);
          for (const shape of list) {
            const hit = paintAt(shape, p);
            if (hit !== null) colour = over(colour, hit[0], hit[1]);
          }
          covered++;
          colour.forEach((channel, i) => (sum[i] += channel));
        }
      }
      const at = (py * side + px) * 4;
      if (covered > 0) {
        sum.forEach((total, i) => (rgba[at + i] = Math.round(total / covered)));
        rgba[at + 3] = Math.round((255 * covered) / (samples * samples));
      }
    }
  }
  return rgba;
}

function pngChunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, "ascii"), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

export function png(side, rgba) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(side, 0);
  header.writeUInt32BE(side, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA, deflate, adaptive filtering, no interlace
  const rows = [];
  for (let y = 0; y < side; y++) {
    rows.push(Buffer.from([0]), rgba.subarray(y * side * 4, (y + 1) * side * 4));
  }
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk("IHDR", header),
    pngChunk("IDAT", deflateSync(Buffer.concat(rows), { level: 9 })),
    pngChunk("IEND", Buffer.alloc(0)),
  ]);
}

// One ICO image as a 32-bit device-independent bitmap: rows bottom to top in BGRA, then the
// 1-bit transparency mask that readers of the format still expect (all zero: alpha decides).
function icoBitmap(side, rgba) {
  const header = Buffer.alloc(40);
  header.writeUInt32LE(40, 0);
  header.writeInt32LE(side, 4);
  header.writeInt32LE(side * 2, 8); // the height covers the colour rows and the mask rows
  header.writeUInt16LE(1, 12);
  header.writeUInt16LE(32, 14);
  const pixels = Buffer.alloc(side * side * 4);
  for (let y = 0; y < side; y++) {
    for (let x = 0; x < side; x++) {
      const from = ((side - 1 - y) * side + x) * 4;
      const to = (y * side + x) * 4;
      pixels[to] = rgba[from + 2];
      pixels[to + 1] = rgba[from + 1];
      pixels[to + 2] = rgba[from];
      pixels[to + 3] = rgba[from + 3];
    }
  }
  const maskRow = Math.ceil(side / 32) * 4;
  header.writeUInt32LE(pixels.length + maskRow * side, 20);
  return Buffer.concat([header, pixels, Buffer.alloc(maskRow * side)]);
}

function ico(images) {
  const directory = Buffer.alloc(6 + 16 * images.length);
  directory.writeUInt16LE(1, 2); // type: icon
  directory.writeUInt16LE(images.length, 4);
  let offset = directory.length;
  images.forEach(({ side, data }, i) => {
    const at = 6 + 16 * i;
    directory[at] = side >= 256 ? 0 : side;
    directory[at + 1] = side >= 256 ? 0 : side;
    directory.writeUInt16LE(1, at + 4); // colour planes
    directory.writeUInt16LE(32, at + 6); // bits per pixel
    directory.writeUInt32LE(data.length, at + 8);
    directory.writeUInt32LE(offset, at + 12);
    offset += data.length;
  });
  return Buffer.concat([directory, ...images.map((image) => image.data)]);
}

// ---- The page's icon files ------------------------------------------------------------------

const SQUARE_HEAVY = { style: "heavy", corner: 0 };
const SQUARE_FINE = { style: "fine", corner: 0 };
const ROUNDED_FINE = { style: "fine", corner: 112 };
const ROUNDED_HEAVY = { style: "heavy", corner: 112 };

/**
 * The application's own icon at a side in pixels, as RGBA rows top to bottom: the mark on its
 * rounded field, in the fine style from 64 pixels up and the heavy one below.
 */
export function appIconRaster(side) {
  return raster(side >= 64 ? ROUNDED_FINE : ROUNDED_HEAVY, side);
}

/** Every icon file of the page: its name in the output directory and its bytes. */
export function iconFiles() {
  const pngOf = (form, side) => png(side, raster(form, side));
  return [
    { name: "favicon.svg", data: Buffer.from(svg(SQUARE_HEAVY)) },
    { name: "apple-touch-icon.svg", data: Buffer.from(svg(SQUARE_FINE)) },
    { name: "logo-mark.svg", data: Buffer.from(svg(ROUNDED_FINE)) },
    { name: "logo-mark-sm.svg", data: Buffer.from(svg(ROUNDED_HEAVY)) },
    { name: "favicon-16.png", data: pngOf(SQUARE_HEAVY, 16) },
    { name: "favicon-32.png", data: pngOf(SQUARE_HEAVY, 32) },
    { name: "favicon-192.png", data: pngOf(SQUARE_HEAVY, 192) },
    { name: "favicon-512.png", data: pngOf(SQUARE_HEAVY, 512) },
    { name: "apple-touch-icon.png", data: pngOf(SQUARE_FINE, 180) },
    {
      name: "favicon.ico",
      data: ico([16, 32, 48].map((side) => ({ side, data: icoBitmap(side, raster(SQUARE_HEAVY, side)) }))),
    },
  ];
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [outDir] = process.argv.slice(2);
  if (!outDir) {
    console.error("brand-mark: usage: brand-mark.mjs <output-dir>");
    process.exit(1);
  }
  mkdirSync(outDir, { recursive: true });
  for (const file of iconFiles()) {
    const path = join(outDir, file.name);
    writeFileSync(`${path}.tmp`, file.data);
    renameSync(`${path}.tmp`, path);
  }
}
