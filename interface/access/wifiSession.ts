// A collaborator's session with the main device: sign-in, snapshot refresh,
// writes through the main device, the offline queue and its replay, sign-out.
// Pure of any screen: the page subscribes to its changes.

import type { ApiWifi, Reponse } from './wifiApi';
import {
  CLE_JETON_WIFI,
  abandonnerFilesDe,
  adopterAncienneFile,
  ajouterALaFile,
  appliquerMutations,
  ecrireFile,
  lireFile,
  type MutationWifi,
  type TablesWifi,
} from './wifiFile';

export const MESSAGE_DECONNEXION = "Vous avez été déconnecté de l'équipe.";
export const MESSAGE_SESSION_REFUSEE = 'Session expirée ou révoquée par le Propriétaire.';
export const MESSAGE_SESSION_REVOQUEE = 'Session révoquée ou expirée.';
export const MESSAGE_INACTIVITE_WIFI = "Session Wi-Fi expirée après 5 minutes d'inactivité.";
export const MESSAGE_ARRIERE_PLAN_WIFI = "Session Wi-Fi fermée après 5 minutes d'inactivité.";
export const MESSAGE_HORS_LIGNE =
  'Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi.';
export const MESSAGE_CONFLIT_WIFI = 'Conflit de version détecté (HTTP 409) : choisissez la version à conserver.';

/** Said at a refused sign-in of a revoked account whose changes were still queued in this browser. */
export const messageFileAbandonnee = (n: number) =>
  n +
  ' modification(s) hors ligne de ce compte, restée(s) sur ce navigateur, ont été abandonnée(s) : le Propriétaire a révoqué ce compte.';

type Valeurs = Record<string, unknown>;

/** The account as the main device shows it to the collaborator. */
export interface CompteWifi {
  id?: string;
  identifiant: string;
  nom_complet: string;
  role: string;
  [cle: string]: unknown;
}

/** A version conflict handed to the pending-conflict list. */
export interface ConflitWifi {
  id: string;
  table: string;
  local: Valeurs;
  distant: Valeurs;
  source: 'wifi';
}

export interface ResultatMutation {
  ok: boolean;
  record?: Valeurs;
  message?: string;
  horsLigne?: boolean;
  conflit?: boolean;
}

export interface DemandeMutation {
  type: 'upsert' | 'delete';
  table: string;
  record?: Valeurs;
  id?: string;
  base_version?: number;
}

export interface EtatSessionWifi {
  jeton: string;
  compte: CompteWifi | null;
  structure: Valeurs | null;
  tables: TablesWifi;
  enLigne: boolean;
  attente: number; // queued changes
  messageSortie: string; // why the last session ended
}

export interface DependancesSession {
  api: ApiWifi;
  sessionStorage: Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;
  localStorage: Pick<Storage, 'getItem' | 'setItem'>;
  nouvelUuid: () => string;
  maintenant?: () => Date;
  ajouterConflits: (conflits: ConflitWifi[]) => void;
}

const texte = (v: unknown) => (typeof v === 'string' ? v : '');
const erreurDe = (r: Reponse, defaut: string) => texte(r.corps.erreur) || defaut;

function compteDe(v: unknown): CompteWifi | null {
  if (!v || typeof v !== 'object') return null;
  const c = v as Valeurs;
  return {
    ...c,
    identifiant: texte(c.identifiant),
    nom_complet: texte(c.nom_complet) || texte(c.identifiant),
    role: texte(c.role) || 'lecteur',
  };
}

function tablesDe(v: unknown): TablesWifi | null {
  if (!v || typeof v !== 'object' || Array.isArray(v)) return null;
  const t: TablesWifi = {};
  for (const [nom, liste] of Object.entries(v as Valeurs)) {
    if (Array.isArray(liste)) t[nom] = liste.filter((r) => r && typeof r === 'object') as Valeurs[];
  }
  return t;
}

