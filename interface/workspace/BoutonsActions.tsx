// Buttons of the registered actions of one place.

import type { ActionAffichee } from './actions/types';

export function BoutonsActions(p: {
  actions: readonly ActionAffichee[];
  telephone?: boolean;
  compact?: boolean;
  classe?: string;
}) {
  return (
    <>
      {p.actions.map((a) => {
        const texte = (p.telephone && a.libelleTelephone) || a.libelle;
        const iconeSeule = p.compact && a.icone !== undefined;
        return (
          <button
            key={a.id}
            type="button"
            data-action={a.id}
            class={
              'vorela-bouton' +
              (p.compact ? ' vorela-ws-petit' : '') +
              (iconeSeule ? ' vorela-ws-icone-seule' : '') +
              (p.classe ? ' ' + p.classe : '')
            }
            aria-label={iconeSeule || texte !== a.libelle ? a.libelle : undefined}
            title={iconeSeule || texte !== a.libelle ? a.libelle : undefined}
            disabled={a.inactive}
            onClick={a.lancer}
          >
            {a.icone && <img class="vorela-icone" src={'/icones/' + a.icone + '.svg'} alt="" aria-hidden="true" />}
            {!iconeSeule && <span>{texte}</span>}
          </button>
        );
      })}
    </>
  );
}
