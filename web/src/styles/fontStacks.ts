// Inside the desktop the font stacks name only the families the machine has: its engine asks
// the system about every family of a stack it reaches, at every size and weight, and a family
// that is not installed costs a walk through the system's whole fallback list each time. The
// stacks keep their order; a browser keeps them as written.

/** The three font tokens of the theme. */
export const FONT_TOKENS = ["--font-sans", "--font-serif", "--font-mono"] as const;

/**
 * CSS's generic families that the desktop's engine resolves itself: they name no installed face
 * and always stay. The `ui-` families are generic only where the system defines them; here the
 * engine looks them up as family names, and like any absent family they are left out.
 */
const GENERIC_FAMILIES = new Set(["serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui", "emoji", "math", "fangsong"]);

/** A family name as the system's font matching compares it: case and blanks ignored. */
function installedKey(name: string): string {
  return name.replace(/ /g, "").toLowerCase();
}

function unquoted(part: string): string {
  const inner = /^(["'])(.*)\1$/s.exec(part)?.[2];
  return inner === undefined ? part : inner.replace(/\\(.)/gs, "$1");
}

/** The families of a font-family list in order, unquoted. */
export function stackFamilies(stack: string): string[] {
  const families: string[] = [];
  let part = "";
  let quote: string | null = null;
  for (let i = 0; i < stack.length; i += 1) {
    const char = stack.charAt(i);
    if (quote !== null && char === "\\") {
      part += char + (stack[i + 1] ?? "");
      i += 1;
      continue;
    }
    if (quote === null && char === ",") {
      families.push(unquoted(part.trim()));
      part = "";
      continue;
    }
    if (char === '"' || char === "'") quote = quote === null ? char : quote === char ? null : quote;
    part += char;
  }
  if (part.trim() !== "") families.push(unquoted(part.trim()));
  return families.filter((family) => family !== "");
}

function written(family: string): string {
  return GENERIC_FAMILIES.has(family.toLowerCase()) ? family : `"${family.replace(/["\\]/g, "\\$&")}"`;
}

/**
 * The stack without the families that neither the machine has (`installed`) nor the page
 * declares a face for (`declared`); generic families stay, and so does the order.
 */
export function installedStack(stack: string, installed: Iterable<string>, declared: Iterable<string>): string {
  const onMachine = new Set(Array.from(installed, installedKey));
  // The page's own faces match as CSS matches families: case ignored, blanks not.
  const ofPage = new Set(Array.from(declared, (family) => family.toLowerCase()));
  const kept = (family: string) =>
    GENERIC_FAMILIES.has(family.toLowerCase()) || ofPage.has(family.toLowerCase()) || onMachine.has(installedKey(family));
  return stackFamilies(stack).filter(kept).map(written).join(", ");
}

/** The families the page's own font faces declare. */
export function declaredFontFamilies(fonts: Iterable<Pick<FontFace, "family">>): string[] {
  return Array.from(fonts, (face) => unquoted(face.family.trim()));
}

/**
 * Sets the three font tokens on the root to their stacks without the families this machine
 * lacks: before the page's first paint, from the families the shell found installed.
 */
export function applyInstalledFonts(root: HTMLElement, installed: readonly string[], declared: readonly string[]): void {
  const style = getComputedStyle(root);
  for (const token of FONT_TOKENS) {
    const stack = style.getPropertyValue(token);
    if (stack.trim() !== "") root.style.setProperty(token, installedStack(stack, installed, declared));
  }
}
