// The role table lives with access control; the shell reads it through these names.
export { permissionsDuRole as permissionsDuRoleShell, libelleRole as libelleRoleShell } from '../access';
