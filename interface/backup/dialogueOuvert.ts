// Whether the backup passphrase dialog is open, for the application's back
// action (which closes it before anything else behind it).

let fermer: (() => void) | null = null;

/** The dialog registers how to close it while it is open; null when it closes. */
export function signalerDialogueSauvegarde(fermeture: (() => void) | null): void {
  fermer = fermeture;
}

export function dialogueSauvegardeOuvert(): boolean {
  return fermer !== null;
}

/** Closes the dialog as "Annuler" does; nothing when it is not open. */
export function fermerDialogueSauvegarde(): void {
  fermer?.();
}
