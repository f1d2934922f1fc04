// Access control: the credential hash, salts and random ids shared by the
// store and the team features, and the role permissions.

export {
  ITERATIONS_EMPREINTE,
  OCTETS_SEL,
  deriverEmpreinte,
  genererSelHex,
  nouvelUuid,
  sha256Hex,
} from './crypto';
export { ROLES, libelleRole, permissionsDuRole } from './roles';
export type { PermissionSet, Role } from './roles';
