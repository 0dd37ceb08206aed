import { Download } from "lucide-react";
import { useMemo, type ReactNode } from "react";
import { renderMarkdown, sanitizeWithDefaults } from "../render/index.ts";
import { isInShell } from "../shell/index.ts";
import { ButtonLink, fileUrl } from "../ui/index.ts";
import { viewerKind, type Attachment } from "./attachments.ts";
import { useFetchedText, type FetchedText, type FetchFile } from "./useFetchedText.ts";
import "./fileViewer.css";

export interface FilePreviewProps {
  file: Attachment;
  /** Fetches Markdown and text files; the page's own fetch by default. */
  fetchFile?: FetchFile | undefined;
}

function FetchedView({ fetched, children }: { fetched: FetchedText; children: (text: string) => ReactNode }) {
  if (fetched.loading) {
    return (
      <div className="fv-loading">
        <span className="fv-spin" aria-label="Loading" />
      </div>
    );
  }
  if (fetched.text === null) {
    return (
      <div className="fv-error" role="alert">
        <div>Couldn't load file</div>
        <div className="fv-error-detail">{fetched.error}</div>
      </div>
    );
  }
  // Focusable, so a click or Tab gives it the keys that scroll it.
  return (
    <div className="fv-scroll" tabIndex={0}>
      {children(fetched.text)}
    </div>
  );
}

function MarkdownBody({ text }: { text: string }) {
  // The renderer's output is sanitised again with the default settings before it reaches the page.
  const html = useMemo(() => sanitizeWithDefaults(renderMarkdown(text)), [text]);
  return <article className="fv-md markdown" dangerouslySetInnerHTML={{ __html: html }} />;
}

function FetchedPreview({ src, markdown, fetchFile }: { src: string; markdown: boolean; fetchFile: FetchFile | undefined }) {
  const fetched = useFetchedText(src, fetchFile);
  return (
    <FetchedView fetched={fetched}>
      {(text) => (markdown ? <MarkdownBody text={text} /> : <pre className="fv-text">{text}</pre>)}
    </FetchedView>
  );
}

function Unsupported({ file, src }: { file: Attachment; src: string }) {
  return (
    <div className="fv-center fv-unsup">
      <div className="fv-unsup-title">Preview not available</div>
      <p className="fv-unsup-body">
        This file type ({file.contentType || "unknown"}) can't be previewed in the browser. Download it to open locally.
      </p>
      <ButtonLink variant="primary" href={src} download={file.name}>
        <Download size={14} aria-hidden="true" /> Download
      </ButtonLink>
    </div>
  );
}

// Inside the desktop shell a file comes from the server, another origin than the page's, and the
// PDF's frame may do only what WebKitGTK's viewer needs (with less it shows no page): run scripts
// in the file's own origin, but never navigate the window, download, open popups or send forms.
// In a browser the file shares the page's origin, where these two would lift the sandbox anyway,
// and Chromium shows no PDF in any sandboxed frame.
const SHELL_PDF_SANDBOX = "allow-scripts allow-same-origin";

// A file whose address is refused (not one on the server) is fetched by nothing.
const REFUSED_ADDRESS: FetchedText = { loading: false, text: null, error: "invalid_file_url" };

/** A file shown in place by its preview kind. */
export function FilePreview({ file, fetchFile }: FilePreviewProps) {
  const src = fileUrl(file.url);
  if (src === "") return <FetchedView fetched={REFUSED_ADDRESS}>{() => null}</FetchedView>;
  switch (viewerKind(file)) {
    case "image":
      return (
        <div className="fv-center">
          <img className="fv-image" src={src} alt={file.name} />
        </div>
      );
    case "video":
      return (
        <div className="fv-center">
          <video className="fv-video" src={src} controls />
        </div>
      );
    case "audio":
      return (
        <div className="fv-center">
          <audio className="fv-audio" src={src} controls />
        </div>
      );
    case "pdf":
      return <iframe className="fv-iframe" src={src} title={file.name} sandbox={isInShell() ? SHELL_PDF_SANDBOX : undefined} />;
    case "html":
      // Every restriction of an empty sandbox applies: no scripts, no same origin, no forms.
      return <iframe className="fv-iframe" src={src} title={file.name} sandbox="" />;
    case "markdown":
      return <FetchedPreview src={src} markdown fetchFile={fetchFile} />;
    case "text":
      return <FetchedPreview src={src} markdown={false} fetchFile={fetchFile} />;
    case "binary":
      return <Unsupported file={file} src={src} />;
  }
}
