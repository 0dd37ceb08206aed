import DOMPurify from "dompurify";

const ALLOWED_ATTR = ["class", "href", "title", "target", "rel", "style"];
const LINK_TARGET = "_blank";
const LINK_REL = "noopener noreferrer";

// Absolute web and mail addresses, or a path of this application ("/…" but not "//host" or "/\host").
// eslint-disable-next-line no-control-regex -- an address with control characters is refused
const SAFE_HREF = /^(?:https?:\/\/|mailto:|\/(?![/\\]))[^\\\s\u0000-\u001f\u007f]*$/i;
// The only inline style the renderer writes: table cell alignment.
const SAFE_STYLE = /^text-align:\s*(?:left|right|center);?$/;

/** Whether a link address is one the page may show: http(s), mailto or the application's own path. */
export function isSafeHref(href: string): boolean {
  return SAFE_HREF.test(href);
}

function createPurifier(): ReturnType<typeof DOMPurify> {
  const purifier = DOMPurify(window);
  purifier.addHook("afterSanitizeAttributes", (node) => {
    const href = node.getAttribute("href");
    if (href !== null && !isSafeHref(href)) node.removeAttribute("href");
    const style = node.getAttribute("style");
    if (style !== null && !SAFE_STYLE.test(style.trim())) node.removeAttribute("style");
    if (node.hasAttribute("target")) {
      node.setAttribute("target", LINK_TARGET);
      node.setAttribute("rel", LINK_REL);
    } else if (node.hasAttribute("rel")) {
      node.setAttribute("rel", LINK_REL);
    }
  });
  return purifier;
}

// Marked pure so that a chunk using nothing of this module leaves the sanitiser (and its
// library) out: the first screen does not render Markdown.
const purifier = /* @__PURE__ */ createPurifier();

/**
 * The one sanitiser: the default element allow-list, attributes limited to class, href, title,
 * target, rel and style, links only to safe addresses, a new window never able to reach back.
 */
export function sanitizeHtml(html: string): string {
  return purifier.sanitize(html, {
    ALLOWED_ATTR,
    ADD_ATTR: ["target", "rel"],
    ALLOW_DATA_ATTR: false,
    ALLOW_ARIA_ATTR: false,
  });
}

/**
 * A second pass for whole documents shown in the file viewer: the same sanitiser with its default
 * allow-lists, so the one instance and its link rule apply there too.
 */
export function sanitizeWithDefaults(html: string): string {
  return purifier.sanitize(html);
}
