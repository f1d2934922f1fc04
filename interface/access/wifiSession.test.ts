import { describe, expect, it } from 'vitest';
import type { ApiWifi, Reponse } from './wifiApi';
import { detecterModeSecondaire, libelleAppareil } from './wifiApi';
import {
  CLE_FILES_HORS_LIGNE,
  CLE_FILE_HORS_LIGNE,
  CLE_JETON_WIFI,
  ajouterALaFile,
  appliquerMutations,
  lireFile,
} from './wifiFile';
import { SessionWifi, messageFileAbandonnee, type ConflitWifi } from './wifiSession';

class Stockage {
  m = new Map<string, string>();
  getItem = (k: string) => this.m.get(k) ?? null;
  setItem = (k: string, v: string) => void this.m.set(k, v);
  removeItem = (k: string) => void this.m.delete(k);
}

const rep = (statut: number, corps: Record<string, unknown>): Reponse => ({
  statut,
  corps,
  typeContenu: 'application/json',
});

// A main device in memory: a table of records, the mutations it received,
// and a switch that makes the network fail.
function maitre() {
  const etat = {
    enPanne: false,
    panneApres: Infinity, // mutate calls that succeed before the network fails
    recues: [] as Record<string, unknown>[],
    table: [{ id: 'r1', titre: 'Ancien', version_enregistrement: 3 }] as Record<string, unknown>[],
    statutMutate: 200,
    // The account the snapshot answers with (the signed-in one).
    compte: { identifiant: 'awa', nom_complet: 'Awa', role: 'operateur' } as Record<string, unknown>,
  };
  const reseau = () => {
    if (etat.enPanne) throw new TypeError('Failed to fetch');
  };
  const api: ApiWifi = {
    info: async () => rep(200, {}),
    rejoindre: async () => rep(200, {}),
    sel: async () => rep(200, {}),
    login: async () => rep(200, {}),
    snapshot: async (jeton) => {
      reseau();
      if (jeton !== 'jeton') return rep(401, { ok: false, erreur: 'Session révoquée par le Propriétaire.' });
      return rep(200, { ok: true, compte: etat.compte, tables: { t: [...etat.table] } });
    },
    mutate: async (_j, corps) => {
      if (etat.recues.length >= etat.panneApres) etat.enPanne = true;
      reseau();
      if (etat.statutMutate !== 200) {
        return rep(etat.statutMutate, {
          ok: false,
          erreur: 'Refus ' + etat.statutMutate,
          current: { id: 'r1', version_enregistrement: 5 },
        });
      }
      etat.recues.push(corps);
      const r = corps.record as Record<string, unknown> | undefined;
      if (corps.type === 'upsert' && r) etat.table = [...etat.table.filter((x) => x.id !== r.id), r];
      else etat.table = etat.table.filter((x) => x.id !== corps.id);
      return rep(200, { ok: true, record: r });
    },
    logout: async () => {},
  };
  return { etat, api };
}

function session(api: ApiWifi, local = new Stockage(), sessionSt = new Stockage()) {
  const conflits: ConflitWifi[] = [];
  let n = 0;
  const s = new SessionWifi({
    api,
    localStorage: local,
    sessionStorage: sessionSt,
    nouvelUuid: () => 'op-' + ++n,
    ajouterConflits: (c) => conflits.push(...c),
  });
  return { s, conflits, local, sessionSt };
}

const nouveau = (id: string) => ({ type: 'upsert' as const, table: 't', record: { id, titre: id } });

