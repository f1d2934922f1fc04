import { describe, expect, it } from 'vitest';
import type { CommandesPartage, MutationTiree, ResultatTirage } from '../bridge';
import { Partage } from './partage';

class Stockage {
  m = new Map<string, string>();
  getItem = (k: string) => this.m.get(k) ?? null;
  setItem = (k: string, v: string) => void this.m.set(k, v);
  removeItem = (k: string) => void this.m.delete(k);
}

function monter(tirages: ResultatTirage[], refusSnapshot: { message: string } = { message: '' }, journalPlein = false) {
  const appels: string[] = [];
  const ecrits: string[] = [];
  let generation = 0;
  let revision = 2;
  const commandes: CommandesPartage = {
    hotePresent: () => true,
    demarrer: async () => ({
      actif: true,
      ip: '10.0.0.2',
      port: 47820,
      url_base: 'http://10.0.0.2:47820',
      sessions: [],
      revision,
    }),
    arreter: async () => void appels.push('arreter'),
    etat: async () => ({ actif: false, ip: '', port: 0, url_base: '', sessions: [], revision }),
    pousser: async () => {
      appels.push('pousser');
      if (refusSnapshot.message) throw new Error(refusSnapshot.message);
      return { ok: true, revision: ++revision };
    },
    tirer: async () => {
      appels.push('tirer');
      return tirages.shift() ?? { mutations: [], comptes_maj: null, invitations_maj: null, sessions: [], revision };
    },
    revoquer: async () => {},
  };
  const journal: string[] = [];
  const partage = new Partage({
    commandes,
    construireSnapshot: async () => '{}',
    generationDonnees: () => generation,
    enregistrerFiche: async (table, record, utilisateur) => {
      if (table === 'inconnue') throw new Error('Table de module inconnue : inconnue');
      ecrits.push(`${utilisateur}:${table}:${record.id}`);
      generation++;
    },
    supprimerFiches: async (table, ids, utilisateur) => {
      ecrits.push(`${utilisateur}:-${table}:${ids[0]}`);
      generation++;
    },
    enregistrerComptes: async () => void generation++,
    enregistrerInvitations: async () => void generation++,
    ajouterJournal: async (u, action) => {
      if (journalPlein) throw new Error('QuotaExceededError');
      journal.push(u + ':' + action);
    },
    stockage: new Stockage(),
  });
  return { partage, appels, ecrits, journal, derniere: () => revision };
}

const up = (table: string, id: string, utilisateur?: string): MutationTiree => ({
  type: 'upsert',
  table,
  record: { id },
  utilisateur,
});
const tirage = (mutations: MutationTiree[], revision: number): ResultatTirage => ({
  mutations,
  comptes_maj: null,
  invitations_maj: null,
  sessions: [],
  revision,
});

describe('the sharing cycle', () => {
  it('applies changes in order under the collaborator, and keeps a failing one with those after it', async () => {
    const suite = monter([
      tirage(
        [up('t', 'a', 'awa'), up('inconnue', 'x', 'awa'), { type: 'delete', table: 't', id: 'a' }, { type: 'autre' }],
        5,
      ),
      tirage([up('t', 'b')], 7),
    ]);
    await suite.partage.basculer('patron');
    await suite.partage.cyclePartage();
    expect(suite.ecrits).toEqual(['awa:t:a']);
    const attente = suite.partage.enAttente();
    expect(attente.mutations).toHaveLength(3);
    expect(attente.raison).toBe(
      'Modification de awa sur « inconnue » non appliquée : Table de module inconnue : inconnue',
    );

    // The next cycle tries the held ones first, then the new ones: the failing one still blocks.
    await suite.partage.cyclePartage();
    expect(suite.ecrits).toEqual(['awa:t:a']);
    expect(suite.partage.enAttente().mutations).toHaveLength(4);
  });

  it('pushes only when the store or the server changed, and runs one cycle at a time', async () => {
    const { partage, appels } = monter([tirage([up('t', 'a', 'awa')], 4)]);
    await partage.basculer('patron');
    appels.length = 0;
    await partage.cyclePartage(); // a change: applied and pushed
    expect(appels).toEqual(['tirer', 'pousser']);
    appels.length = 0;
    await partage.cyclePartage(); // nothing new
    await partage.cyclePartage();
    expect(appels).toEqual(['tirer', 'tirer']);
    appels.length = 0;
    await Promise.all([partage.cyclePartage(), partage.cyclePartage()]);
    expect(appels).toEqual(['tirer']);
  });

  it('stops and starts with their journal entries and messages', async () => {
    const { partage, journal, appels } = monter([]);
    const debut = await partage.basculer('');
    expect(debut.message).toBe(
      "Partage Wi-Fi local actif sur http://10.0.0.2:47820. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.",
    );
    const fin = await partage.basculer('patron');
    expect(fin).toMatchObject({ ok: true, etat: { actif: false } });
    expect(journal).toEqual(['proprietaire:DEMARRAGE_WIFI_LOCAL', 'patron:ARRET_WIFI_LOCAL']);
    appels.length = 0;
    await partage.cyclePartage();
    expect(appels).toEqual([]);
  });

  it('says in the message when the journal refuses the entry of a start, a stop or a revocation', async () => {
    const { partage } = monter([], { message: '' }, true);
    const note = " Attention : l'entrée du journal d'audit n'a pas pu être enregistrée : QuotaExceededError";
    const debut = await partage.basculer('');
    expect(debut.ok).toBe(true);
    expect(debut.message.endsWith(note)).toBe(true);
    const session = { token: 'a'.repeat(64), identifiant: 'awa', device_label: 'Android', role: 'operateur' } as never;
    expect(await partage.revoquer(session, 'patron')).toBe(
      'Appareil « awa (Android) » déconnecté et révoqué immédiatement.' + note,
    );
    const fin = await partage.basculer('');
    expect(fin).toMatchObject({ ok: true, etat: { actif: false } });
    expect(fin.message.endsWith(note)).toBe(true);
  });

  it('says when the host refuses the snapshot, and pushes it again at every cycle until it is taken', async () => {
    const MESSAGE =
      'Snapshot JSON invalide : invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF';
    const refus = { message: MESSAGE };
    const { partage, appels } = monter([], refus);
    await partage.basculer('patron');
    const vus: string[] = [];
    partage.abonner(() => vus.push(partage.snapshotRefuse));
    appels.length = 0;
    await partage.cyclePartage();
    await partage.cyclePartage();
    expect(appels).toEqual(['tirer', 'pousser', 'tirer', 'pousser']);
    expect(partage.snapshotRefuse).toBe(refus.message);
    await expect(partage.pousserSnapshot()).rejects.toThrow('Snapshot JSON invalide');

    refus.message = '';
    await partage.cyclePartage();
    expect(partage.snapshotRefuse).toBe('');
    expect(vus).toContain(MESSAGE);
    expect(vus.at(-1)).toBe('');
    appels.length = 0;
    await partage.cyclePartage();
    expect(appels).toEqual(['tirer']);
  });
});
