// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { structureParDefaut } from '../store';
import { BoutonsSauvegarde } from './BoutonsSauvegarde';
import { dialogueSauvegardeOuvert, fermerDialogueSauvegarde } from './dialogueOuvert';
import type { ServicesSauvegarde } from './sauvegarde';

afterEach(cleanup);

function monter() {
  const messages: string[] = [];
  const services: ServicesSauvegarde = {
    lireToutesFiches: vi.fn(async () => ({})),
    restaurerTables: vi.fn(),
    enregistrerFichierEnMorceaux: vi.fn(async (nom: string) => ({
      ok: true,
      chemin: nom,
      message: 'Fichier enregistré dans : /D/' + nom,
    })),
  };
  render(
    <BoutonsSauvegarde
      parametres={structureParDefaut()}
      identifiant="patron"
      surMessage={(m) => messages.push(m)}
      apresRestauration={() => {}}
      services={services}
      iterations={1000}
    />,
  );
  return { messages, services };
}

describe('backup passphrase dialog', () => {
  it('refuses a short passphrase before any work, clears the error on typing, then exports and closes', async () => {
    const { messages, services } = monter();
    fireEvent.click(screen.getByText('Exporter sauvegarde AES-256-GCM'));
    const dialogue = screen.getByRole('dialog', { name: 'Sauvegarde chiffrée AES-256-GCM' });
    expect(dialogue.textContent).toContain('Exporter une sauvegarde chiffrée');
    const champ = screen.getByPlaceholderText('6 caractères minimum');
    fireEvent.input(champ, { target: { value: '12345' } });
    fireEvent.click(screen.getByText('Chiffrer et enregistrer'));
    expect((await screen.findByRole('alert')).textContent).toBe(
      'La phrase secrète doit contenir au moins 6 caractères.',
    );
    expect(services.lireToutesFiches).not.toHaveBeenCalled();

    fireEvent.input(champ, { target: { value: '123456' } });
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.click(screen.getByText('Chiffrer et enregistrer'));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(messages).toEqual([
      expect.stringMatching(
        /^Sauvegarde chiffrée AES-256-GCM créée\. Fichier enregistré dans : \/D\/kdz-sauvegarde-\d+\.vorela\.json$/,
      ),
    ]);
  });

  it('closes on "Annuler" and on the back action, without effect', async () => {
    const { services } = monter();
    fireEvent.click(screen.getByText('Exporter sauvegarde AES-256-GCM'));
    fireEvent.click(screen.getByText('Annuler'));
    expect(screen.queryByRole('dialog')).toBeNull();
    fireEvent.click(screen.getByText('Exporter sauvegarde AES-256-GCM'));
    expect(dialogueSauvegardeOuvert()).toBe(true);
    fermerDialogueSauvegarde();
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    expect(dialogueSauvegardeOuvert()).toBe(false);
    expect(services.lireToutesFiches).not.toHaveBeenCalled();
  });

  it('keeps Tab inside the passphrase dialog and gives the focus back to its button when it closes', async () => {
    monter();
    const ouvrir = screen.getByText('Exporter sauvegarde AES-256-GCM');
    ouvrir.focus();
    fireEvent.click(ouvrir);
    const dialogue = screen.getByRole('dialog');
    const elements = [...dialogue.querySelectorAll<HTMLElement>('button:not([disabled]), input')];
    elements[elements.length - 1].focus();
    fireEvent.keyDown(document.activeElement!, { key: 'Tab' });
    expect(document.activeElement).toBe(elements[0]);
    fireEvent.click(screen.getByText('Annuler'));
    await waitFor(() => expect(document.activeElement).toBe(ouvrir));
  });

  it('names the chosen file and its date, and says that module records will be replaced, before asking for the passphrase', async () => {
    monter();
    const fichier = new File(['{}'], 'kadenzo-sauvegarde.json', {
      type: 'application/json',
      lastModified: new Date(2026, 10, 12, 14, 5).getTime(),
    });
    const choix = document.querySelector<HTMLInputElement>('input[type="file"]')!;
    Object.defineProperty(choix, 'files', { value: [fichier], configurable: true });
    fireEvent.change(choix);
    const dialogue = await screen.findByRole('dialog');
    expect(dialogue.textContent).toContain(
      'Fichier « kadenzo-sauvegarde.json » du 12/11/2026 à 14:05. Les fiches actuelles des modules seront remplacées par celles de cette sauvegarde.',
    );
    const texte = dialogue.textContent!;
    expect(texte.indexOf('seront remplacées')).toBeLessThan(texte.indexOf('Phrase secrète *'));
  });
});
