import { useEffect } from 'preact/hooks';
import { LARGEUR_TELEPHONE_MAX } from '../ui/telephone';

// On narrow windows the on-screen keyboard hides the bottom bar: the root
// gets "vorela-kb-open" while a text field has the focus or the visible
// viewport is under 78 % of its full height. Only the visual viewport and
// the focused control count: its full height is the tallest seen at the
// current width (zoom taken out), never the page's own size, which grows
// when content is wider than the window.
export function useClavierVirtuel() {
  useEffect(() => {
    const racine = document.documentElement;
    const estChampTexte = (el: Element | null) => {
      if (!el) return false;
      if (el instanceof HTMLTextAreaElement || el instanceof HTMLSelectElement) return true;
      if (!(el instanceof HTMLInputElement)) return false;
      return !['checkbox', 'radio', 'range', 'file', 'button', 'submit'].includes(el.type);
    };
    let largeurReference = 0;
    let hauteurPleine = 0;
    const evaluer = () => {
      if (window.innerWidth > LARGEUR_TELEPHONE_MAX) return racine.classList.remove('vorela-kb-open');
      const vv = window.visualViewport;
      const vue = vv ? vv.height * vv.scale : window.innerHeight;
      const largeur = vv ? Math.round(vv.width * vv.scale) : window.innerWidth;
      if (largeur !== largeurReference) {
        largeurReference = largeur;
        hauteurPleine = 0;
      }
      hauteurPleine = Math.max(hauteurPleine, vue);
      const ouvert = vue < hauteurPleine * 0.78 || estChampTexte(document.activeElement);
      racine.classList.toggle('vorela-kb-open', ouvert);
    };
    let differe = 0;
    const sortie = () => {
      window.clearTimeout(differe);
      differe = window.setTimeout(evaluer, 40);
    };
    window.addEventListener('resize', evaluer);
    window.visualViewport?.addEventListener('resize', evaluer);
    document.addEventListener('focusin', evaluer);
    document.addEventListener('focusout', sortie);
    return () => {
      window.removeEventListener('resize', evaluer);
      window.visualViewport?.removeEventListener('resize', evaluer);
      document.removeEventListener('focusin', evaluer);
      document.removeEventListener('focusout', sortie);
      window.clearTimeout(differe);
    };
  }, []);
}
