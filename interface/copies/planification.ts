// When automatic copies are taken: at the first session of a day, then at
// most every ten minutes while the store changes (a short calm after a
// change first), and when sharing stops; never while an import or a restore
// runs. A failure is reported once until a copy succeeds again, and tried
// again at the next occasion, no sooner than the interval.

/** Shortest time between two copies while changes happen. */
export const INTERVALLE_COPIES_MS = 10 * 60_000;
/** Quiet time after a change before a copy, so a burst of saves gives one copy. */
export const DELAI_CALME_MS = 20_000;
/** How often the store's changes are looked at. */
export const PERIODE_SURVEILLANCE_MS = 5_000;

export interface DependancesPlan {
  /** Changes with every committed write to the store. */
  generation(): number;
  /** Takes one copy; rejects on failure. */
  copier(): Promise<void>;
  /** Instant of the newest copy on the host, null when there is none. */
  derniereCopie(): Promise<number | null>;
  /** A failure, reported once until a copy succeeds again. */
  signalerEchec(message: string): void;
  maintenant?: () => number;
  /** The local calendar day of an instant (days differ ⇔ texts differ). */
  jour?: (ms: number) => string;
}

const jourLocal = (ms: number) => new Date(ms).toDateString();

export class PlanCopies {
  private readonly d: DependancesPlan;
  private readonly maintenant: () => number;
  private generationCopiee: number;
  private derniereTentative = -Infinity;
  private minuterie: ReturnType<typeof setTimeout> | null = null;
  private surveillance: ReturnType<typeof setInterval> | null = null;
  private suspensions = 0;
  private enCours: Promise<void> | null = null;
  private demandee = false;
  private echecSignale = false;

  constructor(d: DependancesPlan) {
    this.d = d;
    this.maintenant = d.maintenant ?? Date.now;
    this.generationCopiee = d.generation();
  }

  demarrer(): void {
    if (this.surveillance) return;
    this.surveillance = setInterval(() => this.surveiller(), PERIODE_SURVEILLANCE_MS);
  }

  arreter(): void {
    if (this.surveillance) clearInterval(this.surveillance);
    if (this.minuterie) clearTimeout(this.minuterie);
    this.surveillance = this.minuterie = null;
  }

  /** A session opened: the day's first copy when the host has none of today. */
  async ouvertureSession(): Promise<void> {
    let derniere: number | null;
    try {
      derniere = await this.d.derniereCopie();
    } catch (e) {
      this.echec(e);
      return;
    }
    const jour = this.d.jour ?? jourLocal;
    if (derniere === null || jour(derniere) !== jour(this.maintenant())) await this.copierMaintenant();
  }

  /**
   * Sharing stopped (or any moment that deserves a copy at once). Resolves
   * once a copy started after the request has ended (at once while held back).
   */
  copierMaintenant(): Promise<void> {
    this.demandee = true;
    const courante = this.enCours;
    if (courante) return courante.then(() => this.enCours ?? undefined);
    return this.lancer();
  }

  /** While an import or a restore runs; the function given back ends it. */
  suspendre(): () => void {
    this.suspensions++;
    let fini = false;
    return () => {
      if (fini) return;
      fini = true;
      this.suspensions--;
      // What the work wrote is copied like any other change.
      if (this.suspensions === 0 && this.demandee) void this.lancer();
    };
  }

  /** Looks for changes; public so tests drive it without the interval. */
  surveiller(): void {
    if (this.minuterie || this.d.generation() === this.generationCopiee) return;
    const attente = Math.max(DELAI_CALME_MS, this.derniereTentative + INTERVALLE_COPIES_MS - this.maintenant());
    this.minuterie = setTimeout(() => {
      this.minuterie = null;
      void this.copierMaintenant();
    }, attente);
  }

  private lancer(): Promise<void> {
    if (this.suspensions > 0) return Promise.resolve();
    if (this.enCours) return this.enCours;
    this.demandee = false;
    const generation = this.d.generation();
    this.derniereTentative = this.maintenant();
    this.enCours = this.d
      .copier()
      .then(
        () => {
          this.generationCopiee = generation;
          this.echecSignale = false;
        },
        (e) => this.echec(e),
      )
      .finally(() => {
        this.enCours = null;
        if (this.demandee) void this.lancer();
      });
    return this.enCours;
  }

  private echec(e: unknown): void {
    console.error(e);
    if (this.echecSignale) return;
    this.echecSignale = true;
    this.d.signalerEchec(e instanceof Error && e.message ? e.message : String(e));
  }
}
