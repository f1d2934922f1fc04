// The main device's Wi-Fi sharing: the state the host reports, the toggle,
// and the cycle that pulls collaborators' changes into the store and pushes
// a fresh snapshot. Free of any screen: the team screen and the shell
// subscribe to its state.

import type { CommandesPartage, EtatPartage, MutationTiree, SessionPartage } from '../bridge';
import { etatPartageInitial } from '../bridge';
import { CLE_MUTATIONS_EN_ATTENTE } from '../store';

export const PERIODE_CYCLE_PARTAGE_MS = 2000;

export const MESSAGE_SANS_HOTE =
  "Le serveur Wi-Fi local intégré s'exécute nativement sur l'application Windows (.exe) et Android (.apk). En aperçu navigateur, utilisez les paquets de synchronisation (.json) ou lancez l'application installée.";
export const MESSAGE_JOURNAL_NON_ECRIT = "Attention : l'entrée du journal d'audit n'a pas pu être enregistrée : ";
export const MESSAGE_ARRET = 'Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.';

// Changes pulled from the host that could not be applied yet. The host hands
// them over once, so they are kept here (and in local storage under
// CLE_MUTATIONS_EN_ATTENTE, so that a reload loses none) until a later cycle
// applies them.
export { CLE_MUTATIONS_EN_ATTENTE };

export interface EnAttente {
  mutations: MutationTiree[];
  raison: string;
}

export interface DependancesPartage {
  commandes: CommandesPartage;
  construireSnapshot: () => Promise<string>;
  generationDonnees: () => number;
  enregistrerFiche: (table: string, record: Record<string, unknown>, utilisateur: string) => Promise<unknown>;
  supprimerFiches: (table: string, ids: string[], utilisateur: string) => Promise<unknown>;
  enregistrerComptes: (comptes: Record<string, unknown>[]) => Promise<void>;
  enregistrerInvitations: (liste: Record<string, unknown>[]) => Promise<void>;
  ajouterJournal: (utilisateur: string, action: string, cible: string, details: string) => Promise<unknown>;
  stockage?: Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;
}

export interface Evenements {
  // At least one collaborator change reached the store (home counts, open lists).
  donneesAppliquees?: () => void;
  // The server changed accounts (first access): the team list is read again.
  comptesModifies?: () => void;
  invitationsModifiees?: (liste: Record<string, unknown>[]) => void;
}

/** Shown on the sharing card while the host refuses the snapshots: collaborators then see stale data. */
export const PREFIXE_SNAPSHOT_REFUSE =
  "Les collaborateurs ne reçoivent plus les dernières données : l'appareil maître a refusé l'instantané. ";

export type ResultatBascule = { ok: boolean; message: string; etat: EtatPartage };

const texte = (v: unknown) => (typeof v === 'string' ? v : '');
const erreurTexte = (e: unknown) => (e instanceof Error ? e.message : String(e));

export class Partage {
  private etatCourant: EtatPartage = etatPartageInitial();
  private abonnes = new Set<(e: EtatPartage) => void>();
  private enCours = false;
  private dernierPousse: { generation: number; revision: number } | null = null;
  private refus = '';
  evenements: Evenements = {};

  constructor(private readonly d: DependancesPartage) {}

  get etat(): EtatPartage {
    return this.etatCourant;
  }

  get cycleEnCours(): boolean {
    return this.enCours;
  }

  abonner(f: (e: EtatPartage) => void): () => void {
    this.abonnes.add(f);
    return () => this.abonnes.delete(f);
  }

  private changer(e: EtatPartage) {
    this.etatCourant = e;
    for (const f of this.abonnes) f(e);
  }

  /** The host's message for the last snapshot it refused; empty once one is taken again. */
  get snapshotRefuse(): string {
    return this.refus;
  }

