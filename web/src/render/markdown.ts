import MarkdownIt from "markdown-it";

/**
 * The one Markdown renderer: typed HTML stays text, bare web addresses and e-mail addresses
 * become links (words that merely look like domains, such as "report.md", do not), single line
 * breaks are kept and quotes and dashes are set typographically.
 */
function createMarkdown() {
  const markdown = new MarkdownIt({ html: false, linkify: true, typographer: true, breaks: true });
  markdown.linkify.set({ fuzzyLink: false, fuzzyIP: false }).add("ftp:", null).add("//", null);

  const renderToken = markdown.renderer.renderToken.bind(markdown.renderer);
  markdown.renderer.rules.link_open = (tokens, index, options) => {
    const token = tokens[index];
    if (token) {
      token.attrSet("target", "_blank");
      token.attrSet("rel", "noopener noreferrer");
    }
    return renderToken(tokens, index, options);
  };
  return markdown;
}

// Marked pure so that a chunk using nothing of this module leaves the renderer (and its
// library) out: the first screen does not render Markdown.
const markdown = /* @__PURE__ */ createMarkdown();

/** Markdown to HTML, before mentions, chips and sanitising. */
export function markdownToHtml(text: string): string {
  return markdown.render(text);
}
