// The list sub-view: heading, tools, message, key figures, search bar,
// selection bar and the table (or what stands in its place).

import type { ComponentChildren } from 'preact';
import { champStatut, formaterMontant, masquerDate, type ModuleDescriptor, type ValeurIndicateur } from '../catalogue';
import { FILTRE_TOUS, type CritereListe } from './liste';
import { PERIODE_TOUT, type PeriodeListe } from './periode';
import { OrientationSelector } from './OrientationSelector';
import type { Orientation } from '../store';
import { BoutonsActions } from './BoutonsActions';
import type { ActionAffichee } from './actions/types';

export interface VueListeProps {
  module: ModuleDescriptor;
  devise: string;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  telephone: boolean;
  libelleCompte: string;
  indicateurs: readonly ValeurIndicateur[];
  critere: CritereListe;
  onRecherche: (t: string) => void;
  onFiltre: (f: string) => void;
  onPeriode: (p: PeriodeListe) => void;
  onAjouter: () => void;
  nombreSelection: number;
  onSupprimerSelection: () => void;
  /** Registered actions of the list's tool bar. */
  actions: readonly ActionAffichee[];
  tiroir: boolean;
  onTiroir: (ouvert: boolean) => void;
  orientationListe: Orientation;
  onOrientationListe: (o: Orientation) => void;
  modeAlignement: boolean;
  onAlignement: () => void;
  nombreAjustements: number;
  /** Message box (shown above the key figures). */
  message: ComponentChildren;
  /** The month chart of the records shown, under the key figures (absent: none). */
  graphique?: ComponentChildren;
  /** Alignment toolbar, when alignment mode is on. */
  barreAlignement: ComponentChildren;
  /** The table, or the loading / empty texts. */
  contenu: ComponentChildren;
}

