import { DELAI_LIBERATION_TELECHARGEMENT_MS } from './configuration';
import type { EnvironnementPont, Navigateur, PontBureau, PontMobile } from './contrat';

interface FenetreAvecHotes {
  vorelaHote?: Partial<PontBureau>;
  VorelaNative?: Partial<PontMobile>;
  Capacitor?: { Plugins?: { VorelaNative?: Partial<PontMobile> } };
}

function globale(): FenetreAvecHotes {
  return globalThis as unknown as FenetreAvecHotes;
}

/** A random UUID version 4; `crypto.randomUUID` is missing outside secure contexts. */
export function uuidAleatoire(): string {
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  const o = crypto.getRandomValues(new Uint8Array(16));
  o[6] = (o[6] & 0x0f) | 0x40;
  o[8] = (o[8] & 0x3f) | 0x80;
  const h = Array.from(o, (b) => b.toString(16).padStart(2, '0')).join('');
  return `${h.slice(0, 8)}-${h.slice(8, 12)}-${h.slice(12, 16)}-${h.slice(16, 20)}-${h.slice(20)}`;
}

/** The plain browser: a download link, a new window, local storage. */
export const navigateurPage: Navigateur = {
  telecharger(nomFichier, typeMime, octets) {
    const adresse = URL.createObjectURL(new Blob([octets as BlobPart], { type: typeMime }));
    try {
      const lien = document.createElement('a');
      lien.href = adresse;
      lien.download = nomFichier;
      lien.rel = 'noopener';
      lien.style.display = 'none';
      document.body.appendChild(lien);
      lien.click();
      lien.remove();
    } finally {
      // The browser reads the object only once the click has been handled.
      setTimeout(() => URL.revokeObjectURL(adresse), DELAI_LIBERATION_TELECHARGEMENT_MS);
    }
  },
  ouvrirFenetre(url) {
    window.open(url, '_blank', 'noopener,noreferrer');
  },
  lireStockage: (cle) => localStorage.getItem(cle),
  ecrireStockage: (cle, valeur) => localStorage.setItem(cle, valeur),
  nouvelUuid: uuidAleatoire,
};

/**
 * The page the interface runs in: the desktop host when `window.vorelaHote`
 * is there (the window, or the loopback browser mode), the mobile plug-in when
 * present, and the browser's own facilities.
 */
export const environnementPage: EnvironnementPont = {
  hoteBureau() {
    const hote = globale().vorelaHote;
    return hote && typeof hote.invoke === 'function' ? (hote as PontBureau) : undefined;
  },
  hoteMobile() {
    const g = globale();
    const plugin = g.Capacitor?.Plugins?.VorelaNative ?? g.VorelaNative;
    return plugin && typeof plugin.enregistrerFichier === 'function' ? (plugin as PontMobile) : undefined;
  },
  navigateur: navigateurPage,
};
