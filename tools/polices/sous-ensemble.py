#!/usr/bin/python3
"""Builds the faces embedded in PDF documents, cut down to the characters
studios type: the four Roboto faces from Debian's fonts-roboto-unhinted, and
the four DejaVu Sans faces from fonts-dejavu-core / fonts-dejavu-extra as the
fallback for the characters Roboto lacks (the musical ♭ ♮ ♯ among them).
Also writes couverture.json: the characters each family covers in its
regular and bold faces, from which the PDF engine picks a face per
character, and the characters the italic faces keep.

Roboto has no check marks, so U+2713 and U+2714 are drawn here as plain
polygons; every other glyph is the fonts' own.

The interface's build runs it (vite.config.ts) whenever its output is missing
or older than this script; the output is not committed. The same sources give
the same bytes: the faces keep their source's timestamps.

Usage: /usr/bin/python3 tools/polices/sous-ensemble.py  (writes
interface/documents/polices/).  Needs Debian's python3-fonttools.
"""
import json
import logging
import os
import shutil
import sys

from fontTools import subset
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

SOURCE = '/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF'
FACES = ['Roboto-Regular', 'Roboto-Medium', 'Roboto-Italic', 'Roboto-MediumItalic']
SOURCE_SECOURS = '/usr/share/fonts/truetype/dejavu'
FACES_SECOURS = {
    'DejaVuSans': 'Secours-Regular',
    'DejaVuSans-Bold': 'Secours-Bold',
    'DejaVuSans-Oblique': 'Secours-Italic',
    'DejaVuSans-BoldOblique': 'Secours-BoldItalic',
}
DESTINATION = os.path.join(os.path.dirname(__file__), '..', '..', 'interface', 'documents', 'polices')

# Printable ASCII, Latin-1, Latin Extended-A and -B, the IPA letters of
# African languages (ɛ ɔ ŋ ɲ …), spacing modifiers and combining diacritics
# (tone marks), Latin Extended Additional (ẹ ọ ṣ …), the typographic signs
# French text and amounts use, currency signs (₦ …) and the musical signs.
CARACTERES = (
    list(range(0x20, 0x7F))
    + list(range(0xA0, 0x250))
    + list(range(0x250, 0x2B0))
    + list(range(0x2B0, 0x370))
    + list(range(0x1E00, 0x1F00))
    + [0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2015, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E]
    + [0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x2009, 0x200A, 0x202F, 0x2007, 0x2060]
    + list(range(0x20A0, 0x20C1))
    + [0x2122, 0x2212, 0x2116]
    + list(range(0x2669, 0x2670))
)
COCHES = {0x2713: 'coche', 0x2714: 'coche.grasse'}

# Italics only print the program's own texts ("Signature importée", the
# certificates' slogan), never what studios type: their faces keep printable
# ASCII, Latin-1 and the signs of French typography, a quarter of the glyphs.
# The PDF engine picks faces by the coverage of the regular and bold faces,
# so a character outside this list in italic text would print as an empty box;
# interface/documents/italiques.test.ts checks the program's italic texts.
CARACTERES_ITALIQUE = (
    list(range(0x20, 0x7F))
    + list(range(0xA0, 0x100))
    + [0x152, 0x153, 0x178, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E]
    + [0x2022, 0x2026, 0x2039, 0x203A, 0x2009, 0x202F, 0x2007, 0x20AC]
)
ITALIQUES = {'Roboto-Italic', 'Roboto-MediumItalic'}


def dessiner_coche(epaisseur):
    """A check mark as one closed polygon, 1200 units wide, on the baseline."""
    pen = TTGlyphPen(None)
    e = epaisseur
    points = [(100, 640), (100 + e, 640 + e * 0.6), (440, 300), (1100 - e * 0.5, 1380),
              (1100 + e * 0.4, 1380 - e * 0.5), (440, 0 - e * 0.1)]
    pen.moveTo(points[0])
    for p in points[1:]:
        pen.lineTo(p)
    pen.closePath()
    return pen.glyph()


