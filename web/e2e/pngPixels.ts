import { deflateSync, inflateSync } from "node:zlib";

/** An image as 8-bit RGBA rows, top to bottom. */
export interface Pixels {
  readonly width: number;
  readonly height: number;
  readonly rgba: Uint8Array;
}

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const CHANNELS: Readonly<Record<number, number>> = { 0: 1, 2: 3, 4: 2, 6: 4 };

/**
 * The pixels of an 8-bit, non-interlaced PNG (what the browser's screenshots are): greyscale,
 * RGB, grey with alpha or RGBA. Anything else is refused with the reason.
 */
export function decodePng(file: Uint8Array): Pixels {
  const data = Buffer.from(file.buffer, file.byteOffset, file.byteLength);
  if (!data.subarray(0, 8).equals(SIGNATURE)) throw new Error("not a PNG file");
  let width = 0;
  let height = 0;
  let colourType = -1;
  const compressed: Buffer[] = [];
  for (let at = 8; at + 8 <= data.length;) {
    const length = data.readUInt32BE(at);
    const type = data.toString("latin1", at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, interlace] = [body.readUInt8(8), body.readUInt8(9), body.readUInt8(12)];
      if (depth !== 8 || interlace !== 0 || CHANNELS[colour] === undefined) {
        throw new Error(`unsupported PNG: depth ${depth}, colour type ${colour}, interlace ${interlace}`);
      }
      colourType = colour;
    } else if (type === "IDAT") {
      compressed.push(body);
    } else if (type === "IEND") {
      break;
    }
    at += 12 + length;
  }
  const channels = CHANNELS[colourType];
  if (channels === undefined) throw new Error("PNG without a header");
  const raw = inflateSync(Buffer.concat(compressed));
  const stride = width * channels;
  const rows = unfilter(raw, stride, height, channels);
  const rgba = new Uint8Array(width * height * 4);
  for (let pixel = 0; pixel < width * height; pixel++) {
    const from = pixel * channels;
    const to = pixel * 4;
    const grey = channels <= 2;
    rgba[to] = rows[from] ?? 0;
    rgba[to + 1] = rows[grey ? from : from + 1] ?? 0;
    rgba[to + 2] = rows[grey ? from : from + 2] ?? 0;
    rgba[to + 3] = channels === 2 || channels === 4 ? (rows[from + channels - 1] ?? 0) : 255;
  }
  return { width, height, rgba };
}

/** Undoes the per-row filters of a PNG's image data. */
function unfilter(raw: Buffer, stride: number, height: number, bytesPerPixel: number): Uint8Array {
  const out = new Uint8Array(stride * height);
  for (let row = 0; row < height; row++) {
    const filter = raw.readUInt8(row * (stride + 1));
    const line = row * (stride + 1) + 1;
    const here = row * stride;
    const above = here - stride;
    for (let i = 0; i < stride; i++) {
      const x = raw[line + i] ?? 0;
      const a = i >= bytesPerPixel ? (out[here + i - bytesPerPixel] ?? 0) : 0;
      const b = row > 0 ? (out[above + i] ?? 0) : 0;
      const c = row > 0 && i >= bytesPerPixel ? (out[above + i - bytesPerPixel] ?? 0) : 0;
      let value: number;
      switch (filter) {
        case 0:
          value = x;
          break;
        case 1:
          value = x + a;
          break;
        case 2:
          value = x + b;
          break;
        case 3:
          value = x + ((a + b) >> 1);
          break;
        case 4:
          value = x + paeth(a, b, c);
          break;
        default:
          throw new Error(`PNG row ${row} has the unknown filter ${filter}`);
      }
      out[here + i] = value & 0xff;
    }
  }
  return out;
}

function paeth(a: number, b: number, c: number): number {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

/** An RGBA PNG of the pixels, unfiltered rows. */
export function encodePng({ width, height, rgba }: Pixels): Buffer {
  const stride = width * 4;
  const raw = Buffer.alloc((stride + 1) * height);
  for (let row = 0; row < height; row++) {
    raw.set(rgba.subarray(row * stride, (row + 1) * stride), row * (stride + 1) + 1);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([SIGNATURE, chunk("IHDR", header), chunk("IDAT", deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]);
}

function chunk(type: string, body: Buffer): Buffer {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, "latin1");
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), body])), 0);
  return Buffer.concat([head, body, crc]);
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes: Uint8Array): number {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = (CRC_TABLE[(crc ^ byte) & 0xff] ?? 0) ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

/** Where two images differ: the count of differing pixels, their bounding box and a picture of them. */
export interface PixelDifference {
  readonly differing: number;
  readonly box: { x: number; y: number; width: number; height: number } | null;
  /** The second image faded to grey, with every differing pixel in red. */
  readonly picture: Pixels;
}

/** Compares two images pixel by pixel; images of different sizes are compared over the larger frame. */
export function comparePixels(before: Pixels, after: Pixels): PixelDifference {
  const width = Math.max(before.width, after.width);
  const height = Math.max(before.height, after.height);
  const picture = new Uint8Array(width * height * 4);
  let differing = 0;
  let [left, top, right, bottom] = [width, height, -1, -1];
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const to = (y * width + x) * 4;
      const a = pixelAt(before, x, y);
      const b = pixelAt(after, x, y);
      const same = a !== null && b !== null && a.every((value, i) => value === b[i]);
      if (same) {
        const grey = Math.round((b[0]! * 0.3 + b[1]! * 0.59 + b[2]! * 0.11) * 0.35 + 255 * 0.65);
        picture.set([grey, grey, grey, 255], to);
        continue;
      }
      differing++;
      picture.set([230, 0, 40, 255], to);
      left = Math.min(left, x);
      top = Math.min(top, y);
      right = Math.max(right, x);
      bottom = Math.max(bottom, y);
    }
  }
  const box = differing === 0 ? null : { x: left, y: top, width: right - left + 1, height: bottom - top + 1 };
  return { differing, box, picture: { width, height, rgba: picture } };
}

function pixelAt(image: Pixels, x: number, y: number): readonly number[] | null {
  if (x >= image.width || y >= image.height) return null;
  const at = (y * image.width + x) * 4;
  return [image.rgba[at]!, image.rgba[at + 1]!, image.rgba[at + 2]!, image.rgba[at + 3]!];
}
