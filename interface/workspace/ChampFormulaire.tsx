// One field of the record form, rendered by its type.

import { useLayoutEffect, useRef, useState } from 'preact/hooks';
import type { TargetedEvent } from 'preact';
import {
  afficherNombreSaisi,
  estCleTelephone,
  formaterMontant,
  analyserNombreSaisi,
  presentationChamp,
  type FieldDescriptor,
} from '../catalogue';
import { ChampDate } from '../ui';

export interface ChampFormulaireProps {
  champ: FieldDescriptor;
  valeur: unknown;
  devise: string;
  erreur?: string;
  /** A note that does not block the save, shown under the input. */
  avertissement?: string;
  onChange: (valeur: unknown) => void;
  /** Id of the input. */
  id: string;
}

const texte = (v: unknown) => (v === undefined || v === null ? '' : String(v));

export function ChampFormulaire({ champ, valeur, devise, erreur, avertissement, onChange, id }: ChampFormulaireProps) {
  if (champ.type === 'date') {
    return <ChampDate champ={champ} valeur={texte(valeur)} onChange={onChange} erreurFormulaire={erreur} id={id} />;
  }

  const p = presentationChamp(champ, devise);
  const obligatoire = champ.obligatoire === true;
  const idErreur = id + '-erreur';
  const idAide = id + '-aide';
  const communs = {
    id,
    name: champ.cle,
    'aria-invalid': erreur ? ('true' as const) : ('false' as const),
    'aria-describedby': erreur ? idErreur : idAide,
  };

  let saisie;
  switch (champ.type) {
    case 'select':
    case 'statut': {
      const options = champ.options ?? [];
      const v = texte(valeur);
      saisie = (
        <select
          {...communs}
          class="vorela-ws-saisie"
          value={v}
          title={v || undefined}
          onChange={(e) => onChange(e.currentTarget.value)}
        >
          <option value="">Sélectionner...</option>
          {options.map((o) => (
            <option key={o} value={o}>
              {o}
            </option>
          ))}
          {/* A value from elsewhere (an import) that is not an option stays visible rather than lost. */}
          {v !== '' && !options.includes(v) && <option value={v}>{v}</option>}
        </select>
      );
      break;
    }
    case 'textarea':
      saisie = (
        <textarea
          {...communs}
          class="vorela-ws-saisie vorela-ws-saisie--zone"
          rows={3}
          placeholder={p.placeholder}
          value={texte(valeur)}
          onInput={(e) => onChange(e.currentTarget.value)}
        />
      );
      break;
    case 'calcule':
      saisie = (
        <input
          {...communs}
          type="text"
          class="vorela-ws-saisie vorela-ws-saisie--calcule"
          readOnly
          tabIndex={-1}
          value={typeof valeur === 'number' ? formaterMontant(valeur, devise) : texte(valeur)}
        />
      );
      break;
    case 'entier':
    case 'montant':
      saisie = (
        <SaisieNombre
          {...communs}
          class="vorela-ws-saisie vorela-ws-saisie--nombre"
          placeholder={p.placeholder}
          valeur={valeur}
          onChange={onChange}
        />
      );
      break;
    default: {
      const texteSaisi = {
        ...communs,
        class: 'vorela-ws-saisie',
        placeholder: p.placeholder,
        value: texte(valeur),
        onInput: (e: TargetedEvent<HTMLInputElement>) => onChange(e.currentTarget.value),
      };
      saisie = estCleTelephone(champ.cle) ? (
        <input {...texteSaisi} type="tel" inputMode="tel" autoComplete="tel" />
      ) : (
        <input {...texteSaisi} type="text" autoComplete="off" />
      );
    }
  }

  const [aideOuverte, setAideOuverte] = useState(false);
  const basculerAide = (e: Event) => {
    e.preventDefault();
    setAideOuverte((o) => !o);
  };

  return (
    <div class={'vorela-ws-champ' + (aideOuverte ? ' vorela-aide-ouverte' : '')}>
      <label class="vorela-ws-champ__libelle" for={id} title={p.tooltip}>
        {p.label + (obligatoire ? ' *' : '')}
        {/* A tap shows the hint line (hidden on narrow screens); assistive technology reads it as the input's description. */}
        <span class="vorela-aide-marque" title={p.hint} aria-hidden="true" onClick={basculerAide}>
          ?
        </span>
      </label>
      {saisie}
      <div id={idAide} class="vorela-ws-champ__aide" title={p.hint}>
        {p.hint}
      </div>
      {erreur && (
        <div id={idErreur} class="vorela-ws-champ__erreur" role="alert">
          {erreur}
        </div>
      )}
      {!erreur && avertissement && (
        <div class="vorela-ws-champ__avertissement" role="status">
          {avertissement}
        </div>
      )}
    </div>
  );
}

