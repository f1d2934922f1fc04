import type { ProprietesEspaceModule } from './Shell';

// The module screen used until the workspace is mounted: the module's name.
export function ModuleSimple({ module }: ProprietesEspaceModule) {
  return (
    <section>
      <h2 class="vorela-titre-ecran">{module.nom}</h2>
    </section>
  );
}
