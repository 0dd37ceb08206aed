/** A file that travels with a message, as the server lists it and the upload call returns it. */
export interface Attachment {
  /** Unique within the message; tells the file apart from its siblings. */
  key: string;
  name: string;
  /** Bytes; 0 or missing when unknown. */
  size?: number | null;
  /** May be empty. */
  contentType?: string | null;
  /** The server path of the file. */
  url: string;
}

export type FileKind = "image" | "pdf" | "video" | "audio" | "sheet" | "doc" | "archive" | "code" | "text" | "generic";

export type ViewerKind = "image" | "video" | "audio" | "pdf" | "markdown" | "html" | "text" | "binary";

/** How a row shows its kind: the label and the badge's utility classes, with their dark-theme tones. */
export interface FileKindStyle {
  label: string;
  badge: string;
}

export const fileKindStyles: Readonly<Record<FileKind, FileKindStyle>> = {
  image: { label: "IMAGE", badge: "bg-violet-50 text-violet-600 dark:bg-violet-400/15 dark:text-violet-300" },
  pdf: { label: "PDF", badge: "bg-red-50 text-red-600 dark:bg-red-400/15 dark:text-red-300" },
  video: { label: "VIDEO", badge: "bg-pink-50 text-pink-600 dark:bg-pink-400/15 dark:text-pink-300" },
  audio: { label: "AUDIO", badge: "bg-amber-50 text-amber-600 dark:bg-amber-400/15 dark:text-amber-300" },
  sheet: { label: "SHEET", badge: "bg-emerald-50 text-emerald-600 dark:bg-emerald-400/15 dark:text-emerald-300" },
  doc: { label: "DOC", badge: "bg-blue-50 text-blue-600 dark:bg-blue-400/15 dark:text-blue-300" },
  archive: { label: "ARCHIVE", badge: "bg-stone-100 text-stone-600 dark:bg-stone-400/15 dark:text-stone-300" },
  code: { label: "CODE", badge: "bg-zinc-100 text-zinc-700 dark:bg-zinc-400/15 dark:text-zinc-200" },
  text: { label: "TXT", badge: "bg-slate-100 text-slate-600 dark:bg-slate-400/15 dark:text-slate-300" },
  generic: { label: "FILE", badge: "bg-slate-100 text-slate-500 dark:bg-slate-400/15 dark:text-slate-400" },
};

/** A kind's tests; a file matches when any of them holds. */
interface KindRule<K> {
  kind: K;
  typePrefix?: string;
  typeContains?: readonly string[];
  types?: readonly string[];
  extensions?: readonly string[];
  /** The extension counts only when the content type names nothing. */
  extensionWithoutType?: boolean;
}

const fileKindRules: readonly KindRule<FileKind>[] = [
  { kind: "image", typePrefix: "image/" },
  { kind: "pdf", types: ["application/pdf"], extensions: ["pdf"] },
  { kind: "video", typePrefix: "video/" },
  { kind: "audio", typePrefix: "audio/" },
  {
    kind: "sheet",
    typeContains: ["spreadsheet"],
    types: ["text/csv", "application/vnd.ms-excel"],
    extensions: ["csv", "xlsx", "xls", "ods"],
  },
  {
    kind: "doc",
    typeContains: ["msword", "officedocument.wordprocessing"],
    extensions: ["doc", "docx", "odt", "rtf"],
  },
  {
    kind: "archive",
    types: ["application/zip", "application/x-tar", "application/gzip", "application/x-7z-compressed"],
    extensions: ["zip", "tar", "gz", "7z", "rar"],
  },
  {
    kind: "code",
    types: ["application/json", "application/xml", "text/xml", "application/javascript", "application/x-yaml"],
    extensions: ["js", "ts", "tsx", "jsx", "json", "yaml", "yml", "py", "go", "rs", "sh", "rb", "java", "c", "cpp", "h", "hpp", "toml"],
  },
  { kind: "text", typePrefix: "text/", extensions: ["md", "txt", "log"] },
];