describe('the offline queue', () => {
  it('queues three saves made offline, shows them, and sends them in order when the network returns', async () => {
    const { etat, api } = maitre();
    const { s, local } = session(api);
    await s.ouvrir('jeton', { identifiant: 'awa', nom_complet: 'Awa', role: 'operateur' }, null);
    etat.enPanne = true;
    for (const id of ['a', 'b', 'c']) {
      const r = await s.envoyerMutation(nouveau(id));
      expect(r).toMatchObject({ ok: true, horsLigne: true });
    }
    expect(s.courant).toMatchObject({ enLigne: false, attente: 3 });
    expect(s.courant.tables.t.map((r) => r.id)).toEqual(['c', 'b', 'a', 'r1']);
    expect(lireFile(local, 'awa').map((m) => m.record?.id)).toEqual(['a', 'b', 'c']);

    etat.enPanne = false;
    await s.cycle();
    expect(etat.recues.map((m) => (m.record as { id: string }).id)).toEqual(['a', 'b', 'c']);
    expect(etat.recues.every((m) => m.force === false)).toBe(true);
    expect(s.courant).toMatchObject({ enLigne: true, attente: 0 });
    expect(lireFile(local, 'awa')).toEqual([]);
  });

  it('keeps the second and third when the network fails again at the second', async () => {
    const { etat, api } = maitre();
    const { s, local } = session(api);
    await s.ouvrir('jeton', { identifiant: 'awa', nom_complet: 'Awa', role: 'operateur' }, null);
    etat.enPanne = true;
    for (const id of ['a', 'b', 'c']) await s.envoyerMutation(nouveau(id));
    etat.enPanne = false;
    etat.panneApres = 1;
    await s.cycle();
    expect(etat.recues.map((m) => (m.record as { id: string }).id)).toEqual(['a']);
    expect(lireFile(local, 'awa').map((m) => m.record?.id)).toEqual(['b', 'c']);
    expect(s.courant).toMatchObject({ enLigne: false, attente: 2 });
  });

  it('survives a reload and a sign-out, and is laid over the next snapshot', async () => {
    const { etat, api } = maitre();
    const local = new Stockage();
    const premier = session(api, local);
    await premier.s.ouvrir('jeton', { identifiant: 'awa', nom_complet: 'Awa', role: 'operateur' }, null);
    etat.enPanne = true;
    await premier.s.envoyerMutation({ type: 'delete', table: 't', id: 'r1' });
    await premier.s.deconnecter();
    expect(premier.sessionSt.getItem(CLE_JETON_WIFI)).toBeNull();

    etat.enPanne = false;
    const second = session(api, local);
    // Nobody is signed in yet: the queue is the account's, shown once it signs in.
    expect(second.s.courant.attente).toBe(0);
    await second.s.ouvrir('jeton', { identifiant: 'awa', nom_complet: 'Awa', role: 'operateur' }, null);
    expect(second.s.courant.attente).toBe(1);
    // The deletion is still queued, so the record stays hidden until it is sent.
    expect(second.s.courant.tables.t).toEqual([]);
    await second.s.cycle();
    expect(etat.recues).toMatchObject([{ type: 'delete', id: 'r1' }]);
  });

  it('replaces an element with the same op_uuid and moves it to the end', () => {
    const m = (op: string, id: string) => ({
      op_uuid: op,
      type: 'upsert' as const,
      table: 't',
      record: { id },
      cree_le: '',
    });
    expect(ajouterALaFile([m('1', 'a'), m('2', 'b')], m('1', 'c')).map((x) => x.record?.id)).toEqual(['b', 'c']);
    expect(appliquerMutations({ t: [{ id: 'a', v: 1 }] }, [m('1', 'a')]).t).toEqual([{ id: 'a' }]);
  });

  it('reads an unreadable stored queue as empty', () => {
    const st = new Stockage();
    st.setItem(CLE_FILES_HORS_LIGNE, '{pas du json');
    expect(lireFile(st, 'awa')).toEqual([]);
    st.setItem(
      CLE_FILES_HORS_LIGNE,
      JSON.stringify({
        awa: { identifiant: 'awa', mutations: [{ op_uuid: 1 }, { op_uuid: 'x', type: 'delete', table: 't', id: 'r' }] },
      }),
    );
    expect(lireFile(st, 'awa')).toHaveLength(1);
    expect(lireFile(st, 'ope')).toEqual([]);
  });

  it('belongs to the account: another account signed in on the same browser never sends it', async () => {
    const { etat, api } = maitre();
    const local = new Stockage();
    const A = { id: 'c-a', identifiant: 'Awa', nom_complet: 'Awa', role: 'operateur' };
    const B = { id: 'c-b', identifiant: 'bintou', nom_complet: 'Bintou', role: 'gestionnaire' };
    const a = session(api, local);
    etat.compte = A;
    await a.s.ouvrir('jeton', A, null);
    etat.enPanne = true;
    await a.s.envoyerMutation(nouveau('de-awa'));
    await a.s.deconnecter();

    etat.enPanne = false;
    const b = session(api, local);
    etat.compte = B;
    await b.s.ouvrir('jeton', B, null);
    expect(b.s.courant.attente).toBe(0);
    await b.s.envoyerMutation(nouveau('de-bintou'));
    await b.s.cycle();
    expect(etat.recues.map((m) => (m.record as { id: string }).id)).toEqual(['de-bintou']);
    await b.s.deconnecter();

    // A finds it at the next sign-in, and it goes out under A's session.
    const a2 = session(api, local);
    etat.compte = A;
    await a2.s.ouvrir('jeton', A, null);
    expect(a2.s.courant.attente).toBe(1);
    await a2.s.cycle();
    expect(etat.recues.map((m) => (m.record as { id: string }).id)).toEqual(['de-bintou', 'de-awa']);
    expect(a2.s.courant.attente).toBe(0);
  });

  it('is dropped with a message when its account was revoked, and adopts the single queue of earlier versions', async () => {
    const { etat, api } = maitre();
    const local = new Stockage();
    const a = session(api, local);
    await a.s.ouvrir('jeton', { id: 'c-a', identifiant: 'awa', nom_complet: 'Awa', role: 'operateur' }, null);
    etat.enPanne = true;
    await a.s.envoyerMutation(nouveau('x'));
    await a.s.envoyerMutation(nouveau('y'));
    await a.s.deconnecter();
    const autre = session(api, local);
    expect(autre.s.abandonnerFileRevoquee('bintou')).toBe('');
    expect(autre.s.abandonnerFileRevoquee(' AWA ')).toBe(messageFileAbandonnee(2));
    expect(lireFile(local, 'c-a')).toEqual([]);

    local.setItem(
      CLE_FILE_HORS_LIGNE,
      JSON.stringify([{ op_uuid: 'ancien', type: 'delete', table: 't', id: 'r1', cree_le: '' }]),
    );
    etat.enPanne = false;
    await autre.s.ouvrir(
      'jeton',
      { id: 'c-b', identifiant: 'bintou', nom_complet: 'Bintou', role: 'gestionnaire' },
      null,
    );
    expect(autre.s.courant.attente).toBe(1);
    expect(local.getItem(CLE_FILE_HORS_LIGNE)).toBe('[]');
  });

  it('stays queued when the main device cannot keep a replayed change (503)', async () => {
    const { etat, api } = maitre();
    const { s, local } = session(api);
    await s.ouvrir('jeton', { identifiant: 'awa', nom_complet: 'Awa', role: 'operateur' }, null);
    etat.enPanne = true;
    for (const id of ['a', 'b']) await s.envoyerMutation(nouveau(id));
    etat.enPanne = false;
    etat.statutMutate = 503;
    await s.cycle();
    expect(lireFile(local, 'awa').map((m) => m.record?.id)).toEqual(['a', 'b']);
    etat.statutMutate = 200;
    await s.cycle();
    expect(etat.recues.map((m) => (m.record as { id: string }).id)).toEqual(['a', 'b']);
  });
});

