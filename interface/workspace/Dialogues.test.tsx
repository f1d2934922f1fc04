// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import { Dialogue } from './Dialogues';

afterEach(cleanup);

describe('Dialogue', () => {
  it('takes the focus, keeps Tab inside, and gives the focus back when it closes', async () => {
    const dehors = document.createElement('button');
    dehors.textContent = 'Effacer les exemples';
    document.body.appendChild(dehors);
    dehors.focus();
    expect(document.activeElement).toBe(dehors);
    const { unmount } = render(
      <Dialogue titre="Aperçu" id="essai-titre">
        <button type="button">Annuler</button>
        <label>
          <input type="checkbox" /> doublons
        </label>
        <button type="button">Importer</button>
      </Dialogue>,
    );
    const annuler = screen.getByText('Annuler');
    const importer = screen.getByText('Importer');
    expect(document.activeElement).toBe(annuler);
    importer.focus();
    fireEvent.keyDown(importer, { key: 'Tab' });
    expect(document.activeElement).toBe(annuler);
    fireEvent.keyDown(annuler, { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(importer);
    unmount();
    await new Promise((ok) => setTimeout(ok, 10));
    expect(document.activeElement).toBe(dehors);
    dehors.remove();
  });
});
