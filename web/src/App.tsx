export function App() {
  return (
    <main>
      <h1>Tallowin</h1>
    </main>
  );
}
