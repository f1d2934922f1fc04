// The screens of the workspace shell and how each behaves.

export type Ecran =
  | 'accueil'
  | 'module'
  | 'parametres'
  | 'equipe'
  | 'journal'
  | 'formation'
  | 'aide'
  | 'apropos'
  | 'corbeille'
  | 'relances';

export type RoleEcran = 'racine' | 'module_principal' | 'secondaire';

export interface ScreenDescriptor {
  ecran: Ecran;
  role: RoleEcran;
  titreDefaut: string;
  afficherBarreContextuelle: boolean;
  afficherBarreInferieure: boolean;
  afficherBoutonAccueil: boolean;
  protectionSaisie: boolean;
  comportementRetour: string;
}

const secondaire = (ecran: Ecran, titreDefaut: string): ScreenDescriptor => ({
  ecran,
  role: 'secondaire',
  titreDefaut,
  afficherBarreContextuelle: true,
  afficherBarreInferieure: false,
  afficherBoutonAccueil: true,
  protectionSaisie: false,
  comportementRetour: "dépile l'historique réel",
});

export const ECRANS: readonly ScreenDescriptor[] = [
  {
    ecran: 'accueil',
    role: 'racine',
    titreDefaut: 'Tableau de bord',
    afficherBarreContextuelle: false,
    afficherBarreInferieure: true,
    afficherBoutonAccueil: false,
    protectionSaisie: false,
    comportementRetour: 'aucun retour à la racine',
  },
  {
    ecran: 'module',
    role: 'module_principal',
    titreDefaut: 'Module métier',
    afficherBarreContextuelle: false,
    afficherBarreInferieure: true,
    afficherBoutonAccueil: true,
    protectionSaisie: true,
    comportementRetour:
      "dépile l'historique réel ou ferme la sous-vue ouverte (formulaire, fiche, PDF) en gardant le contexte",
  },
  secondaire('parametres', 'Paramètres'),
  secondaire('equipe', 'Équipe & Wi-Fi local'),
  secondaire('journal', "Journal d'audit SHA-256"),
  secondaire('formation', 'Formation hors ligne'),
  secondaire('aide', 'Aide interactive'),
  secondaire('apropos', 'À propos'),
  secondaire('corbeille', 'Corbeille'),
  secondaire('relances', 'Relances'),
];

export function descripteurEcran(ecran: Ecran): ScreenDescriptor {
  return ECRANS.find((e) => e.ecran === ecran) ?? ECRANS[0];
}
