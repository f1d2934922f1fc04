// The names of this computer on the studio's network that collaborators may
// type instead of its address. The local-network server answers only to its
// addresses, to the computer's own name (with or without ".local") and to
// these: a page of another site reaching it under a name of its own (DNS
// rebinding) is refused.

import { useEffect, useState } from 'preact/hooks';
import { enregistrerParametres, lireParametres } from '../store';
import { partage } from './partagePage';

export const CLE_NOMS_HOTE = 'nomsHoteWifi';
export const MESSAGE_NOMS_ENREGISTRES = 'Noms du poste enregistrés.';

/** The names typed, one list: separated by commas, semicolons or spaces, lower-cased, without duplicates. */
export function listeNoms(saisie: string): string[] {
  return [
    ...new Set(
      saisie
        .split(/[\s,;]+/)
        .map((n) => n.trim().toLowerCase())
        .filter((n) => /^[a-z0-9.-]+$/.test(n)),
    ),
  ];
}

export function NomsHoteWifi(p: { identifiant: string }) {
  const [saisie, setSaisie] = useState('');
  const [message, setMessage] = useState('');
  useEffect(() => {
    void lireParametres().then((s) => {
      const noms = (s as unknown as Record<string, unknown>)[CLE_NOMS_HOTE];
      if (Array.isArray(noms)) setSaisie(noms.filter((n) => typeof n === 'string').join(', '));
    });
  }, []);

  const enregistrer = async (e: Event) => {
    e.preventDefault();
    try {
      const structure = await lireParametres();
      await enregistrerParametres(
        { ...structure, [CLE_NOMS_HOTE]: listeNoms(saisie) } as typeof structure,
        p.identifiant || 'proprietaire',
      );
      await partage.pousserSnapshot().catch(() => {});
      setMessage(MESSAGE_NOMS_ENREGISTRES);
    } catch (erreur) {
      setMessage('Enregistrement impossible : ' + (erreur instanceof Error ? erreur.message : String(erreur)));
    }
  };

  return (
    <form class="vorela-noms-hote" onSubmit={enregistrer}>
      <label class="vorela-champ">
        <span>Noms du poste sur le réseau (facultatif)</span>
        <input
          type="text"
          value={saisie}
          placeholder="studio-pc.lan, caisse.studio"
          onInput={(e) => {
            setSaisie(e.currentTarget.value);
            setMessage('');
          }}
        />
      </label>
      <button type="submit" class="vorela-bouton">
        Enregistrer les noms
      </button>
      {message && (
        <p class="vorela-message vorela-message-info" role="status">
          {message}
        </p>
      )}
    </form>
  );
}
