// @vitest-environment happy-dom
import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/preact';
import { useState } from 'preact/hooks';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { structureParDefaut, type Orientation } from '../store';
import { DocumentPreview, type ProprietesApercu } from './DocumentPreview';
import type { DocumentRequest } from './types';

afterEach(cleanup);

function requete(n: number, orientation: Orientation): DocumentRequest {
  return {
    titre: 'État — Ventes',
    dateDocument: '13/12/2026',
    structure: structureParDefaut(),
    entetes: ['N°', 'Montant'],
    lignes: Array.from({ length: n }, (_, i) => ['VEN-' + (i + 1), '1 000 FCFA']),
    ligneTotaux: ['TOTAL (' + n + ')', n + ' 000 FCFA'],
    signable: true,
    orientation,
  };
}

function Hote(p: Partial<ProprietesApercu> & { n: number }) {
  const [o, setO] = useState<Orientation>('portrait');
  return (
    <DocumentPreview
      requete={requete(p.n, o)}
      typeDocument="liste"
      onOrientation={(v) => {
        p.onOrientation?.(v);
        setO(v);
      }}
      onImprimer={p.onImprimer ?? (() => {})}
      onEnregistrer={p.onEnregistrer ?? (() => {})}
      onFermer={p.onFermer ?? (() => {})}
      {...(p.genererPdf ? { genererPdf: p.genererPdf, enregistrer: p.enregistrer, nomPartage: p.nomPartage } : {})}
      statut={p.statut}
    />
  );
}

const lignesCorps = () => document.querySelectorAll('.vorela-doc-table tbody tr').length;
const pageTexte = () => document.querySelector('.vorela-doc-page')!.textContent;
const cliquer = (nom: string | RegExp) => fireEvent.click(screen.getByRole('button', { name: nom }));

describe('DocumentPreview', () => {
  it('pages 35 rows by 16 in portrait and 10 in landscape; totals and signature on the last page only', async () => {
    const onOrientation = vi.fn();
    render(<Hote n={35} onOrientation={onOrientation} />);
    const vus: [string | null, number, boolean, boolean][] = [];
    for (let i = 0; i < 3; i++) {
      vus.push([
        pageTexte(),
        lignesCorps(),
        !!document.querySelector('tfoot'),
        !!document.querySelector('.vorela-doc-signature'),
      ]);
      if (i < 2) cliquer('Suiv.');
    }
    expect(vus).toEqual([
      ['Page 1 / 3', 16, false, false],
      ['Page 2 / 3', 16, false, false],
      ['Page 3 / 3', 3, true, true],
    ]);
    expect((screen.getByRole('button', { name: 'Suiv.' }) as HTMLButtonElement).disabled).toBe(true);
    cliquer('Paysage');
    await act(async () => {});
    expect(onOrientation).toHaveBeenCalledWith('landscape');
    expect([pageTexte(), lignesCorps()]).toEqual(['Page 1 / 4', 10]);
    expect((screen.getByRole('button', { name: 'Préc.' }) as HTMLButtonElement).disabled).toBe(true);
    expect(document.querySelector('.vorela-doc-feuille__pied')!.textContent).toContain('A4 Paysage · Page 1 / 4');
  });

  it('zooms by steps, never past 200 % or below 20 %', () => {
    render(<Hote n={1} />);
    for (let i = 0; i < 20; i++) cliquer('Agrandir le zoom');
    expect(document.querySelector('.vorela-doc-zoom')!.textContent).toBe('200 %');
    for (let i = 0; i < 20; i++) cliquer('Réduire le zoom');
    expect(document.querySelector('.vorela-doc-zoom')!.textContent).toBe('20 %');
  });

  it('closes on Escape and shows action messages while an action runs', async () => {
    const onFermer = vi.fn();
    let finir!: () => void;
    const onEnregistrer = () => new Promise<void>((ok) => (finir = ok));
    render(<Hote n={1} onFermer={onFermer} onEnregistrer={onEnregistrer} statut="Message de l'espace" />);
    const statut = () => screen.getByRole('status').textContent;
    expect(statut()).toBe("Message de l'espace");
    cliquer('Enregistrer PDF');
    expect(statut()).toBe('Enregistrement du PDF A4 Portrait…');
    await act(async () => finir());
    expect(statut()).toBe("Message de l'espace");
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(onFermer).toHaveBeenCalledTimes(1);
  });

  it('shares by saving the PDF under the share name, reusing the generated file', async () => {
    const genererPdf = vi.fn(async () => ({ base64: 'JVBERi0=' }));
    const enregistrer = vi.fn(async () => ({
      ok: true,
      chemin: '/Documents/VORELA/module1-portrait.pdf',
      message: '',
    }));
    render(<Hote n={1} genererPdf={genererPdf} enregistrer={enregistrer} nomPartage="module1-portrait.pdf" />);
    for (let i = 0; i < 2; i++) {
      cliquer('Partager');
      await act(async () => {});
    }
    expect(screen.getByRole('status').textContent).toBe(
      'Fichier prêt à partager : /Documents/VORELA/module1-portrait.pdf',
    );
    expect(genererPdf).toHaveBeenCalledTimes(1);
    expect(enregistrer).toHaveBeenCalledWith('module1-portrait.pdf', 'application/pdf', 'JVBERi0=', false);
    genererPdf.mockRejectedValueOnce(new Error('moteur'));
    vi.spyOn(console, 'error').mockImplementation(() => {});
    cliquer('Paysage');
    await act(async () => {});
    cliquer('Partager');
    await act(async () => {});
    expect(screen.getByRole('status').textContent).toBe('Partage PDF impossible.');
  });

  it('shows header, title, subtitle and footer but no table without headings', () => {
    render(
      <DocumentPreview
        requete={{ ...requete(0, 'portrait'), entetes: [] }}
        typeDocument="liste"
        onOrientation={() => {}}
        onImprimer={() => {}}
        onEnregistrer={() => {}}
        onFermer={() => {}}
      />,
    );
    expect(document.querySelector('table')).toBeNull();
    expect(document.querySelector('.vorela-doc-feuille__sous-titre')!.textContent).toBe(
      'Format Portrait (A4 vertical) (210 × 297 mm)',
    );
    expect(document.querySelector('.vorela-doc-signature')).not.toBeNull();
    expect(document.querySelector('.vorela-doc-feuille__pied')!.textContent).toBe(
      'Mon EntrepriseA4 Portrait · Page 1 / 1',
    );
  });

  it('takes the focus, keeps Tab inside, and gives the focus back when it closes', async () => {
    const dehors = document.createElement('button');
    document.body.appendChild(dehors);
    dehors.focus();
    const { unmount } = render(<Hote n={3} />);
    const dialogue = screen.getByRole('dialog');
    expect(dialogue.contains(document.activeElement)).toBe(true);
    const boutons = [...dialogue.querySelectorAll<HTMLButtonElement>('button:not([disabled])')];
    boutons[boutons.length - 1].focus();
    fireEvent.keyDown(document.activeElement!, { key: 'Tab' });
    expect(document.activeElement).toBe(boutons[0]);
    fireEvent.keyDown(boutons[0], { key: 'Tab', shiftKey: true });
    expect(document.activeElement).toBe(boutons[boutons.length - 1]);
    unmount();
    // The focus comes back on the next turn; a loaded machine may take longer.
    await waitFor(() => expect(document.activeElement).toBe(dehors), { timeout: 2000 });
    dehors.remove();
  });
});
