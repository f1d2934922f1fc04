// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { EcranVerrou } from './EcranVerrou';
import type { Compte } from './session';

function compte(identifiant: string, actif = true): Compte {
  return {
    id: `id-${identifiant}`,
    identifiant,
    nom_affiche: identifiant,
    nom_complet: `Nom ${identifiant}`,
    role: 'operateur',
    sel_hex: '00'.repeat(16),
    pin_hash_hex: 'h',
    actif,
    cree_le: '2026-12-01T10:00:00.000Z',
  };
}

afterEach(cleanup);

const champCompte = () => screen.queryByLabelText('Compte *');

describe('lock screen account field', () => {
  it('shows no account control and refuses to submit until the accounts are read', () => {
    const verifierPin = vi.fn(async () => true);
    render(<EcranVerrou comptes={null} raison="" verifierPin={verifierPin} deverrouiller={() => {}} />);
    expect(champCompte()).toBeNull();
    expect(screen.getByText('Lecture des comptes…')).toBeTruthy();
    // The PIN box is already there and keeps what is typed.
    const pin = screen.getByLabelText('Code PIN (6 chiffres) *') as HTMLInputElement;
    fireEvent.input(pin, { target: { value: '123456' } });
    expect(pin.value).toBe('123456');
    const bouton = screen.getByText("Déverrouiller l'application") as HTMLButtonElement;
    expect(bouton.disabled).toBe(true);
    fireEvent.submit(bouton.closest('form')!);
    expect(verifierPin).not.toHaveBeenCalled();
  });

  it.each([
    ['read late, two active', null, [compte('awa'), compte('ben')], [compte('awa')], 'SELECT'],
    [
      'one active, one revoked',
      [compte('awa'), compte('ben', false)],
      [compte('awa'), compte('ben')],
      [compte('awa')],
      'INPUT',
    ],
    [
      'two active from the start',
      [compte('awa'), compte('ben')],
      [compte('awa')],
      [compte('awa'), compte('ben', false)],
      'SELECT',
    ],
  ])('%s: the kind chosen when first shown stays', (_cas, premiers, seconds, troisiemes, balise) => {
    const proprietes = { raison: '', verifierPin: async () => false, deverrouiller: () => {} };
    const { rerender } = render(<EcranVerrou comptes={premiers} {...proprietes} />);
    rerender(<EcranVerrou comptes={seconds} {...proprietes} />);
    const champ = champCompte()!;
    expect(champ.tagName).toBe(balise);
    fireEvent.input(champ, { target: { value: 'awa' } });
    fireEvent.change(champ, { target: { value: 'awa' } });
    rerender(<EcranVerrou comptes={troisiemes} {...proprietes} />);
    // Same element, same value: nothing the user did is lost.
    expect(champCompte()).toBe(champ);
    expect((champ as HTMLInputElement).value).toBe('awa');
  });

  it('starts on the first active account once the list arrives', () => {
    const proprietes = { raison: '', verifierPin: async () => false, deverrouiller: () => {} };
    const { rerender } = render(<EcranVerrou comptes={null} {...proprietes} />);
    rerender(<EcranVerrou comptes={[compte('ancien', false), compte('Awa'), compte('ben')]} {...proprietes} />);
    const liste = champCompte() as HTMLSelectElement;
    expect(liste.value).toBe('Awa');
    expect([...liste.options].map((o) => o.textContent)).toEqual(['Nom Awa (Awa)', 'Nom ben (ben)']);
  });

  it('preselects the owner, then the last account that unlocked this device', async () => {
    localStorage.clear();
    const proprietaire = { ...compte('proprietaire'), role: 'proprietaire' };
    const comptes = [compte('awa'), proprietaire, compte('ben')];
    const deverrouiller = vi.fn();
    const proprietes = { raison: '', verifierPin: async () => true, deverrouiller };
    render(<EcranVerrou comptes={comptes} {...proprietes} />);
    const liste = champCompte() as HTMLSelectElement;
    expect(liste.value).toBe('proprietaire');

    fireEvent.change(liste, { target: { value: 'ben' } });
    fireEvent.input(screen.getByLabelText('Code PIN (6 chiffres) *'), { target: { value: '123456' } });
    fireEvent.submit(liste.closest('form')!);
    await vi.waitFor(() => expect(deverrouiller).toHaveBeenCalledWith(comptes[2]));
    cleanup();

    render(<EcranVerrou comptes={comptes} {...proprietes} />);
    expect((champCompte() as HTMLSelectElement).value).toBe('ben');
    cleanup();
    // That account revoked since: the owner again.
    render(<EcranVerrou comptes={[compte('awa'), proprietaire, compte('ben', false)]} {...proprietes} />);
    expect((champCompte() as HTMLSelectElement).value).toBe('proprietaire');
  });
});
