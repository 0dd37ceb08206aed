/** The 15-pixel marks of the three sign-in buttons; decorative, in the current text colour. */

const markProps = {
  width: 15,
  height: 15,
  viewBox: "0 0 24 24",
  "aria-hidden": true,
  focusable: false,
} as const;

export function GoogleMark() {
  return (
    <svg {...markProps} fill="currentColor">
      <path d="M21.6 12.23c0-.72-.06-1.25-.19-1.8H12.2v3.27h5.4c-.11.9-.7 2.27-2.02 3.18l-.02.12 2.93 2.23.2.02c1.86-1.69 2.91-4.18 2.91-7.02ZM12.2 21.8c2.65 0 4.88-.86 6.5-2.35l-3.1-2.37c-.83.57-1.94.97-3.4.97a5.9 5.9 0 0 1-5.58-4.02l-.11.01-3.05 2.32-.04.1A9.85 9.85 0 0 0 12.2 21.8Zm-5.58-7.77A5.9 5.9 0 0 1 6.3 12c0-.7.12-1.39.31-2.03v-.13L3.53 7.48l-.1.05a9.7 9.7 0 0 0 0 8.94l3.19-2.44ZM12.2 5.95c1.84 0 3.08.78 3.79 1.43l2.77-2.65A9.5 9.5 0 0 0 12.2 2.2a9.85 9.85 0 0 0-8.78 5.33l3.18 2.44A5.93 5.93 0 0 1 12.2 5.95Z" />
    </svg>
  );
}

export function GitHubMark() {
  return (
    <svg {...markProps} fill="currentColor">
      <path d="M12 1.5a10.5 10.5 0 0 0-3.32 20.46c.53.1.72-.23.72-.5v-1.8c-2.92.63-3.54-1.4-3.54-1.4-.48-1.22-1.17-1.54-1.17-1.54-.95-.65.07-.64.07-.64 1.06.07 1.61 1.09 1.61 1.09.94 1.6 2.46 1.14 3.06.87.1-.68.37-1.14.66-1.4-2.33-.27-4.78-1.17-4.78-5.18 0-1.15.41-2.08 1.08-2.82-.1-.27-.47-1.34.1-2.78 0 0 .88-.28 2.89 1.07a10 10 0 0 1 5.25 0c2-1.35 2.89-1.07 2.89-1.07.57 1.44.2 2.51.1 2.78.67.74 1.08 1.67 1.08 2.82 0 4.02-2.46 4.9-4.8 5.16.38.33.72.97.72 1.96v2.9c0 .28.19.61.73.5A10.5 10.5 0 0 0 12 1.5Z" />
    </svg>
  );
}

export function EmailMark() {
  return (
    <svg {...markProps} fill="none" stroke="currentColor" strokeWidth={2} strokeLinecap="round" strokeLinejoin="round">
      <rect x="2.5" y="4.5" width="19" height="15" rx="2" />
      <path d="m3 6.5 9 6.5 9-6.5" />
    </svg>
  );
}
