// Test helper: a store filled with fixed values (no random id, no clock),
// so that the copy written from it is the same text on every run. Imported
// by tests only.

import { CATALOGUE } from '../catalogue';
import { ouvrirBase, structureParDefaut } from '../store';

/** Pseudo-random but fixed: primary keys that do not follow the journal's order. */
function suite(graine: number): () => number {
  let x = graine;
  return () => {
    x = (Math.imul(x, 1103515245) + 12345) >>> 0;
    return x;
  };
}

/**
 * Records over several read slices, ties in the journal's instants (one run
 * of equal instants longer than a slice, equal `seq` among equal instants),
 * texts that need escaping, and a bin row that copies leave out.
 */
export async function remplirMagasinFixe(): Promise<void> {
  const lignes: [string, unknown][] = [];
  const ecrireBrut = async (table: string, ligne: unknown) => {
    lignes.push([table, ligne]);
  };
  const hasard = suite(7);
  const cle = (prefixe: string) => prefixe + '-' + hasard().toString(16).padStart(8, '0');
  await ecrireBrut('parametres', {
    cle: 'structure',
    valeur: { ...structureParDefaut(), nomOrganisme: 'Studio « Élan » \\ "B"', ville: 'Pointe-Noire 🎧' },
  });
  for (const [k, m] of CATALOGUE.entries()) {
    const nombre = [620, 7, 3, 1, 0][k];
    for (let i = 0; i < nombre; i++) {
      await ecrireBrut(m.table, {
        id: cle(m.id),
        op_uuid: 'op-' + k + '-' + i,
        version_enregistrement: 1 + (i % 5),
        cree_le: '2026-11-29T10:00:00.000Z',
        est_exemple: i % 11 === 0,
        est_formation: i % 7 === 3,
        montant_total: 65000 * i,
        reste: i % 3 ? null : -1.5e-7,
        nom_artiste: ['Artiste « ' + i + ' » — Brazzaville', 'Guillemets " \\', 'Ligne\nnouvelle \u2028', ''][i % 4],
      });
    }
  }
  await ecrireBrut('comptes', { id: 'c1', identifiant: 'Awa', role: 'proprietaire', actif: true });
  await ecrireBrut('comptes', { id: 'c0', identifiant: 'Ben', role: 'lecteur', actif: false });
  // 300 entries of one instant (more than a slice), then pairs and lone ones;
  // seq runs backwards against insertion and repeats within some instants.
  for (let i = 0; i < 420; i++) {
    const horodatage =
      i < 300
        ? '2026-11-29T10:00:00.000Z'
        : '2026-11-29T10:00:' + String(10 + Math.floor(i / 2) - 150).padStart(2, '0') + '.000Z';
    await ecrireBrut('journal', {
      id: cle('j'),
      horodatage,
      utilisateur: 'Awa',
      action: 'CREATION',
      cible: 'ventes_licences_beats',
      details: 'n=' + i,
      hash_precedent: '0'.repeat(64),
      hash_courant: 'f'.repeat(64),
      seq: i < 300 ? 1000 - (i % 250) : 2000 - (i % 3),
    });
  }
  await ecrireBrut('formation', { id: cle('r'), apprenant_id: 'c1', module_id: 'module1', etat: 'reussi' });
  await ecrireBrut('meta', { cle: 'tombstones_sync', valeur: [{ table: 't', id: 'x', deleted_at: 'z' }] });
  await ecrireBrut('meta', { cle: 'invitations_equipe', valeur: [] });
  await ecrireBrut('corbeille', { cle: 'ventes|x', supprime_le: 'z', table: 'ventes_licences_beats' });
  const db = await ouvrirBase();
  const tx = db.transaction([...new Set(lignes.map(([t]) => t))], 'readwrite');
  for (const [table, ligne] of lignes) void tx.objectStore(table).put(ligne);
  await tx.done;
}
