// Focus of a modal layer: it takes the focus when it opens, keeps Tab and
// Shift+Tab inside it, and gives the focus back to where it was when it
// closes. Every dialog of the program goes through this one hook.

import type { RefObject } from 'preact';
import { useEffect } from 'preact/hooks';

const FOCALISABLES =
  'button:not([disabled]), [href], input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

/** Elements of `boite` that Tab can reach, in order. */
const focalisables = (boite: HTMLElement) => [...boite.querySelectorAll<HTMLElement>(FOCALISABLES)];

/**
 * Gives `boite` the focus for as long as it is on the page: `cible` (else its
 * first button) is focused at opening. Returns the key handler to put on the
 * layer that holds the dialog.
 */
export function useModale(
  boite: RefObject<HTMLElement | null>,
  cible?: () => HTMLElement | null | undefined,
): (e: KeyboardEvent) => void {
  useEffect(() => {
    const avant = document.activeElement as HTMLElement | null;
    const premier = cible?.() ?? boite.current?.querySelector<HTMLElement>('button:not([disabled])') ?? null;
    premier?.focus();
    return () => {
      // Once the dialog has left the page (which can move the focus to the body).
      const rendre = () => {
        if (avant && avant.isConnected && avant !== document.body && document.activeElement !== avant) avant.focus();
      };
      rendre();
      setTimeout(rendre, 0);
    };
  }, []);
  return (e: KeyboardEvent) => {
    const b = boite.current;
    if (e.key !== 'Tab' || !b) return;
    const elements = focalisables(b);
    if (elements.length === 0) return;
    const premier = elements[0];
    const dernier = elements[elements.length - 1];
    const actif = document.activeElement;
    if (e.shiftKey && (actif === premier || !b.contains(actif))) {
      e.preventDefault();
      dernier.focus();
    } else if (!e.shiftKey && (actif === dernier || !b.contains(actif))) {
      e.preventDefault();
      premier.focus();
    }
  };
}
