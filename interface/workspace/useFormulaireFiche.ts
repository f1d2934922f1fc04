// The record form of the workspace: the values being typed, their errors,
// the draft of a new record, the unsaved-changes dialog and the save.

import { useMemo, useRef, useState } from 'preact/hooks';
import type { ModuleDescriptor, ValeursFiche } from '../catalogue';
import type { PermissionSet } from '../access';
import {
  MESSAGE_CREATION_REFUSEE,
  MESSAGE_CREE,
  MESSAGE_ENREGISTREMENT_REFUSE,
  MESSAGE_MODIFICATION_REFUSEE,
  MESSAGE_MODIFIE,
  cleBrouillon,
  ecrireBrouillon,
  effacerBrouillon,
  erreurSaisieNombre,
  ficheAffichee,
  lireBrouillon,
  avertissementsFiche,
  valeursAEcrire,
  valeursCreation,
  valeursEdition,
  verifierFiche,
} from './formulaire';
import { RefusEcriture, type ServicesEspace } from './services';

export interface LiensFormulaire {
  module: ModuleDescriptor;
  permissions: PermissionSet;
  services: ServicesEspace;
  identifiant: string;
  modeFormation: boolean;
  afficherMessage: (texte: string) => void;
  /** Shows the form in place of the list or the sheet. */
  montrerFormulaire: () => void;
  /** The form is left: back to the list. */
  revenirALaListe: () => void;
  /** The module's records as loaded (free record numbers and the used-number warning). */
  fiches: () => readonly ValeursFiche[];
  /** After a save: the stored record, then the records read again. */
  apresEnregistrement: (stockee: ValeursFiche) => Promise<void>;
}

export function useFormulaireFiche(l: LiensFormulaire) {
  const { module, permissions } = l;
  const [valeurs, setValeurs] = useState<ValeursFiche>({});
  const [idEdition, setIdEdition] = useState<string | null>(null);
  const [erreurs, setErreurs] = useState<Record<string, string>>({});
  const [sale, setSale] = useState(false);
  const [dialogueQuitter, setDialogueQuitter] = useState(false);
  const [enregistrement, setEnregistrement] = useState(false);

  const valeursCourantes = useRef(valeurs);
  valeursCourantes.current = valeurs;
  const brouillon = cleBrouillon(module.id, l.modeFormation);

  /** Another module opens: the form starts empty. */
  const reinitialiser = () => {
    setValeurs({});
    setIdEdition(null);
    setErreurs({});
    setSale(false);
    setDialogueQuitter(false);
  };

  const ouvrir = (v: ValeursFiche, id: string | null) => {
    setValeurs(v);
    setIdEdition(id);
    setErreurs({});
    setSale(false);
    setDialogueQuitter(false);
    l.montrerFormulaire();
  };

  const ouvrirCreation = () => {
    if (!permissions.peutEcrire) return void l.afficherMessage(MESSAGE_CREATION_REFUSEE);
    ouvrir(valeursCreation(module, lireBrouillon(brouillon), l.fiches()), null);
  };

  const ouvrirEdition = (fiche: ValeursFiche) => {
    if (!permissions.peutEcrire) return void l.afficherMessage(MESSAGE_MODIFICATION_REFUSEE);
    ouvrir(valeursEdition(module, fiche), String(fiche.id));
  };

  const changerValeur = (cle: string, v: unknown) => {
    const suivantes = { ...valeursCourantes.current, [cle]: v };
    valeursCourantes.current = suivantes;
    setValeurs(suivantes);
    setSale(true);
    if (idEdition === null) ecrireBrouillon(brouillon, suivantes);
    // A refused number shows its reason at once; any other change clears the field's error.
    const champ = module.champs.find((c) => c.cle === cle);
    const refus = champ ? erreurSaisieNombre(champ, v) : null;
    setErreurs((avant) => {
      if (refus) return avant[cle] === refus ? avant : { ...avant, [cle]: refus };
      if (!(cle in avant)) return avant;
      const { [cle]: _retiree, ...reste } = avant;
      return reste;
    });
  };

  const quitterFormulaire = () => {
    setSale(false);
    setDialogueQuitter(false);
    setIdEdition(null);
    setErreurs({});
    l.revenirALaListe();
  };

  const demanderQuitterFormulaire = () => {
    if (sale) setDialogueQuitter(true);
    else quitterFormulaire();
  };

  const enregistrer = async () => {
    if (enregistrement) return;
    if (!permissions.peutEcrire) {
      l.afficherMessage(MESSAGE_ENREGISTREMENT_REFUSE);
      setDialogueQuitter(false);
      return;
    }
    const fiche = ficheAffichee(module, valeursCourantes.current);
    const trouvees = verifierFiche(module, fiche);
    if (Object.keys(trouvees).length > 0) {
      setErreurs(trouvees);
      setDialogueQuitter(false);
      const premiere = module.champs.find((c) => trouvees[c.cle]);
      if (premiere) {
        setTimeout(() => document.getElementById('vorela-ws-' + module.id + '-' + premiere.cle)?.focus(), 0);
      }
      return;
    }
    setErreurs({});
    setEnregistrement(true);
    const edition = idEdition;
    try {
      const stockee = await l.services.enregistrerFiche(
        module.table,
        valeursAEcrire(fiche, edition),
        l.identifiant,
        l.modeFormation,
      );
      if (edition === null) effacerBrouillon(brouillon);
      l.afficherMessage(edition === null ? MESSAGE_CREE : MESSAGE_MODIFIE);
      quitterFormulaire();
      await l.apresEnregistrement(stockee);
    } catch (e) {
      // The form stays open with its values; the user may try again.
      if (e instanceof RefusEcriture) l.afficherMessage(e.message);
      else console.error(e);
      setDialogueQuitter(false);
    } finally {
      setEnregistrement(false);
    }
  };

  const avertissements = useMemo(
    () => avertissementsFiche(module, valeurs, l.fiches(), idEdition),
    [module, valeurs, idEdition, l.fiches()],
  );

  return {
    valeurs,
    idEdition,
    erreurs,
    avertissements,
    sale,
    dialogueQuitter,
    setDialogueQuitter,
    enregistrement,
    reinitialiser,
    ouvrirCreation,
    ouvrirEdition,
    changerValeur,
    quitterFormulaire,
    demanderQuitterFormulaire,
    enregistrer,
  };
}
