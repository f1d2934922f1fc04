// Every text of a page description made printable by the embedded faces:
// normalised (NFC), each character drawn by Roboto where it has the glyph,
// else by the fallback face (the musical ♭ ♮ ♯ …), else replaced by a visible
// "?" and reported. Roboto's italic faces keep fewer characters (the
// program's own italic texts need no more): in italic text, a character they
// lack is drawn upright by Roboto's regular or bold face. Pure: the faces'
// coverage is given by the caller.

/** Name of the fallback family in the PDF engine. */
export const POLICE_SECOURS = 'Secours';

/** Name of the family that draws Roboto's upright faces whatever the style. */
export const POLICE_DROITE = 'RobotoDroit';

/** Characters each family covers, as [first, last] code point ranges. */
export interface CouverturePolices {
  roboto: readonly (readonly [number, number])[];
  secours: readonly (readonly [number, number])[];
  /** Characters Roboto's italic faces keep (when absent: all of `roboto`). */
  italique?: readonly (readonly [number, number])[];
}

export const MESSAGE_CARACTERES_MANQUANTS = 'Certains caractères ne peuvent pas être imprimés : ';

/** The save message's note for characters replaced by "?", or the empty text. */
export function noteCaracteresManquants(manquants: readonly string[]): string {
  return manquants.length === 0 ? '' : MESSAGE_CARACTERES_MANQUANTS + manquants.join(' ') + '.';
}

type Face = 'roboto' | 'droite' | 'secours';
type Fragment = { text: string; font?: string };
type Style = Record<string, unknown>;

interface Contexte {
  /** Whether a face draws a character, in italic text or not. */
  couvre: (face: Face, code: number, italique: boolean) => boolean;
  manquants: Set<string>;
  styles: Record<string, Style | undefined>;
}

const POLICE_DE_FACE: Record<Face, string | undefined> = {
  roboto: undefined,
  droite: POLICE_DROITE,
  secours: POLICE_SECOURS,
};

function ensemble(plages: CouverturePolices['roboto']): (code: number) => boolean {
  const bmp = new Uint8Array(0x10000);
  const hors: [number, number][] = [];
  for (const [debut, fin] of plages) {
    for (let c = debut; c <= Math.min(fin, 0xffff); c++) bmp[c] = 1;
    if (fin > 0xffff) hors.push([Math.max(debut, 0x10000), fin]);
  }
  return (code) => (code <= 0xffff ? bmp[code] === 1 : hors.some(([d, f]) => code >= d && code <= f));
}

/** Line breaks, tabs and other controls pass through in the current face. */
const estControle = (code: number) => code < 0x20 || (code >= 0x7f && code < 0xa0);
const estMarque = (code: number) => code >= 0x300 && code <= 0x36f;

/**
 * A text as fragments of one face each: null when it is printable as it is
 * (already NFC and wholly in Roboto). A combining mark stays in the face of
 * the letter it sits on when that face has it.
 */
function fragmenter(texte: string, ctx: Contexte, italique: boolean): string | Fragment[] | null {
  const nfc = texte.normalize('NFC');
  let simple = nfc === texte;
  if (simple) {
    for (let i = 0; i < texte.length; i++) {
      const c = texte.charCodeAt(i);
      if (!estControle(c) && !ctx.couvre('roboto', c, italique)) {
        simple = false;
        break;
      }
    }
    if (simple) return null;
  }
  const fragments: { face: Face; text: string }[] = [];
  let courante: Face = 'roboto';
  for (const caractere of nfc) {
    const code = caractere.codePointAt(0)!;
    let face: Face | null;
    let ecrit = caractere;
    if (estControle(code)) face = courante;
    else if (estMarque(code) && ctx.couvre(courante, code, italique)) face = courante;
    else if (estMarque(code) && courante === 'roboto' && ctx.couvre('droite', code, italique)) {
      // A mark the italic faces lack: its letter goes upright with it, so
      // that the mark still sits on it.
      face = 'droite';
      const dernier = fragments[fragments.length - 1];
      if (dernier) {
        const lettres = [...dernier.text];
        const lettre = lettres.pop()!;
        dernier.text = lettres.join('');
        if (dernier.text === '') fragments.pop();
        fragments.push({ face, text: lettre });
      }
    } else if (ctx.couvre('roboto', code, italique)) face = 'roboto';
    else if (ctx.couvre('droite', code, italique)) face = 'droite';
    else if (ctx.couvre('secours', code, italique)) face = 'secours';
    else face = null;
    if (face === null) {
      ctx.manquants.add(caractere);
      face = 'roboto';
      ecrit = '?';
    }
    courante = face;
    const dernier = fragments[fragments.length - 1];
    if (dernier && dernier.face === face) dernier.text += ecrit;
    else fragments.push({ face, text: ecrit });
  }
  if (fragments.every((f) => f.face === 'roboto')) return fragments.map((f) => f.text).join('');
  return fragments.map((f) =>
    f.face === 'roboto' ? { text: f.text } : { text: f.text, font: POLICE_DE_FACE[f.face] },
  );
}

