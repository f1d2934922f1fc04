// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import type { EntreeCopie } from '../bridge';
import { CarteCopies } from './CarteCopies';
import type { ServicesCopies } from './services';
import { dateCopie } from './textes';

const copie: EntreeCopie = {
  nom: 'copie-1797249600000-0123abcd.json',
  instant: '2026-12-14T12:00:00.000Z',
  instantMs: Date.UTC(2026, 11, 14, 12, 0),
  nomOrganisme: 'Studio Élan',
  fiches: { module1: 4, module2: 3, module3: 0, module4: 1, module5: 7 },
  total: 15,
  taille: 2_400_000,
  tailleContenu: 2_399_000,
};

function services(echec?: string) {
  const journal: string[] = [];
  const s: ServicesCopies = {
    disponible: () => true,
    lister: async () => ({ dossier: '/home/awa/.local/share/VORELA/copies', copies: [copie] }),
    prendre: async () => copie,
    restaurer: async (e, utilisateur) => {
      journal.push('restaurer ' + e.nom + ' par ' + utilisateur);
      if (echec) throw new Error(echec);
      return { tablesRestaurees: 5, lignesRestaurees: 15, comptes: [] };
    },
    generation: () => 0,
    baseVide: async () => false,
  };
  return { s, journal };
}

afterEach(cleanup);

describe('the settings card of the automatic copies', () => {
  it('restores a copy only after a confirmation naming its date and what is replaced, the current state copied first', async () => {
    const { s, journal } = services();
    const restaurees: unknown[] = [];
    render(
      <CarteCopies
        copies={s}
        identifiant="Awa"
        copierMaintenant={async () => void journal.push('copie de l’état actuel')}
        restauree={(r) => restaurees.push(r)}
      />,
    );
    expect(await screen.findByText('/home/awa/.local/share/VORELA/copies')).toBeTruthy();
    expect(screen.getByText(/Studio Élan · 15 fiche\(s\) · 2,3 Mo/)).toBeTruthy();
    fireEvent.click(screen.getByText('Restaurer'));
    const dialogue = screen.getByRole('dialog', { name: 'Restaurer une copie automatique' });
    expect(dialogue.textContent).toContain('Restaurer la copie du ' + dateCopie(copie.instantMs) + ' ?');
    expect(dialogue.textContent).toContain('les comptes et leurs codes PIN');
    expect(dialogue.textContent).toContain('Caisse Studio 7');
    fireEvent.click(screen.getByText('Annuler'));
    expect(journal).toEqual([]);
    fireEvent.click(screen.getByText('Restaurer'));
    fireEvent.click(screen.getByText('Remplacer mes données par cette copie'));
    await waitFor(() => expect(restaurees).toHaveLength(1));
    expect(journal).toEqual(['copie de l’état actuel', 'restaurer ' + copie.nom + ' par Awa']);
  });

  it('shows a failed restore and that nothing changed', async () => {
    const { s } = services('Copie illisible : « comptes » manque.');
    render(<CarteCopies copies={s} identifiant="Awa" copierMaintenant={async () => {}} restauree={() => {}} />);
    fireEvent.click(await screen.findByText('Restaurer'));
    fireEvent.click(screen.getByText('Remplacer mes données par cette copie'));
    expect(
      await screen.findByText(
        'La copie n’a pas pu être restaurée : vos données sont restées telles quelles. Copie illisible : « comptes » manque.',
      ),
    ).toBeTruthy();
  });
});
