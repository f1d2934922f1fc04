// The settings screen: organisation identity, pictures for A4 documents,
// document orientations, form display and example records.

import { useEffect, useRef, useState } from 'preact/hooks';
import { BoutonsSauvegarde } from '../backup';
import { PAYS, libellePays } from '../catalogue';
import {
  ESPACEMENT_LIBELLE_MAX,
  ESPACEMENT_LIBELLE_MIN,
  HAUTEUR_CHAMP_MAX,
  HAUTEUR_CHAMP_MIN,
  MESSAGE_PARAMETRES_ENREGISTRES,
  appliquerPays,
  type FormDisplayPreferences,
  type OrganisationSettings,
  type Orientation,
  type OrientationPreferences,
  type TypeDocument,
} from '../store';
import { Dialogue } from './Dialogues';
import { OrientationSelector } from './OrientationSelector';
import { useServices } from './services';
import { MESSAGE_VISUEL_IMPORTE, lireVisuel } from './visuels';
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
}

type Visuel = 'logo' | 'signature' | 'cachet';

const VISUELS: readonly {
  cle: Visuel;
  champ: 'logoDataUrl' | 'signatureDataUrl' | 'cachetDataUrl';
  drapeau: 'afficherLogo' | 'apposerSignature' | 'apposerCachet';
  importer: string;
  case: string;
}[] = [
  { cle: 'logo', champ: 'logoDataUrl', drapeau: 'afficherLogo', importer: 'Importer mon logo', case: 'Afficher mon logo sur les PDF' },
  { cle: 'signature', champ: 'signatureDataUrl', drapeau: 'apposerSignature', importer: 'Importer ma signature', case: 'Apposer ma signature' },
  { cle: 'cachet', champ: 'cachetDataUrl', drapeau: 'apposerCachet', importer: 'Importer mon cachet', case: 'Apposer mon cachet' },
];

const ORIENTATIONS: readonly { genre: TypeDocument; libelle: string; message: string }[] = [
  { genre: 'fiche', libelle: 'Fiches individuelles', message: 'Orientation des fiches individuelles enregistrée : ' },
  { genre: 'liste', libelle: 'États récapitulatifs & tableaux', message: 'Orientation des états récapitulatifs enregistrée : ' },
  { genre: 'vierge', libelle: 'Fiches vierges terrain (PDF)', message: 'Orientation des fiches vierges enregistrée : ' },
];

export const MESSAGE_RETOUR_MANUSCRIT =
  'Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.';
