import { uiStore } from "../state/index.ts";
import { fileUrl } from "../ui/index.ts";
import { fileKind, fileKindStyles, formatBytes, isPicture, type Attachment } from "./attachments.ts";
import { fileKindIcons } from "./fileKindIcons.ts";
import "./attachments.css";

export interface AttachmentFileProps {
  file: Attachment;
  onOpen: () => void;
}

/** One non-picture file as a typed row. */
export function AttachmentFile({ file, onOpen }: AttachmentFileProps) {
  const kind = fileKind(file);
  const { label, badge } = fileKindStyles[kind];
  const Icon = fileKindIcons[kind];
  const size = formatBytes(file.size);
  return (
    <button type="button" className="att-file" title={file.contentType || file.name} onClick={onOpen}>
      <span className={`att-file-icon ${badge}`}>
        <Icon size={16} aria-hidden="true" />
      </span>
      <span className="att-file-body">
        <span className="att-file-name" title={file.name}>
          {file.name}
        </span>
        <span className="att-file-meta">
          <span className="att-file-kind">{label}</span>
          {size !== "" && (
            <>
              <span className="att-file-dot">·</span>
              <span>{size}</span>
            </>
          )}
        </span>
      </span>
      <span className="att-file-open" aria-hidden="true">
        →
      </span>
    </button>
  );
}

export interface AttachmentListProps {
  /** The message's attachments in their own order. */
  files: readonly Attachment[];
}

/** A message's files: pictures as tiles first, then the other files as rows; each opens the viewer. */
export function AttachmentList({ files }: AttachmentListProps) {
  if (files.length === 0) return null;
  const pictures = files.filter(isPicture);
  const others = files.filter((file) => !isPicture(file));
  const open = (file: Attachment) => uiStore.getState().openViewer(file, files);

  return (
    <div className="att-group">
      {pictures.length > 0 && (
        <div className="att-images">
          {pictures.map((file) => {
            const size = formatBytes(file.size);
            const src = fileUrl(file.url);
            return (
              <button
                key={file.key}
                type="button"
                className="att-image"
                title={size === "" ? file.name : `${file.name} · ${size}`}
                onClick={() => open(file)}
              >
                {src !== "" && <img src={src} alt={file.name} loading="lazy" />}
                <span className="att-image-caption">
                  <span className="att-image-name">{file.name}</span>
                  {size !== "" && <span className="att-image-size">{size}</span>}
                </span>
              </button>
            );
          })}
        </div>
      )}
      {others.length > 0 && (
        <div className="att-files">
          {others.map((file) => (
            <AttachmentFile key={file.key} file={file} onOpen={() => open(file)} />
          ))}
        </div>
      )}
    </div>
  );
}
