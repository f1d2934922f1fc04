// @vitest-environment happy-dom
import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { useState } from 'preact/hooks';
import { afterEach, describe, expect, it } from 'vitest';
import { JournalEcran, cibleCourte } from './JournalEcran';
import type { EntreeJournal, ResultatVerification } from './services';

afterEach(cleanup);

const entree = (n: number): EntreeJournal => ({
  id: 'e' + n,
  horodatage: `2026-12-01T10:00:${String(n).padStart(2, '0')}.000Z`,
  utilisateur: 'proprietaire',
  action: 'CREATION',
  cible: 'ventes_licences_beats:534f363b-da4d-4b92-bdc6-4461ed21e2c' + n,
  details: '',
  hash_precedent: '0'.repeat(64),
  hash_courant: String(n).repeat(64).slice(0, 64),
  seq: n,
});

function Essai({ total, resultat }: { total: number; resultat: ResultatVerification }) {
  const [r, setR] = useState<ResultatVerification | null>(null);
  // The newest three entries of a journal of `total`, newest first.
  const entrees = [total - 1, total - 2, total - 3].map(entree);
  return <JournalEcran entrees={entrees} verifier={async () => resultat} resultat={r} setResultat={setR} />;
}

describe('journal screen', () => {
  it.each([
    ['ventes_licences_beats:534f363b-da4d-4b92-bdc6-4461ed21e2c1', 'ventes_licences_beats:534f363b…'],
    ['tous_modules', 'tous_modules'],
    ['appareil_maitre', 'appareil_maitre'],
  ])('shortens the target %s', (cible, courte) => {
    expect(cibleCourte(cible)).toBe(courte);
  });

  it('shows an anomaly as an error and highlights the entry of that index', async () => {
    render(<Essai total={9} resultat={{ intact: false, total: 9, anomalieIndex: 7 }} />);
    fireEvent.click(screen.getByRole('button', { name: "Vérifier l'intégrité SHA-256" }));
    const alerte = await screen.findByRole('alert');
    expect(alerte.textContent).toBe("Anomalie détectée à l'index 7.");
    expect(alerte.classList.contains('vorela-message-erreur')).toBe(true);
    const marquees = document.querySelectorAll('tr.vorela-journal-anomalie');
    expect(marquees).toHaveLength(1);
    // Index 7 of 9 is the second newest: e7, with its index shown.
    expect(marquees[0].querySelector('[data-libelle="Index"]')?.textContent).toBe('7');
    expect(marquees[0].textContent).toContain('2026-12-01 10:00:07');
  });

  it('says when the faulty entry is older than the listed ones', async () => {
    render(<Essai total={200} resultat={{ intact: false, total: 200, anomalieIndex: 4 }} />);
    fireEvent.click(screen.getByRole('button', { name: "Vérifier l'intégrité SHA-256" }));
    expect((await screen.findByRole('alert')).textContent).toBe(
      "Anomalie détectée à l'index 4. Cette entrée est antérieure aux 3 dernières affichées.",
    );
    expect(document.querySelectorAll('tr.vorela-journal-anomalie')).toHaveLength(0);
  });
});
