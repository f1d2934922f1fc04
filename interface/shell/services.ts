// What the shell needs from the store, the access helpers and the bridge.
// One object, so that tests can hand the shell a fake.

import type { Compte, DonneesAssistant, InfoMaitre } from '../access';
import type { AuditEntry, OrganisationSettings, ResultatVerification } from '../store';
import type { ChoixConflit, ConflitSync } from '../backup';
import type { ServicesCopies } from '../copies';

export type { ResultatVerification };
export type EntreeJournal = AuditEntry;

export type Structure = OrganisationSettings;

// The main device's Wi-Fi sharing as the shell drives it (interface/team).
export interface ControleurPartage {
  readonly etat: { actif: boolean; url_base: string };
  evenements: { donneesAppliquees?: () => void; comptesModifies?: () => void };
  abonner(f: (e: { actif: boolean; url_base: string }) => void): () => void;
  initialiser(): Promise<void>;
  cyclePartage(): Promise<void>;
}

export interface ServicesShell {
  // The main device's information when the page was served by its
  // local-network server (the host marker and its info route, or a join
  // address): the page then works as a collaborator's secondary device.
  // Null on the installation itself. Asked once, first.
  detecterModeSecondaire(): Promise<InfoMaitre | null>;
  lireComptes(): Promise<Compte[]>;
  creerProprietaire(donnees: DonneesAssistant): Promise<Compte>;
  verifierPin(compte: Compte, pin: string): Promise<boolean>;
  lireParametres(): Promise<Structure>;
  compterFiches(): Promise<Record<string, number>>;
  chargerExemples(utilisateur: string): Promise<number>;
  lireJournalRecent(nombre: number): Promise<EntreeJournal[]>;
  verifierJournal(): Promise<ResultatVerification>;
  identifiantCourtAppareil(): Promise<string>;
  // Wi-Fi sharing of the main device; absent in tests that do not need it.
  partage?: ControleurPartage;
  // Sets the form display tokens for the device kind and the account.
  appliquerAffichage?(modeTelephone: boolean, compteId?: string): void;
  // Stores the version chosen in a sync conflict with its audit entry.
  enregistrerResolutionConflit?(
    table: string,
    fiche: Record<string, unknown>,
    utilisateur: string,
    action: string,
  ): Promise<unknown>;
  // The host's automatic copies of the store; absent in tests that do not need them.
  copies?: ServicesCopies;
  // Asks the web engine to keep the store under disk pressure (once, at start).
  demanderStockagePersistant?(): Promise<unknown>;
  // Drops from the bin what was deleted more than 30 days ago (once, at start).
  purgerCorbeille?(): Promise<number>;
  // Settles a Wi-Fi conflict on a collaborator's device.
  resoudreConflitWifi?(conflit: ConflitSync, choix: ChoixConflit): Promise<void>;
}
