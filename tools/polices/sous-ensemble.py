#!/usr/bin/python3
"""Builds the four Roboto faces embedded in PDF documents, cut down to the
characters the interface can produce, from Debian's fonts-roboto-unhinted.

Roboto has no check marks, so U+2713 and U+2714 are drawn here as plain
polygons; every other glyph is Roboto's own.

Usage: /usr/bin/python3 tools/polices/sous-ensemble.py  (writes
interface/documents/polices/).  Needs Debian's python3-fonttools.
"""
import os
import shutil
import sys

from fontTools import subset
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

SOURCE = '/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF'
FACES = ['Roboto-Regular', 'Roboto-Medium', 'Roboto-Italic', 'Roboto-MediumItalic']
DESTINATION = os.path.join(os.path.dirname(__file__), '..', '..', 'interface', 'documents', 'polices')

# Printable ASCII, Latin-1, Latin Extended-A, then the typographic signs
# French text and amounts use (quotes, dashes, ellipsis, spaces, euro …).
CARACTERES = (
    list(range(0x20, 0x7F))
    + list(range(0xA0, 0x180))
    + [0x2010, 0x2011, 0x2012, 0x2013, 0x2014, 0x2015, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E]
    + [0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x2009, 0x200A, 0x202F, 0x2007, 0x2060]
    + [0x20AC, 0x2122, 0x2212, 0x2116]
)
COCHES = {0x2713: 'coche', 0x2714: 'coche.grasse'}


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


def main():
    os.makedirs(DESTINATION, exist_ok=True)
    for face in FACES:
        police = TTFont(os.path.join(SOURCE, face + '.ttf'))
        options = subset.Options()
        options.layout_features = ['kern', 'liga']
        options.name_IDs = ['*']
        options.notdef_outline = True
        options.hinting = False
        sous = subset.Subsetter(options)
        sous.populate(unicodes=CARACTERES)
        sous.subset(police)
        ajouter_coches(police)
        sortie = os.path.join(DESTINATION, face + '.ttf')
        police.save(sortie)
        print(f'{face}: {os.path.getsize(sortie)} octets')
    shutil.copyfile('/usr/share/common-licenses/Apache-2.0', os.path.join(DESTINATION, 'LICENSE-Roboto.txt'))
    return 0


if __name__ == '__main__':
    sys.exit(main())
