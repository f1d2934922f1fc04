// @vitest-environment happy-dom
import { cleanup, fireEvent, render, waitFor } from '@testing-library/preact';
import type { VNode } from 'preact';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { module3 } from '../catalogue';
import { ajouterConflits, viderConflits } from '../backup/conflits';
import { ModaleConflitsSync } from '../backup/ModaleConflitsSync';
import { DialogueQuitter } from '../shell/DialogueQuitter';
import type { NavigationShell } from '../shell/useNavigationShell';
import { FenetreTitre } from '../training/FenetreTitre';
import { demandeCertificat } from '../training/quiz';

beforeEach(viderConflits);
afterEach(cleanup);

const rien = () => {};
const DIALOGUES: [string, () => VNode][] = [
  [
    'unsaved changes',
    () => (
      <DialogueQuitter nav={{ continuerSaisie: rien, quitterSansEnregistrer: rien } as unknown as NavigationShell} />
    ),
  ],
  [
    'sync conflict',
    () => {
      const fiche = { id: 'f1', version_enregistrement: 2, nom_artiste: 'Koffi' };
      ajouterConflits([
        {
          table: 'ventes_licences_beats',
          id: 'f1',
          local: fiche,
          distant: { ...fiche, nom_artiste: 'Fally' },
          source: 'wifi',
        },
      ]);
      return <ModaleConflitsSync utilisateur="patron" enregistrer={async () => {}} />;
    },
  ],
  [
    'certificate',
    () => (
      <FenetreTitre
        demande={demandeCertificat(module3, 'Awa', undefined, '13/12/2026')}
        fermer={rien}
        telecharger={async () => ''}
      />
    ),
  ],
];

describe('useModale', () => {
  it.each(DIALOGUES)(
    'the %s dialog takes the focus, keeps Tab inside and gives the focus back',
    async (_nom, dialogue) => {
      const dehors = document.createElement('button');
      document.body.appendChild(dehors);
      dehors.focus();
      const { unmount, getByRole } = render(dialogue());
      const boite = getByRole('dialog');
      expect(boite.contains(document.activeElement)).toBe(true);
      const boutons = [...boite.querySelectorAll<HTMLElement>('button:not([disabled])')];
      boutons[boutons.length - 1].focus();
      fireEvent.keyDown(document.activeElement!, { key: 'Tab' });
      expect(document.activeElement).toBe(boutons[0]);
      fireEvent.keyDown(boutons[0], { key: 'Tab', shiftKey: true });
      expect(document.activeElement).toBe(boutons[boutons.length - 1]);
      unmount();
      // The focus comes back at once, or on the next turn when the dialog's
      // removal moved it to the body; a loaded machine may take longer.
      await waitFor(() => expect(document.activeElement).toBe(dehors), { timeout: 2000 });
      dehors.remove();
    },
  );
});