  // Pushes the snapshot and remembers what the host made of it: a refused one
  // is said on the card and pushed again at the next cycle.
  private async envoyerSnapshot(): Promise<void> {
    const generation = this.d.generationDonnees();
    let refus = '';
    try {
      const r = await this.d.commandes.pousser(await this.d.construireSnapshot());
      this.dernierPousse = r.ok ? { generation, revision: r.revision } : null;
      if (!r.ok) refus = "réponse inattendue de l'hôte.";
    } catch (e) {
      this.dernierPousse = null;
      refus = erreurTexte(e);
    }
    if (refus !== this.refus) {
      this.refus = refus;
      this.changer({ ...this.etatCourant });
    }
    if (refus) throw new Error(refus);
  }

  /** Changes held from an earlier cycle, with the reason they could not be applied. */
  enAttente(): EnAttente {
    try {
      const v = JSON.parse(this.d.stockage?.getItem(CLE_MUTATIONS_EN_ATTENTE) ?? 'null');
      if (v && Array.isArray(v.mutations)) return { mutations: v.mutations, raison: texte(v.raison) };
    } catch {
      /* unreadable: nothing held */
    }
    return { mutations: [], raison: '' };
  }

  private garder(attente: EnAttente) {
    try {
      if (attente.mutations.length === 0) this.d.stockage?.removeItem(CLE_MUTATIONS_EN_ATTENTE);
      else this.d.stockage?.setItem(CLE_MUTATIONS_EN_ATTENTE, JSON.stringify(attente));
    } catch {
      /* storage refused: the list stays in memory for this page */
    }
    this.memoire = attente;
  }
  private memoire: EnAttente | null = null;

  private lireAttente(): EnAttente {
    return this.d.stockage ? this.enAttente() : (this.memoire ?? { mutations: [], raison: '' });
  }

  /** Start-up: a server still running after a reload is shown as active and its cycle resumes. */
  async initialiser(): Promise<void> {
    if (!this.d.commandes.hotePresent()) return;
    this.changer(await this.d.commandes.etat());
  }

  async basculer(identifiant: string): Promise<ResultatBascule> {
    const c = this.d.commandes;
    if (!c.hotePresent()) return { ok: false, message: MESSAGE_SANS_HOTE, etat: this.etatCourant };
    const utilisateur = identifiant || 'proprietaire';
    try {
      if (this.etatCourant.actif) {
        await c.arreter();
        const arrete = { ...this.etatCourant, actif: false, url_base: '', sessions: [] };
        this.changer(arrete);
        const nonJournalise = await this.journaliser(utilisateur, 'ARRET_WIFI_LOCAL', 'serveur_lan', 'arrete');
        return { ok: true, message: MESSAGE_ARRET + nonJournalise, etat: arrete };
      }
      const etat = await c.demarrer(await this.d.construireSnapshot());
      // The start takes a snapshot it cannot read without a word: the first
      // cycle pushes it again, and a refusal is then said on the card.
      this.dernierPousse = null;
      this.changer(etat);
      const nonJournalise = await this.journaliser(utilisateur, 'DEMARRAGE_WIFI_LOCAL', etat.url_base, 'actif');
      return {
        ok: true,
        message:
          'Partage Wi-Fi local actif sur ' +
          etat.url_base +
          ". Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation." +
          nonJournalise,
        etat,
      };
    } catch (e) {
      return {
        ok: false,
        message: 'Impossible de basculer le serveur Wi-Fi local : ' + erreurTexte(e),
        etat: this.etatCourant,
      };
    }
  }

  /** Pushes a fresh snapshot now (after a team change); errors reach the caller. */
  async pousserSnapshot(): Promise<void> {
    if (!this.etatCourant.actif || !this.d.commandes.hotePresent()) return;
    await this.envoyerSnapshot();
  }