def ajouter_coches(police):
    glyf = police['glyf']
    hmtx = police['hmtx']
    ordre = police.getGlyphOrder()
    for code, nom in COCHES.items():
        glyphe = dessiner_coche(150 if code == 0x2713 else 260)
        glyf[nom] = glyphe
        glyphe.recalcBounds(glyf)
        hmtx[nom] = (1200, glyphe.xMin)
        if nom not in ordre:
            ordre.append(nom)
        for table in police['cmap'].tables:
            if table.isUnicode():
                table.cmap[code] = nom
    police.setGlyphOrder(ordre)
    police['maxp'].numGlyphs = len(ordre)


def couverts(chemins):
    """Characters every face covers (empty without faces)."""
    ensembles = [set(TTFont(c).getBestCmap()) for c in chemins]
    return set.intersection(*ensembles)


def sous_ensemble(source, caracteres, sortie, coches=False):
    police = TTFont(source, recalcTimestamp=False)
    options = subset.Options()
    # Mark positioning keeps tone marks over their letter (é́, ɔ́).
    options.layout_features = ['kern', 'liga', 'mark', 'mkmk', 'ccmp']
    options.name_IDs = ['*']
    options.notdef_outline = True
    options.hinting = False
    sous = subset.Subsetter(options)
    sous.populate(unicodes=caracteres)
    sous.subset(police)
    if coches:
        ajouter_coches(police)
    police.save(sortie)
    print(f'{os.path.basename(sortie)}: {os.path.getsize(sortie)} octets')


def plages(codes):
    """[[first, last], …] of consecutive characters."""
    resultat = []
    for c in sorted(codes):
        if resultat and resultat[-1][1] == c - 1:
            resultat[-1][1] = c
        else:
            resultat.append([c, c])
    return resultat


def main():
    # fontTools names every table it drops (FFTM…): nothing to act on.
    logging.getLogger('fontTools.subset').setLevel(logging.ERROR)
    os.makedirs(DESTINATION, exist_ok=True)
    voulus = set(CARACTERES)
    # Roboto's share is chosen by its faces of ordinary and bold text; its
    # italic faces get the part of it that CARACTERES_ITALIQUE names. The
    # fallback's four faces are small and keep their whole share.
    droites = [f for f in FACES if f not in ITALIQUES]
    roboto = couverts([os.path.join(SOURCE, f + '.ttf') for f in droites]) & voulus
    secours = couverts([os.path.join(SOURCE_SECOURS, f + '.ttf') for f in FACES_SECOURS]) & (voulus - roboto)
    italique = set(CARACTERES_ITALIQUE)
    for face in FACES:
        garde = roboto & italique if face in ITALIQUES else roboto
        sous_ensemble(os.path.join(SOURCE, face + '.ttf'), sorted(garde), os.path.join(DESTINATION, face + '.ttf'), True)
    for face, nom in FACES_SECOURS.items():
        sous_ensemble(os.path.join(SOURCE_SECOURS, face + '.ttf'), sorted(secours), os.path.join(DESTINATION, nom + '.ttf'))
    manquants = voulus - roboto - secours
    if manquants:
        print('Sans glyphe : ' + ' '.join(f'U+{c:04X}' for c in sorted(manquants)))
    shutil.copyfile('/usr/share/common-licenses/Apache-2.0', os.path.join(DESTINATION, 'LICENSE-Roboto.txt'))
    shutil.copyfile('/usr/share/doc/fonts-dejavu-core/copyright', os.path.join(DESTINATION, 'LICENSE-DejaVu.txt'))
    # Written last, through a temporary name: its presence marks a complete output.
    provisoire = os.path.join(DESTINATION, 'couverture.json.tmp')
    with open(provisoire, 'w', encoding='utf-8') as f:
        json.dump({
            'roboto': plages(roboto | set(COCHES)),
            'secours': plages(secours),
            'italique': plages((roboto & italique) | set(COCHES)),
        }, f)
        f.write('\n')
    os.replace(provisoire, os.path.join(DESTINATION, 'couverture.json'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
