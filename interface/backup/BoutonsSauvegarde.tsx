// The two backup actions of the settings screen: "Exporter sauvegarde
// AES-256-GCM" and the file chooser "Restaurer sauvegarde", with their
// passphrase dialog. Their messages go to the settings screen's message line.

import { useRef, useState } from 'preact/hooks';
import type { OrganisationSettings } from '../store';
import { DialogueSauvegarde, type FichierChoisi, type ModeSauvegarde } from './DialogueSauvegarde';
import {
  exporterSauvegarde,
  restaurerSauvegarde,
  servicesSauvegardeLocaux,
  type ServicesSauvegarde,
} from './sauvegarde';

export interface BoutonsSauvegardeProps {
  /** Settings as the interface holds them (they travel in the backup). */
  parametres: OrganisationSettings;
  /** Signed-in identifier (the restore's audit entry). */
  identifiant: string;
  /** Shows a message in the settings screen's message line. */
  surMessage(message: string): void;
  /** After a restore: the restored settings (over the defaults) when the backup had them. */
  apresRestauration(structure: OrganisationSettings | undefined): void;
  services?: ServicesSauvegarde;
  /** Iteration count of new backups (tests use fewer). */
  iterations?: number;
}

export function BoutonsSauvegarde(p: BoutonsSauvegardeProps) {
  const [dialogue, setDialogue] = useState<{
    mode: ModeSauvegarde;
    contenu?: Uint8Array;
    fichier?: FichierChoisi;
  } | null>(null);
  const [lecture, setLecture] = useState(false);
  const services = p.services ?? servicesSauvegardeLocaux;
  const parametres = useRef(p.parametres);
  parametres.current = p.parametres;

  const choisirFichier = async (input: HTMLInputElement) => {
    const fichier = input.files?.[0];
    input.value = ''; // the same file may be chosen again
    if (!fichier) return;
    setLecture(true);
    try {
      setDialogue({
        mode: 'import',
        contenu: new Uint8Array(await fichier.arrayBuffer()),
        fichier: { nom: fichier.name, modifieLe: fichier.lastModified },
      });
    } catch (e) {
      console.error(e);
      p.surMessage('Impossible de lire ce fichier.');
    } finally {
      setLecture(false);
    }
  };

  const valider = async (phrase: string, etape: (t: string) => void, signal: AbortSignal): Promise<string | null> => {
    if (!dialogue) return null;
    if (dialogue.mode === 'export') {
      const r = await exporterSauvegarde(phrase, parametres.current, etape, services, p.iterations, signal);
      if (signal.aborted) return null;
      if (!r.fermer) return r.erreur;
      setDialogue(null);
      p.surMessage(r.message);
      return null;
    }
    const r = await restaurerSauvegarde(
      dialogue.contenu ?? new Uint8Array(0),
      phrase,
      p.identifiant,
      etape,
      services,
      signal,
    );
    if (signal.aborted) return null;
    if (!r.ok) return r.erreur;
    p.apresRestauration(r.structure);
    setDialogue(null);
    p.surMessage(r.message);
    return null;
  };

  return (
    <>
      <button type="button" class="vorela-bouton" onClick={() => setDialogue({ mode: 'export' })}>
        Exporter sauvegarde AES-256-GCM
      </button>
      <label class={'vorela-bouton vorela-bouton-fichier' + (lecture ? ' occupe' : '')}>
        Restaurer sauvegarde
        <input
          type="file"
          accept="application/json,.json"
          class="vorela-fichier-cache"
          disabled={lecture}
          onChange={(e) => void choisirFichier(e.currentTarget)}
        />
      </label>
      {dialogue && (
        <DialogueSauvegarde
          mode={dialogue.mode}
          fichier={dialogue.fichier}
          valider={valider}
          fermer={() => setDialogue(null)}
        />
      )}
    </>
  );
}
