import { Upload } from "lucide-react";
import { useEffect, useRef, useState, type DragEvent } from "react";
import { uiStore, useDeleteTaskArtifact, useMe, useTaskArtifacts, useUploadTaskArtifact } from "../state/index.ts";
import { Button, errorCode, errorText, failureText, LoadState } from "../ui/index.ts";
import { artifactsOf, TaskArtifact } from "./TaskArtifact.tsx";
import "./board.css";
import "./taskModal.css";

export interface TaskDeliverablesProps {
  taskId: string;
  spectator: boolean;
  /** The task's last change; a change (an upload elsewhere, say) refetches the list. */
  changedAt?: string;
}

/** The files attached to the task itself: upload by button or drop, open in the viewer, delete your own. */
export function TaskDeliverables({ taskId, spectator, changedAt }: TaskDeliverablesProps) {
  const artifactsQuery = useTaskArtifacts(taskId);
  const artifacts = artifactsOf(artifactsQuery.data);
  const { refetch } = artifactsQuery;
  const seenChange = useRef(changedAt);
  useEffect(() => {
    if (seenChange.current === changedAt) return;
    seenChange.current = changedAt;
    void refetch();
  }, [changedAt, refetch]);
  const upload = useUploadTaskArtifact(taskId);
  const remove = useDeleteTaskArtifact(taskId);
  const myMemberId = useMe().data?.memberId ?? null;
  const chooser = useRef<HTMLInputElement>(null);
  // A set dropped while another uploads runs beside it; the indicator stays until the last set ends.
  const [runningSets, setRunningSets] = useState(0);
  const uploading = runningSets > 0;
  // Counted, so moving over the zone's own children does not flicker the mark.
  const [overDepth, setOverDepth] = useState(0);

  const uploadAll = async (files: readonly File[]) => {
    if (files.length === 0) return;
    setRunningSets((count) => count + 1);
    for (const file of files) {
      try {
        await upload.mutateAsync(file);
      } catch (error) {
        window.alert(`Upload failed (${file.name}): ${errorCode(error)}`);
      }
    }
    setRunningSets((count) => count - 1);
  };

  const hasFiles = (event: DragEvent) => Array.from(event.dataTransfer.types).includes("Files");

  return (
    <section className="tm-section">
      <header className="tm-section-head">
        <span className="tm-section-title">Deliverables</span>
        {artifacts.length > 0 && <span className="tm-section-count">{artifacts.length}</span>}
        <span className="kh-spacer" />
        {!spectator && (
          <>
            <Button disabled={uploading} onClick={() => chooser.current?.click()}>
              <Upload size={12} aria-hidden="true" /> {uploading ? "Uploading…" : "Upload"}
            </Button>
            <input
              ref={chooser}
              type="file"
              multiple
              hidden
              aria-label="Upload deliverables"
              onChange={(event) => {
                const files = Array.from(event.target.files ?? []);
                event.target.value = "";
                void uploadAll(files);
              }}
            />
          </>
        )}
      </header>
      <div
        className={overDepth > 0 ? "tm-deliverables-drop over" : "tm-deliverables-drop"}
        onDragEnter={(event) => {
          if (hasFiles(event)) setOverDepth((depth) => depth + 1);
        }}
        onDragLeave={(event) => {
          if (hasFiles(event)) setOverDepth((depth) => Math.max(0, depth - 1));
        }}
        onDragOver={(event) => event.preventDefault()}
        onDrop={(event) => {
          // Always taken, so the webview never navigates to a dropped file.
          event.preventDefault();
          event.stopPropagation();
          setOverDepth(0);
          if (!spectator) void uploadAll(Array.from(event.dataTransfer.files));
        }}
      >
        <LoadState query={artifactsQuery} describe={errorText} className="tm-rail-empty" loadingText="Loading deliverables…">
          {artifacts.length === 0 ? (
            <p className="tm-rail-empty">
              {spectator ? "No deliverables yet." : "No deliverables yet. Drop a file here or use Upload — agents land theirs here too."}
            </p>
          ) : (
            <ul className="tm-deliverable-list">
              {artifacts.map((artifact) => (
                <TaskArtifact
                  key={artifact.id}
                  artifact={artifact}
                  own={artifact.createdBy === myMemberId}
                  onOpen={() => uiStore.getState().openViewer(artifact, artifacts)}
                  onDelete={() => {
                    if (!window.confirm(`Delete deliverable "${artifact.name}"?`)) return;
                    remove.mutate(artifact.id, { onError: (error) => window.alert(failureText("Delete", error)) });
                  }}
                />
              ))}
            </ul>
          )}
        </LoadState>
      </div>
    </section>
  );
}
