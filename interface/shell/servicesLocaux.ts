// The shell's services on the main device: the local store, the credential
// hash and the bridge helpers.

import {
  creerApiWifi,
  deriverEmpreinte,
  detecterModeSecondaire,
  genererSelHex,
  indicesDeLaPage,
  nouvelUuid,
} from '../access';
import { hotePresent } from '../bridge';
import { structureDepuisAssistant, type DonneesAssistant } from '../access';
import type { Compte } from '../access';
import type { Fiche } from '../store';
import {
  appliquerJetonsAffichage,
  chargerExemples,
  compterFiches,
  enregistrerResolutionConflit,
  lireAffichageFormulaire,
  initialiserAppareil,
  lireComptes,
  lireJournalRecent,
  lireParametres,
  purgerCorbeille,
  structureSurDefauts,
  verifierJournal,
} from '../store';
import { partage } from '../team';
import { demanderStockagePersistant, servicesCopiesLocaux } from '../copies';
import { identifiantCourtAppareil } from './appareil';
import type { ServicesShell } from './services';

async function creerProprietaire({ brouillon, pin }: DonneesAssistant): Promise<Compte> {
  const identifiant = brouillon.identifiant.trim();
  const sel = genererSelHex(16);
  const compte: Compte = {
    id: nouvelUuid(),
    identifiant,
    nom_affiche: identifiant,
    nom_complet: brouillon.signataireNom.trim() || identifiant,
    role: 'proprietaire',
    sel_hex: sel,
    pin_hash_hex: await deriverEmpreinte(pin, sel),
    actif: true,
    cree_le: new Date().toISOString(),
  };
  await initialiserAppareil(compte, structureSurDefauts(structureDepuisAssistant(brouillon)));
  return compte;
}

export const servicesLocaux: ServicesShell = {
  detecterModeSecondaire: () => detecterModeSecondaire(indicesDeLaPage(hotePresent()), creerApiWifi()),
  lireComptes,
  creerProprietaire,
  verifierPin: async (compte, pin) => (await deriverEmpreinte(pin, compte.sel_hex)) === compte.pin_hash_hex,
  lireParametres,
  compterFiches,
  chargerExemples,
  lireJournalRecent,
  verifierJournal,
  identifiantCourtAppareil,
  partage,
  copies: servicesCopiesLocaux,
  demanderStockagePersistant: () => demanderStockagePersistant(),
  purgerCorbeille: () => purgerCorbeille('proprietaire'),
  appliquerAffichage: (telephone, compteId) => appliquerJetonsAffichage(lireAffichageFormulaire(telephone, compteId)),
  enregistrerResolutionConflit: (table, fiche, utilisateur, action) =>
    enregistrerResolutionConflit(table, fiche as unknown as Fiche, utilisateur, action),
};
