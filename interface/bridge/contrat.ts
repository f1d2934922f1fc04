// What the bridge helpers need from the place the page runs in. One contract,
// with an implementation for the real page (desktop host and browser,
// environnement.ts) and one for tests (essai.ts).

/** Result of a save. */
export interface ResultatEnregistrement {
  ok: boolean;
  /** Present when `ok`: the full path on the desktop, the file name in a browser. */
  chemin?: string;
  message: string;
}

/** Result of a WhatsApp opening. */
export interface ResultatWhatsApp {
  ok: true;
  url: string;
  message: string;
}

/**
 * The desktop host's command bridge (`window.vorelaHote`): a command by name
 * with its named arguments; rejects with an Error whose message is the host's
 * French text.
 */
export interface PontBureau {
  invoke(nom: string, args?: Record<string, unknown>): Promise<string | null>;
  /**
   * Browser mode only: the same command with the argument `cle` given as raw
   * bytes (the host receives their base64), so that a large file crosses
   * without base64 inside a JSON text. The bytes may be held by a Blob.
   */
  invokeOctets?(
    nom: string,
    args: Record<string, unknown>,
    cle: string,
    octets: Uint8Array | Blob,
  ): Promise<string | null>;
  /** Browser mode only: the same with the text argument `cle` sent as it is, unescaped. */
  invokeTexte?(nom: string, args: Record<string, unknown>, cle: string, texte: string): Promise<string | null>;
}

/**
 * The slot for a mobile native host (plug-in `VorelaNative`). It is built
 * outside this application; these are the operations the helpers call on it.
 */
export interface PontMobile {
  enregistrerFichier(demande: {
    nomFichier: string;
    typeMime: string;
    contenuBase64: string;
    dossier: string;
    ouvrirApres: boolean;
  }): Promise<{ chemin: string }>;
  ouvrirWhatsApp(demande: { url: string }): Promise<unknown>;
  identifiantAppareil(): Promise<{ identifiant: string }>;
}

/** What a plain browser offers. */
export interface Navigateur {
  /** Starts a download of the bytes under the file name. */
  telecharger(nomFichier: string, typeMime: string, octets: Uint8Array): void;
  /** Opens the address in a new window with neither opener nor referrer. */
  ouvrirFenetre(url: string): void;
  /** Local storage; either may throw (storage disabled or full). */
  lireStockage(cle: string): string | null;
  ecrireStockage(cle: string, valeur: string): void;
  /** A new random UUID (version 4). */
  nouvelUuid(): string;
}

/** Where the page runs. Hosts are looked up afresh at every call. */
export interface EnvironnementPont {
  hoteBureau(): PontBureau | undefined;
  hoteMobile(): PontMobile | undefined;
  readonly navigateur: Navigateur;
}