export class SessionWifi {
  private etat: EtatSessionWifi;
  private abonnes = new Set<(e: EtatSessionWifi) => void>();
  private tablesRecues: TablesWifi = {};

  constructor(private readonly d: DependancesSession) {
    this.etat = {
      jeton: '',
      compte: null,
      structure: null,
      tables: {},
      enLigne: true,
      attente: 0, // the queue is the signed-in account's
      messageSortie: '',
    };
  }

  get courant(): EtatSessionWifi {
    return this.etat;
  }

  abonner(f: (e: EtatSessionWifi) => void): () => void {
    this.abonnes.add(f);
    return () => this.abonnes.delete(f);
  }

  private changer(partiel: Partial<EtatSessionWifi>) {
    this.etat = { ...this.etat, ...partiel };
    for (const f of this.abonnes) f(this.etat);
  }

  // Each account has its own queue in this browser: another account signed
  // in here never sends it, and its owner finds it at the next sign-in.
  private titulaire(compte: CompteWifi | null = this.etat.compte): { id: string; identifiant: string } | null {
    if (!compte) return null;
    const identifiant = compte.identifiant.toLowerCase();
    return { id: texte(compte.id) || identifiant, identifiant };
  }

  private file(compte: CompteWifi | null = this.etat.compte): MutationWifi[] {
    const t = this.titulaire(compte);
    return t ? lireFile(this.d.localStorage, t.id) : [];
  }

  private ecrire(file: readonly MutationWifi[]): boolean {
    const t = this.titulaire();
    return t ? ecrireFile(this.d.localStorage, t.id, t.identifiant, file) : false;
  }

  private remplacerFile(file: MutationWifi[]) {
    this.ecrire(file);
    this.changer({ attente: file.length, tables: appliquerMutations(this.tablesRecues, file) });
  }

  /** A refused sign-in of a revoked account: its queued changes are dropped; gives the message, or ''. */
  abandonnerFileRevoquee(identifiant: string): string {
    const n = abandonnerFilesDe(this.d.localStorage, identifiant);
    return n > 0 ? messageFileAbandonnee(n) : '';
  }

  private jetonStocke(): string {
    try {
      return this.d.sessionStorage.getItem(CLE_JETON_WIFI) ?? '';
    } catch {
      return '';
    }
  }

  private stockerJeton(jeton: string) {
    try {
      if (jeton) this.d.sessionStorage.setItem(CLE_JETON_WIFI, jeton);
      else this.d.sessionStorage.removeItem(CLE_JETON_WIFI);
    } catch {
      /* the session then ends with the page */
    }
  }

  /** Start-up: a stored token is tried against the snapshot. Gives true when the session is restored. */
  async restaurer(): Promise<boolean> {
    const jeton = this.jetonStocke();
    if (!jeton) return false;
    let r: Reponse | null = null;
    try {
      r = await this.d.api.snapshot(jeton);
    } catch {
      /* network failure: the token is dropped */
    }
    const compte = r && r.corps.ok === true ? compteDe(r.corps.compte) : null;
    if (!r || !compte) {
      this.stockerJeton('');
      this.changer({ messageSortie: r ? texte(r.corps.erreur) : '' });
      return false;
    }
    this.tablesRecues = tablesDe(r.corps.tables) ?? {};
    const file = this.file(compte);
    this.changer({
      jeton,
      compte,
      structure: (r.corps.structure as Valeurs) ?? null,
      tables: appliquerMutations(this.tablesRecues, file),
      enLigne: true,
      attente: file.length,
      messageSortie: '',
    });
    return true;
  }

  /** A successful sign-in answer: the session opens and the snapshot is loaded. */
  async ouvrir(jeton: string, compte: CompteWifi, structure: Valeurs | null): Promise<void> {
    this.stockerJeton(jeton);
    const t = this.titulaire(compte);
    if (t) adopterAncienneFile(this.d.localStorage, t.id, t.identifiant);
    this.changer({ jeton, compte, structure, enLigne: true, attente: this.file(compte).length, messageSortie: '' });
    await this.rafraichirSnapshot();
  }

