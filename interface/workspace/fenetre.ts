// Windowing of long lists: which rows to draw for a scroll position, and the
// heights of the rows that are not drawn. Pure; `useFenetreListe` applies it
// to a table in the page.

/** Rows drawn, [debut, fin), and the room the rows before and after them take. */
export interface FenetreLignes {
  debut: number;
  fin: number;
  avant: number;
  apres: number;
}

export const FENETRE_VIDE: FenetreLignes = { debut: 0, fin: 0, avant: 0, apres: 0 };

/** Running offsets of rows: element i is the top of row i, element n the height of all rows. */
export function decalagesLignes(hauteurs: ArrayLike<number>): Float64Array {
  const d = new Float64Array(hauteurs.length + 1);
  for (let i = 0; i < hauteurs.length; i++) d[i + 1] = d[i] + hauteurs[i];
  return d;
}

/** Row under position y (clamped to the first and the last row; 0 for no rows). */
export function ligneALaPosition(decalages: Float64Array, y: number): number {
  const n = decalages.length - 1;
  if (n <= 0 || y < decalages[1]) return 0;
  // Last row whose top is at or above y.
  let bas = 0;
  let haut = n - 1;
  while (bas < haut) {
    const milieu = (bas + haut + 1) >> 1;
    if (decalages[milieu] <= y) bas = milieu;
    else haut = milieu - 1;
  }
  return bas;
}

/**
 * Rows to draw when the window shows the list from `haut` (pixels of the list
 * above the window's top; negative when the list starts lower down) over
 * `hauteurVue` pixels, with `marge` pixels drawn beyond each edge. Both ends
 * are rounded out to multiples of `pas`, so that small scrolls keep the same
 * rows and draw nothing.
 */
export function calculerFenetre(
  decalages: Float64Array,
  haut: number,
  hauteurVue: number,
  marge: number,
  pas = 1,
): FenetreLignes {
  const n = decalages.length - 1;
  if (n <= 0) return FENETRE_VIDE;
  const total = decalages[n];
  const de = haut - marge;
  const a = haut + Math.max(0, hauteurVue) + marge;
  // Nothing of the list within reach: no rows, all of its height on the near side.
  if (a <= 0) return { debut: 0, fin: 0, avant: 0, apres: total };
  if (de >= total) return { debut: n, fin: n, avant: total, apres: 0 };
  const premiere = ligneALaPosition(decalages, Math.max(0, de));
  const derniere = ligneALaPosition(decalages, Math.min(total, a));
  const p = Math.max(1, Math.floor(pas));
  const debut = Math.floor(premiere / p) * p;
  const fin = Math.min(n, Math.ceil((derniere + 1) / p) * p);
  return { debut, fin, avant: decalages[debut], apres: total - decalages[fin] };
}

/**
 * Whether the rows drawn, [debut, fin), still cover the window with `marge`
 * pixels beyond each edge. The drawn rows change only when they do not:
 * scrolling back and forth by a pixel (as when the page is kept still while
 * rows are measured) never swaps rows in and out.
 */
export function fenetreCouvre(
  decalages: Float64Array,
  debut: number,
  fin: number,
  haut: number,
  hauteurVue: number,
  marge: number,
): boolean {
  const n = decalages.length - 1;
  if (debut < 0 || debut > fin || fin > n) return false;
  const de = Math.max(0, haut - marge);
  const a = Math.min(decalages[n], haut + Math.max(0, hauteurVue) + marge);
  // Nothing of the list within reach: whatever is drawn will do.
  if (a <= de) return true;
  return (debut === 0 || decalages[debut] <= de) && (fin === n || decalages[fin] >= a);
}

/**
 * Heights of a list's rows by record id: measured once a row has been drawn,
 * else the estimate (the median of the first rows measured). Forgotten when
 * the width or the table's layout changes, since rows then wrap differently.
 * The offsets of the list last asked for are kept and updated in place, so
 * that measuring a few rows costs little however long the list.
 */