  /**
   * One sharing cycle. Does nothing when sharing is off, without a host, or
   * while a cycle runs. Never throws.
   */
  async cyclePartage(): Promise<void> {
    if (!this.etatCourant.actif || !this.d.commandes.hotePresent() || this.enCours) return;
    this.enCours = true;
    try {
      const tirage = await this.d.commandes.tirer();
      const { appliquees } = await this.appliquer([...this.lireAttente().mutations, ...tirage.mutations]);

      if (tirage.comptes_maj && tirage.comptes_maj.length > 0) {
        await this.d.enregistrerComptes(tirage.comptes_maj);
        this.evenements.comptesModifies?.();
      }
      if (tirage.invitations_maj) {
        await this.d.enregistrerInvitations(tirage.invitations_maj);
        this.evenements.invitationsModifiees?.(tirage.invitations_maj);
      }
      if (appliquees > 0) this.evenements.donneesAppliquees?.();

      const suivant: EtatPartage = { ...this.etatCourant };
      if (tirage.sessions) suivant.sessions = tirage.sessions;
      if (tirage.revision !== undefined) suivant.revision = tirage.revision;
      if (this.etatCourant.actif) this.changer(suivant);

      // The snapshot goes out again only when the store changed since the last
      // one the server took, or when the server's revision moved for another
      // reason (it restarted): the server would otherwise take the same text.
      const generation = this.d.generationDonnees();
      const inchange =
        this.dernierPousse !== null &&
        this.dernierPousse.generation === generation &&
        tirage.mutations.length === 0 &&
        (tirage.revision === undefined || tirage.revision === this.dernierPousse.revision);
      if (!inchange) await this.envoyerSnapshot();
    } catch {
      // Silent: the next cycle pulls and pushes again.
    } finally {
      this.enCours = false;
    }
  }

  // Applies changes in order; the first that fails is kept with all those
  // after it, and the reason is recorded, for the next cycle.
  private async appliquer(mutations: MutationTiree[]): Promise<{ appliquees: number }> {
    let appliquees = 0;
    for (let i = 0; i < mutations.length; i++) {
      const m = mutations[i];
      const table = texte(m.table);
      const utilisateur = texte(m.utilisateur) || 'collab_wifi';
      try {
        if (m.type === 'upsert' && table && m.record && typeof m.record === 'object') {
          await this.d.enregistrerFiche(table, { ...(m.record as Record<string, unknown>) }, utilisateur);
          appliquees++;
        } else if (m.type === 'delete' && table && texte(m.id)) {
          await this.d.supprimerFiches(table, [texte(m.id)], utilisateur);
          appliquees++;
        }
      } catch (e) {
        const raison =
          'Modification de ' + utilisateur + ' sur « ' + (table || '?') + ' » non appliquée : ' + erreurTexte(e);
        this.garder({ mutations: mutations.slice(i), raison });
        return { appliquees };
      }
    }
    this.garder({ mutations: [], raison: '' });
    return { appliquees };
  }

  /**
   * Appends the audit entry of an act already done (the server started,
   * stopped, a device revoked): the act stands, and a failed entry is said
   * in the act's message instead of being lost without a word.
   */
  private async journaliser(utilisateur: string, action: string, cible: string, details: string): Promise<string> {
    try {
      await this.d.ajouterJournal(utilisateur, action, cible, details);
      return '';
    } catch (e) {
      return ' ' + MESSAGE_JOURNAL_NON_ECRIT + erreurTexte(e);
    }
  }

  /** Revokes a device; the row leaves the shown list at once. Failures change nothing. */
  async revoquer(session: SessionPartage, identifiant: string): Promise<string | null> {
    try {
      await this.d.commandes.revoquer(session.token);
    } catch {
      return null;
    }
    const cible = session.identifiant + ' (' + session.device_label + ')';
    const nonJournalise = await this.journaliser(
      identifiant || 'proprietaire',
      'REVOCATION_APPAREIL_WIFI',
      cible,
      session.token.slice(0, 10),
    );
    this.changer({ ...this.etatCourant, sessions: this.etatCourant.sessions.filter((s) => s.token !== session.token) });
    return 'Appareil « ' + cible + ' » déconnecté et révoqué immédiatement.' + nonJournalise;
  }
}
