// Values the build writes into the interface (vite.config.ts, `define`).

/** The support line's WhatsApp number, digits with the country code. */
declare const __VORELA_NUMERO_SUPPORT__: string;