export class HauteursLignes {
  private mesurees = new Map<string, number>();
  private estimee: number;
  private estimationMesuree = false;
  private liste: readonly string[] | null = null;
  private tailles: Float64Array = new Float64Array(0);
  private offsets: Float64Array = new Float64Array(1);

  constructor(
    estimation: number,
    /** What the heights depend on (width, density, kind of table); another value forgets them. */
    public signature = '',
  ) {
    this.estimee = estimation;
  }

  get estimation(): number {
    return this.estimee;
  }

  get nombreMesurees(): number {
    return this.mesurees.size;
  }

  hauteur(id: string): number {
    return this.mesurees.get(id) ?? this.estimee;
  }

  /**
   * Records the measured heights of drawn rows of `ids`, given by index. The
   * first batch after a reset also sets the estimate of the rows not yet
   * drawn. Returns whether any height the offsets rest on changed.
   */
  noter(ids: readonly string[], mesures: readonly (readonly [number, number])[]): boolean {
    const valides = mesures.filter(([i, h]) => Number.isFinite(h) && h > 0 && i >= 0 && i < ids.length);
    if (valides.length === 0) return false;
    if (!this.estimationMesuree) {
      const triees = valides.map(([, h]) => h).sort((x, y) => x - y);
      const mediane = triees[triees.length >> 1];
      this.estimationMesuree = true;
      if (Math.abs(mediane - this.estimee) >= 0.5) {
        this.estimee = mediane;
        this.liste = null;
      }
    }
    const enPlace = this.liste === ids;
    let premiere = ids.length;
    for (const [i, h] of valides) {
      const id = ids[i];
      if (Math.abs((this.mesurees.get(id) ?? this.estimee) - h) < 0.5) continue;
      this.mesurees.set(id, h);
      if (enPlace) this.tailles[i] = h;
      premiere = Math.min(premiere, i);
    }
    if (premiere === ids.length) return this.liste === null;
    if (enPlace) {
      // Only the offsets after the first changed row move.
      const d = this.offsets;
      const t = this.tailles;
      for (let i = premiere; i < ids.length; i++) d[i + 1] = d[i] + t[i];
    }
    return true;
  }

  /** Forgets every measure; the next batch sets the estimate again. */
  oublier(signature: string): void {
    this.mesurees.clear();
    this.estimationMesuree = false;
    this.signature = signature;
    this.liste = null;
  }

  /** Offsets of the rows of `ids` (kept, and updated in place by `noter` while `ids` is the same list). */
  decalages(ids: readonly string[]): Float64Array {
    if (this.liste !== ids) {
      const h = new Float64Array(ids.length);
      for (let i = 0; i < ids.length; i++) h[i] = this.mesurees.get(ids[i]) ?? this.estimee;
      this.tailles = h;
      this.offsets = decalagesLignes(h);
      this.liste = ids;
    }
    return this.offsets;
  }
}

/**
 * For each column, the record whose value there is the longest. A partial
 * table draws these values in an invisible row, so that its column widths
 * stay those of the whole list whichever rows are drawn.
 */
export function fichesLesPlusLongues<F extends Record<string, unknown>>(
  fiches: readonly F[],
  cles: readonly string[],
  longueur: (cle: string, valeur: unknown) => number,
): (F | undefined)[] {
  return cles.map((cle) => {
    let meilleure: F | undefined;
    let max = -1;
    for (const f of fiches) {
      const l = longueur(cle, f[cle]);
      if (l > max) {
        max = l;
        meilleure = f;
      }
    }
    return meilleure;
  });
}

/** Length of a value as a list cell shows it; amounts by their digits. */
export function longueurAffichee(montant: boolean, valeur: unknown): number {
  if (valeur === undefined || valeur === null) return 0;
  if (montant) {
    const n = Math.trunc(Math.abs(Number(valeur)) || 0);
    // Digits plus one space per group of three.
    const chiffres = String(n).length;
    return chiffres + Math.floor((chiffres - 1) / 3) + (Number(valeur) < 0 ? 1 : 0);
  }
  return String(valeur).length;
}
