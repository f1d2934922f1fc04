// Text of a list cell. A short value without spaces (a record number such
// as "VEN-2026-0083", a date) is kept on one line: it never breaks at its
// hyphens or slashes; longer texts wrap as the column needs.

const LONGUEUR_IDENTIFIANT = 18;

export function TexteCellule({ texte }: { texte: string }) {
  if (texte.length <= LONGUEUR_IDENTIFIANT && !/\s/.test(texte)) return <span class="vorela-ws-ident">{texte}</span>;
  return <>{texte}</>;
}
