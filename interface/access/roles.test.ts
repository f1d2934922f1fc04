import { expect, it } from 'vitest';
import { libelleRole, permissionsDuRole } from './roles';

it('maps each role to its permissions and label, anything else to the reader', () => {
  const cas: [unknown, string, string][] = [
    // role, label, écrire/supprimer/équipe/paramètres/audit
    ['proprietaire', 'Propriétaire', '11111'],
    ['gestionnaire', 'Gestionnaire', '11001'],
    ['operateur', 'Opérateur', '10000'],
    ['lecteur', 'Lecteur', '00000'],
    ['Proprietaire', 'Lecteur', '00000'],
    ['admin', 'Lecteur', '00000'],
    ['toString', 'Lecteur', '00000'],
    [undefined, 'Lecteur', '00000'],
    [null, 'Lecteur', '00000'],
  ];
  for (const [role, libelle, bits] of cas) {
    const p = permissionsDuRole(role);
    const vu = [p.peutEcrire, p.peutSupprimer, p.peutGererEquipe, p.peutGererParametres, p.peutVoirAudit]
      .map((b) => (b ? '1' : '0'))
      .join('');
    expect([role, vu, libelleRole(role)]).toEqual([role, bits, libelle]);
  }
});