/**
 * Whether a node's text is italic: its own `italics`, else the last of its
 * named styles that sets it, else its parent's (the engine's inheritance).
 */
function italiqueDe(o: Style, parent: boolean, ctx: Contexte): boolean {
  if (typeof o.italics === 'boolean') return o.italics;
  const noms = Array.isArray(o.style) ? o.style : [o.style];
  let italique = parent;
  for (const nom of noms) {
    const style =
      typeof nom === 'string' ? ctx.styles[nom] : nom && typeof nom === 'object' ? (nom as Style) : undefined;
    if (style && typeof style.italics === 'boolean') italique = style.italics;
  }
  return italique;
}

// Keys of a node whose values are further nodes (never style names, pictures or QR contents).
const CLES_NOEUDS = ['stack', 'columns', 'ul', 'ol'];

function noeud(n: unknown, ctx: Contexte, parent: boolean): unknown {
  if (typeof n === 'string') {
    const f = fragmenter(n, ctx, parent);
    return f === null ? n : typeof f === 'string' ? f : { text: f };
  }
  if (Array.isArray(n)) return n.map((x) => noeud(x, ctx, parent));
  if (typeof n === 'function') return (...args: unknown[]) => noeud(n(...args), ctx, parent);
  if (n === null || typeof n !== 'object') return n;
  const o = n as Record<string, unknown>;
  const italique = italiqueDe(o, parent, ctx);
  let copie: Record<string, unknown> | null = null;
  const changer = (cle: string, v: unknown) => {
    if (v === o[cle]) return;
    copie ??= { ...o };
    copie[cle] = v;
  };
  if ('text' in o) changer('text', texteEnLigne(o.text, ctx, italique));
  for (const cle of CLES_NOEUDS) if (cle in o) changer(cle, noeud(o[cle], ctx, italique));
  if (o.table && typeof o.table === 'object') {
    const table = o.table as Record<string, unknown>;
    if (Array.isArray(table.body)) {
      const corps = table.body.map((ligne) =>
        Array.isArray(ligne) ? ligne.map((c) => noeud(c, ctx, italique)) : ligne,
      );
      changer('table', { ...table, body: corps });
    }
  }
  return copie ?? o;
}

/** The value of a `text` key: a string, or inline pieces (strings or objects with their own `text`). */
function texteEnLigne(t: unknown, ctx: Contexte, italique: boolean): unknown {
  if (typeof t === 'string') {
    const f = fragmenter(t, ctx, italique);
    return f === null ? t : f;
  }
  if (Array.isArray(t)) {
    return t.flatMap((piece) => {
      if (typeof piece === 'string') {
        const f = fragmenter(piece, ctx, italique);
        return f === null || typeof f === 'string' ? [f ?? piece] : f;
      }
      // An inline piece is split into pieces of its own style: the engine
      // does not carry a piece's style into a nested list.
      if (piece && typeof piece === 'object' && typeof (piece as { text?: unknown }).text === 'string') {
        const f = fragmenter((piece as { text: string }).text, ctx, italiqueDe(piece as Style, italique, ctx));
        if (f === null) return [piece];
        if (typeof f === 'string') return [{ ...piece, text: f }];
        return f.map((fragment) => ({ ...piece, ...fragment }));
      }
      return [noeud(piece, ctx, italique)];
    });
  }
  return noeud(t, ctx, italique);
}

/**
 * The page description with every text made printable, and the characters
 * replaced by "?" (each once, in order of appearance; ask once the document
 * is drawn). Headers and footers given as functions are wrapped, so their
 * texts are treated when drawn.
 */
export function preparerCaracteres(
  definition: Record<string, unknown>,
  couverture: CouverturePolices,
): { definition: Record<string, unknown>; manquants: () => string[] } {
  const roboto = ensemble(couverture.roboto);
  const secours = ensemble(couverture.secours);
  const italiques = couverture.italique ? ensemble(couverture.italique) : roboto;
  const ctx: Contexte = {
    couvre: (face, code, italique) =>
      face === 'secours' ? secours(code) : roboto(code) && (face === 'droite' || !italique || italiques(code)),
    manquants: new Set(),
    styles: (definition.styles as Contexte['styles'] | undefined) ?? {},
  };
  const parDefaut = italiqueDe((definition.defaultStyle as Style | undefined) ?? {}, false, ctx);
  const resultat: Record<string, unknown> = { ...definition };
  for (const cle of ['content', 'header', 'footer', 'background']) {
    if (cle in definition) resultat[cle] = noeud(definition[cle], ctx, parDefaut);
  }
  const info = definition.info as Record<string, unknown> | undefined;
  if (info && typeof info === 'object') {
    resultat.info = Object.fromEntries(
      Object.entries(info).map(([k, v]) => [k, typeof v === 'string' ? v.normalize('NFC') : v]),
    );
  }
  return { definition: resultat, manquants: () => [...ctx.manquants] };
}