export const MESSAGE_ORIENTATIONS_RETABLIES =
  'Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).';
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
  const [orientations, setOrientations] = useState<OrientationPreferences>(() => services.lireOrientations());
  const [affichage, setAffichage] = useState<FormDisplayPreferences>(() =>
    services.lireAffichageFormulaire(p.modeTelephone, p.compteId),
  );
  const [occupe, setOccupe] = useState(false);
  const [confirmerEffacement, setConfirmerEffacement] = useState(false);
  const fichiers = useRef<{ [v in Visuel]?: HTMLInputElement | null }>({});
  const courant = useRef(p.parametres);
  courant.current = p.parametres;

  // On entry the orientation preferences are read again; the form display follows the device kind.
  useEffect(() => setOrientations(services.lireOrientations()), []);
  useEffect(() => setAffichage(services.lireAffichageFormulaire(p.modeTelephone, p.compteId)), [p.modeTelephone, p.compteId]);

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

  const importer = async (v: (typeof VISUELS)[number], input: HTMLInputElement) => {
    const fichier = input.files?.[0];
    input.value = ''; // the same file may be chosen again
    if (!fichier) return;
    const r = await lireVisuel(fichier);
    if (!r.ok) return void setMessage(r.message);
    await enregistrer(modifier({ [v.champ]: r.dataUrl, [v.drapeau]: true }), MESSAGE_VISUEL_IMPORTE);
  };

  const changerOrientation = (genre: TypeDocument, o: Orientation, texte: string) => {
    setOrientations(services.definirOrientation(genre, o));
    setMessage(texte + (o === 'portrait' ? 'Portrait.' : 'Paysage.'));
  };

  const unite = p.modeTelephone ? 'dp' : 'px';
  const changerAffichage = (changement: Partial<FormDisplayPreferences>) => {
    const suivant = { hauteurChampPx: affichage.hauteurChampPx, espacementLibellePx: affichage.espacementLibellePx, ...changement };
    setAffichage(services.appliquerAffichageFormulaire(suivant, p.modeTelephone, p.compteId));
  };

  const exemples = async (charger: boolean) => {
    if (occupe) return;
    setOccupe(true);
    try {
      if (charger) {
        const n = await services.chargerExemples(p.identifiant);
        setMessage(n + ' exemples créés.');
      } else {
        const n = await services.effacerExemples(p.identifiant);
        setMessage(n + ' exemples supprimés (vos fiches réelles sont préservées).');
      }
      p.donneesModifiees?.();
    } catch (e) {
      console.error(e);
      setMessage(charger ? "Les exemples n'ont pas pu être créés." : "Les exemples n'ont pas pu être supprimés.");
    } finally {
      setOccupe(false);
    }
  };

  const s = p.parametres;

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
            <button type="button" class="vorela-bouton vorela-ws-petit" aria-label="Fermer le message" onClick={() => setMessage(null)}>
              Fermer
            </button>
          </div>
        )}
      </div>
      {confirmerEffacement && (
        <Dialogue titre="Effacer les exemples ?" id="vorela-ws-effacer-exemples-titre">
          <p>
            Les enregistrements d'exemple de tous les modules seront supprimés. Vos fiches réelles et les exemples que vous
            avez modifiés sont préservés.
          </p>
          <div class="vorela-actions">
            <button type="button" class="vorela-bouton" onClick={() => setConfirmerEffacement(false)}>
              Annuler
            </button>
            <button
              type="button"
              class="vorela-bouton vorela-bouton-danger"
              onClick={() => {
                setConfirmerEffacement(false);
                void exemples(false);
              }}
            >
              Effacer
            </button>
          </div>
        </Dialogue>
      )}

      <section id="vorela-ws-identite" class="vorela-carte vorela-ws-section">
        <h2>Identité de votre entreprise et documents A4</h2>
        <form
          noValidate
          onSubmit={(e) => {
            e.preventDefault();
            void enregistrer(courant.current);
          }}
        >
          <div class="vorela-ws-grille-identite">
            <label class="vorela-champ vorela-ws-plein">
              <span>Entreprise *</span>
              <input type="text" value={s.nomOrganisme} onInput={(e) => modifier({ nomOrganisme: e.currentTarget.value })} />
            </label>
            <label class="vorela-champ">
              <span>Pays & devise</span>
              <select value={s.paysCode} onChange={(e) => modifier(appliquerPays(courant.current, e.currentTarget.value))}>
                {PAYS.map((pays) => (
                  <option key={pays.code} value={pays.code}>
                    {libellePays(pays)}
                  </option>
                ))}
              </select>
            </label>
            <label class="vorela-champ">
              <span>Ville signature</span>
              <input type="text" value={s.villeSignature} onInput={(e) => modifier({ villeSignature: e.currentTarget.value })} />
            </label>
            <label class="vorela-champ">
              <span>Fonction</span>
              <input type="text" value={s.signataireFonction} onInput={(e) => modifier({ signataireFonction: e.currentTarget.value })} />
            </label>
            <label class="vorela-champ">
              <span>Signataire</span>
              <input type="text" value={s.signataireNom} onInput={(e) => modifier({ signataireNom: e.currentTarget.value })} />
            </label>
            <label class="vorela-champ vorela-ws-plein">
              <span>Mentions en-tête A4</span>
              <textarea rows={3} value={s.mentionsDroite} onInput={(e) => modifier({ mentionsDroite: e.currentTarget.value })} />
            </label>
          </div>
          <button type="submit" class="vorela-bouton vorela-bouton-principal">
            Enregistrer l'identité
          </button>
        </form>
      </section>

      <section id="vorela-ws-visuels" class="vorela-carte vorela-ws-section">
        <h2>Logo, signature et cachet client sur vos documents A4 (UNI-17)</h2>
        <p class="vorela-ws-discret">PNG, JPEG ou WebP, 1 Mo au plus par visuel.</p>
        {VISUELS.map((v) => {
          const image = s[v.champ];
          return (
            <div key={v.cle} class="vorela-ws-visuel">
              <button type="button" class="vorela-bouton" onClick={() => fichiers.current[v.cle]?.click()}>
                <img class="vorela-icone" src="/icones/importer.svg" alt="" aria-hidden="true" />
                <span>{v.importer}</span>
              </button>
              <input
                ref={(el) => {
                  fichiers.current[v.cle] = el;
                }}
                class="vorela-ws-fichier"
                type="file"
                accept="image/png,image/jpeg,image/webp"
                tabIndex={-1}
                aria-label={v.importer}
                onChange={(e) => void importer(v, e.currentTarget)}
              />
              <label>
                <input
                  type="checkbox"
                  checked={s[v.drapeau] === true}
                  onChange={(e) => void enregistrer(modifier({ [v.drapeau]: e.currentTarget.checked }))}
                />
                <span>{v.case}</span>
              </label>
              {typeof image === 'string' && image !== '' && (
                <img
                  class={'vorela-ws-visuel__vignette' + (v.cle === 'cachet' ? ' vorela-ws-visuel__vignette--cachet' : '')}
                  src={image}
                  alt={v.importer.replace('Importer mon ', 'Mon ').replace('Importer ma ', 'Ma ')}
                />
              )}
            </div>
          );
        })}
        <div class="vorela-actions">
          <button
            type="button"
            class="vorela-bouton"
            onClick={() => void enregistrer(modifier({ apposerSignature: false, apposerCachet: false }), MESSAGE_RETOUR_MANUSCRIT)}
          >
            Retour au manuscrit
          </button>
        </div>
      </section>

      <section id="vorela-ws-orientation" class="vorela-carte vorela-ws-section">
        <h2>Orientation par défaut des impressions et exports PDF</h2>
        <p class="vorela-ws-discret">
          Choisissez l'orientation mémorisée (Portrait ou Paysage) pour vos impressions directes et fichiers PDF. Vous pouvez
          aussi la modifier à tout moment juste avant d'imprimer ou d'exporter.
        </p>
        <div class="vorela-ws-orientations">
          {ORIENTATIONS.map((o) => (
            <div key={o.genre} class="vorela-ws-orientations__ligne">
              <strong>{o.libelle}</strong>
              <OrientationSelector
                genre={o.genre}
                valeur={orientations[o.genre]}
                onChange={(v) => changerOrientation(o.genre, v, o.message)}
              />
            </div>
          ))}
        </div>
        <div class="vorela-actions">
          <button
            type="button"
            class="vorela-bouton"
            onClick={() => {
              setOrientations(services.reinitialiserOrientations());
              setMessage(MESSAGE_ORIENTATIONS_RETABLIES);
            }}
          >
            Rétablir les recommandations (Portrait / Paysage)
          </button>
        </div>
      </section>

      <section id="vorela-ws-affichage" class="vorela-carte vorela-ws-section">
        <h2>Affichage des formulaires, sauvegardes chiffrées et exemples</h2>
        <label class="vorela-ws-curseur">
          <span>{'Hauteur (' + affichage.hauteurChampPx + ' ' + unite + ')'}</span>
          <input
            type="range"
            min={HAUTEUR_CHAMP_MIN}
            max={HAUTEUR_CHAMP_MAX}
            step={1}
            value={affichage.hauteurChampPx}
            onInput={(e) => changerAffichage({ hauteurChampPx: Number(e.currentTarget.value) })}
          />
        </label>
        <label class="vorela-ws-curseur">
          <span>{'Écart libellé (' + affichage.espacementLibellePx + ' ' + unite + ')'}</span>
          <input
            type="range"
            min={ESPACEMENT_LIBELLE_MIN}
            max={ESPACEMENT_LIBELLE_MAX}
            step={1}
            value={affichage.espacementLibellePx}
            onInput={(e) => changerAffichage({ espacementLibellePx: Number(e.currentTarget.value) })}
          />
        </label>
        <div class="vorela-ws-apercu">
          <h3>Aperçu immédiat (mémorisé pour votre compte)</h3>
          <div class="vorela-ws-champ">
            <label class="vorela-ws-champ__libelle" for="vorela-ws-apercu-champ">
              Exemple de libellé
            </label>
            <input
              id="vorela-ws-apercu-champ"
              class="vorela-ws-saisie"
              type="text"
              readOnly
              value={
                p.modeTelephone
                  ? 'Saisie 40 dp / 2 dp — compacte et confortable'
                  : 'Saisie confortable 16 px — hauteur et espacement appliqués'
              }
            />
          </div>
        </div>
        <div class="vorela-actions">
          <button
            type="button"
            class="vorela-bouton"
            onClick={() => {
              const d = services.affichageParDefaut(p.modeTelephone);
              changerAffichage({ hauteurChampPx: d.hauteurChampPx, espacementLibellePx: d.espacementLibellePx });
            }}
          >
            {p.modeTelephone ? 'Rétablir par défaut (40 dp / 2 dp)' : 'Rétablir les valeurs par défaut'}
          </button>
          <BoutonsSauvegarde
            parametres={p.parametres}
            identifiant={p.identifiant}
            surMessage={setMessage}
            apresRestauration={(structure) => {
              if (structure) {
                courant.current = structure;
                p.setParametres(structure);
              }
              p.donneesModifiees?.();
            }}
          />
          <button type="button" class="vorela-bouton" disabled={occupe} onClick={() => void exemples(true)}>
            Générer des exemples
          </button>
          <button type="button" class="vorela-bouton vorela-bouton-danger" disabled={occupe} onClick={() => setConfirmerEffacement(true)}>
            Effacer les exemples
          </button>
        </div>
      </section>
    </div>
  );
}
