// Toolbar of alignment mode: target, scope, horizontal and vertical
// alignment, margins and reset. Every choice is saved at once.

import { libelleCible, type CibleAlignement, type Portee } from './alignement';
import type { AlignementHorizontal, AlignementVertical, CellStyle, Densite } from '../store';

export interface BarreAlignementProps {
  cible: CibleAlignement | null;
  portee: Portee;
  onPortee: (p: Portee) => void;
  /** Current style of the target (marks the chosen buttons), or the density alone without a target. */
  style: Required<CellStyle> | null;
  densite: Densite;
  onHorizontal: (h: AlignementHorizontal) => void;
  onVertical: (v: AlignementVertical) => void;
  onMarges: (d: Densite) => void;
  onReinitialiser: () => void;
  onFermer: () => void;
}

function Groupe<T extends string>(props: {
  titre: string;
  choix: readonly (readonly [T, string])[];
  actif: T | null;
  desactive?: boolean;
  onChoix: (v: T) => void;
}) {
  return (
    <div class="vorela-ws-alignement__groupe" role="group" aria-label={props.titre}>
      <span class="vorela-ws-alignement__titre">{props.titre}</span>
      {props.choix.map(([v, texte]) => (
        <button
          key={v}
          type="button"
          class={'vorela-bouton vorela-ws-petit' + (props.actif === v ? ' vorela-bouton-principal' : '')}
          aria-pressed={props.actif === v ? 'true' : 'false'}
          disabled={props.desactive}
          onClick={() => props.onChoix(v)}
        >
          {texte}
        </button>
      ))}
    </div>
  );
}

const HORIZONTAL = [
  ['left', 'Gauche'],
  ['center', 'Centré'],
  ['right', 'Droite'],
] as const;
const VERTICAL = [
  ['top', 'Haut'],
  ['middle', 'Milieu'],
  ['bottom', 'Bas'],
] as const;
const MARGES = [
  ['compact', 'Compact'],
  ['normal', 'Normal'],
  ['confort', 'Confort'],
] as const;
const PORTEES = [
  ['cellule', 'Cellule'],
  ['colonne', 'Colonne'],
] as const;

export function BarreAlignement(p: BarreAlignementProps) {
  const sansCible = p.cible === null;
  return (
    <div class="vorela-ws-alignement vorela-carte" role="toolbar" aria-label="Alignement du tableau">
      <div class="vorela-ws-alignement__cible" aria-live="polite">
        {libelleCible(p.cible)}
      </div>
      <Groupe titre="Portée" choix={PORTEES} actif={p.portee} desactive={sansCible} onChoix={p.onPortee} />
      <Groupe
        titre="Horizontal"
        choix={HORIZONTAL}
        actif={p.style?.h ?? null}
        desactive={sansCible}
        onChoix={p.onHorizontal}
      />
      <Groupe
        titre="Vertical"
        choix={VERTICAL}
        actif={p.style?.v ?? null}
        desactive={sansCible}
        onChoix={p.onVertical}
      />
      <Groupe titre="Marges" choix={MARGES} actif={p.style?.pad ?? p.densite} onChoix={p.onMarges} />
      <div class="vorela-ws-alignement__fin">
        <button type="button" class="vorela-bouton vorela-ws-petit" onClick={p.onReinitialiser}>
          Réinitialiser
        </button>
        <button type="button" class="vorela-bouton vorela-ws-petit" onClick={p.onFermer}>
          Terminer
        </button>
      </div>
    </div>
  );
}
