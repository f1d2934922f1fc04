// Alignment mode of the wide table: the chosen cell or column, the scope of
// a change and the module's saved table layout.

import { useState } from 'preact/hooks';
import { champParCle, type ModuleDescriptor, type ValeursFiche } from '../catalogue';
import { ID_ENTETE, type CellStyle } from '../store';
import type { CibleAlignement, Portee } from './alignement';
import type { ServicesEspace } from './services';
import { COLONNES_LARGES } from './liste';

export function useAlignement(module: ModuleDescriptor, affichees: readonly ValeursFiche[], services: ServicesEspace) {
  const [modeAlignement, setModeAlignement] = useState(false);
  const [cible, setCible] = useState<CibleAlignement | null>(null);
  const [portee, setPortee] = useState<Portee>('cellule');
  const [agencement, setAgencement] = useState(() => services.lireAgencementTable(module.id));

  /** Another module opens: the target is forgotten and its layout read (the mode itself stays). */
  const reprendre = () => {
    setCible(null);
    setAgencement(services.lireAgencementTable(module.id));
  };

  const basculerAlignement = () => {
    if (modeAlignement) return setModeAlignement(false);
    setModeAlignement(true);
    const colonnesLarges = module.colonnes.slice(0, COLONNES_LARGES);
    if (!cible && affichees.length > 0 && colonnesLarges.length > 0) {
      const cle = colonnesLarges[0];
      setCible({
        idFiche: String(affichees[0].id),
        cle,
        entete: false,
        libelleColonne: champParCle(module, cle)?.libelle ?? cle,
        ligne: 1,
      });
      setPortee('cellule');
    }
  };

  const choisirCible = (c: CibleAlignement, activer: boolean) => {
    setCible(c);
    setPortee(c.entete ? 'colonne' : 'cellule');
    if (activer) setModeAlignement(true);
  };

  const appliquerStyle = (style: CellStyle) => {
    if (!cible) return;
    setAgencement(
      portee === 'colonne'
        ? services.definirStyleColonne(module.id, cible.cle, style)
        : services.definirStyleCellule(module.id, cible.idFiche, cible.cle, style),
    );
  };

  const styleCible = cible
    ? services.styleCellule(
        agencement,
        cible.entete ? ID_ENTETE : cible.idFiche,
        cible.cle,
        champParCle(module, cible.cle)?.type,
      )
    : null;

  return {
    modeAlignement,
    setModeAlignement,
    cible,
    portee,
    setPortee,
    agencement,
    setAgencement,
    basculerAlignement,
    choisirCible,
    appliquerStyle,
    styleCible,
    reprendre,
  };
}
