// Virtual rows of a list table scrolled with the window: only the rows near
// the visible part of the page are drawn; the room of the others is kept by
// a spacer row above and below, so the scroll bar and the page height are
// those of the whole list.
//
// Row heights are measured as rows are drawn (rows wrap, so they differ) and
// kept per module across visits, so that a list reopened at its remembered
// scroll position shows the same rows. When rows drawn above the first
// visible one turn out taller or shorter than their estimate, the page is
// scrolled by the difference in the same frame: what the user looks at does
// not move.

import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import { HauteursLignes, calculerFenetre, fenetreCouvre, ligneALaPosition } from './fenetre';

/** Pixels drawn beyond each edge of the window when rows are drawn anew. */
export const MARGE_FENETRE = 600;
/** Rows are drawn anew when fewer pixels than this are drawn beyond an edge. */
const MARGE_MINIMALE = MARGE_FENETRE / 2;
/** Below this, a difference of position is the rounding of the layout, not a row of another height. */
const ECART_SENSIBLE = 1;
/** Rows are added and removed by this many at a time. */
export const PAS_FENETRE = 8;
/** Height assumed for a row before any is measured. */
const HAUTEUR_ESTIMEE = 44;

// Measured heights by list (module and kind of table), for the life of the interface.
const hauteursParListe = new Map<string, HauteursLignes>();

function hauteursDe(cle: string): HauteursLignes {
  let h = hauteursParListe.get(cle);
  if (!h) {
    h = new HauteursLignes(HAUTEUR_ESTIMEE);
    hauteursParListe.set(cle, h);
  }
  return h;
}

/** Forgets every measured row height (tests). */
export function oublierHauteursLignes(): void {
  hauteursParListe.clear();
}

/** Attribute that gives a drawn row its index in the whole list. */
export const ATTRIBUT_LIGNE = 'data-ligne';

interface Ancre {
  ids: readonly string[];
  index: number;
  /** Top of that row, from the list's top, as the page shows it. */
  haut: number;
}

export interface FenetreListe {
  /** First row drawn and the row after the last, in the whole list. */
  debut: number;
  fin: number;
  /** Heights of the spacers before and after the drawn rows. */
  avant: number;
  apres: number;
  /** Whether some rows are not drawn (spacers and the column-width row are then shown). */
  partielle: boolean;
  /** To put on the table's body. */
  corps: { current: HTMLTableSectionElement | null };
}

const hauteurVue = () => (typeof window === 'undefined' ? 800 : window.innerHeight || 800);

/**
 * Windowing of the list whose record ids are `ids`, in display order.
 * `cle` names the list (module and kind of table) for the heights kept;
 * `signature` is what row heights depend on besides the width (the table's
 * layout, density): when it changes the heights are measured again.
 */
