// Portrait / landscape choice of one kind of A4 document.

import { LIBELLES_ORIENTATION, orientationRecommandee, type Orientation, type TypeDocument } from '../store';

export interface OrientationSelectorProps {
  /** Document kind whose orientation is chosen (gives the recommendation). */
  genre: TypeDocument;
  valeur: Orientation;
  onChange: (orientation: Orientation) => void;
  /** Smaller padding and 30 px buttons, no recommendation hint. */
  compact?: boolean;
}

export function OrientationSelector({ genre, valeur, onChange, compact = false }: OrientationSelectorProps) {
  const recommandee = orientationRecommandee(genre);
  const bouton = (o: Orientation, texte: string) => (
    <button
      type="button"
      role="radio"
      aria-checked={valeur === o ? 'true' : 'false'}
      title={LIBELLES_ORIENTATION[o]}
      class={'vorela-bouton' + (valeur === o ? ' vorela-bouton-principal' : '')}
      onClick={() => onChange(o)}
    >
      {texte}
    </button>
  );
  return (
    <div
      class={'vorela-ws-orientation' + (compact ? ' vorela-ws-orientation--compact' : '')}
      role="radiogroup"
      aria-label="Orientation du document A4 (impression et PDF)"
    >
      <span class="vorela-ws-orientation__mot">Orientation :</span>
      {bouton('portrait', 'Portrait')}
      {bouton('landscape', 'Paysage')}
      {!compact && (
        <span class="vorela-ws-orientation__conseil">
          {recommandee === 'portrait' ? '(Recommandé : Portrait)' : '(Recommandé : Paysage)'}
        </span>
      )}
    </div>
  );
}
