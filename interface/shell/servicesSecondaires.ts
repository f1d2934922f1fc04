// The workspace's services on a collaborator's device: records are read from
// the session's snapshot and every change goes to the main device through
// the session. Device preferences (layouts, orientations, form display) stay
// the browser's own.

import { nouvelUuid, type SessionWifi } from '../access';
import type { ValeursFiche } from '../catalogue';
import type { Fiche } from '../store';
import { RefusEcriture, servicesLocaux, type ServicesEspace } from '../workspace';

const INDISPONIBLE = "Action réservée à l'appareil maître.";

export function servicesEspaceSecondaires(session: SessionWifi): ServicesEspace {
  const version = (v: unknown) => (typeof v === 'number' && Number.isSafeInteger(v) && v >= 0 ? v : undefined);
  return {
    ...servicesLocaux,
    lireFiches: async (table) => (session.courant.tables[table] ?? []) as ValeursFiche[],
    enregistrerFiche: async (table, valeurs, utilisateur, formation = false) => {
      // Training records never leave the browser.
      if (formation) return servicesLocaux.enregistrerFiche(table, valeurs, utilisateur, true);
      const existante = valeurs.id
        ? session.courant.tables[table]?.find((r) => String(r.id) === String(valeurs.id))
        : undefined;
      const base = existante
        ? (version(valeurs.version_enregistrement) ?? version(existante.version_enregistrement) ?? 1)
        : undefined;
      const { op_uuid: _ancien, ...champs } = valeurs;
      // Every save is a new operation: the stored record's op_uuid would make
      // the main device take it for a repeat of the earlier change.
      const record: ValeursFiche = {
        ...(existante ?? {}),
        ...champs,
        id: valeurs.id ? String(valeurs.id) : nouvelUuid(),
        op_uuid: nouvelUuid(),
      };
      const r = await session.envoyerMutation({ type: 'upsert', table, record, base_version: base });
      if (!r.ok) throw new RefusEcriture(r.message ?? "Action refusée par l'appareil maître.");
      return (r.record ?? record) as Fiche;
    },
    supprimerFiches: async (table, ids) => {
      for (const id of ids) {
        const r = await session.envoyerMutation({ type: 'delete', table, id: String(id) });
        if (!r.ok) throw new RefusEcriture(r.message ?? "Action refusée par l'appareil maître.");
      }
      return ids.length;
    },
    chargerExemples: async () => {
      throw new RefusEcriture(INDISPONIBLE);
    },
    effacerExemples: async () => {
      throw new RefusEcriture(INDISPONIBLE);
    },
    enregistrerParametres: async () => {
      throw new RefusEcriture(INDISPONIBLE);
    },
  };
}
