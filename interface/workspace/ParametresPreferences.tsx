import { useEffect, useState } from 'preact/hooks';
import { BoutonsSauvegarde } from '../backup';
import {
  ESPACEMENT_LIBELLE_MAX,
  ESPACEMENT_LIBELLE_MIN,
  HAUTEUR_CHAMP_MAX,
  HAUTEUR_CHAMP_MIN,
  type FormDisplayPreferences,
  type OrganisationSettings,
  type Orientation,
  type OrientationPreferences,
  type TypeDocument,
} from '../store';
import { Dialogue } from './Dialogues';
import { OrientationSelector } from './OrientationSelector';
import { useServices } from './services';

// The settings screen's last two sections: the documents' default
// orientations, and the form display with backups and example records.

const ORIENTATIONS: readonly { genre: TypeDocument; libelle: string; message: string }[] = [
  { genre: 'fiche', libelle: 'Fiches individuelles', message: 'Orientation des fiches individuelles enregistrée : ' },
  {
    genre: 'liste',
    libelle: 'États récapitulatifs & tableaux',
    message: 'Orientation des états récapitulatifs enregistrée : ',
  },
  {
    genre: 'vierge',
    libelle: 'Fiches vierges terrain (PDF)',
    message: 'Orientation des fiches vierges enregistrée : ',
  },
];

export const MESSAGE_ORIENTATIONS_RETABLIES =
  'Orientations recommandées rétablies (Portrait pour fiches, Paysage pour états et fiches vierges).';

export function SectionOrientation({ signaler }: { signaler: (message: string) => void }) {
  const services = useServices();
  const [orientations, setOrientations] = useState<OrientationPreferences>(() => services.lireOrientations());
  // On entry the orientation preferences are read again.
  useEffect(() => setOrientations(services.lireOrientations()), []);

  const changerOrientation = (genre: TypeDocument, o: Orientation, texte: string) => {
    setOrientations(services.definirOrientation(genre, o));
    signaler(texte + (o === 'portrait' ? 'Portrait.' : 'Paysage.'));
  };

  return (
    <section id="vorela-ws-orientation" class="vorela-carte vorela-ws-section">
      <h2>Orientation par défaut des impressions et exports PDF</h2>
      <p class="vorela-ws-discret">
        Choisissez l'orientation mémorisée (Portrait ou Paysage) pour vos impressions directes et fichiers PDF. Vous
        pouvez aussi la modifier à tout moment juste avant d'imprimer ou d'exporter.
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
            signaler(MESSAGE_ORIENTATIONS_RETABLIES);
          }}
        >
          Rétablir les recommandations (Portrait / Paysage)
        </button>
      </div>
    </section>
  );
}

// The two sliders of the form display.
const CURSEURS: readonly {
  cle: 'hauteurChampPx' | 'espacementLibellePx';
  libelle: string;
  min: number;
  max: number;
}[] = [
  { cle: 'hauteurChampPx', libelle: 'Hauteur', min: HAUTEUR_CHAMP_MIN, max: HAUTEUR_CHAMP_MAX },
  { cle: 'espacementLibellePx', libelle: 'Écart libellé', min: ESPACEMENT_LIBELLE_MIN, max: ESPACEMENT_LIBELLE_MAX },
];

export interface ProprietesSectionAffichage {
  parametres: OrganisationSettings;
  identifiant: string;
  compteId?: string;
  modeTelephone: boolean;
  signaler: (message: string) => void;
  // After a backup was restored: the settings it brought, if any.
  apresRestauration: (structure?: OrganisationSettings) => void;
  donneesModifiees?: () => void;
}

export function SectionAffichage(p: ProprietesSectionAffichage) {
  const services = useServices();
  const [affichage, setAffichage] = useState<FormDisplayPreferences>(() =>
    services.lireAffichageFormulaire(p.modeTelephone, p.compteId),
  );
  const [occupe, setOccupe] = useState(false);
  const [confirmerEffacement, setConfirmerEffacement] = useState(false);
  // The form display follows the device kind.
  useEffect(
    () => setAffichage(services.lireAffichageFormulaire(p.modeTelephone, p.compteId)),
    [p.modeTelephone, p.compteId],
  );

  const unite = p.modeTelephone ? 'dp' : 'px';
  const changerAffichage = (changement: Partial<FormDisplayPreferences>) => {
    const suivant = {
      hauteurChampPx: affichage.hauteurChampPx,
      espacementLibellePx: affichage.espacementLibellePx,
      ...changement,
    };
    setAffichage(services.appliquerAffichageFormulaire(suivant, p.modeTelephone, p.compteId));
  };

  const exemples = async (charger: boolean) => {
    if (occupe) return;
    setOccupe(true);
    try {
      if (charger) {
        const n = await services.chargerExemples(p.identifiant);
        p.signaler(n + ' exemples créés.');
      } else {
        const n = await services.effacerExemples(p.identifiant);
        p.signaler(n + ' exemples supprimés (vos fiches réelles sont préservées).');
      }
      p.donneesModifiees?.();
    } catch (e) {
      console.error(e);
      p.signaler(charger ? "Les exemples n'ont pas pu être créés." : "Les exemples n'ont pas pu être supprimés.");
    } finally {
      setOccupe(false);
    }
  };

  return (
    <>
      {confirmerEffacement && (
        <Dialogue titre="Effacer les exemples ?" id="vorela-ws-effacer-exemples-titre">
          <p>
            Les enregistrements d'exemple de tous les modules seront supprimés. Vos fiches réelles et les exemples que
            vous avez modifiés sont préservés.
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
      <section id="vorela-ws-affichage" class="vorela-carte vorela-ws-section">
        <h2>Affichage des formulaires, sauvegardes chiffrées et exemples</h2>
        {CURSEURS.map((c) => (
          <label key={c.cle} class="vorela-ws-curseur">
            <span>{c.libelle + ' (' + affichage[c.cle] + ' ' + unite + ')'}</span>
            <input
              type="range"
              min={c.min}
              max={c.max}
              step={1}
              value={affichage[c.cle]}
              onInput={(e) => changerAffichage({ [c.cle]: Number(e.currentTarget.value) })}
            />
          </label>
        ))}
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
            surMessage={p.signaler}
            apresRestauration={p.apresRestauration}
          />
          <button type="button" class="vorela-bouton" disabled={occupe} onClick={() => void exemples(true)}>
            Générer des exemples
          </button>
          <button
            type="button"
            class="vorela-bouton vorela-bouton-danger"
            disabled={occupe}
            onClick={() => setConfirmerEffacement(true)}
          >
            Effacer les exemples
          </button>
        </div>
      </section>
    </>
  );
}
