// Every account of the device with its first-access and status badges and
// the owner's actions on it.

import { libelleRole } from '../access';
import type { Compte } from '../store';

interface Props {
  comptes: readonly Compte[];
  occupe: boolean;
  inviter: (compte: Compte) => void;
  basculer: (compte: Compte) => void;
}

const Pastille = ({ texte, couleur }: { texte: string; couleur: 'vert' | 'orange' | 'rouge' }) => (
  <span class={`vorela-equipe-badge vorela-equipe-badge--${couleur}`}>{texte}</span>
);

export function TableComptes({ comptes, occupe, inviter, basculer }: Props) {
  return (
    <div class="vorela-table-defilement">
      <table class="vorela-table vorela-equipe-table">
        <caption class="vorela-equipe-legende">Comptes de l'appareil</caption>
        <thead>
          <tr>
            <th scope="col">Identifiant</th>
            <th scope="col">Nom</th>
            <th scope="col">Rôle</th>
            <th scope="col">Premier accès</th>
            <th scope="col">Statut</th>
            <th scope="col">Actions</th>
          </tr>
        </thead>
        <tbody>
          {comptes.map((c) => {
            const maitre = c.role === 'proprietaire';
            return (
              <tr key={c.id} data-identifiant={c.identifiant}>
                <td class="vorela-mono">{c.identifiant}</td>
                <td>{c.nom_complet}</td>
                <td>{libelleRole(c.role)}</td>
                <td>
                  {maitre ? (
                    '—'
                  ) : c.premier_acces ? (
                    <Pastille texte="À personnaliser" couleur="orange" />
                  ) : (
                    <Pastille texte="Personnalisé" couleur="vert" />
                  )}
                </td>
                <td>{c.actif ? <Pastille texte="Actif" couleur="vert" /> : <Pastille texte="Révoqué" couleur="rouge" />}</td>
                <td class="vorela-equipe-actions">
                  {maitre ? (
                    <span class="vorela-equipe-maitre">Maître</span>
                  ) : (
                    <>
                      {c.actif && (
                        <button type="button" class="vorela-bouton" disabled={occupe} onClick={() => inviter(c)}>
                          Inviter (15 min)
                        </button>
                      )}
                      <button
                        type="button"
                        class={c.actif ? 'vorela-bouton vorela-bouton-danger' : 'vorela-bouton'}
                        disabled={occupe}
                        onClick={() => basculer(c)}
                      >
                        {c.actif ? 'Révoquer' : 'Réactiver'}
                      </button>
                    </>
                  )}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
