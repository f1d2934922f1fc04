// The workspace's modal layers: deletion confirmation, unsaved changes and
// the phone action sheet of a record.

import { useRef } from 'preact/hooks';
import { useModale } from '../ui';
import type { ComponentChildren } from 'preact';
import { BoutonsActions } from './BoutonsActions';
import type { ActionAffichee } from './actions/types';

/**
 * A modal dialog: it takes the focus when it opens, keeps Tab and Shift+Tab
 * inside it, and gives the focus back to where it was when it closes.
 */
export function Dialogue(props: { titre: string; id: string; children: ComponentChildren; classe?: string }) {
  const boite = useRef<HTMLDivElement>(null);
  const garderFocus = useModale(boite);
  return (
    <div class="vorela-voile" role="presentation" onKeyDown={garderFocus}>
      <div
        ref={boite}
        class={'vorela-dialogue' + (props.classe ? ' ' + props.classe : '')}
        role="dialog"
        aria-modal="true"
        aria-labelledby={props.id}
      >
        <h2 id={props.id}>{props.titre}</h2>
        {props.children}
      </div>
    </div>
  );
}

export function DialogueSuppression(props: {
  libelle: string;
  enCours: boolean;
  onAnnuler: () => void;
  onConfirmer: () => void;
}) {
  return (
    <Dialogue titre="Confirmer la suppression" id="vorela-ws-suppression-titre">
      <p>
        Voulez-vous supprimer définitivement <strong>{props.libelle}</strong> ? Cette opération est enregistrée dans le
        journal d'audit SHA-256.
      </p>
      <div class="vorela-actions">
        <button type="button" class="vorela-bouton" onClick={props.onAnnuler} disabled={props.enCours}>
          Annuler
        </button>
        <button
          type="button"
          class="vorela-bouton vorela-bouton-danger"
          onClick={props.onConfirmer}
          disabled={props.enCours}
        >
          Confirmer la suppression
        </button>
      </div>
    </Dialogue>
  );
}

export function DialogueModifications(props: {
  onContinuer: () => void;
  onAbandonner: () => void;
  onEnregistrer: () => void;
}) {
  return (
    <Dialogue titre="Modifications non enregistrées" id="vorela-ws-modifications-titre">
      <p>
        Vous avez commencé à renseigner ce formulaire. Souhaitez-vous enregistrer avant de quitter ou abandonner vos
        modifications ?
      </p>
      <div class="vorela-actions">
        <button type="button" class="vorela-bouton" onClick={props.onContinuer}>
          Continuer la saisie
        </button>
        <button type="button" class="vorela-bouton vorela-bouton-danger" onClick={props.onAbandonner}>
          Abandonner
        </button>
        <button type="button" class="vorela-bouton vorela-bouton-principal" onClick={props.onEnregistrer}>
          Enregistrer
        </button>
      </div>
    </Dialogue>
  );
}

export interface FeuilleActionsProps {
  titre: string;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  /** Registered actions of the sheet, after the built-in ones. */
  actions?: readonly ActionAffichee[];
  onFermer: () => void;
  onOuvrir: () => void;
  onModifier: () => void;
  onSupprimer: () => void;
}

export function FeuilleActions(p: FeuilleActionsProps) {
  return (
    <div
      class="vorela-voile vorela-ws-voile-feuille"
      role="presentation"
      onClick={(e) => e.target === e.currentTarget && p.onFermer()}
    >
      <div class="vorela-ws-feuille" role="dialog" aria-modal="true" aria-labelledby="vorela-ws-feuille-titre">
        <div class="vorela-ws-feuille__barre">
          <button type="button" class="vorela-bouton vorela-ws-petit" onClick={p.onFermer}>
            Retour
          </button>
          <h2 id="vorela-ws-feuille-titre" class="vorela-ws-feuille__titre">
            {p.titre}
          </h2>
          <button type="button" class="vorela-bouton vorela-ws-petit" onClick={p.onFermer}>
            Fermer
          </button>
        </div>
        <div class="vorela-ws-feuille__liste">
          <button type="button" class="vorela-bouton" onClick={p.onOuvrir}>
            <img class="vorela-icone" src="/icones/document.svg" alt="" aria-hidden="true" />
            <span>Ouvrir la fiche détaillée</span>
          </button>
          {p.peutEcrire && (
            <button type="button" class="vorela-bouton" onClick={p.onModifier}>
              <img class="vorela-icone" src="/icones/crayon.svg" alt="" aria-hidden="true" />
              <span>Modifier l'enregistrement</span>
            </button>
          )}
          {p.peutSupprimer && (
            <button type="button" class="vorela-bouton vorela-bouton-danger" onClick={p.onSupprimer}>
              <img class="vorela-icone" src="/icones/corbeille.svg" alt="" aria-hidden="true" />
              <span>Supprimer</span>
            </button>
          )}
          {p.actions && <BoutonsActions actions={p.actions} telephone />}
        </div>
      </div>
    </div>
  );
}
