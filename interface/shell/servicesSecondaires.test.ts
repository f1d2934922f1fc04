import { describe, expect, it } from 'vitest';
import type { DemandeMutation, ResultatMutation, SessionWifi } from '../access';
import { RefusEcriture } from '../workspace';
import { servicesEspaceSecondaires } from './servicesSecondaires';

function session(reponse: ResultatMutation) {
  const envoyees: DemandeMutation[] = [];
  const s = {
    courant: { tables: { t: [{ id: 'r1', titre: 'Stocké', op_uuid: 'op-stocke', version_enregistrement: 4 }] } },
    envoyerMutation: async (d: DemandeMutation) => {
      envoyees.push(d);
      return reponse;
    },
  } as unknown as SessionWifi;
  return { s, envoyees };
}

describe('writes of a collaborator', () => {
  it('sends every save as a new operation, from the version the form opened on', async () => {
    const { s, envoyees } = session({ ok: true, horsLigne: true });
    const services = servicesEspaceSecondaires(s);
    for (let i = 0; i < 2; i++)
      await services.enregistrerFiche('t', { id: 'r1', titre: 'Modifié', version_enregistrement: 3 }, 'awa');
    await services.enregistrerFiche('t', { titre: 'Nouveau' }, 'awa');
    const ops = envoyees.map((d) => d.record?.op_uuid);
    expect(new Set(ops).size).toBe(3);
    expect(ops).not.toContain('op-stocke');
    expect(envoyees.map((d) => d.base_version)).toEqual([3, 3, undefined]);
    expect(envoyees[2].record?.id).toMatch(/^[0-9a-f-]{36}$/);
  });

  it('turns a refusal into a message the workspace shows', async () => {
    const { s } = session({ ok: false, message: 'Rôle Lecteur : accès strictement en lecture seule.' });
    const services = servicesEspaceSecondaires(s);
    await expect(services.supprimerFiches('t', ['r1'], 'awa')).rejects.toThrow(RefusEcriture);
    await expect(services.enregistrerFiche('t', { titre: 'x' }, 'awa')).rejects.toThrow(
      'Rôle Lecteur : accès strictement en lecture seule.',
    );
  });
});
