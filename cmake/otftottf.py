#!/usr/bin/python3
"""Turns a static OpenType font with CFF outlines into one with TrueType
outlines, keeping its names, metrics, kerning and features.

Usage: otftottf.py SOURCE.otf TARGET.ttf
"""
import os
import sys

from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

# Largest distance, in font units, between a cubic curve and the quadratic
# curves that replace it; one unit of a 2816-unit em cannot be seen.
MAX_ERROR = 1.0

# TrueType needs these in maxp 1.0; without hinting programs they stay empty.
UNHINTED_MAXP = {
    "maxZones": 1,
    "maxTwilightPoints": 0,
    "maxStorage": 0,
    "maxFunctionDefs": 0,
    "maxInstructionDefs": 0,
    "maxStackElements": 0,
    "maxSizeOfInstructions": 0,
    "maxComponentElements": 0,
}


def quadratic_glyf(font):
    glyph_set = font.getGlyphSet()
    glyf = newTable("glyf")
    glyf.glyphOrder = font.getGlyphOrder()
    glyf.glyphs = {}
    for name in glyf.glyphOrder:
        pen = TTGlyphPen(glyph_set)
        # CFF winds outer contours counter-clockwise, TrueType clockwise.
        glyph_set[name].draw(Cu2QuPen(pen, MAX_ERROR, reverse_direction=True))
        glyf.glyphs[name] = pen.glyph()
    return glyf


def align_side_bearings(font, glyf):
    # The left side bearing must equal the new outline's left edge, which
    # the curve conversion may have moved by a unit.
    hmtx = font["hmtx"]
    for name, glyph in glyf.glyphs.items():
        glyph.recalcBounds(glyf)
        advance, _ = hmtx[name]
        hmtx[name] = (advance, getattr(glyph, "xMin", 0))


def to_truetype(font):
    if "CFF " not in font:
        raise ValueError("not a CFF-flavoured OpenType font")
    glyf = quadratic_glyf(font)
    align_side_bearings(font, glyf)
    del font["CFF "]
    if "VORG" in font:
        del font["VORG"]
    font["glyf"] = glyf
    font["loca"] = newTable("loca")
    maxp = font["maxp"]
    maxp.tableVersion = 0x00010000
    for field, value in UNHINTED_MAXP.items():
        setattr(maxp, field, value)
    font["head"].glyphDataFormat = 0
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    font.sfntVersion = "\x00\x01\x00\x00"


def main(argv):
    if len(argv) != 3:
        sys.exit(__doc__.strip())
    source, target = argv[1], argv[2]
    font = TTFont(source)
    try:
        to_truetype(font)
    except ValueError as error:
        sys.exit(f"{source}: {error}")
    # Written beside the target and renamed, so a failed run leaves no
    # half-written font for the next build to take as done.
    partial = target + ".part"
    font.save(partial)
    os.replace(partial, target)


if __name__ == "__main__":
    main(sys.argv)
