// Room for the secret and the salt together in the WebAssembly module's
// input area, in bytes. Apart from the module so that callers that only check
// a size do not load the module's bytes with the page.
export const TAILLE_ENTREES_WASM = 4096;
