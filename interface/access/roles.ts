// Roles of the accounts and what each one may do.

export type Role = 'proprietaire' | 'gestionnaire' | 'operateur' | 'lecteur';

/** What an account may do; the screens consult it before showing or accepting anything. */
export interface PermissionSet {
  readonly peutEcrire: boolean;
  readonly peutSupprimer: boolean;
  readonly peutGererEquipe: boolean;
  readonly peutGererParametres: boolean;
  readonly peutVoirAudit: boolean;
}

const PERMISSIONS: { readonly [role in Role]: PermissionSet } = {
  proprietaire: {
    peutEcrire: true,
    peutSupprimer: true,
    peutGererEquipe: true,
    peutGererParametres: true,
    peutVoirAudit: true,
  },
  gestionnaire: {
    peutEcrire: true,
    peutSupprimer: true,
    peutGererEquipe: false,
    peutGererParametres: false,
    peutVoirAudit: true,
  },
  operateur: {
    peutEcrire: true,
    peutSupprimer: false,
    peutGererEquipe: false,
    peutGererParametres: false,
    peutVoirAudit: false,
  },
  lecteur: {
    peutEcrire: false,
    peutSupprimer: false,
    peutGererEquipe: false,
    peutGererParametres: false,
    peutVoirAudit: false,
  },
};

const LIBELLES: { readonly [role in Role]: string } = {
  proprietaire: 'Propriétaire',
  gestionnaire: 'Gestionnaire',
  operateur: 'Opérateur',
  lecteur: 'Lecteur',
};

function estRole(role: unknown): role is Role {
  return typeof role === 'string' && Object.prototype.hasOwnProperty.call(PERMISSIONS, role);
}

/**
 * Permission set of a role. Any other value, and no current account
 * (undefined or null), give the reader's set.
 */
export function permissionsDuRole(role: unknown): PermissionSet {
  return { ...PERMISSIONS[estRole(role) ? role : 'lecteur'] };
}

/** Label of a role; "Lecteur" for any other value. */
export function libelleRole(role: unknown): string {
  return LIBELLES[estRole(role) ? role : 'lecteur'];
}
