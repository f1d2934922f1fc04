// The passphrase dialog of the two backup actions.

import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { useModale } from '../ui';
import { LONGUEUR_PHRASE_MIN, longueurPhrase } from './chiffrement';
import { signalerDialogueSauvegarde } from './dialogueOuvert';
import './backup.css';

export type ModeSauvegarde = 'export' | 'import';

export const MESSAGE_PHRASE_COURTE_DIALOGUE = 'La phrase secrète doit contenir au moins 6 caractères.';

/** The backup file a restore reads: its name and its last change (ms since 1970). */
export interface FichierChoisi {
  nom: string;
  modifieLe: number;
}

const deux = (n: number) => String(n).padStart(2, '0');

/** What a restore is about to do, said before the passphrase is asked for. */
export function texteRestauration(f: FichierChoisi): string {
  const d = new Date(f.modifieLe);
  const date =
    deux(d.getDate()) +
    '/' +
    deux(d.getMonth() + 1) +
    '/' +
    d.getFullYear() +
    ' à ' +
    deux(d.getHours()) +
    ':' +
    deux(d.getMinutes());
  return (
    'Fichier « ' +
    f.nom +
    ' » du ' +
    date +
    '. Les fiches actuelles des modules seront remplacées par celles de cette sauvegarde.'
  );
}

export interface DialogueSauvegardeProps {
  mode: ModeSauvegarde;
  /** In restore mode, the chosen file. */
  fichier?: FichierChoisi;
  /**
   * Runs the action with the passphrase; gives the error to show, or null
   * when the dialog may close. "Annuler" aborts `signal` and closes at once:
   * the key derivation stops, and nothing is written after it.
   */
  valider(phrase: string, etape: (texte: string) => void, signal: AbortSignal): Promise<string | null>;
  fermer(): void;
}

export function DialogueSauvegarde(p: DialogueSauvegardeProps) {
  const [phrase, setPhrase] = useState('');
  const [erreur, setErreur] = useState<string | null>(null);
  const [etape, setEtape] = useState<string | null>(null);
  const [occupe, setOccupe] = useState(false);
  const champ = useRef<HTMLInputElement>(null);
  const occupeRef = useRef(false);
  const arret = useRef<AbortController | null>(null);

  // "Annuler", Escape and the back action stop the work under way and close.
  const fermer = useRef(p.fermer);
  fermer.current = p.fermer;
  const annuler = () => {
    arret.current?.abort();
    fermer.current();
  };
  const boite = useRef<HTMLDivElement>(null);
  const garderFocus = useModale(boite, () => champ.current);
  useLayoutEffect(() => {
    const fin = signalerDialogueSauvegarde(annuler);
    return () => {
      fin();
      arret.current?.abort();
    };
  }, []);

  const soumettre = async (e: Event) => {
    e.preventDefault();
    if (occupeRef.current) return;
    if (longueurPhrase(phrase) < LONGUEUR_PHRASE_MIN) return setErreur(MESSAGE_PHRASE_COURTE_DIALOGUE);
    occupeRef.current = true;
    setOccupe(true);
    setErreur(null);
    const controleur = new AbortController();
    arret.current = controleur;
    try {
      const r = await p.valider(phrase, setEtape, controleur.signal);
      if (controleur.signal.aborted) return;
      if (r !== null) setErreur(r);
    } finally {
      if (arret.current === controleur) arret.current = null;
      occupeRef.current = false;
      setOccupe(false);
      setEtape(null);
    }
  };

  const exporter = p.mode === 'export';
  return (
    <div class="vorela-voile" role="presentation" onKeyDown={garderFocus}>
      <div
        ref={boite}
        class="vorela-dialogue vorela-sauvegarde"
        role="dialog"
        aria-modal="true"
        aria-label="Sauvegarde chiffrée AES-256-GCM"
        onKeyDown={(e) => {
          if (e.key === 'Escape') {
            e.preventDefault();
            annuler();
          }
        }}
      >
        <h2>{exporter ? 'Exporter une sauvegarde chiffrée' : 'Restaurer une sauvegarde chiffrée'}</h2>
        <p>Chiffrement local AES-256-GCM (PBKDF2 600 000 itérations). Conservez soigneusement cette phrase secrète.</p>
        {!exporter && p.fichier && <p class="vorela-sauvegarde__fichier">{texteRestauration(p.fichier)}</p>}
        <form onSubmit={soumettre}>
          <label class="vorela-champ">
            <span>Phrase secrète *</span>
            <input
              ref={champ}
              type="password"
              autoComplete={exporter ? 'new-password' : 'current-password'}
              placeholder="6 caractères minimum"
              value={phrase}
              disabled={occupe}
              onInput={(e) => {
                setPhrase(e.currentTarget.value);
                setErreur(null);
              }}
            />
          </label>
          {etape && (
            <p class="vorela-sauvegarde__progression" role="status" aria-live="polite">
              {etape}
            </p>
          )}
          {erreur && (
            <p class="vorela-message vorela-message-erreur" role="alert">
              {erreur}
            </p>
          )}
          <div class="vorela-actions">
            <button type="button" class="vorela-bouton" onClick={annuler}>
              Annuler
            </button>
            <button type="submit" class="vorela-bouton vorela-bouton-principal" disabled={occupe}>
              {exporter ? 'Chiffrer et enregistrer' : 'Déchiffrer et restaurer'}
            </button>
          </div>
        </form>
      </div>
    </div>
  );
}
