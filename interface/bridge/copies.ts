// The host's automatic copies of the store: written in pieces, listed from
// their headers, read back in pieces, pruned by the host's rotation. Names
// are the host's; the page never gives a path.

import { octetsEnBase64 } from './base64';
import type { EnvironnementPont } from './contrat';

/** One copy as the host lists it. */
export interface EntreeCopie {
  nom: string;
  /** ISO 8601 UTC instant of the copy. */
  instant: string;
  instantMs: number;
  nomOrganisme: string;
  /** Records per module id. */
  fiches: Record<string, number>;
  total: number;
  /** Size of the file, and of the payload after its header line, in bytes. */
  taille: number;
  tailleContenu: number;
}

export interface ListeCopies {
  /** Folder of the copies, as the host names it. */
  dossier: string;
  /** Newest first. */
  copies: EntreeCopie[];
}

/** What the first piece tells the host for the copy's header. */
export interface ResumeCopie {
  nomOrganisme: string;
  fiches: Record<string, number>;
}

export interface CommandesCopies {
  hotePresent(): boolean;
  /** The pieces may be Blobs: a large copy waits outside the page's memory. */
  ecrire(resume: ResumeCopie, morceaux: AsyncIterable<Uint8Array | Blob>): Promise<EntreeCopie>;
  lister(): Promise<ListeCopies>;
  /** The payload's text, piece after piece, in order. */
  lire(entree: EntreeCopie, progression?: (octets: number) => void): Promise<string[]>;
  /** Applies the host's rotation; gives the names removed. */
  elaguer(): Promise<string[]>;
}

export const MESSAGE_SANS_HOTE_COPIES = 'Copies automatiques indisponibles : le programme VORELA Kadenzo est absent.';

function objet(v: unknown): Record<string, unknown> {
  return v && typeof v === 'object' && !Array.isArray(v) ? (v as Record<string, unknown>) : {};
}

function nombre(v: unknown): number {
  return typeof v === 'number' && Number.isFinite(v) ? v : 0;
}

export function lireEntreeCopie(v: unknown): EntreeCopie | null {
  const o = objet(v);
  if (typeof o.nom !== 'string' || o.nom === '') return null;
  const fiches: Record<string, number> = {};
  for (const [cle, n] of Object.entries(objet(o.fiches))) fiches[cle] = nombre(n);
  return {
    nom: o.nom,
    instant: typeof o.instant === 'string' ? o.instant : '',
    instantMs: nombre(o.instant_ms),
    nomOrganisme: typeof o.nomOrganisme === 'string' ? o.nomOrganisme : '',
    fiches,
    total: nombre(o.total),
    taille: nombre(o.taille),
    tailleContenu: nombre(o.taille_contenu),
  };
}

/** Length of the text in UTF-8, counted without encoding it. */
export function longueurUtf8(t: string): number {
  let n = t.length;
  for (let i = 0; i < t.length; i++) {
    const c = t.charCodeAt(i);
    if (c < 0x80) continue;
    if (c < 0x800) n += 1;
    else if (c >= 0xd800 && c < 0xdc00 && i + 1 < t.length && (t.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
      // A pair of UTF-16 units: 4 bytes for 2 units.
      n += 2;
      i++;
    } else n += 2;
  }
  return n;
}

export function creerCommandesCopies(env: EnvironnementPont, idEnvoi: () => string): CommandesCopies {
  const hote = () => {
    const h = env.hoteBureau();
    if (!h) throw new Error(MESSAGE_SANS_HOTE_COPIES);
    return h;
  };

  return {
    hotePresent: () => env.hoteBureau() !== undefined,
    async ecrire(resume, morceaux) {
      const h = hote();
      const envoi = idEnvoi().replace(/[^A-Za-z0-9-]/g, '');
      const envoyer = async (
        morceau: 'premier' | 'suivant' | 'dernier',
        octets: Uint8Array | Blob,
        extra: Record<string, unknown> = {},
      ) => {
        const args = { envoi, morceau, ...extra };
        // Raw bytes where the bridge takes them (browser mode), else base64.
        if (h.invokeOctets) return h.invokeOctets('ecrire_copie_auto', args, 'contenuBase64', octets);
        const brut = octets instanceof Uint8Array ? octets : new Uint8Array(await octets.arrayBuffer());
        return h.invoke('ecrire_copie_auto', { ...args, contenuBase64: octetsEnBase64(brut) });
      };
      await envoyer('premier', new Uint8Array(0), { nomOrganisme: resume.nomOrganisme, fiches: resume.fiches });
      for await (const m of morceaux) await envoyer('suivant', m);
      const entree = lireEntreeCopie(JSON.parse((await envoyer('dernier', new Uint8Array(0))) ?? '{}'));
      if (!entree) throw new Error('Réponse inattendue du programme après la copie.');
      return entree;
    },
    async lister() {
      const o = objet(JSON.parse((await hote().invoke('lister_copies_auto', {})) ?? '{}'));
      const copies = Array.isArray(o.copies)
        ? o.copies.map(lireEntreeCopie).filter((c): c is EntreeCopie => c !== null)
        : [];
      return { dossier: typeof o.dossier === 'string' ? o.dossier : '', copies };
    },
    async lire(entree, progression) {
      const h = hote();
      const morceaux: string[] = [];
      let position = 0;
      while (position < entree.tailleContenu) {
        const texte = String((await h.invoke('lire_copie_auto', { nom: entree.nom, position })) ?? '');
        if (texte === '') throw new Error('Copie automatique incomplète : « ' + entree.nom + ' ».');
        morceaux.push(texte);
        position += longueurUtf8(texte);
        progression?.(position);
      }
      return morceaux;
    },
    async elaguer() {
      const o = objet(JSON.parse((await hote().invoke('elaguer_copies_auto', {})) ?? '{}'));
      return Array.isArray(o.supprimees) ? o.supprimees.filter((n): n is string => typeof n === 'string') : [];
    },
  };
}
