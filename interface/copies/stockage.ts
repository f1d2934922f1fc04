// The web engine's storage of the store: asking that it be kept under disk
// pressure, and how much room it takes.

export interface EtatStockage {
  /** Null where the engine cannot tell. */
  persistant: boolean | null;
  utilise: number | null;
  quota: number | null;
}

type GestionStockage = Partial<Pick<StorageManager, 'persist' | 'persisted' | 'estimate'>>;

function gestion(): GestionStockage | undefined {
  return typeof navigator !== 'undefined' ? (navigator.storage as GestionStockage | undefined) : undefined;
}

/** Asks once at start that the store be persistent; the answer is the engine's. */
export async function demanderStockagePersistant(g: GestionStockage | undefined = gestion()): Promise<boolean | null> {
  try {
    if (!g?.persist) return null;
    if (g.persisted && (await g.persisted())) return true;
    return await g.persist();
  } catch {
    return null;
  }
}

export async function lireEtatStockage(g: GestionStockage | undefined = gestion()): Promise<EtatStockage> {
  const etat: EtatStockage = { persistant: null, utilise: null, quota: null };
  try {
    if (g?.persisted) etat.persistant = await g.persisted();
  } catch {
    // Unknown.
  }
  try {
    const e = g?.estimate ? await g.estimate() : undefined;
    if (typeof e?.usage === 'number') etat.utilise = e.usage;
    if (typeof e?.quota === 'number') etat.quota = e.quota;
  } catch {
    // Unknown.
  }
  return etat;
}
