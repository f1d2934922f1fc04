import { useRef } from 'preact/hooks';
import { PAYS, libellePays } from '../catalogue';
import { appliquerPays, type OrganisationSettings } from '../store';
import { MESSAGE_VISUEL_IMPORTE, lireVisuel } from './visuels';

// The settings screen's first two sections: the organisation's identity, and
// the logo, signature and seal printed on A4 documents.

export interface ProprietesSectionParametres {
  parametres: OrganisationSettings;
  // The settings with every change applied so far, even those not rendered yet.
  courant: () => OrganisationSettings;
  // Applies a change at once and gives the settings as changed.
  modifier: (changement: Partial<OrganisationSettings>) => OrganisationSettings;
  // Stores the settings and says so (the given text, or the usual one).
  enregistrer: (parametres: OrganisationSettings, texte?: string) => Promise<void>;
  signaler: (message: string) => void;
}

type Visuel = 'logo' | 'signature' | 'cachet';

const VISUELS: readonly {
  cle: Visuel;
  champ: 'logoDataUrl' | 'signatureDataUrl' | 'cachetDataUrl';
  drapeau: 'afficherLogo' | 'apposerSignature' | 'apposerCachet';
  importer: string;
  case: string;
}[] = [
  {
    cle: 'logo',
    champ: 'logoDataUrl',
    drapeau: 'afficherLogo',
    importer: 'Importer mon logo',
    case: 'Afficher mon logo sur les PDF',
  },
  {
    cle: 'signature',
    champ: 'signatureDataUrl',
    drapeau: 'apposerSignature',
    importer: 'Importer ma signature',
    case: 'Apposer ma signature',
  },
  {
    cle: 'cachet',
    champ: 'cachetDataUrl',
    drapeau: 'apposerCachet',
    importer: 'Importer mon cachet',
    case: 'Apposer mon cachet',
  },
];

export const MESSAGE_RETOUR_MANUSCRIT =
  'Retour au manuscrit activé : vos documents laissent un espace libre pour signature manuelle.';

export function SectionIdentite({ parametres: s, courant, modifier, enregistrer }: ProprietesSectionParametres) {
  return (
    <section id="vorela-ws-identite" class="vorela-carte vorela-ws-section">
      <h2>Identité de votre entreprise et documents A4</h2>
      <form
        noValidate
        onSubmit={(e) => {
          e.preventDefault();
          void enregistrer(courant());
        }}
      >
        <div class="vorela-ws-grille-identite">
          <label class="vorela-champ vorela-ws-plein">
            <span>Entreprise *</span>
            <input
              type="text"
              value={s.nomOrganisme}
              onInput={(e) => modifier({ nomOrganisme: e.currentTarget.value })}
            />
          </label>
          <label class="vorela-champ">
            <span>Pays & devise</span>
            <select value={s.paysCode} onChange={(e) => modifier(appliquerPays(courant(), e.currentTarget.value))}>
              {PAYS.map((pays) => (
                <option key={pays.code} value={pays.code}>
                  {libellePays(pays)}
                </option>
              ))}
            </select>
          </label>
          <label class="vorela-champ">
            <span>Ville signature</span>
            <input
              type="text"
              value={s.villeSignature}
              onInput={(e) => modifier({ villeSignature: e.currentTarget.value })}
            />
          </label>
          <label class="vorela-champ">
            <span>Fonction</span>
            <input
              type="text"
              value={s.signataireFonction}
              onInput={(e) => modifier({ signataireFonction: e.currentTarget.value })}
            />
          </label>
          <label class="vorela-champ">
            <span>Signataire</span>
            <input
              type="text"
              value={s.signataireNom}
              onInput={(e) => modifier({ signataireNom: e.currentTarget.value })}
            />
          </label>
          <label class="vorela-champ vorela-ws-plein">
            <span>Mentions en-tête A4</span>
            <textarea
              rows={3}
              value={s.mentionsDroite}
              onInput={(e) => modifier({ mentionsDroite: e.currentTarget.value })}
            />
          </label>
        </div>
        <button type="submit" class="vorela-bouton vorela-bouton-principal">
          Enregistrer l'identité
        </button>
      </form>
    </section>
  );
}

export function SectionVisuels({ parametres: s, modifier, enregistrer, signaler }: ProprietesSectionParametres) {
  const fichiers = useRef<{ [v in Visuel]?: HTMLInputElement | null }>({});

  const importer = async (v: (typeof VISUELS)[number], input: HTMLInputElement) => {
    const fichier = input.files?.[0];
    input.value = ''; // the same file may be chosen again
    if (!fichier) return;
    const r = await lireVisuel(fichier);
    if (!r.ok) return signaler(r.message);
    await enregistrer(modifier({ [v.champ]: r.dataUrl, [v.drapeau]: true }), MESSAGE_VISUEL_IMPORTE);
  };

  return (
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
              aria-hidden="true"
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
          onClick={() =>
            void enregistrer(modifier({ apposerSignature: false, apposerCachet: false }), MESSAGE_RETOUR_MANUSCRIT)
          }
        >
          Retour au manuscrit
        </button>
      </div>
    </section>
  );
}