describe('answers of the main device', () => {
  it.each([
    [401, { ok: false, message: 'Refus 401' }, true],
    [403, { ok: false, message: 'Refus 403' }, false],
    [409, { ok: false, conflit: true }, false],
    [400, { ok: false, message: 'Refus 400' }, false],
  ])('status %i on a live save', async (statut, attendu, sortie) => {
    const { etat, api } = maitre();
    const { s, conflits } = session(api);
    await s.ouvrir('jeton', { identifiant: 'awa', nom_complet: 'Awa', role: 'operateur' }, null);
    etat.statutMutate = statut;
    const r = await s.envoyerMutation({
      type: 'upsert',
      table: 't',
      record: { id: 'r1', titre: 'Nouveau' },
      base_version: 3,
    });
    expect(r).toMatchObject(attendu);
    expect(s.courant.jeton === '').toBe(sortie);
    if (sortie) expect(s.courant.messageSortie).toBe('Refus 401');
    expect(conflits).toEqual(
      statut === 409
        ? [
            {
              id: 'r1',
              table: 't',
              local: expect.objectContaining({ titre: 'Nouveau', version_enregistrement: 4 }),
              distant: { id: 'r1', version_enregistrement: 5 },
              source: 'wifi',
            },
          ]
        : [],
    );
  });

  it('settles a conflict for the local version with force and drops that record from the queue', async () => {
    const { etat, api } = maitre();
    const { s, local } = session(api);
    await s.ouvrir('jeton', { identifiant: 'awa', nom_complet: 'Awa', role: 'operateur' }, null);
    etat.enPanne = true;
    await s.envoyerMutation({ type: 'upsert', table: 't', record: { id: 'r1', titre: 'Hors ligne' }, base_version: 3 });
    await s.envoyerMutation(nouveau('autre'));
    etat.enPanne = false;
    await s.reglerConflit(
      {
        id: 'r1',
        table: 't',
        local: { id: 'r1', titre: 'À moi' },
        distant: { id: 'r1', version_enregistrement: 5 },
        source: 'wifi',
      },
      'local',
    );
    expect(etat.recues).toMatchObject([
      { force: true, base_version: 5, record: { id: 'r1', titre: 'À moi', version_enregistrement: 6 } },
    ]);
    expect(lireFile(local, 'awa').map((m) => m.record?.id)).toEqual(['autre']);
  });

  it('a refused session at the snapshot ends it with the server text', async () => {
    const { api } = maitre();
    const { s, sessionSt } = session(api);
    await s.ouvrir('autre-jeton', { identifiant: 'awa', nom_complet: 'Awa', role: 'operateur' }, null);
    expect(s.courant).toMatchObject({
      jeton: '',
      compte: null,
      messageSortie: 'Session révoquée par le Propriétaire.',
    });
    expect(sessionSt.getItem(CLE_JETON_WIFI)).toBeNull();
  });
});

