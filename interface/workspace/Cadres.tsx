// Frames shared by the workspace's sub-views: the message box and the
// context bar of the form and the sheet.

export function BoiteMessage(p: { message: string | null; onFermer: () => void; onAnnuler?: () => void }) {
  if (!p.message) return null;
  return (
    <div
      class={
        'vorela-message vorela-message-info vorela-ws-message' + (p.onAnnuler ? ' vorela-ws-message--annulable' : '')
      }
      role="status"
    >
      <span>{p.message}</span>
      {p.onAnnuler && (
        <button type="button" class="vorela-bouton vorela-ws-petit" onClick={p.onAnnuler}>
          Annuler
        </button>
      )}
      <button type="button" class="vorela-bouton vorela-ws-petit" aria-label="Fermer le message" onClick={p.onFermer}>
        Fermer
      </button>
    </div>
  );
}

export function BarreContexte(p: { titre: string; fin: string; surFin: () => void }) {
  return (
    <div class="vorela-ws-contexte">
      <button type="button" class="vorela-bouton vorela-ws-petit" onClick={p.surFin}>
        <img class="vorela-icone" src="/icones/chevron-gauche.svg" alt="" aria-hidden="true" />
        <span>Retour</span>
      </button>
      <span class="vorela-ws-contexte__titre">{p.titre}</span>
      <div class="vorela-ws-contexte__fin">
        <button type="button" class="vorela-bouton vorela-ws-petit pas-telephone" onClick={p.surFin}>
          Retour à la liste
        </button>
        <button type="button" class="vorela-bouton vorela-ws-petit" onClick={p.surFin}>
          {p.fin}
        </button>
      </div>
    </div>
  );
}
