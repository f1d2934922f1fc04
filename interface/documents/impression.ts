// The print step: the printable page goes into an invisible frame whose
// print dialog is opened; whatever fails, the main window is printed instead.

import type { Orientation } from '../store';

export const MESSAGE_IMPRESSION_ENVOYEE = "Aperçu d'impression A4 envoyé vers l'imprimante.";
export const MESSAGE_FENETRE_IMPRESSION = "Fenêtre d'impression ouverte.";

/** How long the frame is given to lay the page out before its dialog opens. */
const DELAI_IMPRESSION_MS = 180;
/** How long the frame stays after the dialog opened. */
const DUREE_CADRE_MS = 3000;

export interface ResultatImpression {
  ok: boolean;
  message: string;
}

function attendre(ms: number): Promise<void> {
  return new Promise((ok) => setTimeout(ok, ms));
}

function imprimerFenetre(fenetre: Window): void {
  try {
    fenetre.print();
  } catch {
    // Nothing more can be done: the caller still reports the window's dialog.
  }
}

/**
 * Prints a printable page. Never reports a failure: at worst the main
 * window's own print dialog opens (the screen style sheet hides the shell).
 * The PDF and orientation are for hosts that print a PDF themselves; a
 * desktop window or a browser prints the page.
 */
export async function imprimerPage(
  html: string,
  titre: string,
  _orientation: Orientation,
  fenetre: Window = window,
): Promise<ResultatImpression> {
  const doc = fenetre.document;
  let cadre: HTMLIFrameElement | undefined;
  try {
    cadre = doc.createElement('iframe');
    cadre.setAttribute('aria-hidden', 'true');
    cadre.setAttribute('tabindex', '-1');
    cadre.setAttribute('title', titre);
    cadre.dataset.vorelaImpression = '';
    cadre.style.cssText = 'position:fixed;right:0;bottom:0;width:0;height:0;border:0;visibility:hidden;';
    doc.body.appendChild(cadre);
    const contenu = cadre.contentWindow?.document;
    if (!contenu) {
      cadre.remove();
      imprimerFenetre(fenetre);
      return { ok: true, message: MESSAGE_FENETRE_IMPRESSION };
    }
    contenu.open();
    contenu.write(html);
    contenu.close();
    const aRetirer = cadre;
    setTimeout(() => aRetirer.remove(), DELAI_IMPRESSION_MS + DUREE_CADRE_MS);
    await attendre(DELAI_IMPRESSION_MS);
    try {
      const vue = aRetirer.contentWindow;
      if (!vue) throw new Error('cadre retiré');
      vue.focus();
      vue.print();
    } catch {
      imprimerFenetre(fenetre);
    }
    return { ok: true, message: MESSAGE_IMPRESSION_ENVOYEE };
  } catch {
    cadre?.remove();
    imprimerFenetre(fenetre);
    return { ok: true, message: MESSAGE_FENETRE_IMPRESSION };
  }
}