export function useFenetreListe(ids: readonly string[], cle: string, signature: string): FenetreListe {
  const corps = useRef<HTMLTableSectionElement | null>(null);
  const hauteurs = hauteursDe(cle);
  // Offsets kept by the heights themselves; `version` asks for a render when the spacers move.
  const [, setVersion] = useState(0);
  const decalages = hauteurs.decalages(ids);
  const n = ids.length;

  const [bornes, setBornes] = useState(() => {
    const f = calculerFenetre(decalages, 0, hauteurVue(), MARGE_FENETRE, PAS_FENETRE);
    return { debut: f.debut, fin: f.fin };
  });
  // The list may have shrunk since the last window was computed.
  const debut = Math.min(bornes.debut, n);
  const fin = Math.min(Math.max(bornes.fin, debut), n);
  const avant = decalages[debut];
  const apres = decalages[n] - decalages[fin];

  // What the latest render drew, for the handlers that run between renders.
  const etat = useRef({ ids, decalages, debut, fin, avant, apres, signature });
  etat.current = { ids, decalages, debut, fin, avant, apres, signature };
  const ancre = useRef<Ancre | null>(null);

  /** Finds a drawn row by its index in the list. */
  const ligneDessinee = (tb: HTMLTableSectionElement, index: number): HTMLTableRowElement | null => {
    const e = etat.current;
    if (index < e.debut || index >= e.fin) return null;
    // Partial lists start with the spacer row.
    const tr = tb.children[index - e.debut + (e.debut > 0 || e.fin < e.ids.length ? 1 : 0)];
    return tr?.getAttribute(ATTRIBUT_LIGNE) === String(index)
      ? (tr as HTMLTableRowElement)
      : tb.querySelector<HTMLTableRowElement>(`tr[${ATTRIBUT_LIGNE}="${index}"]`);
  };

  /** Reads the page: after a render, keeps the anchor still and measures rows; then computes the window. */
  const ajuster = (apresRendu: boolean) => {
    const tb = corps.current;
    if (!tb || typeof window === 'undefined') return;
    const e = etat.current;
    let haut = tb.getBoundingClientRect().top;

    if (apresRendu) {
      // Rows drawn above the anchor may differ from what stood for them.
      const a = ancre.current;
      if (a && a.ids === e.ids) {
        const tr = ligneDessinee(tb, a.index);
        if (tr) {
          const ecart = tr.getBoundingClientRect().top - haut - a.haut;
          if (Math.abs(ecart) >= ECART_SENSIBLE) {
            window.scrollBy(0, ecart);
            haut = tb.getBoundingClientRect().top;
          }
        }
      }
      // Heights depend on the width the rows are laid out in.
      const largeur = Math.round((tb.parentElement?.parentElement ?? tb).clientWidth);
      const sig = e.signature + '|' + largeur;
      if (largeur > 0 && hauteurs.signature !== sig) hauteurs.oublier(sig);
      const mesures: [number, number][] = [];
      for (const tr of Array.from(tb.children)) {
        const i = tr.getAttribute(ATTRIBUT_LIGNE);
        if (i !== null) mesures.push([Number(i), tr.getBoundingClientRect().height]);
      }
      if (hauteurs.noter(e.ids, mesures)) {
        const d = hauteurs.decalages(e.ids);
        // A new render only when the spacers change (the drawn rows are already right).
        if (Math.abs(d[e.debut] - e.avant) >= 0.5 || Math.abs(d[e.ids.length] - d[e.fin] - e.apres) >= 0.5)
          setVersion((v) => v + 1);
        e.decalages = d;
      }
    }

    const d = e.decalages;
    const vue = -haut;
    // The anchor: the first row at the window's top, where the page shows it now.
    const index = ligneALaPosition(d, Math.max(0, vue));
    const tr = ligneDessinee(tb, index);
    ancre.current = { ids: e.ids, index, haut: tr ? tr.getBoundingClientRect().top - haut : d[index] };
    if (!fenetreCouvre(d, e.debut, e.fin, vue, hauteurVue(), MARGE_MINIMALE)) {
      const f = calculerFenetre(d, vue, hauteurVue(), MARGE_FENETRE, PAS_FENETRE);
      if (f.debut !== e.debut || f.fin !== e.fin) setBornes({ debut: f.debut, fin: f.fin });
    }
  };
  const ajusterCourant = useRef(ajuster);
  ajusterCourant.current = ajuster;

  useLayoutEffect(() => ajusterCourant.current(true));

  useLayoutEffect(() => {
    if (typeof window === 'undefined') return;
    const surDefilement = () => ajusterCourant.current(false);
    const surTaille = () => ajusterCourant.current(true);
    window.addEventListener('scroll', surDefilement, { passive: true });
    window.addEventListener('resize', surTaille);
    // A width change that is not the window's (a side panel) wraps rows differently too.
    let largeur = -1;
    const obs =
      typeof ResizeObserver === 'undefined'
        ? null
        : new ResizeObserver((entrees) => {
            const l = Math.round(entrees[0]?.contentRect.width ?? 0);
            if (largeur >= 0 && l !== largeur) ajusterCourant.current(true);
            largeur = l;
          });
    const cadre = corps.current?.parentElement?.parentElement;
    if (obs && cadre) obs.observe(cadre);
    return () => {
      window.removeEventListener('scroll', surDefilement);
      window.removeEventListener('resize', surTaille);
      obs?.disconnect();
    };
  }, []);

  return { debut, fin, avant, apres, partielle: debut > 0 || fin < n, corps };
}
