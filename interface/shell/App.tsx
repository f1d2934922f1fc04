export function App() {
  return (
    <main class="vorela-app" data-vorela-racine="">
      <h1>VORELA Kadenzo</h1>
    </main>
  );
}
