// The main device's Wi-Fi sharing commands of the host, each answering JSON.
// Without a desktop host (a plain browser) each gives its documented answer.

import type { EnvironnementPont } from './contrat';

export const PORT_WIFI = 47820;

export interface SessionPartage {
  token: string;
  identifiant: string;
  nom_complet: string;
  role: string;
  device_label: string;
  derniere_activite_ms: number;
  [cle: string]: unknown;
}

export interface EtatPartage {
  actif: boolean;
  ip: string;
  port: number;
  url_base: string;
  sessions: SessionPartage[];
  revision: number;
}

export interface MutationTiree {
  type?: unknown;
  table?: unknown;
  record?: unknown;
  id?: unknown;
  utilisateur?: unknown;
  op_uuid?: unknown;
}

export interface ResultatTirage {
  mutations: MutationTiree[];
  comptes_maj: Record<string, unknown>[] | null;
  invitations_maj: Record<string, unknown>[] | null;
  sessions?: SessionPartage[];
  revision?: number;
}

export function etatPartageInitial(urlBase = ''): EtatPartage {
  return { actif: false, ip: '127.0.0.1', port: PORT_WIFI, url_base: urlBase, sessions: [], revision: 0 };
}

function objet(v: unknown): Record<string, unknown> {
  return v && typeof v === 'object' && !Array.isArray(v) ? (v as Record<string, unknown>) : {};
}

function sessions(v: unknown): SessionPartage[] {
  return Array.isArray(v) ? (v.filter((s) => s && typeof s === 'object') as SessionPartage[]) : [];
}

/** The sharing state from a host answer; missing fields take the initial values. */
export function lireEtatPartage(texte: string | null): EtatPartage {
  const o = objet(JSON.parse(texte ?? '{}'));
  const initial = etatPartageInitial();
  return {
    actif: o.actif === true,
    ip: typeof o.ip === 'string' ? o.ip : initial.ip,
    port: typeof o.port === 'number' ? o.port : initial.port,
    url_base: typeof o.url_base === 'string' ? o.url_base : '',
    sessions: sessions(o.sessions),
    revision: typeof o.revision === 'number' ? o.revision : 0,
  };
}

function lireTirage(texte: string | null): ResultatTirage {
  const o = objet(JSON.parse(texte ?? '{}'));
  const listeObjets = (v: unknown) =>
    Array.isArray(v) ? (v.filter((x) => x && typeof x === 'object') as Record<string, unknown>[]) : null;
  return {
    mutations: Array.isArray(o.mutations)
      ? (o.mutations.filter((m) => m && typeof m === 'object') as MutationTiree[])
      : [],
    comptes_maj: listeObjets(o.comptes_maj),
    invitations_maj: listeObjets(o.invitations_maj),
    sessions: Array.isArray(o.sessions) ? sessions(o.sessions) : undefined,
    revision: typeof o.revision === 'number' ? o.revision : undefined,
  };
}

export interface CommandesPartage {
  hotePresent(): boolean;
  demarrer(snapshotJson: string): Promise<EtatPartage>;
  arreter(): Promise<void>;
  etat(): Promise<EtatPartage>;
  pousser(snapshotJson: string): Promise<{ ok: boolean; revision: number }>;
  tirer(): Promise<ResultatTirage>;
  revoquer(token: string): Promise<void>;
}

export function creerCommandesPartage(env: EnvironnementPont, origine: () => string): CommandesPartage {
  const hote = () => env.hoteBureau();
  return {
    hotePresent: () => hote() !== undefined,
    demarrer: async (snapshotJson) => {
      const h = hote();
      if (!h) return etatPartageInitial(origine());
      return lireEtatPartage(await h.invoke('demarrer_serveur_wifi', { port: PORT_WIFI, snapshotJson }));
    },
    arreter: async () => {
      await hote()?.invoke('arreter_serveur_wifi', {});
    },
    etat: async () => {
      const h = hote();
      if (!h) return etatPartageInitial();
      try {
        return lireEtatPartage(await h.invoke('etat_serveur_wifi', {}));
      } catch {
        return etatPartageInitial();
      }
    },
    pousser: async (snapshotJson) => {
      const h = hote();
      if (!h) return { ok: false, revision: 0 };
      // A large studio's snapshot is megabytes: sent unescaped where the bridge can.
      const reponse = h.invokeTexte
        ? await h.invokeTexte('maj_snapshot_wifi', {}, 'snapshotJson', snapshotJson)
        : await h.invoke('maj_snapshot_wifi', { snapshotJson });
      const o = objet(JSON.parse(reponse ?? '{}'));
      return { ok: o.ok === true, revision: typeof o.revision === 'number' ? o.revision : 0 };
    },
    tirer: async () => {
      const h = hote();
      if (!h) return { mutations: [], comptes_maj: null, invitations_maj: null, sessions: [], revision: 0 };
      return lireTirage(await h.invoke('tirer_mutations_wifi', {}));
    },
    revoquer: async (token) => {
      await hote()?.invoke('revoquer_session_wifi', { token });
    },
  };
}
