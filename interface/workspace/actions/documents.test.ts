// @vitest-environment happy-dom
import { describe, expect, it, vi } from 'vitest';
import { module1, type ValeursFiche } from '../../catalogue';
import { agencementParDefaut } from '../../store';
import type { ContexteAction } from './types';

let finir: (r: { ok: boolean; message: string }) => void = () => {};
vi.mock('../../documents', async (original) => ({
  ...(await original<typeof import('../../documents')>()),
  exporterPdf: vi.fn(() => new Promise((ok) => (finir = ok))),
}));

const { actionsDocuments } = await import('./documents');
const { exporterPdf } = await import('../../documents');

function contexte(messages: string[], lignes: number): ContexteAction {
  const affichees: ValeursFiche[] = Array.from({ length: lignes }, (_, i) => ({
    id: 'v' + i,
    numero_contrat: 'VEN-' + i,
    prix_unitaire: 1000,
  }));
  return {
    module: module1,
    affichees,
    sousTitreListe: '',
    structure: null,
    services: { lireAgencementTable: () => agencementParDefaut() },
    orientations: {
      fiche: 'portrait',
      liste: 'landscape',
      vierge: 'landscape',
      contrat: 'portrait',
      derniere: 'portrait',
    },
    afficherMessage: (t: string) => messages.push(t),
  } as unknown as ContexteAction;
}

const pdf = actionsDocuments.find((a) => a.id === 'doc-pdf-liste')!;

describe('list PDF', () => {
  it('says the PDF is being made before the long work starts, then gives the save message', async () => {
    const messages: string[] = [];
    const fini = pdf.executer(contexte(messages, 1201));
    await vi.waitFor(() => expect(messages).toEqual(['Enregistrement du PDF A4 Paysage (1201 lignes)…']));
    await vi.waitFor(() => expect(exporterPdf).toHaveBeenCalled());
    finir({ ok: true, message: 'Fichier enregistré dans : /D/x.pdf' });
    await fini;
    expect(messages).toHaveLength(2);
    expect(messages[1]).toContain('Fichier enregistré dans : /D/x.pdf');
  });

  it.each([
    [1201, ['Préparation du PDF… 10 %', 'Préparation du PDF… 40 %', 'Préparation du PDF… 90 %']],
    [30, []],
  ])('a list of %i rows shows its progress in steps of ten percent', async (lignes, progres) => {
    const messages: string[] = [];
    vi.mocked(exporterPdf).mockImplementationOnce(async (_r, _nom, _ouvrir, _enregistrer, suivi) => {
      for (const f of [0.05, 0.12, 0.13, 0.47, 0.991, 1]) suivi?.(f);
      return { ok: true, message: 'Fichier enregistré dans : /D/x.pdf', definition: {} };
    });
    await pdf.executer(contexte(messages, lignes));
    expect(messages.slice(1, -1)).toEqual(progres);
    expect(messages.at(-1)).toContain('Fichier enregistré dans : /D/x.pdf');
  });
});
