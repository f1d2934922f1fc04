// The record sheet: one read-only page of a record with its actions.

import {
  champStatut,
  estChampMontant,
  formaterMontant,
  presentationChamp,
  type ModuleDescriptor,
  type ValeursFiche,
} from '../catalogue';
import { Badge } from './Badge';
import { referenceFiche } from './liste';
import { OrientationSelector } from './OrientationSelector';
import type { Orientation } from '../store';
import { BoutonsActions } from './BoutonsActions';
import type { ActionAffichee } from './useEspaceModule';
import { texteDerniereRelance } from './relance';

export interface VueFicheProps {
  module: ModuleDescriptor;
  fiche: ValeursFiche;
  devise: string;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  /** Registered actions of the sheet. */
  actions: readonly ActionAffichee[];
  telephone: boolean;
  orientation: Orientation;
  onOrientation: (o: Orientation) => void;
  onModifier: () => void;
  onSupprimer: () => void;
}

/** Shown value longer than this: the item spans the whole row. */
const LONGUEUR_PLEINE_LIGNE = 26;

export function VueFiche(p: VueFicheProps) {
  const { module, fiche } = p;
  const statut = champStatut(module);
  const valeurStatut = statut ? String(fiche[statut.cle] ?? '') : '';
  const version = fiche.version_enregistrement ?? 1;

  return (
    <section class="vorela-ws-fiche vorela-carte" aria-label={'Fiche ' + module.objetCentral}>
      <div class="vorela-ws-fiche__entete">
        <div>
          <h2 class="vorela-ws-titre">{'Fiche ' + module.objetCentral + ' — ' + referenceFiche(module, fiche)}</h2>
          <div class="vorela-ws-discret">{'Version ' + version}</div>
          {texteDerniereRelance(fiche) && <div class="vorela-ws-discret">{texteDerniereRelance(fiche)}</div>}
        </div>
        {valeurStatut !== '' && <Badge statut={valeurStatut} />}
      </div>
      <dl class="vorela-ws-fiche__grille">
        {module.champs.map((champ) => {
          const v = fiche[champ.cle];
          const absent = v === undefined || v === null || String(v).trim() === '';
          let contenu;
          let texte: string;
          if (estChampMontant(champ)) {
            texte = formaterMontant(v ?? 0, p.devise);
            contenu = texte;
          } else if (absent) {
            texte = '—';
            contenu = texte;
          } else if (champ.type === 'statut') {
            texte = String(v);
            contenu = <Badge statut={texte} />;
          } else {
            texte = String(v);
            contenu = texte;
          }
          const pleine = champ.type === 'textarea' || texte.length > LONGUEUR_PLEINE_LIGNE;
          return (
            <div
              key={champ.cle}
              class={'vorela-ws-fiche__item' + (pleine ? ' vorela-ws-fiche__item--pleine' : '')}
              data-cle={champ.cle}
            >
              <dt>{presentationChamp(champ, p.devise).label}</dt>
              <dd>{contenu}</dd>
            </div>
          );
        })}
      </dl>
      <div class="vorela-actions vorela-ws-fiche__actions">
        {p.peutSupprimer && (
          <button type="button" class="vorela-bouton vorela-bouton-danger" onClick={p.onSupprimer}>
            <img class="vorela-icone" src="/icones/corbeille.svg" alt="" aria-hidden="true" />
            <span>Supprimer</span>
          </button>
        )}
        {p.peutEcrire && (
          <button type="button" class="vorela-bouton vorela-bouton-principal" onClick={p.onModifier}>
            <img class="vorela-icone" src="/icones/crayon.svg" alt="" aria-hidden="true" />
            <span>Modifier</span>
          </button>
        )}
        <BoutonsActions actions={p.actions} telephone={p.telephone} />
        <OrientationSelector genre="fiche" valeur={p.orientation} onChange={p.onOrientation} compact />
      </div>
    </section>
  );
}
