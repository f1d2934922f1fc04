// Whether the backup passphrase dialog is open, for the application's back
// action (which closes it before anything else behind it).

let fermer: (() => void) | null = null;

/**
 * The open dialog registers how to close it; the function given back
 * withdraws that registration (and only that one) when the dialog goes.
 */
export function signalerDialogueSauvegarde(fermeture: () => void): () => void {
  fermer = fermeture;
  return () => {
    if (fermer === fermeture) fermer = null;
  };
}

export function dialogueSauvegardeOuvert(): boolean {
  return fermer !== null;
}

/** Closes the dialog as "Annuler" does; nothing when it is not open. */
export function fermerDialogueSauvegarde(): void {
  fermer?.();
}