const viewerKindRules: readonly KindRule<ViewerKind>[] = [
  { kind: "image", typePrefix: "image/" },
  { kind: "video", typePrefix: "video/" },
  { kind: "audio", typePrefix: "audio/" },
  // A named type is believed over the file name, so an HTML page called "x.pdf" is never
  // framed as a PDF (whose frame has no sandbox).
  { kind: "pdf", types: ["application/pdf"], extensions: ["pdf"], extensionWithoutType: true },
  { kind: "markdown", types: ["text/markdown", "text/x-markdown"], extensions: ["md", "mdx", "markdown"] },
  { kind: "html", types: ["text/html"], extensions: ["htm", "html"] },
  {
    kind: "text",
    typePrefix: "text/",
    types: ["application/json", "application/xml", "application/javascript", "application/x-yaml"],
    extensions: [
      "txt",
      "log",
      "json",
      "xml",
      "yaml",
      "yml",
      "js",
      "jsx",
      "ts",
      "tsx",
      "py",
      "go",
      "rs",
      "sh",
      "rb",
      "java",
      "c",
      "cpp",
      "h",
      "hpp",
      "toml",
      "ini",
      "conf",
      "csv",
    ],
  },
];

const namesNothing = (type: string) => type === "" || type === "application/octet-stream";

function ruleMatches<K>(rule: KindRule<K>, type: string, extension: string): boolean {
  if (rule.typePrefix !== undefined && type.startsWith(rule.typePrefix)) return true;
  if (rule.typeContains?.some((part) => type.includes(part))) return true;
  if (rule.types?.includes(type)) return true;
  if (rule.extensionWithoutType && !namesNothing(type)) return false;
  return extension !== "" && (rule.extensions?.includes(extension) ?? false);
}

type KindInput = Pick<Attachment, "name" | "contentType">;

/** The lower-cased text after the file name's last full stop; empty without one. */
export function fileExtension(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot < 0 ? "" : name.slice(dot + 1).toLowerCase();
}

function firstMatch<K>(rules: readonly KindRule<K>[], file: KindInput, fallback: K): K {
  const type = (file.contentType ?? "").toLowerCase();
  const extension = fileExtension(file.name);
  return rules.find((rule) => ruleMatches(rule, type, extension))?.kind ?? fallback;
}

/** The kind a file's row shows, from its content type and extension; the first rule that matches wins. */
export function fileKind(file: KindInput): FileKind {
  return firstMatch(fileKindRules, file, "generic");
}

/** How the viewer previews a file. */
export function viewerKind(file: KindInput): ViewerKind {
  return firstMatch(viewerKindRules, file, "binary");
}

const KIB = 1024;
const MIB = 1024 * 1024;

/** The size as "N B", "N KB" or "N.N MB" / "N MB"; empty when unknown. */
export function formatBytes(size: number | null | undefined): string {
  if (size === null || size === undefined || !(size > 0)) return "";
  if (size < KIB) return `${size} B`;
  if (size < MIB) return `${Math.round(size / KIB)} KB`;
  const mib = size / MIB;
  return mib < 10 ? `${mib.toFixed(1)} MB` : `${Math.round(mib)} MB`;
}

/** Whether a file shows as a picture tile. */
export function isPicture(file: Attachment): boolean {
  return (file.contentType ?? "").toLowerCase().startsWith("image/");
}

/** The attachment a record describes, or null when it lacks a key, name or address. */
export function asAttachment(value: unknown): Attachment | null {
  if (typeof value !== "object" || value === null) return null;
  const record = value as Record<string, unknown>;
  const { key, name, url, size, contentType } = record;
  if (typeof key !== "string" || typeof name !== "string" || typeof url !== "string") return null;
  return {
    key,
    name,
    url,
    size: typeof size === "number" && Number.isFinite(size) ? size : 0,
    contentType: typeof contentType === "string" ? contentType : "",
  };
}

/** The well-formed attachment records of a list (a message's `attachmentsJson`), in order. */
export function attachmentsOf(values: unknown): Attachment[] {
  if (!Array.isArray(values)) return [];
  return values.map(asAttachment).filter((file): file is Attachment => file !== null);
}

/** Where `file` stands among its siblings (matched by key), with its neighbours. */
export interface SiblingPlace {
  /** From 0; -1 when the file is not among them. */
  index: number;
  count: number;
  previous: Attachment | null;
  next: Attachment | null;
}

export function siblingPlace(file: Attachment, siblings: readonly Attachment[]): SiblingPlace {
  const index = siblings.findIndex((sibling) => sibling.key === file.key);
  return {
    index,
    count: siblings.length,
    previous: index > 0 ? (siblings[index - 1] ?? null) : null,
    next: index >= 0 ? (siblings[index + 1] ?? null) : null,
  };
}

/** The viewer's meta line: type, size, and the position when there are several siblings. */
export function viewerMeta(file: Attachment, place: SiblingPlace): string {
  const parts = [file.contentType || "file"];
  const size = formatBytes(file.size);
  if (size !== "") parts.push(size);
  if (place.count > 1 && place.index >= 0) parts.push(`${place.index + 1} of ${place.count}`);
  return parts.join(" · ");
}