  private refuser(message: string) {
    this.stockerJeton('');
    this.tablesRecues = {};
    this.changer({ jeton: '', compte: null, tables: {}, attente: 0, messageSortie: message });
  }

  /** Ends the session from this side; the queue stays for the next sign-in. */
  async deconnecter(message: string = MESSAGE_DECONNEXION): Promise<void> {
    const jeton = this.etat.jeton || this.jetonStocke();
    this.stockerJeton('');
    this.refuser(message);
    if (jeton) await this.d.api.logout(jeton);
  }

  async rafraichirSnapshot(): Promise<void> {
    const jeton = this.etat.jeton;
    if (!jeton) return;
    let r: Reponse;
    try {
      r = await this.d.api.snapshot(jeton);
    } catch {
      return this.changer({ enLigne: false });
    }
    if (this.etat.jeton !== jeton) return; // signed out meanwhile
    if (r.statut === 401 || r.statut === 403) return this.refuser(erreurDe(r, MESSAGE_SESSION_REFUSEE));
    if (r.corps.ok !== true) return this.changer({ enLigne: false });
    const tables = tablesDe(r.corps.tables);
    if (tables) this.tablesRecues = tables;
    const compte = compteDe(r.corps.compte);
    const structure =
      r.corps.structure && typeof r.corps.structure === 'object' ? (r.corps.structure as Valeurs) : null;
    const file = this.file();
    this.changer({
      enLigne: true,
      compte: compte ?? this.etat.compte,
      structure: structure ?? this.etat.structure,
      tables: appliquerMutations(this.tablesRecues, file),
      attente: file.length,
    });
  }

  private construire(demande: DemandeMutation): MutationWifi {
    const cree_le = (this.d.maintenant?.() ?? new Date()).toISOString();
    if (demande.type === 'delete') {
      return {
        op_uuid: this.d.nouvelUuid(),
        type: 'delete',
        table: demande.table,
        id: String(demande.id ?? ''),
        cree_le,
      };
    }
    const record = { ...(demande.record ?? {}) };
    const op = texte(record.op_uuid) || this.d.nouvelUuid();
    record.op_uuid = op;
    const m: MutationWifi = { op_uuid: op, type: 'upsert', table: demande.table, record, cree_le };
    if (typeof demande.base_version === 'number') {
      m.base_version = demande.base_version;
      record.version_enregistrement = demande.base_version + 1;
    } else {
      record.version_enregistrement = 1;
    }
    return m;
  }

  private conflitDe(m: MutationWifi, r: Reponse): ConflitWifi | null {
    const courant = r.corps.current;
    if (r.statut !== 409 || m.type !== 'upsert' || !m.record || !courant || typeof courant !== 'object') return null;
    return { id: String(m.record.id), table: m.table, local: m.record, distant: courant as Valeurs, source: 'wifi' };
  }

  /** Sends one change of the workspace (a save or a delete). */
  async envoyerMutation(demande: DemandeMutation): Promise<ResultatMutation> {
    const jeton = this.etat.jeton;
    if (!jeton) return { ok: false, message: 'Session Wi-Fi non active.' };
    const m = this.construire(demande);
    let r: Reponse;
    try {
      r = await this.d.api.mutate(jeton, { ...m, force: false });
    } catch {
      const file = ajouterALaFile(this.file(), m);
      this.ecrire(file);
      this.changer({ enLigne: false, attente: file.length, tables: appliquerMutations(this.etat.tables, [m]) });
      return { ok: true, horsLigne: true, record: m.record, message: MESSAGE_HORS_LIGNE };
    }
    if (r.statut === 401) {
      const message = erreurDe(r, MESSAGE_SESSION_REVOQUEE);
      this.refuser(message);
      return { ok: false, message };
    }
    if (r.statut === 403) return { ok: false, message: erreurDe(r, 'Action refusée pour votre rôle.') };
    if (r.statut === 409) {
      const conflit = this.conflitDe(m, r);
      if (conflit) {
        this.d.ajouterConflits([conflit]);
        return { ok: false, conflit: true, message: MESSAGE_CONFLIT_WIFI };
      }
      return { ok: false, message: erreurDe(r, 'Conflit de version.') };
    }
    if (r.corps.ok === true) {
      this.changer({ enLigne: true });
      await this.rafraichirSnapshot();
      const record = r.corps.record && typeof r.corps.record === 'object' ? (r.corps.record as Valeurs) : m.record;
      return { ok: true, record };
    }
    return { ok: false, message: erreurDe(r, "Action refusée par l'appareil maître.") };
  }

