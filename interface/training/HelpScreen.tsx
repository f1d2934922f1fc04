// The offline help: a general topic and one topic per module, built from the
// descriptors so that it names the real fields and documents.

import { useState } from 'preact/hooks';
import type { ModuleDescriptor } from '../catalogue';
import { EDITEUR } from './editeur';
import { Icone } from '../ui';
import { SUJET_DEMARRAGE, sujetModule } from './aide';
import './training.css';

export interface ProprietesAide {
  modules: readonly ModuleDescriptor[];
  ouvrirModule: (moduleId: string) => void;
  ouvrirFormation: () => void;
}

export function HelpScreen({ modules, ouvrirModule, ouvrirFormation }: ProprietesAide) {
  const [sujet, setSujet] = useState<string>(SUJET_DEMARRAGE);
  const module = modules.find((m) => m.id === sujet);
  const bouton = (id: string) => 'vorela-bouton' + (sujet === id ? ' vorela-bouton-principal' : '');

  return (
    <section class="vorela-carte vorela-aide">
      <div class="vorela-aide__tete">
        <div>
          <h2 class="vorela-titre-ecran">Aide interactive hors ligne — VORELA Kadenzo</h2>
          <p class="vorela-texte-discret">
            Guide pas-à-pas disponible sans Internet · Assistance WhatsApp : <strong>{EDITEUR.numeroSupport}</strong>
          </p>
        </div>
        <button type="button" class="vorela-bouton vorela-bouton-principal" onClick={ouvrirFormation}>
          <Icone nom="formation" inverse />
          Ouvrir la Formation
        </button>
      </div>

      <div class="vorela-aide__sujets" role="group" aria-label="Sujets d'aide">
        <button
          type="button"
          class={bouton(SUJET_DEMARRAGE)}
          aria-pressed={sujet === SUJET_DEMARRAGE}
          onClick={() => setSujet(SUJET_DEMARRAGE)}
        >
          Prise en main
        </button>
        {modules.map((m) => (
          <button
            key={m.id}
            type="button"
            class={bouton(m.id)}
            aria-pressed={sujet === m.id}
            title={m.nom}
            onClick={() => setSujet(m.id)}
          >
            <Icone nom={m.icone} taille={15} inverse={sujet === m.id} />
            {m.nomCourt ?? m.nom}
          </button>
        ))}
      </div>

      {module ? (
        <SujetModule module={module} ouvrir={() => ouvrirModule(module.id)} />
      ) : (
        <div class="vorela-aide__cartes">
          <article class="vorela-carte vorela-aide__carte">
            <h3>1. Travail 100 % hors ligne et données locales</h3>
            <p>
              Toutes vos données sont enregistrées directement sur votre appareil. Aucune connexion Internet n'est
              requise pour saisir, rechercher, filtrer, imprimer ou exporter vos documents PDF et CSV.
            </p>
          </article>
          <article class="vorela-carte vorela-aide__carte">
            <h3>2. Sauvegardes chiffrées et sécurité</h3>
            <p>
              Dans <strong>Paramètres</strong>, exportez régulièrement une sauvegarde chiffrée AES-256-GCM protégée par
              votre phrase secrète. Verrouillez votre session en un clic avec le bouton cadenas dans la barre
              supérieure.
            </p>
          </article>
        </div>
      )}
    </section>
  );
}

function SujetModule({ module, ouvrir }: { module: ModuleDescriptor; ouvrir: () => void }) {
  const s = sujetModule(module);
  return (
    <article class="vorela-carte vorela-aide__carte">
      <h3>{s.titre}</h3>
      <p>
        Objet géré : <strong>{s.objet}</strong> · Document associé : <strong>{s.document}</strong>.
      </p>
      <ol class="vorela-aide__etapes">
        <li>
          Touchez le bouton carré <strong>« + »</strong> en haut à droite de la liste pour ouvrir le formulaire de
          création.
        </li>
        <li>
          Renseignez les champs obligatoires : <strong>{s.champs.join(', ')}</strong>.
        </li>
        <li>
          Cliquez sur <strong>Ouvrir</strong> sur n'importe quelle ligne pour consulter la fiche complète, modifier,
          partager sur WhatsApp, afficher l'<strong>Aperçu A4</strong>, <strong>Imprimer</strong> ou{' '}
          <strong>Exporter en PDF</strong>.
        </li>
        <li>
          Utilisez <strong>Fiche vierge</strong> pour imprimer un relevé papier à remplir sur le terrain puis reporter
          sans doublon, ou <strong>CSV</strong> pour exporter / importer vos tableaux.
        </li>
      </ol>
      <button type="button" class="vorela-bouton vorela-bouton-principal" onClick={ouvrir}>
        <Icone nom={module.icone} inverse />
        {s.boutonOuvrir}
      </button>
    </article>
  );
}