export function VueListe(p: VueListeProps) {
  const { module } = p;
  const statut = champStatut(module);
  const periode = p.critere.periode ?? PERIODE_TOUT;

  const outils = (
    <div class="vorela-ws-outils__contenu">
      <OrientationSelector genre="liste" valeur={p.orientationListe} onChange={p.onOrientationListe} compact />
      <button
        type="button"
        class={'vorela-bouton' + (p.modeAlignement ? ' vorela-bouton-principal' : '')}
        title="Ajuster l'alignement horizontal, vertical et les marges de chaque cellule du tableau"
        aria-pressed={p.modeAlignement ? 'true' : 'false'}
        onClick={() => {
          if (p.telephone) p.onTiroir(false);
          p.onAlignement();
        }}
      >
        {'Alignement' + (p.nombreAjustements > 0 ? ' (' + p.nombreAjustements + ')' : '')}
      </button>
      <BoutonsActions actions={p.actions} telephone={p.telephone} />
    </div>
  );

  return (
    <section class="vorela-ws-liste" aria-label={module.nom}>
      <div class="vorela-ws-liste__entete">
        <div class="vorela-ws-liste__titres">
          <h2 class="vorela-ws-titre vorela-ws-titre-module">{module.nom}</h2>
          <div class="vorela-ws-discret vorela-ws-compte">{p.libelleCompte}</div>
        </div>
        {p.telephone ? (
          <div class="vorela-ws-outils vorela-ws-outils--tiroir">
            <button
              type="button"
              class="vorela-bouton"
              aria-expanded={p.tiroir ? 'true' : 'false'}
              onClick={() => p.onTiroir(!p.tiroir)}
            >
              {p.tiroir ? 'Outils ▴' : 'Outils ▾'}
            </button>
            {p.tiroir && <div class="vorela-ws-tiroir vorela-carte">{outils}</div>}
          </div>
        ) : (
          <div class="vorela-ws-outils">{outils}</div>
        )}
      </div>

      {p.message}

      {p.indicateurs.length > 0 && (
        <div class="vorela-ws-indicateurs">
          {p.indicateurs.map((ind) => (
            <div key={ind.libelle} class="vorela-ws-indicateur vorela-carte">
              <div class="vorela-ws-indicateur__libelle">{ind.libelle}</div>
              <div class="vorela-ws-indicateur__valeur">
                {ind.estMontant ? <MontantCarte valeur={ind.valeur} devise={p.devise} /> : String(ind.valeur)}
              </div>
            </div>
          ))}
        </div>
      )}

      {p.graphique}

      <div class="vorela-ws-barre">
        <label class="vorela-ws-recherche">
          <img class="vorela-icone" src="/icones/recherche.svg" alt="" aria-hidden="true" />
          <input
            type="search"
            placeholder="Rechercher…"
            aria-label={'Rechercher dans ' + module.nom}
            value={p.critere.recherche}
            onInput={(e) => p.onRecherche(e.currentTarget.value)}
          />
        </label>
        {statut && (
          <select
            class="vorela-ws-filtre"
            aria-label={'Filtrer par ' + statut.libelle}
            value={p.critere.filtreStatut}
            onChange={(e) => p.onFiltre(e.currentTarget.value)}
          >
            <option value={FILTRE_TOUS}>Tous</option>
            {(statut.options ?? []).map((o) => (
              <option key={o} value={o}>
                {o}
              </option>
            ))}
          </select>
        )}
        <select
          class="vorela-ws-filtre vorela-ws-periode"
          aria-label="Période"
          value={periode.genre}
          onChange={(e) => {
            const genre = e.currentTarget.value as PeriodeListe['genre'];
            p.onPeriode(genre === 'plage' ? { genre, du: '', au: '' } : { genre });
          }}
        >
          <option value="tout">Toutes dates</option>
          <option value="mois">Ce mois-ci</option>
          <option value="mois-precedent">Le mois dernier</option>
          <option value="plage">Entre deux dates…</option>
        </select>
        {periode.genre === 'plage' && (
          <span class="vorela-ws-plage">
            <input
              type="text"
              inputMode="numeric"
              placeholder="Du JJ/MM/AAAA"
              aria-label="Du (JJ/MM/AAAA)"
              value={periode.du}
              onInput={(e) => p.onPeriode({ ...periode, du: masquerDate(e.currentTarget.value) })}
            />
            <input
              type="text"
              inputMode="numeric"
              placeholder="Au JJ/MM/AAAA"
              aria-label="Au (JJ/MM/AAAA)"
              value={periode.au}
              onInput={(e) => p.onPeriode({ ...periode, au: masquerDate(e.currentTarget.value) })}
            />
          </span>
        )}
        {p.peutEcrire && (
          <button
            type="button"
            class="vorela-bouton vorela-bouton-principal vorela-ws-ajouter"
            aria-label={'Ajouter ' + module.objetCentral}
            title={'Ajouter ' + module.objetCentral}
            onClick={p.onAjouter}
          >
            +
          </button>
        )}
      </div>

      {p.nombreSelection > 0 && p.peutSupprimer && (
        <div class="vorela-ws-selection">
          <button type="button" class="vorela-bouton vorela-bouton-danger" onClick={p.onSupprimerSelection}>
            {'Supprimer (' + p.nombreSelection + ')'}
          </button>
        </div>
      )}

      {p.barreAlignement}
      {p.contenu}
    </section>
  );
}

/** An amount that never breaks inside its digits: the currency may go to the next line. */
function MontantCarte(p: { valeur: unknown; devise: string }) {
  const texte = formaterMontant(p.valeur, p.devise);
  const fin = texte.lastIndexOf(' ');
  // The digits' size follows their count and the card's width (workspace.css).
  return (
    <span class="vorela-ws-montant-carte" style={{ '--vorela-caracteres': fin }}>
      <span>{texte.slice(0, fin)}</span> <span>{texte.slice(fin + 1)}</span>
    </span>
  );
}
