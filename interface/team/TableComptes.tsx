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

// The owner first, then the collaborators in order of creation.
const ordonner = (comptes: readonly Compte[]) =>
  [...comptes].sort(
    (a, b) =>
      Number(b.role === 'proprietaire') - Number(a.role === 'proprietaire') ||
      String(a.cree_le).localeCompare(String(b.cree_le)),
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
          {ordonner(comptes).map((c) => {
            const maitre = c.role === 'proprietaire';
            return (
              <tr key={c.id} data-identifiant={c.identifiant}>
                <td data-libelle="Identifiant">
                  <span class="vorela-mono">{c.identifiant}</span>
                </td>
                <td data-libelle="Nom">{c.nom_complet}</td>
                <td data-libelle="Rôle">{libelleRole(c.role)}</td>
                <td data-libelle="Premier accès">
                  {maitre ? (
                    '—'
                  ) : c.premier_acces ? (
                    <Pastille texte="À personnaliser" couleur="orange" />
                  ) : (
                    <Pastille texte="Personnalisé" couleur="vert" />
                  )}
                </td>
                <td data-libelle="Statut">
                  {c.actif ? <Pastille texte="Actif" couleur="vert" /> : <Pastille texte="Révoqué" couleur="rouge" />}
                </td>
                <td class="vorela-equipe-actions" data-libelle="Actions">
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
