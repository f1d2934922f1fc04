import { base64EnOctets, octetsEnBase64 } from './base64';
import {
  CLE_IDENTIFIANT_APPAREIL,
  HOTE_WHATSAPP,
  IDENTIFIANT_HOTE_ABSENT,
  IDENTIFIANT_MOBILE_ABSENT,
} from './configuration';
import type { EnvironnementPont, ResultatEnregistrement, ResultatWhatsApp } from './contrat';
import { nomDossierApp } from './noms';

export const MESSAGE_WHATSAPP_OUVERT = "WhatsApp s'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp.";

/** The bridge helpers over one environment. */
export interface Pont {
  hotePresent(): boolean;
  enregistrerFichier(
    nomFichier: string,
    typeMime: string,
    contenuBase64: string,
    ouvrirApres?: boolean,
  ): Promise<ResultatEnregistrement>;
  /**
   * Saves a file given as pieces of bytes, in order. The desktop host gets
   * them one call at a time (a file of hundreds of megabytes never travels
   * as one argument); `progression` receives the bytes handed over so far.
   */
  enregistrerFichierEnMorceaux(
    nomFichier: string,
    typeMime: string,
    morceaux: Iterable<Uint8Array>,
    ouvrirApres?: boolean,
    progression?: (octets: number) => void,
  ): Promise<ResultatEnregistrement>;
  /** Opens the conversation with that number, or WhatsApp's contact chooser without one. */
  ouvrirWhatsApp(message: string, numero?: string): Promise<ResultatWhatsApp>;
  identifiantAppareil(): Promise<string>;
}

function concatener(morceaux: readonly Uint8Array[]): Uint8Array {
  const total = morceaux.reduce((n, m) => n + m.length, 0);
  const o = new Uint8Array(total);
  let pos = 0;
  for (const m of morceaux) {
    o.set(m, pos);
    pos += m.length;
  }
  return o;
}

/** Id of one multi-piece save: letters, digits and "-" only. */
function idEnvoi(env: EnvironnementPont): string {
  return env.navigateur.nouvelUuid().replace(/[^A-Za-z0-9-]/g, '');
}

