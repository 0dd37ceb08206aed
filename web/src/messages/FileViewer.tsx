import { ChevronLeft, ChevronRight } from "lucide-react";
import { useEffect, useMemo } from "react";
import { uiStore, useUiStore } from "../state/index.ts";
import { fileUrl, Modal } from "../ui/index.ts";
import { asAttachment, attachmentsOf, siblingPlace, viewerMeta, type Attachment } from "./attachments.ts";
import { FilePreview } from "./FilePreview.tsx";
import { focusUsesArrows, returnFocusFromFrame, siblingStep } from "./viewerKeys.ts";
import "./fileViewer.css";

const show = (file: Attachment, siblings: readonly Attachment[]) => uiStore.getState().openViewer(file, siblings);

/**
 * Left and right arrows step through the siblings while the viewer is open, unless the focused
 * control uses them; no wrapping.
 */
function useSiblingKeys(file: Attachment | null, siblings: readonly Attachment[]): void {
  useEffect(() => {
    if (file === null || siblings.length < 2) return;
    const { previous, next } = siblingPlace(file, siblings);
    const onKey = (event: KeyboardEvent) => {
      const step = siblingStep(event.key, focusUsesArrows(event.target));
      if (step === null) return;
      event.preventDefault();
      const target = step === "previous" ? previous : next;
      if (target !== null) show(target, siblings);
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [file, siblings]);
}

/** Escape closes from any preview: focus that went into a preview frame comes back to the viewer. */
function useFrameFocusReturn(open: boolean): void {
  useEffect(() => {
    if (!open) return;
    let timer: ReturnType<typeof setTimeout> | undefined;
    // The page learns that a frame took the focus from its window's blur; the active element is
    // the frame once that event has run.
    const onBlur = () => {
      clearTimeout(timer);
      timer = setTimeout(returnFocusFromFrame, 0);
    };
    window.addEventListener("blur", onBlur);
    return () => {
      window.removeEventListener("blur", onBlur);
      clearTimeout(timer);
    };
  }, [open]);
}

/** The one overlay that previews the file the client state names; mounted once by the frame. */
export function FileViewer() {
  const rawFile = useUiStore((state) => state.viewerFile);
  const rawSiblings = useUiStore((state) => state.viewerSiblings);
  const file = useMemo(() => asAttachment(rawFile), [rawFile]);
  const siblings = useMemo(() => (rawSiblings === null ? (file === null ? [] : [file]) : attachmentsOf(rawSiblings)), [rawSiblings, file]);
  useSiblingKeys(file, siblings);
  useFrameFocusReturn(file !== null);
  if (file === null) return null;

  const place = siblingPlace(file, siblings);
  const { previous, next } = place;
  const src = fileUrl(file.url);
  const close = () => uiStore.getState().closeViewer();

  return (
    <Modal onClose={close} className="fv" backdropClassName="fv-backdrop" aria-label={file.name}>
      <div className="fv-head">
        <div className="fv-title">
          <div className="fv-name" title={file.name}>
            {file.name}
          </div>
          <div className="fv-meta">{viewerMeta(file, place)}</div>
        </div>
        <div className="fv-actions">
          {src !== "" && (
            <>
              <a className="fv-btn" href={src} target="_blank" rel="noopener noreferrer">
                Open in new tab
              </a>
              <a className="fv-btn" href={src} download={file.name}>
                Download
              </a>
            </>
          )}
          <button type="button" className="fv-btn" onClick={close}>
            Close (Esc)
          </button>
        </div>
      </div>
      <div className="fv-body">
        {previous !== null && (
          <button
            type="button"
            className="fv-nav left"
            title="Previous (←)"
            aria-label="Previous (←)"
            onClick={() => show(previous, siblings)}
          >
            <ChevronLeft size={20} aria-hidden="true" />
          </button>
        )}
        <FilePreview file={file} />
        {next !== null && (
          <button type="button" className="fv-nav right" title="Next (→)" aria-label="Next (→)" onClick={() => show(next, siblings)}>
            <ChevronRight size={20} aria-hidden="true" />
          </button>
        )}
      </div>
    </Modal>
  );
}
