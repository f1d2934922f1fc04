// Bench page: the module workspace of module 1 over 10,000 records held in
// memory, so that list figures do not depend on the store. With
// "?module=module5&exemples=1" it shows a module's examples in a writable
// in-memory store instead (to look at the screens on their own).

import { render } from 'preact';
import { useState } from 'preact/hooks';
import { CATALOGUE, evaluerChampsCalcules, idExemple, module1, type ValeursFiche } from '../../interface/catalogue';
import { permissionsDuRole } from '../../interface/access';
import { ContexteServices, EcranParametres, EspaceModule, servicesLocaux, type ServicesEspace } from '../../interface/workspace';
import { structureParDefaut } from '../../interface/store';
import '../../interface/theme.css';
import '../../interface/shell/shell.css';

const parametres = new URLSearchParams(location.search);
const NOMBRE = Number(parametres.get('n') ?? 10000);

const ARTISTES = ['Zako Rime', 'Lura Miseka', 'MC Bokeli', 'Élodie Nganga', 'Collectif Afro-Brazza', 'Tino Sabeka', 'Ÿsé Mabiala', 'Obélix Kongo'];
const TITRES = ['Brazza Sunset', 'Moungali Log-Drum', 'Chaleur Congo', 'Poto-Poto Fire', 'Exclusivité Ndombolo', 'Rumba Étoile'];

function fiches(n: number): ValeursFiche[] {
  const liste: ValeursFiche[] = [];
  for (let i = 0; i < n; i++) {
    const jour = String((i % 28) + 1).padStart(2, '0');
    const mois = String(((i >> 5) % 12) + 1).padStart(2, '0');
    const annee = 2024 + (i % 3);
    const base = {
      numero_contrat: 'VEN-' + annee + '-' + String(i).padStart(5, '0'),
      date_vente: jour + '/' + mois + '/' + annee,
      date_livraison: jour + '/' + mois + '/' + annee,
      nom_artiste: ARTISTES[(i * 7) % ARTISTES.length] + ' ' + (i % 97),
      titre_instru: TITRES[(i * 3) % TITRES.length] + ' — ' + (90 + (i % 40)) + ' BPM',
      type_licence: module1.champs[5].options![i % 5],
      style_musical: module1.champs[6].options![i % 6],
      quantite: 1 + (i % 4),
      prix_unitaire: 25000 + (i % 9) * 5000,
      montant_verse: (i % 5) * 10000,
      mode_paiement: module1.champs[12].options![i % 6],
      statut: module1.champs[13].options![i % 5],
      observations: i % 4 === 0 ? 'Split 50/50 ; tag producteur ; lien WAV envoyé.' : '',
    };
    liste.push({
      ...evaluerChampsCalcules(module1, base),
      id: 'bench-' + String(i).padStart(6, '0') + '-0000-4000-8000-000000000000',
      op_uuid: 'op-' + i,
      cree_le: new Date(Date.UTC(2026, 0, 1) + i * 60000).toISOString(),
      modifie_le: new Date(Date.UTC(2026, 0, 1) + i * 60000).toISOString(),
      version_enregistrement: 1,
      est_exemple: false,
      est_formation: false,
    });
  }
  return liste;
}

const module = CATALOGUE.find((m) => m.id === parametres.get('module')) ?? module1;
const donnees: ValeursFiche[] = parametres.has('exemples')
  ? module.exemples.map((e, i) => ({
      ...evaluerChampsCalcules(module, e),
      id: idExemple(module, i + 1),
      op_uuid: 'op-' + idExemple(module, i + 1),
      cree_le: '2026-12-01T10:00:00.000Z',
      modifie_le: '2026-12-01T10:00:0' + i + '.000Z',
      version_enregistrement: 1,
      est_exemple: true,
      est_formation: false,
    }))
  : fiches(NOMBRE);
let horloge = Date.parse('2026-12-02T00:00:00.000Z');
const services: ServicesEspace = {
  ...servicesLocaux,
  lireFiches: async () => [...donnees],
  enregistrerFiche: async (_table, valeurs, _u, formation = false) => {
    const id = String(valeurs.id || crypto.randomUUID());
    const i = donnees.findIndex((f) => f.id === id);
    const avant = i >= 0 ? donnees[i] : undefined;
    const maintenant = new Date(horloge++).toISOString();
    const fiche = {
      ...avant,
      ...valeurs,
      id,
      op_uuid: crypto.randomUUID(),
      version_enregistrement: Number(avant?.version_enregistrement ?? 0) + 1,
      cree_le: String(avant?.cree_le ?? maintenant),
      modifie_le: maintenant,
      est_exemple: valeurs.est_exemple === true,
      est_formation: formation,
    };
    if (i >= 0) donnees[i] = fiche;
    else donnees.push(fiche);
    return fiche;
  },
  supprimerFiches: async (_table, ids) => {
    for (const id of ids) {
      const i = donnees.findIndex((f) => f.id === id);
      if (i >= 0) donnees.splice(i, 1);
    }
    return ids.length;
  },
};

function Parametres() {
  const [parametres, setParametres] = useState(structureParDefaut());
  return (
    <EcranParametres
      parametres={parametres}
      setParametres={setParametres}
      identifiant="banc"
      modeTelephone={parametres !== null && parametres !== undefined && window.innerWidth < 640}
    />
  );
}

localStorage.clear();
render(
  <ContexteServices.Provider value={{ ...services, enregistrerParametres: async (s) => s, chargerExemples: async () => 15 }}>
    {parametres.get('ecran') === 'parametres' ? (
      <Parametres />
    ) : (
      <EspaceModule
        module={module}
        identifiant="banc"
        role="proprietaire"
        permissions={permissionsDuRole('proprietaire')}
        devise="FCFA"
        modeFormation={false}
        modeTelephone={parametres.get('telephone') === '1'}
        signalerModification={() => {}}
        signalerSousVue={() => {}}
        donneesModifiees={() => {}}
      />
    )}
  </ContexteServices.Provider>,
  document.getElementById('banc')!,
);
