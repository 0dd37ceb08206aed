import { useQuery, useQueryClient } from "@tanstack/react-query";
import { Folder } from "lucide-react";
import { useState } from "react";
import { uiStore, useClientDeps, useMe, useSave } from "../state/index.ts";
import { failureMessage } from "../ui/index.ts";
import { FileEntry } from "./FileEntry.tsx";
import { fileQueries } from "./fileQueries.ts";
import { carrierId, deleteQuestion, fileRowKey, fileRowsOf, filterFiles, mayDeleteFile, viewerFile, type FileRow } from "./fileRules.ts";
import "./analytics.css";
import "./files.css";
import "./oversight.css";

export interface FilesPageProps {
  confirm?: (text: string) => boolean;
  alert?: (text: string) => void;
}

/** The route "/files": every file attached to a message or a task comment. */
export function FilesPage({ confirm = (text) => window.confirm(text), alert = (text) => window.alert(text) }: FilesPageProps) {
  const { api } = useClientDeps();
  const client = useQueryClient();
  const files = useQuery(fileQueries.list(api.get));
  const { data: me } = useMe();
  const [filter, setFilter] = useState("");
  // One deletion per file at a time; a failure is alerted.
  const deletion = useSave({
    mutationFn: (row: FileRow) => api.post("/files/delete", { key: row.key, source: row.source, id: carrierId(row) }),
    itemOf: fileRowKey,
    onSuccess: () => client.invalidateQueries({ queryKey: fileQueries.list().queryKey }),
    onError: (failure) => alert(`Delete failed: ${failureMessage(failure)}`),
  });
  const rows = fileRowsOf(files.data);
  const shown = filterFiles(rows, filter);
  const missing = rows.filter((row) => !row.exists).length;
  const viewer = {
    role: me?.workspaces.find((workspace) => workspace.id === me.workspaceId)?.role,
    handle: me?.user.handle ?? undefined,
  };

  const open = (row: FileRow) => uiStore.getState().openViewer(viewerFile(row), shown.filter((entry) => entry.exists).map(viewerFile));

  const remove = async (row: FileRow) => {
    if (confirm(deleteQuestion(row.name))) await deletion.run(row);
  };

  return (
    <div className="workspace screen-page oversight-page files-page">
      <header className="chan-head">
        <div className="ch-title">
          <Folder size={18} aria-hidden="true" />
          <h1>Files</h1>
        </div>
        <div className="ch-meta" data-testid="files-meta">
          {rows.length} files
          {missing > 0 && <span className="tone-err"> · {missing} missing on disk</span>}
        </div>
      </header>
      <div className="oversight-body">
        <input
          className="files-filter"
          placeholder="Filter by name, type, sender, channel…"
          aria-label="Filter files"
          value={filter}
          onChange={(event) => setFilter(event.target.value)}
        />
        {files.isLoading && <p className="ana-empty">Loading…</p>}
        {!files.isLoading && shown.length === 0 && <p className="oversight-empty">No files yet. Drag-attach one in any message.</p>}
        {shown.length > 0 && (
          <ul className="files-list">
            {shown.map((row) => (
              <FileEntry
                key={fileRowKey(row)}
                row={row}
                mayDelete={mayDeleteFile(row, viewer)}
                deleting={deletion.busyWith(fileRowKey(row))}
                onOpen={() => open(row)}
                onDelete={() => void remove(row)}
              />
            ))}
          </ul>
        )}
      </div>
    </div>
  );
}