describe('detecterModeSecondaire', () => {
  const api = (
    statut: number,
    corps: Record<string, unknown>,
    type = 'application/json; charset=utf-8',
    panne = false,
  ): ApiWifi =>
    ({
      info: async () => {
        if (panne) throw new TypeError('Failed to fetch');
        return { statut, corps, typeContenu: type };
      },
    }) as ApiWifi;
  const maitreOk = {
    mode_principal: true,
    app_nom: 'VORELA Kadenzo',
    app_version: '1.0.1',
    structure_nom: 'Studio',
    revision: 4,
  };
  it.each([
    [
      'the installation itself',
      { hotePresent: true, marqueur: false, cheminRejoindre: false, invite: '' },
      api(200, maitreOk),
      false,
    ],
    [
      'the installation with an invitation, answered by HTML',
      { hotePresent: true, marqueur: false, cheminRejoindre: false, invite: '123456' },
      api(200, {}, 'text/html'),
      false,
    ],
    [
      'a plain page',
      { hotePresent: false, marqueur: false, cheminRejoindre: false, invite: '' },
      api(200, maitreOk),
      false,
    ],
    [
      'served by the main device',
      { hotePresent: false, marqueur: true, cheminRejoindre: false, invite: '' },
      api(200, maitreOk),
      true,
    ],
    [
      'marker but a JSON answer without mode_principal',
      { hotePresent: false, marqueur: true, cheminRejoindre: false, invite: '' },
      api(200, {}),
      false,
    ],
    [
      'join path with the main device unreachable',
      { hotePresent: false, marqueur: false, cheminRejoindre: true, invite: '' },
      api(0, {}, '', true),
      true,
    ],
    [
      'invitation answered 404',
      { hotePresent: false, marqueur: true, cheminRejoindre: false, invite: '123456' },
      api(404, {}),
      true,
    ],
  ])('%s', async (_nom, indices, a, secondaire) => {
    const r = await detecterModeSecondaire(indices, a);
    expect(r !== null).toBe(secondaire);
    if (secondaire && indices.marqueur && !indices.invite)
      expect(r).toMatchObject({ structure_nom: 'Studio', revision: 4 });
  });

  it.each([
    ['Mozilla/5.0 (Linux; ANDROID 14)', 'Téléphone / Tablette Android'],
    ['Mozilla/5.0 (iPhone; CPU iPhone OS 17_0 like Mac OS X)', 'iPhone / iPad'],
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'Ordinateur Windows'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'Ordinateur Mac'],
    ['Mozilla/5.0 (X11; Linux x86_64)', 'Navigateur collaborateur'],
  ])('device label of %s', (ua, attendu) => expect(libelleAppareil(ua)).toBe(attendu));
});
