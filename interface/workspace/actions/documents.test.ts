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

describe('list PDF', () => {
  it('says the PDF is being made before the long work starts, then gives the save message', async () => {
    const messages: string[] = [];
    const affichees: ValeursFiche[] = Array.from({ length: 1201 }, (_, i) => ({
      id: 'v' + i,
      numero_contrat: 'VEN-' + i,
      prix_unitaire: 1000,
    }));
    const ctx = {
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
    const pdf = actionsDocuments.find((a) => a.id === 'doc-pdf-liste')!;
    const fini = pdf.executer(ctx);
    await vi.waitFor(() => expect(messages).toEqual(['Enregistrement du PDF A4 Paysage (1201 lignes)…']));
    await vi.waitFor(() => expect(exporterPdf).toHaveBeenCalled());
    finir({ ok: true, message: 'Fichier enregistré dans : /D/x.pdf' });
    await fini;
    expect(messages).toHaveLength(2);
    expect(messages[1]).toContain('Fichier enregistré dans : /D/x.pdf');
  });
});
