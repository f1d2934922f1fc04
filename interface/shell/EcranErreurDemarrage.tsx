// Shown when the store could not be read at start: never the set-up
// assistant, whose completion would write a new owner over the data.

interface Props {
  /** The store's own error text. */
  detail: string;
  /** Folder of the host's automatic copies, when the host could tell it. */
  dossierCopies: string | null;
  reessayer: () => void;
}

export function EcranErreurDemarrage({ detail, dossierCopies, reessayer }: Props) {
  return (
    <section class="vorela-carte vorela-acces" role="alert" aria-labelledby="erreur-demarrage-titre">
      <h1 id="erreur-demarrage-titre" class="vorela-acces-titre">
        Lecture des données impossible
      </h1>
      <p>
        VORELA Kadenzo n'a pas pu lire les données enregistrées sur cet appareil. Rien n'a été modifié ni remplacé.
        Fermez les autres fenêtres de l'application puis réessayez.
      </p>
      {detail && <p class="vorela-message vorela-message-erreur">Détail : {detail}</p>}
      {dossierCopies && (
        <p>
          Les copies automatiques de vos données sont conservées dans le dossier :{' '}
          <code class="vorela-chemin-copies">{dossierCopies}</code>
        </p>
      )}
      <div class="vorela-actions">
        <button type="button" class="vorela-bouton vorela-bouton-principal" onClick={reessayer}>
          Réessayer
        </button>
      </div>
    </section>
  );
}
