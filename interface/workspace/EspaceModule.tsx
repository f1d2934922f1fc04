// The module workspace: list, record form and record sheet of one module,
// driven by its descriptor. State and behaviour live in `useEspaceModule`;
// this component picks the sub-view and wires it.

import { cleAffichage } from '../catalogue';
import { BarreAlignement } from './BarreAlignement';
import { BarreContexte, BoiteMessage } from './Cadres';
import { ContenuListe } from './ContenuListe';
import { DialogueModifications, DialogueSuppression, FeuilleActions } from './Dialogues';
import { ficheAffichee } from './formulaire';
import { fichesPourIndicateurs, libelleCompte } from './liste';
import {
  nombreAjustements,
  type AlignementHorizontal,
  type AlignementVertical,
  type Densite,
  type Orientation,
} from '../store';
import { useEspaceModule, type ProprietesEspaceModule } from './useEspaceModule';
import { VueFiche } from './VueFiche';
import { VueFormulaire } from './VueFormulaire';
import { VueListe } from './VueListe';
import './workspace.css';

export { EVENEMENT_RETOUR_MODULE, MESSAGE_LECTURE_IMPOSSIBLE, MESSAGE_SUPPRESSION_REFUSEE } from './useEspaceModule';
export type { ProprietesEspaceModule, SousVue } from './useEspaceModule';

export function EspaceModule(p: ProprietesEspaceModule) {
  const c = useEspaceModule(p);
  const { module, permissions, services } = c;

  const boiteMessage = (
    <BoiteMessage
      message={c.message}
      onFermer={() => {
        c.annulation.oublier();
        c.setMessage(null);
      }}
      onAnnuler={c.annulation.annulerPour(c.message)}
    />
  );
  const modale = c.modale !== null && <div class="vorela-ws-modale">{c.modale}</div>;

  if (c.sousVue === 'formulaire') {
    const edition = c.idEdition !== null;
    return (
      <div class="vorela-ws">
        <BarreContexte
          titre={(edition ? 'Modifier · ' : 'Nouveau · ') + module.objetCentral}
          fin="Annuler"
          surFin={c.demanderQuitterFormulaire}
        />
        {boiteMessage}
        <VueFormulaire
          module={module}
          fiche={ficheAffichee(module, c.valeurs)}
          erreurs={c.erreurs}
          avertissements={c.avertissements}
          devise={p.devise}
          edition={edition}
          enregistrement={c.enregistrement}
          onChange={c.changerValeur}
          onEnregistrer={() => void c.enregistrer()}
          onAnnuler={c.demanderQuitterFormulaire}
          onEntrainement={!p.modeFormation ? p.proposerEntrainement : undefined}
        />
        {c.dialogueQuitter && (
          <DialogueModifications
            onContinuer={() => c.setDialogueQuitter(false)}
            onAbandonner={c.quitterFormulaire}
            onEnregistrer={() => void c.enregistrer()}
          />
        )}
        {modale}
      </div>
    );
  }

  const { suppression, feuille } = c;
  const dialogues = (
    <>
      {suppression && (
        <DialogueSuppression
          libelle={suppression.libelle}
          enCours={c.suppressionEnCours}
          onAnnuler={() => c.setSuppression(null)}
          onConfirmer={() => void c.confirmerSuppression()}
        />
      )}
      {feuille && (
        <FeuilleActions
          titre={cleAffichage(module, feuille)}
          peutEcrire={permissions.peutEcrire}
          peutSupprimer={permissions.peutSupprimer}
          actions={c.actionsDe('feuilleTelephone', feuille)}
          onFermer={() => c.setFeuille(null)}
          onOuvrir={() => c.ouvrirFiche(feuille)}
          onModifier={() => c.ouvrirEdition(feuille)}
          onSupprimer={() => c.demanderSuppression([String(feuille.id)], cleAffichage(module, feuille))}
        />
      )}
      {modale}
    </>
  );

  const fiche = c.ficheCourante;
  if (c.sousVue === 'fiche' && fiche) {
    return (
      <div class="vorela-ws">
        <BarreContexte titre={'Fiche · ' + module.objetCentral} fin="Fermer" surFin={c.revenirALaListe} />
        {boiteMessage}
        <VueFiche
          module={module}
          fiche={fiche}
          devise={p.devise}
          peutEcrire={permissions.peutEcrire}
          peutSupprimer={permissions.peutSupprimer}
          actions={c.actionsDe('fiche', fiche)}
          telephone={c.telephone}
          orientation={c.orientations.fiche}
          onOrientation={(o: Orientation) => c.changerOrientation('fiche', o)}
          onModifier={() => c.ouvrirEdition(fiche)}
          onSupprimer={() => c.demanderSuppression([String(fiche.id)], 'cette fiche (' + module.objetCentral + ')')}
        />
        {dialogues}
      </div>
    );
  }

  const { cible, agencement } = c;
  return (
    <div class="vorela-ws">
      <VueListe
        module={module}
        devise={p.devise}
        peutEcrire={permissions.peutEcrire}
        peutSupprimer={permissions.peutSupprimer}
        telephone={c.telephone}
        libelleCompte={libelleCompte(c.affichees, permissions.peutEcrire)}
        indicateurs={c.indicateurs}
        critere={c.critere}
        onRecherche={(recherche) => c.changerCritere({ recherche })}
        onFiltre={(filtreStatut) => c.changerCritere({ filtreStatut })}
        onPeriode={(periode) => c.changerCritere({ periode })}
        onAjouter={c.ouvrirCreation}
        nombreSelection={c.selection.size}
        onSupprimerSelection={() =>
          c.demanderSuppression([...c.selection], c.selection.size + ' élément(s) sélectionné(s)')
        }
        actions={c.actionsDe('liste', null)}
        tiroir={c.tiroir}
        onTiroir={c.setTiroir}
        orientationListe={c.orientations.liste}
        onOrientationListe={(o) => c.changerOrientation('liste', o)}
        modeAlignement={c.modeAlignement}
        onAlignement={c.basculerAlignement}
        nombreAjustements={nombreAjustements(agencement)}
        message={boiteMessage}
        graphique={p.graphique?.(fichesPourIndicateurs(c.affichees))}
        barreAlignement={
          c.modeAlignement && (
            <BarreAlignement
              cible={cible}
              portee={c.portee}
              onPortee={c.setPortee}
              style={c.styleCible}
              densite={agencement.densiteGlobale}
              onHorizontal={(h: AlignementHorizontal) => c.appliquerStyle({ h })}
              onVertical={(v: AlignementVertical) => c.appliquerStyle({ v })}
              onMarges={(d: Densite) =>
                cible ? c.appliquerStyle({ pad: d }) : c.setAgencement(services.definirDensiteTable(module.id, d))
              }
              onReinitialiser={() => c.setAgencement(services.reinitialiserAgencementTable(module.id))}
              onFermer={() => c.setModeAlignement(false)}
            />
          )
        }
        contenu={<ContenuListe c={c} devise={p.devise} />}
      />
      {dialogues}
    </div>
  );
}
