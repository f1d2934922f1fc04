// The invisible row that holds each column's widest value in a partial
// table. Its texts are drawn by style sheet from an attribute, so that they
// size the columns without being text of the page (searches in the page,
// assistive technology and tests find only the real rows).

import { cloneElement, isValidElement, type ComponentChildren, type VNode } from 'preact';

/** The same content with every text turned into an empty element carrying it. */
export function sansTexte(n: ComponentChildren): ComponentChildren {
  if (n === null || n === undefined || typeof n === 'boolean') return null;
  if (typeof n === 'string' || typeof n === 'number' || typeof n === 'bigint') {
    return n === '' ? null : <span data-texte={String(n)} />;
  }
  if (Array.isArray(n)) return n.map(sansTexte);
  if (!isValidElement(n)) return null;
  const v = n as VNode<{ children?: ComponentChildren }>;
  // Components of a cell are plain functions of their props.
  if (typeof v.type === 'function') return sansTexte((v.type as (p: unknown) => ComponentChildren)(v.props));
  return cloneElement(v, {}, sansTexte(v.props.children));
}

export function Gabarit({ contenu }: { contenu: ComponentChildren }) {
  return <div class="vorela-ws-gabarit">{sansTexte(contenu)}</div>;
}
