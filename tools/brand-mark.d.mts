/** One icon file of the page: its name in the output directory and its bytes. */
export interface IconFile {
  readonly name: string;
  readonly data: Uint8Array;
}

export function iconFiles(): IconFile[];