/** Text of a numeric box: a refused entry (kept as text) is shown as typed. */
function texteNombre(valeur: unknown, focus: boolean): string {
  if (typeof valeur === 'string' && analyserNombreSaisi(valeur).erreur !== undefined) return valeur;
  return afficherNombreSaisi(valeur, focus);
}

/**
 * Numeric box of an "entier" or "montant" field: raw digits while it has the
 * focus, grouped by three otherwise; stores the number read from what is
 * typed (or the typed text when it is refused). The box's text is managed here rather than re-rendered, so that the
 * switch to raw digits on entry keeps the caret and the selection.
 */
function SaisieNombre(props: {
  id: string;
  name: string;
  class: string;
  placeholder: string;
  'aria-invalid': 'true' | 'false';
  'aria-describedby': string;
  valeur: unknown;
  onChange: (v: unknown) => void;
}) {
  const { valeur, onChange, ...attributs } = props;
  const boite = useRef<HTMLInputElement>(null);
  const courante = useRef(valeur);
  courante.current = valeur;

  useLayoutEffect(() => {
    const el = boite.current;
    if (!el) return;
    const focus = document.activeElement === el;
    // While typing, a text that reads as the stored value stays as typed ("12,").
    if (focus && analyserNombreSaisi(el.value).valeur === valeur) return;
    const voulu = texteNombre(valeur, focus);
    if (el.value !== voulu) el.value = voulu;
  }, [valeur]);

  return (
    <input
      ref={boite}
      {...attributs}
      type="text"
      inputMode="numeric"
      autoComplete="off"
      onFocus={(e) => {
        const el = e.currentTarget;
        // After the focus has settled, so that the selection made on entry
        // (tabbing in or a script selecting the text) is known and kept.
        queueMicrotask(() => {
          const brut = texteNombre(courante.current, true);
          if (document.activeElement !== el || el.value === brut) return;
          const tout = el.value.length > 0 && el.selectionStart === 0 && el.selectionEnd === el.value.length;
          // The caret stays after the same digit once the group spaces are gone.
          const avant = el.value.slice(0, el.selectionStart ?? el.value.length).replace(/[ \u00A0\u202F]/g, '').length;
          el.value = brut;
          if (tout) el.select();
          else el.setSelectionRange(Math.min(avant, brut.length), Math.min(avant, brut.length));
        });
      }}
      onBlur={(e) => {
        e.currentTarget.value = texteNombre(courante.current, false);
      }}
      onInput={(e) => {
        const el = e.currentTarget;
        const lu = analyserNombreSaisi(el.value);
        // A refused entry stays as typed and is stored as text: the form
        // shows why and will not save it.
        if (lu.erreur !== undefined) return onChange(el.value);
        // The box shows what is stored ("1-2" empties it), except while a
        // decimal separator is being typed: "12," must not become "12"
        // before its next digit arrives.
        const affiche = afficherNombreSaisi(lu.valeur, true);
        if (el.value !== affiche && !/[.,]/.test(el.value)) el.value = affiche;
        onChange(lu.valeur);
      }}
    />
  );
}
