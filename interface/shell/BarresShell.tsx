import { CATALOGUE } from '../catalogue';
import { descripteurEcran, type Ecran } from './ecrans';
import type { NavigationShell } from './useNavigationShell';
import { Icone } from '../ui';

// The shell's navigation bars: the side bar (wide windows), the context bar
// above a secondary screen and the bottom bar (phones).

const ECRANS_LATERAUX: readonly [Ecran, string, string][] = [
  ['equipe', 'Équipe', 'equipe'],
  ['journal', 'Audit', 'journal'],
  ['relances', 'Relances', 'cloche'],
  ['corbeille', 'Corbeille', 'corbeille'],
  ['formation', 'Formation', 'formation'],
  ['aide', 'Aide', 'aide'],
  ['apropos', 'À propos', 'info'],
];

export function BarreLaterale({ nav }: { nav: NavigationShell }) {
  const { actif, ouvrirEcran, ouvrirModule } = nav;
  return (
    <nav class="vorela-barre-laterale" aria-label="Navigation principale">
      <button
        type="button"
        class={`vorela-lateral-entree${actif({ ecran: 'accueil' })}`}
        onClick={() => ouvrirEcran('accueil', true)}
      >
        <Icone nom="accueil" />
        <span>Accueil</span>
      </button>
      {CATALOGUE.map((m) => (
        <button
          key={m.id}
          type="button"
          title={m.nom}
          class={`vorela-lateral-entree${actif({ ecran: 'module', moduleId: m.id })}`}
          onClick={() => ouvrirModule(m.id)}
        >
          <Icone nom={m.icone} />
          <span class="libelle-long">{m.nom}</span>
          <span class="libelle-court">{m.nomCourt ?? m.nom}</span>
        </button>
      ))}
      {ECRANS_LATERAUX.filter(([e]) => nav.ecranPermis(e)).map(([e, libelle, icone]) => (
        <button
          key={e}
          type="button"
          class={`vorela-lateral-entree${actif({ ecran: e })}`}
          onClick={() => ouvrirEcran(e)}
        >
          <Icone nom={icone} />
          <span>{libelle}</span>
        </button>
      ))}
    </nav>
  );
}

// Shown on phones above the screens that have one: back, title, home.
export function BarreContextuelle({ nav }: { nav: NavigationShell }) {
  const descripteur = descripteurEcran(nav.ecran);
  if (!descripteur.afficherBarreContextuelle) return null;
  return (
    <div class="vorela-barre-contextuelle telephone-seulement">
      <button type="button" class="vorela-bouton-entete" onClick={nav.revenirEnArriere}>
        <Icone nom="chevron-gauche" />
        <span>Retour</span>
      </button>
      <span class="vorela-barre-contextuelle-titre">{descripteur.titreDefaut}</span>
      {descripteur.afficherBoutonAccueil ? (
        <button type="button" class="vorela-bouton-entete" onClick={() => nav.ouvrirEcran('accueil', true)}>
          <Icone nom="accueil" />
          <span>Accueil</span>
        </button>
      ) : (
        <span class="vorela-blanc-56" />
      )}
    </div>
  );
}

export function BarreInferieure({ nav }: { nav: NavigationShell }) {
  return (
    <nav class="vorela-barre-inferieure telephone-seulement" aria-label="Modules principaux">
      {CATALOGUE.slice(0, 3).map((m) => (
        <button
          key={m.id}
          type="button"
          class={`vorela-inferieur-entree${nav.actif({ ecran: 'module', moduleId: m.id })}`}
          onClick={() => nav.ouvrirModule(m.id)}
        >
          <Icone nom={m.icone} />
          <span>{m.nomCourt ?? m.nom}</span>
        </button>
      ))}
      <button
        type="button"
        class={`vorela-inferieur-entree${nav.menuPlus ? ' actif' : ''}`}
        aria-expanded={nav.menuPlus}
        onClick={nav.basculerMenuPlus}
      >
        <Icone nom="bouton-plus" />
        <span>Plus</span>
      </button>
    </nav>
  );
}
