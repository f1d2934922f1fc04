import type { EnvironnementPont, PontBureau, PontMobile } from './contrat';

/** One call a fake host received. */
export interface AppelEssai {
  nom: string;
  args: Record<string, unknown>;
}

export interface OptionsEssai {
  /** Desktop host: command name → answer (a function may throw to refuse). Absent: no desktop host. */
  bureau?: Record<string, string | null | ((args: Record<string, unknown>) => string | null)>;
  /** Mobile plug-in: absent means no mobile host. */
  mobile?: Partial<PontMobile>;
  /** Initial local storage. */
  stockage?: Record<string, string>;
  /** UUIDs handed out in order. */
  uuids?: string[];
}

export interface EnvironnementEssai extends EnvironnementPont {
  appelsBureau: AppelEssai[];
  telechargements: { nomFichier: string; typeMime: string; octets: Uint8Array }[];
  fenetres: string[];
  stockage: Map<string, string>;
}

/** A recording environment for tests of the helpers and of the code that uses them. */
export function creerEnvironnementEssai(options: OptionsEssai = {}): EnvironnementEssai {
  const appelsBureau: AppelEssai[] = [];
  const telechargements: EnvironnementEssai['telechargements'] = [];
  const fenetres: string[] = [];
  const stockage = new Map(Object.entries(options.stockage ?? {}));
  const uuids = [...(options.uuids ?? [])];
  let compteur = 0;

  const bureau: PontBureau | undefined = options.bureau && {
    async invoke(nom, args = {}) {
      appelsBureau.push({ nom, args });
      const reponse = options.bureau![nom];
      if (reponse === undefined) throw new Error('Commande inconnue : ' + nom);
      return typeof reponse === 'function' ? reponse(args) : reponse;
    },
  };

  return {
    appelsBureau,
    telechargements,
    fenetres,
    stockage,
    hoteBureau: () => bureau,
    hoteMobile: () => options.mobile as PontMobile | undefined,
    navigateur: {
      telecharger: (nomFichier, typeMime, octets) => void telechargements.push({ nomFichier, typeMime, octets }),
      ouvrirFenetre: (url) => void fenetres.push(url),
      lireStockage: (cle) => stockage.get(cle) ?? null,
      ecrireStockage: (cle, valeur) => void stockage.set(cle, valeur),
      nouvelUuid: () => uuids.shift() ?? `00000000-0000-4000-8000-${String(++compteur).padStart(12, '0')}`,
    },
  };
}
