// The page's one sharing controller, over the host's commands and the local store.

import { commandesPartage } from '../bridge';
import type { Compte } from '../store';
import {
  CLE_INVITATIONS,
  ajouterJournal,
  ecrireMeta,
  enregistrerComptes,
  enregistrerFiche,
  generationDonnees,
  supprimerFiches,
} from '../store';
import { adresseJoignable } from './invitations';
import { Partage } from './partage';
import { definirAdresseBaseEquipe, definirSignalEquipe } from './services';
import { creerConstructeurSnapshot } from './snapshot';

// The invitation list the team screen holds in memory (used when none is stored).
let invitationsEnMemoire: readonly Record<string, unknown>[] = [];

export const construireSnapshot = creerConstructeurSnapshot({
  structureCourante: () => null,
  invitationsCourantes: () => invitationsEnMemoire,
});

export const partage = new Partage({
  commandes: commandesPartage,
  construireSnapshot,
  generationDonnees,
  enregistrerFiche: (table, record, utilisateur) => enregistrerFiche(table, record, utilisateur, false),
  supprimerFiches,
  enregistrerComptes: (comptes) => enregistrerComptes(comptes as unknown as Compte[]),
  enregistrerInvitations: async (liste) => {
    invitationsEnMemoire = liste;
    await ecrireMeta(CLE_INVITATIONS, liste);
  },
  ajouterJournal,
  stockage: typeof localStorage === 'undefined' ? undefined : localStorage,
});

/** One sharing cycle now (after a change of module data, settings or an account). */
export const cyclePartage = () => partage.cyclePartage();

// Team changes reach the server: a new snapshot after every change, one whole
// cycle at once after a revocation or re-activation (the server then ends the
// account's sessions). Join links use the server's address while it runs.
definirSignalEquipe((changement) => {
  if (!partage.etat.actif) return;
  const travail = changement.cycleImmediat ? partage.cyclePartage() : partage.pousserSnapshot();
  travail.catch(() => {});
});
// Join links name the local network address and the sharing port even
// before sharing starts; without a host, the page's own origin.
definirAdresseBaseEquipe(() => (commandesPartage.hotePresent() ? adresseJoignable(partage.etat).base : undefined));
