// What the list shows below its bars: the loading and empty texts, or the
// wide or phone table (both draw only the rows near the window).

import { PERIODE_TOUT } from './periode';
import { FILTRE_TOUS, basculerTri } from './liste';
import { TableLarge } from './TableLarge';
import { TableTelephone } from './TableTelephone';
import type { ControleurEspace } from './useEspaceModule';

export function ContenuListe({ c, devise }: { c: ControleurEspace; devise: string }) {
  const { module, permissions, critere, affichees } = c;
  if (c.chargement) return <p class="vorela-ws-vide">Chargement des données locales...</p>;
  if (c.fiches.length === 0) {
    return (
      <div class="vorela-ws-vide vorela-carte">
        <p>{'Aucun élément enregistré dans ' + module.nom + '.'}</p>
        {permissions.peutEcrire && (
          <button type="button" class="vorela-bouton vorela-bouton-principal" onClick={c.ouvrirCreation}>
            Créer le premier élément
          </button>
        )}
      </div>
    );
  }
  if (affichees.length === 0) {
    return (
      <div class="vorela-ws-vide vorela-carte">
        <p>Aucun résultat ne correspond à votre recherche ou à vos filtres.</p>
        <button
          type="button"
          class="vorela-bouton"
          onClick={() => c.changerCritere({ recherche: '', filtreStatut: FILTRE_TOUS, periode: PERIODE_TOUT })}
        >
          Effacer les filtres
        </button>
      </div>
    );
  }
  const tableLarge = !c.telephone || c.modeAlignement;
  if (tableLarge) {
    return (
      <TableLarge
        module={module}
        affichees={affichees}
        devise={devise}
        selection={c.selection}
        onSelection={c.setSelection}
        critere={critere}
        onTri={(cle) => c.changerCritere(basculerTri(critere, cle))}
        onRetablirTri={(tri) => c.changerCritere(tri)}
        peutEcrire={permissions.peutEcrire}
        onOuvrir={c.ouvrirFiche}
        onModifier={c.ouvrirEdition}
        actionsLigne={(fiche) => c.actionsDe('ligne', fiche)}
        agencement={c.agencement}
        styleCellule={c.services.styleCellule}
        modeAlignement={c.modeAlignement}
        cible={c.cible}
        onCible={c.choisirCible}
      />
    );
  }
  return (
    <TableTelephone
      module={module}
      affichees={affichees}
      devise={devise}
      selection={c.selection}
      onSelection={c.setSelection}
      critere={critere}
      onTri={(cle) => c.changerCritere(basculerTri(critere, cle))}
      onOuvrir={c.ouvrirFiche}
      onActions={c.setFeuille}
    />
  );
}