  private rejeu: Promise<void> | null = null;

  /** Sends the queued changes in order; stops at the first that cannot reach the main device. */
  rejouerFile(): Promise<void> {
    this.rejeu ??= this.rejouer().finally(() => (this.rejeu = null));
    return this.rejeu;
  }

  private async rejouer(): Promise<void> {
    const jeton = this.etat.jeton;
    const titulaire = this.titulaire();
    const file = this.file();
    if (!jeton || !titulaire || file.length === 0) return;
    const conflits: ConflitWifi[] = [];
    const envoyes = new Set<string>();
    let arret = false;
    for (const m of file) {
      let r: Reponse;
      try {
        r = await this.d.api.mutate(jeton, { ...m, force: false });
      } catch {
        arret = true;
        this.changer({ enLigne: false });
        break;
      }
      if (r.statut === 401) {
        this.refuser(erreurDe(r, MESSAGE_SESSION_REVOQUEE));
        return; // the queue is kept as it is
      }
      // The main device could not keep it (disk full, changes not pulled yet): it stays queued.
      if (r.statut === 503) {
        arret = true;
        break;
      }
      const conflit = this.conflitDe(m, r);
      if (conflit) conflits.push(conflit);
      envoyes.add(m.op_uuid);
    }
    // Changes queued by live writes during the replay stay, after the unsent ones.
    // The queue is the replayed account's, even if another one signed in meanwhile.
    const reste = lireFile(this.d.localStorage, titulaire.id).filter((m) => !envoyes.has(m.op_uuid));
    if (this.etat.jeton !== jeton) {
      ecrireFile(this.d.localStorage, titulaire.id, titulaire.identifiant, reste);
      return;
    }
    this.remplacerFile(reste);
    if (conflits.length > 0) this.d.ajouterConflits(conflits);
    if (!arret) {
      this.changer({ enLigne: true });
      await this.rafraichirSnapshot();
    }
  }

  /** The background step: replay when changes are queued, else a snapshot refresh. */
  async cycle(): Promise<void> {
    if (!this.etat.jeton || !this.etat.compte) return;
    if (this.file().length > 0) await this.rejouerFile();
    else await this.rafraichirSnapshot();
  }

  /** Settles a Wi-Fi conflict: "local" sends the local record again with force. */
  async reglerConflit(conflit: ConflitWifi, choix: 'local' | 'distant'): Promise<void> {
    const jeton = this.etat.jeton;
    if (!jeton) return;
    if (choix === 'local') {
      const op = this.d.nouvelUuid();
      const base =
        typeof conflit.distant.version_enregistrement === 'number' ? conflit.distant.version_enregistrement : 0;
      const record = { ...conflit.local, op_uuid: op, version_enregistrement: base + 1 };
      try {
        await this.d.api.mutate(jeton, {
          op_uuid: op,
          type: 'upsert',
          table: conflit.table,
          record,
          base_version: base,
          cree_le: (this.d.maintenant?.() ?? new Date()).toISOString(),
          force: true,
        });
      } catch {
        /* the answer is not examined */
      }
    }
    this.remplacerFile(
      this.file().filter((m) => !(m.table === conflit.table && !!m.record && String(m.record.id) === conflit.id)),
    );
    await this.rafraichirSnapshot();
  }
}
