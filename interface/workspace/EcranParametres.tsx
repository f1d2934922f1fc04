// The settings screen: organisation identity, pictures for A4 documents,
// document orientations, form display and example records.

import type { ComponentChildren } from 'preact';
import { useRef, useState } from 'preact/hooks';
import { MESSAGE_PARAMETRES_ENREGISTRES, type OrganisationSettings } from '../store';
import { SectionIdentite, SectionVisuels } from './ParametresIdentite';
import { SectionAffichage, SectionOrientation } from './ParametresPreferences';
import { useServices } from './services';
import './workspace.css';

export interface EcranParametresProps {
  /** The current settings record. */
  parametres: OrganisationSettings;
  /** Replaces the current settings (edits apply at once, before they are stored). */
  setParametres: (parametres: OrganisationSettings) => void;
  /** Signed-in user: the actor of the audit entries. */
  identifiant: string;
  /** Id of the signed-in account: the form display is also kept per account. */
  compteId?: string;
  modeTelephone: boolean;
  /** Called after the settings are stored (the shell pushes them to collaborators when sharing runs). */
  apresEnregistrement?: () => void;
  /** Called after example records were created or erased (the shell recounts). */
  donneesModifiees?: () => void;
  /** The automatic copies' card, given by the shell on the main device. */
  carteCopies?: ComponentChildren;
}

export const MESSAGE_PARAMETRES_NON_ENREGISTRES =
  "Les paramètres n'ont pas pu être enregistrés sur cet appareil. Réessayez.";

const SECTIONS = [
  ['vorela-ws-identite', 'Identité'],
  ['vorela-ws-visuels', 'Visuels A4'],
  ['vorela-ws-orientation', 'Orientation'],
  ['vorela-ws-affichage', 'Affichage'],
] as const;

export function EcranParametres(p: EcranParametresProps) {
  const services = useServices();
  const [message, setMessage] = useState<string | null>(null);
  const courant = useRef(p.parametres);
  courant.current = p.parametres;

  const modifier = (changement: Partial<OrganisationSettings>) => {
    const suivant = { ...courant.current, ...changement };
    courant.current = suivant;
    p.setParametres(suivant);
    return suivant;
  };

  const enregistrer = async (parametres: OrganisationSettings, texte: string = MESSAGE_PARAMETRES_ENREGISTRES) => {
    try {
      await services.enregistrerParametres(parametres, p.identifiant || 'proprietaire');
      setMessage(texte);
      p.apresEnregistrement?.();
    } catch (e) {
      console.error(e);
      setMessage(MESSAGE_PARAMETRES_NON_ENREGISTRES);
    }
  };

  const section = {
    parametres: p.parametres,
    courant: () => courant.current,
    modifier,
    enregistrer,
    signaler: setMessage,
  };

  return (
    <div class="vorela-ws-parametres">
      {p.modeTelephone && (
        <nav class="vorela-ws-ancres" aria-label="Sections des paramètres">
          {SECTIONS.map(([id, texte]) => (
            <a
              key={id}
              href={'#' + id}
              onClick={(e) => {
                e.preventDefault();
                document.getElementById(id)?.scrollIntoView({ behavior: 'smooth', block: 'start' });
              }}
            >
              {texte}
            </a>
          ))}
        </nav>
      )}

      {/* The message floats at the bottom of the window, where the button pressed is, and is announced politely. */}
      <div class="vorela-ws-annonce" role="status" aria-live="polite">
        {message && (
          <div class="vorela-message vorela-message-info vorela-ws-message vorela-ws-toast">
            <span>{message}</span>
            <button
              type="button"
              class="vorela-bouton vorela-ws-petit"
              aria-label="Fermer le message"
              onClick={() => setMessage(null)}
            >
              Fermer
            </button>
          </div>
        )}
      </div>
      <SectionIdentite {...section} />
      <SectionVisuels {...section} />
      <SectionOrientation signaler={setMessage} />
      <SectionAffichage
        parametres={p.parametres}
        identifiant={p.identifiant}
        compteId={p.compteId}
        modeTelephone={p.modeTelephone}
        signaler={setMessage}
        apresRestauration={(structure) => {
          if (structure) {
            courant.current = structure;
            p.setParametres(structure);
          }
          p.donneesModifiees?.();
        }}
        donneesModifiees={p.donneesModifiees}
      />
      {p.carteCopies}
    </div>
  );
}
