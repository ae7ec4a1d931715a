#!/usr/bin/python3
"""Draws one glyph of an icon font, found by its ligature name, as a
24 by 24 SVG icon: one path filled black, the font's em mapped onto the
whole box so the icon keeps the padding the font gives it.

Usage: glyphtosvg.py FONT.ttf LIGATURE TARGET.svg
"""
import os
import sys

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

SIZE = 24

# Two decimals are a hundredth of a pixel at the icon's own size.
DECIMALS = 2

LIGATURE_SUBST = 4
EXTENSION = 7


def number(value):
    text = f"{value:.{DECIMALS}f}".rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def ligature_subtables(font):
    if "GSUB" not in font:
        return
    for lookup in font["GSUB"].table.LookupList.Lookup:
        for subtable in lookup.SubTable:
            if lookup.LookupType == EXTENSION:
                subtable = subtable.ExtSubTable
            if subtable.LookupType == LIGATURE_SUBST:
                yield subtable


def ligature_glyph(font, name):
    """The glyph the font shows for the typed text `name`."""
    cmap = font.getBestCmap()
    typed = []
    for character in name:
        if ord(character) not in cmap:
            raise ValueError(f"the font has no glyph for '{character}' of '{name}'")
        typed.append(cmap[ord(character)])
    for subtable in ligature_subtables(font):
        for ligature in subtable.ligatures.get(typed[0], []):
            if ligature.Component == typed[1:]:
                return ligature.LigGlyph
    raise ValueError(f"the font has no ligature '{name}'")


def svg_document(font, glyph):
    em = font["head"].unitsPerEm
    hhea = font["hhea"]
    if hhea.ascent - hhea.descent != em:
        raise ValueError("the font's line is not one em high, so its em box is unknown")
    scale = SIZE / em
    glyph_set = font.getGlyphSet()
    pen = SVGPathPen(glyph_set, ntos=number)
    # Font units grow upwards from the baseline, SVG units downwards from
    # the top: the ascender is the box's top edge.
    glyph_set[glyph].draw(TransformPen(pen, (scale, 0, 0, -scale, 0, hhea.ascent * scale)))
    path = pen.getCommands()
    if not path:
        raise ValueError(f"glyph '{glyph}' draws nothing")
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" '
            f'viewBox="0 0 {SIZE} {SIZE}"><path fill="#000000" d="{path}"/></svg>\n')


def main(argv):
    if len(argv) != 4:
        sys.exit(__doc__.strip())
    source, name, target = argv[1:]
    font = TTFont(source)
    try:
        document = svg_document(font, ligature_glyph(font, name))
    except ValueError as error:
        sys.exit(f"{source}: {error}")
    # Written beside the target and renamed, so a failed run leaves no
    # half-written icon for the next build to take as done.
    partial = target + ".part"
    with open(partial, "w", encoding="utf-8") as output:
        output.write(document)
    os.replace(partial, target)


if __name__ == "__main__":
    main(sys.argv)
