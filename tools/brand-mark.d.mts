/** One icon file of the page: its name in the output directory and its bytes. */
export interface IconFile {
  readonly name: string;
  readonly data: Uint8Array;
}

export function iconFiles(): IconFile[];

/** The application's own icon as RGBA rows, top to bottom. */
export function appIconRaster(side: number): Buffer;

/** A PNG image (8-bit RGBA) of a square RGBA raster. */
export function png(side: number, rgba: Uint8Array): Buffer;