function texteErreur(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

/**
 * Click-to-chat address: the conversation with the number's digits, or,
 * without a number, WhatsApp's own contact chooser; message percent-encoded.
 */
export function adresseWhatsApp(message: string, numero = ''): string {
  const chiffres = numero.replace(/[^0-9]/g, '');
  return `https://${HOTE_WHATSAPP}/${chiffres}?text=${encodeURIComponent(message)}`;
}

export function creerPont(env: EnvironnementPont): Pont {
  const hotePresent = () => env.hoteBureau() !== undefined || env.hoteMobile() !== undefined;

  async function enregistrerFichier(
    nomFichier: string,
    typeMime: string,
    contenuBase64: string,
    ouvrirApres = false,
  ): Promise<ResultatEnregistrement> {
    const bureau = env.hoteBureau();
    if (bureau) {
      try {
        const chemin = String(
          (await bureau.invoke('enregistrer_fichier_local', {
            dossierApp: nomDossierApp(),
            nomFichier,
            contenuBase64,
            ouvrirApres,
          })) ?? '',
        );
        return { ok: true, chemin, message: 'Fichier enregistré dans : ' + chemin };
      } catch (e) {
        return { ok: false, message: "Échec d'enregistrement Windows : " + texteErreur(e) };
      }
    }

    const mobile = env.hoteMobile();
    if (mobile) {
      try {
        const { chemin } = await mobile.enregistrerFichier({
          nomFichier,
          typeMime,
          contenuBase64,
          dossier: nomDossierApp(),
          ouvrirApres,
        });
        return { ok: true, chemin, message: 'Fichier enregistré dans : ' + chemin };
      } catch (e) {
        return { ok: false, message: "Échec d'enregistrement Android : " + texteErreur(e) };
      }
    }

    try {
      env.navigateur.telecharger(nomFichier, typeMime, base64EnOctets(contenuBase64));
      return { ok: true, chemin: nomFichier, message: `Fichier « ${nomFichier} » téléchargé.` };
    } catch (e) {
      return { ok: false, message: 'Échec du téléchargement : ' + texteErreur(e) };
    }
  }

  async function enregistrerFichierEnMorceaux(
    nomFichier: string,
    typeMime: string,
    morceaux: Iterable<Uint8Array>,
    ouvrirApres = false,
    progression?: (octets: number) => void,
  ): Promise<ResultatEnregistrement> {
    const bureau = env.hoteBureau();
    const iterateur = morceaux[Symbol.iterator]();
    if (!bureau) {
      // Mobile plug-in and browser download take the file in one piece.
      const tous: Uint8Array[] = [];
      for (let r = iterateur.next(); !r.done; r = iterateur.next()) tous.push(r.value);
      return enregistrerFichier(nomFichier, typeMime, octetsEnBase64(concatener(tous)), ouvrirApres);
    }
    let courant = iterateur.next();
    let suivant = courant.done ? courant : iterateur.next();
    if (suivant.done) {
      const seul = courant.done ? new Uint8Array(0) : courant.value;
      const r = await enregistrerFichier(nomFichier, typeMime, octetsEnBase64(seul), ouvrirApres);
      if (r.ok) progression?.(seul.length);
      return r;
    }
    const envoi = idEnvoi(env);
    let ecrits = 0;
    let rang: 'premier' | 'suivant' | 'dernier' = 'premier';
    // The next piece is encoded while the host writes the previous one; the
    // pieces still reach the host one after the other, in order.
    let enVol: Promise<string | null> | null = null;
    let reponse: string | null = null;
    try {
      for (;;) {
        const morceau = courant.value as Uint8Array;
        const args = { dossierApp: nomDossierApp(), nomFichier, ouvrirApres, envoi, morceau: rang };
        // Raw bytes where the bridge takes them; otherwise base64, encoded
        // while the host writes the previous piece.
        const brut = bureau.invokeOctets?.bind(bureau);
        const contenuBase64 = brut ? '' : octetsEnBase64(morceau);
        if (enVol) await enVol;
        enVol = brut
          ? brut('enregistrer_fichier_local', args, 'contenuBase64', morceau)
          : bureau.invoke('enregistrer_fichier_local', { ...args, contenuBase64 });
        const taille = morceau.length;
        void enVol.then(
          () => {
            ecrits += taille;
            progression?.(ecrits);
          },
          () => {},
        );
        if (rang === 'dernier') break;
        courant = suivant;
        suivant = iterateur.next();
        rang = suivant.done ? 'dernier' : 'suivant';
      }
      reponse = await enVol;
    } catch (e) {
      return { ok: false, message: "Échec d'enregistrement Windows : " + texteErreur(e) };
    }
    const chemin = String(reponse ?? '');
    return { ok: true, chemin, message: 'Fichier enregistré dans : ' + chemin };
  }

  async function ouvrirWhatsApp(message: string, numero = ''): Promise<ResultatWhatsApp> {
    const url = adresseWhatsApp(message, numero);
    const resultat: ResultatWhatsApp = { ok: true, url, message: MESSAGE_WHATSAPP_OUVERT };
    // A failure of a host falls through to the browser's own window.
    try {
      const bureau = env.hoteBureau();
      if (bureau) {
        await bureau.invoke('ouvrir_url_externe', { url });
        return resultat;
      }
      const mobile = env.hoteMobile();
      if (mobile) {
        await mobile.ouvrirWhatsApp({ url });
        return resultat;
      }
    } catch {
      // Next step.
    }
    try {
      env.navigateur.ouvrirFenetre(url);
    } catch {
      // A blocked pop-up leaves the answer unchanged: the address is in it.
    }
    return resultat;
  }

  async function identifiantAppareil(): Promise<string> {
    try {
      const bureau = env.hoteBureau();
      if (bureau) {
        const valeur = String((await bureau.invoke('lire_source_appareil', {})) ?? '').trim();
        if (valeur && valeur !== IDENTIFIANT_HOTE_ABSENT) return valeur;
      } else {
        const mobile = env.hoteMobile();
        if (mobile) {
          const valeur = String((await mobile.identifiantAppareil())?.identifiant ?? '');
          if (valeur.trim() && valeur !== IDENTIFIANT_MOBILE_ABSENT) return valeur;
        }
      }
    } catch {
      // The browser's own identifier follows.
    }

    let stocke: string | null = null;
    try {
      stocke = env.navigateur.lireStockage(CLE_IDENTIFIANT_APPAREIL);
    } catch {
      // Storage unreadable: a fresh identifier for this call.
    }
    if (stocke && stocke.trim()) return stocke;
    const nouveau = 'APP-' + env.navigateur.nouvelUuid();
    try {
      env.navigateur.ecrireStockage(CLE_IDENTIFIANT_APPAREIL, nouveau);
    } catch {
      // Ignored: the identifier is still answered.
    }
    return nouveau;
  }

  return { hotePresent, enregistrerFichier, enregistrerFichierEnMorceaux, ouvrirWhatsApp, identifiantAppareil };
}
