// Date input of the record form: a masked "JJ/MM/AAAA" box validated as the
// user types and on leaving, with a calendar panel and the system picker.

import { useEffect, useId, useRef, useState } from 'preact/hooks';
import type { TargetedEvent } from 'preact';
import {
  MESSAGE_DATE_OBLIGATOIRE,
  dateDuJour,
  isoVersFr,
  masquerDate,
  presentationChamp,
  segmentDate,
  validerDate,
  validerDateEnCours,
  type FieldDescriptor,
} from '../catalogue';
import {
  ANNEE_MAX,
  ANNEE_MIN,
  JOURS_SEMAINE,
  NOMS_MOIS,
  dixAnsApres,
  dixAnsAvant,
  grilleMois,
  jourSelectionne,
  texteJour,
  vueInitiale,
  type VueMois,
} from './calendrier';
import { EVENEMENT_RETOUR_CALENDRIER, compterCalendrier } from './calendrierOuvert';
import './ChampDate.css';

export { EVENEMENT_RETOUR_CALENDRIER, calendrierDateOuvert } from './calendrierOuvert';

/** Two touches closer than this select a segment like a double click. */
const DOUBLE_TOUCHER_MS = 320;

export interface ChampDateProps {
  /** The "date" field shown. */
  champ: FieldDescriptor;
  /** Current value, "JJ/MM/AAAA" or a partly typed text. */
  valeur: string;
  /** Receives every new value (masked as typed, or chosen in the calendar). */
  onChange: (valeur: string) => void;
  /** Error found by the form's save check; shown when the field has none of its own. */
  erreurFormulaire?: string;
  /** Id of the text box (generated when absent). */
  id?: string;
}

const ANNEES = Array.from({ length: ANNEE_MAX - ANNEE_MIN + 1 }, (_, i) => ANNEE_MIN + i);

