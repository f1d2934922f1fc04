// Texts brought by a file (a backup, a sync package) may hold lone UTF-16
// surrogates ("\ud800" in JSON). Stored as they are, they would make every
// later snapshot unreadable to the host's JSON reader, which silences
// sharing. Each lone surrogate becomes U+FFFD before anything is stored.

const SURROGATE_SEUL = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

/** The text with each lone surrogate replaced by U+FFFD. */
export function texteBienForme(t: string): string {
  const s = t as string & { isWellFormed?: () => boolean; toWellFormed?: () => string };
  if (typeof s.isWellFormed === 'function' && typeof s.toWellFormed === 'function') {
    return s.isWellFormed() ? t : s.toWellFormed();
  }
  return t.replace(SURROGATE_SEUL, '\uFFFD');
}

/** A parsed JSON value with every text, keys included, made well-formed (a new value only where needed). */
export function rendreBienForme<T>(valeur: T): T {
  return corriger(valeur) as T;
}

function corriger(v: unknown): unknown {
  if (typeof v === 'string') return texteBienForme(v);
  if (Array.isArray(v)) {
    for (let i = 0; i < v.length; i++) v[i] = corriger(v[i]);
    return v;
  }
  if (v && typeof v === 'object') {
    const o = v as Record<string, unknown>;
    for (const cle of Object.keys(o)) {
      const propre = texteBienForme(cle);
      const valeur = corriger(o[cle]);
      if (propre !== cle) {
        delete o[cle];
        // A repaired key that collides keeps the first value, as it came.
        if (!(propre in o)) o[propre] = valeur;
      } else {
        o[cle] = valeur;
      }
    }
  }
  return v;
}
