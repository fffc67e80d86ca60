#!/usr/bin/env python3
"""Writes tavora.desktop with each text action's name in every language of the catalogue.

usage: desktop_gen.py TEMPLATE CATALOGUE_DIR OUTPUT

The template's English Name= of a known action group stays; a Name[<language>]= line follows it
for every other language, taken from the catalogue family that holds the action's key.
"""
import json
import os
import sys

# Desktop action group -> catalogue key.
ACTIONS = {
    "text-explain": "textActionDesktopExplain",
    "text-translate": "textActionDesktopTranslate",
    "text-make-cards": "textActionDesktopMakeCards",
    "text-make-card": "textActionDesktopMakeCard",
    "text-action-settings": "textActionDesktopSettings",
}


def load(catalogue):
    texts = {}
    for name in sorted(os.listdir(catalogue)):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(catalogue, name), encoding="utf-8") as f:
            data = json.load(f)
        texts[data["@@locale"]] = data
    return texts


def escape(text):
    # A desktop entry's string value: no line breaks, backslashes escaped.
    return text.replace("\\", "\\\\").replace("\n", " ").replace("\r", " ")


def main():
    template, catalogue, output = sys.argv[1:4]
    texts = load(catalogue)
    out = []
    group = None
    with open(template, encoding="utf-8") as f:
        for line in f.read().splitlines():
            out.append(line)
            if line.startswith("[Desktop Action ") and line.endswith("]"):
                group = line[len("[Desktop Action "):-1]
            elif line.startswith("["):
                group = None
            elif line.startswith("Name=") and group in ACTIONS:
                key = ACTIONS[group]
                for lang in sorted(texts):
                    if lang == "en":
                        continue
                    if key not in texts[lang]:
                        sys.exit("%s: no %s in %s" % (template, key, lang))
                    out.append("Name[%s]=%s" % (lang, escape(texts[lang][key])))
    os.makedirs(os.path.dirname(output) or ".", exist_ok=True)
    data = "\n".join(out) + "\n"
    if os.path.exists(output):
        with open(output, encoding="utf-8") as f:
            if f.read() == data:
                return
    with open(output, "w", encoding="utf-8") as f:
        f.write(data)


if __name__ == "__main__":
    main()
