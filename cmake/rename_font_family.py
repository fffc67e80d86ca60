#!/usr/bin/env python3
"""Copies a TrueType font under another family name.

Screens ask for families by fixed names ("LexendDeca", "Exo2", "Flower"); the bundled files
carry the names their authors gave them. Only the naming table changes: the glyphs, metrics
and the copyright and licence entries stay as they are.

usage: rename_font_family.py SOURCE TARGET NEW_FAMILY
"""
import sys

from fontTools.ttLib import TTFont

# Family, full name, unique id, typographic family, compatible full name, WWS family.
SPACED_IDS = (1, 3, 4, 16, 18, 21)
# PostScript name and its variation prefix, which carry no spaces.
POSTSCRIPT_IDS = (6, 20)


def main(source, target, new_family):
    font = TTFont(source)
    names = font["name"]
    old_family = names.getDebugName(16) or names.getDebugName(1)
    if not old_family:
        sys.exit(f"{source}: no family name")
    old_ps = old_family.replace(" ", "")
    new_ps = new_family.replace(" ", "")
    for record in names.names:
        if record.nameID in SPACED_IDS:
            text = record.toUnicode()
            record.string = text.replace(old_family, new_family)
        elif record.nameID in POSTSCRIPT_IDS:
            text = record.toUnicode()
            record.string = text.replace(old_ps, new_ps)
    font.save(target)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
