// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { enregistrerResolutionConflit, lireFiches, lireJournal, verifierJournal, type Fiche } from '../store';
import { baseNeuve, ecrireBrut } from '../store/outils-test';
import { ajouterConflits, lireConflits, viderConflits, type ConflitSync } from './conflits';
import { ModaleConflitsSync } from './ModaleConflitsSync';

const TABLE = 'ventes_licences_beats';

function fiche(id: string, version: number, montant: number): Fiche {
  return {
    id,
    op_uuid: 'op-' + id + '-' + montant,
    cree_le: '2026-01-01T00:00:00.000Z',
    modifie_le: '2026-01-02T00:00:00.000Z',
    version_enregistrement: version,
    est_exemple: false,
    est_formation: false,
    nom_artiste: 'Koffi',
    prix_unitaire: montant,
  };
}

function conflit(id: string): ConflitSync {
  return { table: TABLE, id, local: fiche(id, 3, 65000), distant: fiche(id, 3, 80000), source: 'paquet' };
}

function monter(messages: string[] = []) {
  render(
    <ModaleConflitsSync
      utilisateur="patron"
      enregistrer={(t, f, u, a) => enregistrerResolutionConflit(t, f as Fiche, u, a)}
      surMessage={(m) => messages.push(m)}
    />,
  );
}

beforeEach(async () => {
  await baseNeuve();
  viderConflits();
});
afterEach(cleanup);

describe('ModaleConflitsSync', () => {
  it('shows the first entry with the differing row highlighted, and keeping the local version stores version 4', async () => {
    const id = '0123456789abcdef-local';
    await ecrireBrut(TABLE, fiche(id, 3, 65000));
    ajouterConflits([conflit(id), conflit('autre-fiche')]);
    const messages: string[] = [];
    monter(messages);

    const dialogue = screen.getByRole('dialog', { name: 'Résolution de conflit de synchronisation' });
    expect(dialogue.textContent).toContain('Conflit de synchronisation (2 restants)');
    expect(dialogue.textContent).toContain(
      "Module : Ventes d'instrumentales, licences (MP3, WAV, Stems, Exclusivité) et livraisons · Fiche 0123456789ab",
    );
    expect(dialogue.textContent).toContain('Conflit paquet local (.json)');
    expect(screen.getByText('Ma version locale (v3)')).toBeTruthy();
    const surlignees = [...dialogue.querySelectorAll('tr[data-differe]')].map(
      (tr) => tr.querySelector('th')!.textContent,
    );
    expect(surlignees).toEqual(['Tarif unitaire']);
    expect([...dialogue.querySelectorAll('tr[data-differe] td')].map((td) => td.textContent)).toEqual([
      '65 000 FCFA',
      '80 000 FCFA',
    ]);

    fireEvent.click(screen.getByText('Garder ma version locale'));
    await waitFor(() => expect(screen.getByRole('dialog').textContent).toContain('(1 restant)'));
    const [stockee] = await lireFiches(TABLE);
    expect(stockee).toMatchObject({ id, version_enregistrement: 4, prix_unitaire: 65000 });
    expect(stockee.op_uuid).not.toBe('op-' + id + '-65000');
    const derniere = (await lireJournal()).at(-1)!;
    expect([derniere.action, derniere.cible, derniere.details]).toEqual([
      'CONFLIT_RESOLU_LOCAL',
      TABLE + ':' + id,
      'version=4',
    ]);
    expect(messages).toEqual(['Conflit résolu sur 0123456789 (version locale conservée).']);
    expect((await verifierJournal()).intact).toBe(true);
  });

  it('takes the distant version, and "Reporter" empties the list writing nothing', async () => {
    ajouterConflits([conflit('a'), conflit('b'), conflit('c')]);
    monter();
    fireEvent.click(screen.getByText('Prendre la version distante'));
    await waitFor(() => expect(lireConflits()).toHaveLength(2));
    expect((await lireFiches(TABLE))[0]).toMatchObject({ id: 'a', version_enregistrement: 4, prix_unitaire: 80000 });
    expect((await lireJournal()).at(-1)!.action).toBe('CONFLIT_RESOLU_DISTANT');

    const avant = await lireJournal();
    fireEvent.click(screen.getByText('Reporter'));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(lireConflits()).toEqual([]);
    expect(await lireFiches(TABLE)).toHaveLength(1);
    expect(await lireJournal()).toHaveLength(avant.length);
  });

  it('keeps the entry and shows an error when the choice cannot be stored', async () => {
    ajouterConflits([{ ...conflit('x'), table: 'table_inconnue' }]);
    monter();
    fireEvent.click(screen.getByText('Garder ma version locale'));
    await screen.findByRole('alert');
    expect(lireConflits()).toHaveLength(1);
  });
});
