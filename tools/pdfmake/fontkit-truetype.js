// fontkit as the PDF engine uses it: the documents embed TrueType faces only,
// so only the TrueType reader is registered (no WOFF, WOFF2 with its Brotli
// decoder and dictionary, font collections or Mac resource forks), and no
// shaper for the scripts the embedded faces do not cover (Arabic, Indic,
// Hangul, Hebrew, Myanmar, Thai, the universal shaper): fontkit's default
// shaper, which its core registers, lays out every run with the faces'
// kerning and mark positioning, as it does for Latin text in the full build.
import { create, registerFormat } from 'fontkit/core';
import { TTFFont } from 'fontkit/formats/TTFFont';

registerFormat(TTFFont);

export { create };
