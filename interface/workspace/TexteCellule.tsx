// Text of a list cell. A short value without spaces (a record number such
// as "VEN-2026-0083", a date) is kept on one line: it never breaks at its
// hyphens or slashes; longer texts wrap as the column needs.

const LONGUEUR_IDENTIFIANT = 18;

export function TexteCellule({ texte }: { texte: string }) {
  if (texte.length <= LONGUEUR_IDENTIFIANT && !/\s/.test(texte)) return <span class="vorela-ws-ident">{texte}</span>;
  return <>{texte}</>;
}

/**
 * An amount in a narrow column ("1 095 000 FCFA"): the digits never break,
 * the currency may go to the next line.
 */
export function TexteMontant({ texte }: { texte: string }) {
  const espace = texte.lastIndexOf(' ');
  if (espace <= 0) return <span class="vorela-ws-ident">{texte}</span>;
  return (
    <>
      <span class="vorela-ws-ident">{texte.slice(0, espace)}</span>
      {' ' + texte.slice(espace + 1)}
    </>
  );
}