export function ChampDate({ champ, valeur, onChange, erreurFormulaire, id }: ChampDateProps) {
  const idAuto = useId();
  const idBoite = id ?? 'vorela-date-' + idAuto;
  const presentation = presentationChamp({ ...champ, type: 'date', court: true });
  const obligatoire = champ.obligatoire === true;
  const texte = valeur ?? '';

  const [erreur, setErreur] = useState<string | null>(null);
  const [vue, setVue] = useState<VueMois | null>(null);
  const [aideOuverte, setAideOuverte] = useState(false);
  const racine = useRef<HTMLDivElement>(null);
  const boite = useRef<HTMLInputElement>(null);
  const systeme = useRef<HTMLInputElement>(null);
  const dernierEmis = useRef<string>(texte);
  const dernierToucher = useRef<number>(0);
  const ouvert = vue !== null;

  // A value replaced from outside (another record, a reset) drops the field's own error.
  useEffect(() => {
    if (texte !== dernierEmis.current) {
      dernierEmis.current = texte;
      setErreur(null);
    }
  }, [texte]);

  const emettre = (nouvelle: string) => {
    dernierEmis.current = nouvelle;
    onChange(nouvelle);
  };

  const fermer = () => setVue(null);

  // While the panel is open: Escape, a press outside the field and the
  // shell's back request close it.
  useEffect(() => {
    if (!ouvert) return;
    compterCalendrier(1);
    const surTouche = (e: KeyboardEvent) => {
      if (e.key === 'Escape') fermer();
    };
    const surPression = (e: Event) => {
      const cible = e.target as Node | null;
      if (racine.current && cible && !racine.current.contains(cible)) fermer();
    };
    document.addEventListener('keydown', surTouche);
    document.addEventListener('pointerdown', surPression);
    document.addEventListener('mousedown', surPression);
    window.addEventListener(EVENEMENT_RETOUR_CALENDRIER, fermer);
    return () => {
      compterCalendrier(-1);
      document.removeEventListener('keydown', surTouche);
      document.removeEventListener('pointerdown', surPression);
      document.removeEventListener('mousedown', surPression);
      window.removeEventListener(EVENEMENT_RETOUR_CALENDRIER, fermer);
    };
  }, [ouvert]);

  const ecrireValidee = (nouvelle: string) => {
    emettre(nouvelle);
    setErreur(validerDate(nouvelle).erreur ?? null);
    fermer();
  };

  const surSaisie = (e: TargetedEvent<HTMLInputElement>) => {
    const masque = masquerDate(e.currentTarget.value);
    e.currentTarget.value = masque;
    emettre(masque);
    setErreur(validerDateEnCours(masque, obligatoire).erreur ?? null);
  };

  const surSortie = () => {
    const t = texte.trim();
    if (t === '') setErreur(obligatoire ? MESSAGE_DATE_OBLIGATOIRE : null);
    else setErreur(validerDate(t).erreur ?? null);
  };

  const selectionnerSegment = () => {
    const el = boite.current;
    if (!el) return;
    const [debut, fin] = segmentDate(el.selectionStart ?? 0);
    el.setSelectionRange(debut, Math.min(fin, el.value.length));
  };

  const surToucher = () => {
    const maintenant = Date.now();
    if (maintenant - dernierToucher.current < DOUBLE_TOUCHER_MS) {
      dernierToucher.current = 0;
      // The caret moves under the finger after the touch ends.
      setTimeout(selectionnerSegment, 0);
    } else {
      dernierToucher.current = maintenant;
    }
  };

  const basculer = () => setVue(ouvert ? null : vueInitiale(texte));

  const ouvrirSysteme = () => {
    const el = systeme.current;
    if (!el) return;
    const r = validerDate(texte);
    el.value = r.valide && r.iso ? r.iso : '';
    try {
      if (typeof el.showPicker === 'function') el.showPicker();
      else el.click();
    } catch {
      el.click();
    }
  };

  const surChoixSysteme = (e: TargetedEvent<HTMLInputElement>) => {
    const iso = e.currentTarget.value;
    if (iso) ecrireValidee(isoVersFr(iso));
  };

  const erreurAffichee = erreur ?? erreurFormulaire ?? null;
  const idErreur = idBoite + '-erreur';
  const idAide = idBoite + '-aide';
  const jourActif = vue ? jourSelectionne(texte, vue) : null;

  return (
    <div class={'vorela-champ-date' + (aideOuverte ? ' vorela-aide-ouverte' : '')} ref={racine}>
      <label class="vorela-champ-date__libelle" for={idBoite} title={presentation.tooltip}>
        {presentation.label + (obligatoire ? ' *' : '')}
        <span
          class="vorela-aide-marque"
          title={presentation.hint}
          aria-hidden="true"
          onClick={(e) => {
            // A tap shows the hint line (hidden on narrow screens) instead of focusing the box.
            e.preventDefault();
            setAideOuverte((o) => !o);
          }}
        >
          ?
        </span>
      </label>
      <div class="vorela-champ-date__ligne">
        <input
          ref={boite}
          id={idBoite}
          name={champ.cle}
          type="text"
          class="vorela-champ-date__boite"
          placeholder="JJ/MM/AAAA"
          inputMode="numeric"
          maxLength={10}
          autoComplete="off"
          value={texte}
          aria-invalid={erreurAffichee ? 'true' : 'false'}
          aria-describedby={erreurAffichee ? idErreur : idAide}
          onInput={surSaisie}
          onBlur={surSortie}
          onDblClick={selectionnerSegment}
          onTouchEnd={surToucher}
        />
        <button
          type="button"
          class="vorela-champ-date__bouton"
          title="Choisir dans le calendrier (sélection directe année / décennie)"
          aria-label={'Ouvrir le calendrier pour ' + presentation.labelComplet}
          aria-expanded={ouvert ? 'true' : 'false'}
          onClick={basculer}
        >
          <img class="vorela-icone" src="/icones/calendrier.svg" alt="" aria-hidden="true" />
        </button>
        <input
          ref={systeme}
          type="date"
          class="vorela-champ-date__systeme"
          tabIndex={-1}
          aria-hidden="true"
          min={ANNEE_MIN + '-01-01'}
          max={ANNEE_MAX + '-12-31'}
          onChange={surChoixSysteme}
        />
      </div>
      {vue && (
        <div
          class="vorela-champ-date__calendrier"
          role="dialog"
          aria-label={'Calendrier — ' + presentation.labelComplet}
          data-vorela-calendrier=""
        >
          <div class="vorela-champ-date__navigation">
            <button type="button" onClick={() => setVue(dixAnsAvant(vue))} disabled={vue.annee <= ANNEE_MIN}>
              -10a
            </button>
            <select
              aria-label="Mois"
              value={String(vue.mois)}
              onChange={(e) => setVue({ ...vue, mois: Number(e.currentTarget.value) })}
            >
              {NOMS_MOIS.map((nom, i) => (
                <option key={nom} value={String(i)}>
                  {nom}
                </option>
              ))}
            </select>
            <select
              aria-label="Année"
              value={String(vue.annee)}
              onChange={(e) => setVue({ ...vue, annee: Number(e.currentTarget.value) })}
            >
              {ANNEES.map((a) => (
                <option key={a} value={String(a)}>
                  {a}
                </option>
              ))}
            </select>
            <button type="button" onClick={() => setVue(dixAnsApres(vue))} disabled={vue.annee >= ANNEE_MAX}>
              +10a
            </button>
          </div>
          <div class="vorela-champ-date__grille">
            {JOURS_SEMAINE.map((j) => (
              <span key={j} class="vorela-champ-date__jour-semaine">
                {j}
              </span>
            ))}
            {grilleMois(vue).map((jour, i) =>
              jour === null ? (
                <span key={'vide-' + i} class="vorela-champ-date__vide" />
              ) : (
                <button
                  key={jour}
                  type="button"
                  class={'vorela-champ-date__jour' + (jour === jourActif ? ' vorela-champ-date__jour--actif' : '')}
                  aria-pressed={jour === jourActif ? 'true' : 'false'}
                  aria-label={texteJour(vue, jour)}
                  onClick={() => ecrireValidee(texteJour(vue, jour))}
                >
                  {jour}
                </button>
              ),
            )}
          </div>
          <div class="vorela-champ-date__pied">
            <button
              type="button"
              onClick={() => {
                emettre(dateDuJour());
                setErreur(null);
                fermer();
              }}
            >
              Aujourd'hui
            </button>
            <button type="button" onClick={ouvrirSysteme}>
              Système
            </button>
            <button type="button" onClick={fermer}>
              Fermer
            </button>
          </div>
        </div>
      )}
      <div id={idAide} class="vorela-champ-date__aide">
        {presentation.hint}
      </div>
      {erreurAffichee && (
        <div id={idErreur} class="vorela-champ-date__erreur" role="alert">
          {erreurAffichee}
        </div>
      )}
    </div>
  );
}
