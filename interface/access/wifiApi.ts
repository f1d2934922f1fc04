// Requests of a collaborator's browser to the main device's local-network
// server, all on the address the page was served from. Each gives the HTTP
// status and the JSON answer (an empty object when the body is not JSON);
// a network failure rejects.

export type Requete = (url: string, init?: RequestInit) => Promise<Response>;

export interface Reponse {
  statut: number;
  corps: Record<string, unknown>;
  typeContenu: string;
}

async function lire(r: Response): Promise<Reponse> {
  let corps: Record<string, unknown> = {};
  try {
    const v = await r.json();
    if (v && typeof v === 'object' && !Array.isArray(v)) corps = v as Record<string, unknown>;
  } catch {
    /* not JSON: an empty answer */
  }
  return { statut: r.status, corps, typeContenu: r.headers.get('content-type') ?? '' };
}

export interface ApiWifi {
  info(): Promise<Reponse>;
  rejoindre(code: string, deviceLabel: string): Promise<Reponse>;
  sel(identifiant: string): Promise<Reponse>;
  login(corps: Record<string, string>): Promise<Reponse>;
  snapshot(jeton: string): Promise<Reponse>;
  mutate(jeton: string, corps: Record<string, unknown>): Promise<Reponse>;
  logout(jeton: string): Promise<void>;
}

export function creerApiWifi(requete: Requete = (u, i) => fetch(u, i)): ApiWifi {
  const json = { 'Content-Type': 'application/json' };
  const porteur = (jeton: string) => ({ Authorization: 'Bearer ' + jeton });
  return {
    info: async () =>
      lire(await requete('/api/wifi/info', { headers: { Accept: 'application/json' }, cache: 'no-store' })),
    rejoindre: async (code, device_label) =>
      lire(
        await requete('/api/wifi/rejoindre', {
          method: 'POST',
          headers: json,
          body: JSON.stringify({ code: code.trim(), device_label }),
        }),
      ),
    sel: async (identifiant) =>
      lire(
        await requete('/api/wifi/salt?identifiant=' + encodeURIComponent(identifiant.trim().toLowerCase()), {
          cache: 'no-store',
        }),
      ),
    login: async (corps) =>
      lire(await requete('/api/wifi/login', { method: 'POST', headers: json, body: JSON.stringify(corps) })),
    snapshot: async (jeton) =>
      lire(
        await requete('/api/wifi/snapshot', {
          headers: { ...porteur(jeton), Accept: 'application/json' },
          cache: 'no-store',
        }),
      ),
    mutate: async (jeton, corps) =>
      lire(
        await requete('/api/wifi/mutate', {
          method: 'POST',
          headers: { ...json, ...porteur(jeton) },
          body: JSON.stringify(corps),
        }),
      ),
    logout: async (jeton) => {
      try {
        await requete('/api/wifi/logout', { method: 'POST', headers: porteur(jeton) });
      } catch {
        /* the session is ended on this side in any case */
      }
    },
  };
}

/** Device label sent at sign-in, from the browser's user-agent text. */
export function libelleAppareil(userAgent: string): string {
  if (/android/i.test(userAgent)) return 'Téléphone / Tablette Android';
  if (/iPhone|iPad|iOS/.test(userAgent)) return 'iPhone / iPad';
  if (userAgent.includes('Windows')) return 'Ordinateur Windows';
  if (userAgent.includes('Mac')) return 'Ordinateur Mac';
  return 'Navigateur collaborateur';
}

export interface InfoMaitre {
  app_nom: string;
  app_version: string;
  structure_nom: string;
  revision: number;
  invite: string;
}

export interface IndicesPage {
  invite: string; // trimmed `invite` query parameter
  cheminRejoindre: boolean; // the path contains "/rejoindre-equipe"
  marqueur: boolean; // the page carries <meta name="vorela-wifi-host">
  hotePresent: boolean; // a desktop or mobile host is present
}

/**
 * Whether this page runs as a collaborator's secondary device: the
 * main device's information when it does, null otherwise.
 */
export async function detecterModeSecondaire(indices: IndicesPage, api: ApiWifi): Promise<InfoMaitre | null> {
  const rejoindre = indices.cheminRejoindre || indices.invite !== '';
  const base: InfoMaitre = { app_nom: '', app_version: '', structure_nom: '', revision: 0, invite: indices.invite };
  if (indices.hotePresent && !rejoindre) return null;
  if (!indices.marqueur && !rejoindre) return null;
  try {
    const r = await api.info();
    if (r.statut < 200 || r.statut > 299) return rejoindre ? base : null;
    if (!r.typeContenu.includes('application/json')) return null;
    const c = r.corps;
    if (c.mode_principal === true) {
      return {
        app_nom: typeof c.app_nom === 'string' ? c.app_nom : '',
        app_version: typeof c.app_version === 'string' ? c.app_version : '',
        structure_nom: typeof c.structure_nom === 'string' ? c.structure_nom : '',
        revision: typeof c.revision === 'number' ? c.revision : 0,
        invite: indices.invite,
      };
    }
  } catch {
    /* network error: decided by the address alone */
  }
  return rejoindre ? base : null;
}

/** What the current page says about itself. */
export function indicesDeLaPage(hotePresent: boolean): IndicesPage {
  const adresse = new URL(window.location.href);
  return {
    invite: (adresse.searchParams.get('invite') ?? '').trim(),
    cheminRejoindre: adresse.pathname.includes('/rejoindre-equipe'),
    marqueur: document.querySelector('meta[name="vorela-wifi-host"]') !== null,
    hotePresent,
  };
}
