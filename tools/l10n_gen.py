#!/usr/bin/env python3
"""Turns the message catalogue's data files into C++.

Reads every family folder under the catalogue root (one en.json master with the argument
metadata, one file per language with the texts), checks them, and writes the abstract
AppLocalizations class, one class per language, the lookup, a table of every message for the
tests and a side-by-side review file. Any defect fails the run with "<file>: <key>: <problem>"
lines on stderr, so the build names what to fix. Standard library only.

    l10n_gen.py --src src/l10n --out build/generated/l10n [--review-dir build]
    l10n_gen.py --src DIR --check       (checks only, writes nothing)
"""

import argparse
import html
import json
import os
import re
import sys

# The supported languages, in the lookup's comparison order.
LANGUAGES = ["ar", "de", "el", "en", "es", "fa", "fr", "it", "ja", "ko", "nl", "no", "ru", "sv", "tr", "zh"]
MASTER = "en"

PLURAL_FORMS = ["zero", "one", "two", "few", "many", "other"]
# Categories a whole number can fall into beyond the exact 0, 1 and 2 matches. A few or many
# form in a language whose rules never yield that category could never be shown.
REACHABLE_CATEGORIES = {
    "ar": {"zero", "one", "two", "few", "many", "other"},
    "ru": {"one", "few", "many"},
    "fr": {"one", "many", "other"},
    "es": {"one", "many", "other"},
    "it": {"one", "many", "other"},
    "fa": {"one", "other"},
}
for _code in LANGUAGES:
    REACHABLE_CATEGORIES.setdefault(_code, {"one", "other"} if _code not in ("ja", "ko", "zh") else {"other"})

ARG_TYPES = {"int": "int", "String": "const QString &", "Object": "const QVariant &"}

CPP_KEYWORDS = set("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t
char32_t class compl concept const consteval constexpr constinit const_cast continue co_await
co_return co_yield decltype default delete do double dynamic_cast else enum explicit export
extern false float for friend goto if inline int long mutable namespace new noexcept not not_eq
nullptr operator or or_eq private protected public register reinterpret_cast requires return
short signed sizeof static static_assert static_cast struct switch template this thread_local
throw true try typedef typeid typename union unsigned using virtual void volatile wchar_t while
xor xor_eq final override emit signals slots foreach forever
""".split())
# Names the generated base class already uses for itself.
RESERVED_MEMBERS = {"canonicalLocale", "of", "delegate", "textByName", "supportedLocales",
                    "supportedLanguageCodes", "AppLocalizations"}

KEY_RE = re.compile(r"^[a-z][A-Za-z0-9_]*$")
ARG_RE = re.compile(r"^[a-z][A-Za-z0-9]*$")
FAMILY_RE = re.compile(r"^[a-z][a-z0-9_]*$")
TOKEN_RE = re.compile(r"\{([^{}]*)\}")
META_FIELDS = {"description", "args"}


class Problems:
    def __init__(self):
        self.lines = []

    def add(self, path, key, message):
        self.lines.append(f"{path}: {key}: {message}" if key else f"{path}: {message}")


class Message:
    def __init__(self, family, key, value, args, description, path):
        self.family = family
        self.key = key
        self.args = args              # [(name, type)] in the member's argument order
        self.description = description
        self.path = path
        self.plural = isinstance(value, dict)
        self.texts = {}               # language -> str, or dict form -> str for plurals

    @property
    def count_arg(self):
        return next((n for n, t in self.args if t == "int"), None) if self.plural else None


def load_json(path, problems):
    """Parses one file keeping the key order and reporting duplicate keys."""
    duplicates = []

    def pairs(items):
        seen = {}
        for k, v in items:
            if k in seen:
                duplicates.append(k)
            seen[k] = v
        return seen

    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f, object_pairs_hook=pairs)
    except json.JSONDecodeError as e:
        problems.add(path, None, f"not valid JSON (line {e.lineno}, column {e.colno}: {e.msg})")
        return None
    except (OSError, UnicodeDecodeError) as e:
        problems.add(path, None, f"cannot be read ({e})")
        return None
    for k in duplicates:
        problems.add(path, k, "duplicate key")
    if not isinstance(data, dict):
        problems.add(path, None, "must hold one JSON object")
        return None
    return data


def check_identifier(path, key, what, name, pattern, problems):
    if not isinstance(name, str) or not pattern.match(name) or name in CPP_KEYWORDS:
        problems.add(path, key, f"{what} {json.dumps(name, ensure_ascii=False)} is not a valid identifier")
        return False
    return True


def check_text(path, key, text, args, count_arg, label, problems):
    """Placeholders must name declared arguments, each used exactly once (a plural form may
    leave out its count); any other brace is stray."""
    where = f"{key} ({label})" if label else key
    if not isinstance(text, str):
        problems.add(path, where, "text must be a string")
        return
    if not text.strip():
        problems.add(path, where, "empty text")
        return
    declared = [n for n, _ in args]
    used = {}
    for m in TOKEN_RE.finditer(text):
        name = m.group(1)
        if name not in declared:
            problems.add(path, where, f"placeholder {{{name}}} is not declared in the args of en.json")
        else:
            used[name] = used.get(name, 0) + 1
    leftover = TOKEN_RE.sub("", text)
    if "{" in leftover or "}" in leftover:
        problems.add(path, where, "stray brace (placeholders are {name}; literal braces are not allowed)")
    for name in declared:
        n = used.get(name, 0)
        if n == 1 or (n == 0 and name == count_arg):
            continue
        problems.add(path, where, f"placeholder {{{name}}} is used {n} times, must be used exactly once")


def check_value(path, key, value, message, lang, problems):
    if message.plural != isinstance(value, dict):
        kind = "a plural (an object of forms)" if message.plural else "a plain text"
        problems.add(path, key, f"must be {kind} as in en.json")
        return False
    if not message.plural:
        check_text(path, key, value, message.args, None, None, problems)
        return True
    ok = True
    for form in value:
        if form not in PLURAL_FORMS:
            problems.add(path, key, f"unknown plural form \"{form}\" (allowed: {', '.join(PLURAL_FORMS)})")
            ok = False
        elif form in ("few", "many") and form not in REACHABLE_CATEGORIES[lang]:
            problems.add(path, key, f"plural form \"{form}\" can never be chosen in {lang}")
            ok = False
    if "other" not in value:
        problems.add(path, key, "plural needs an \"other\" form")
        ok = False
    for form, text in value.items():
        check_text(path, key, text, message.args, message.count_arg, form, problems)
    return ok


def read_master(family, path, data, problems):
    messages = {}
    for key, value in data.items():
        if key == "@@locale" or key.startswith("@"):
            continue
        if not check_identifier(path, key, "key", key, KEY_RE, problems):
            continue
        if key in RESERVED_MEMBERS:
            problems.add(path, key, "key is a name the catalogue class uses itself")
            continue
        meta = data.get("@" + key, {})
        args, description = [], ""
        if not isinstance(meta, dict):
            problems.add(path, "@" + key, "metadata must be an object")
            meta = {}
        for field in meta:
            if field not in META_FIELDS:
                problems.add(path, "@" + key, f"unknown metadata field \"{field}\"")
        description = meta.get("description", "")
        raw_args = meta.get("args", [])
        if not isinstance(raw_args, list):
            problems.add(path, "@" + key, "args must be a list")
            raw_args = []
        for a in raw_args:
            if not isinstance(a, dict) or set(a) != {"name", "type"}:
                problems.add(path, "@" + key, "each arg is {\"name\": ..., \"type\": ...}")
                continue
            if not check_identifier(path, key, "argument", a["name"], ARG_RE, problems):
                continue
            if a["type"] not in ARG_TYPES:
                problems.add(path, key, f"argument {a['name']} has unknown type \"{a['type']}\" "
                                        f"(allowed: {', '.join(ARG_TYPES)})")
                continue
            if any(n == a["name"] for n, _ in args):
                problems.add(path, key, f"argument {a['name']} is declared twice")
                continue
            args.append((a["name"], a["type"]))
        message = Message(family, key, value, args, description, path)
        if message.plural and sum(1 for _, t in args if t == "int") != 1:
            problems.add(path, key, "a plural takes exactly one int argument, its count")
            continue
        if check_value(path, key, value, message, MASTER, problems):
            message.texts[MASTER] = value
        messages[key] = message
    for key in data:
        if key.startswith("@") and key != "@@locale" and key[1:] not in data:
            problems.add(path, key, "metadata for a key that does not exist")
    return messages


def read_family(root, family, problems):
    folder = os.path.join(root, family)
    files = sorted(os.listdir(folder))
    expected = {f"{code}.json" for code in LANGUAGES}
    for name in files:
        if name not in expected:
            problems.add(os.path.join(folder, name), None,
                         f"unexpected file (a family holds exactly {', '.join(c + '.json' for c in LANGUAGES)})")
    contents = {}
    for code in LANGUAGES:
        path = os.path.join(folder, f"{code}.json")
        if not os.path.isfile(path):
            problems.add(path, None, "missing language file")
            continue
        data = load_json(path, problems)
        if data is None:
            continue
        if data.get("@@locale") != code:
            problems.add(path, "@@locale", f"must be \"{code}\"")
        contents[code] = (path, data)
    if MASTER not in contents:
        return {}
    master_path, master_data = contents[MASTER]
    messages = read_master(family, master_path, master_data, problems)
    for code, (path, data) in contents.items():
        if code == MASTER:
            continue
        for key, value in data.items():
            if key == "@@locale":
                continue
            if key.startswith("@"):
                problems.add(path, key, "metadata belongs in en.json only")
            elif key not in messages:
                if key not in master_data:
                    problems.add(path, key, "extra key (not in en.json)")
            elif check_value(path, key, value, messages[key], code, problems):
                messages[key].texts[code] = value
        for key in messages:
            if key not in data:
                problems.add(path, key, "missing key (present in en.json)")
    return messages


def read_catalogue(root, problems):
    if not os.path.isdir(root):
        problems.add(root, None, "catalogue folder does not exist")
        return []
    families = []
    for name in sorted(os.listdir(root)):
        path = os.path.join(root, name)
        if not os.path.isdir(path):
            continue
        if not FAMILY_RE.match(name):
            problems.add(path, None, f"family folder name \"{name}\" is not a valid identifier")
            continue
        families.append((name, read_family(root, name, problems)))
    owner = {}
    all_messages = []
    for family, messages in families:
        for key, message in messages.items():
            if key in owner:
                problems.add(message.path, key, f"key also in {owner[key].path}")
                continue
            owner[key] = message
            all_messages.append(message)
    if not all_messages and not problems.lines:
        problems.add(root, None, "no messages found")
    return all_messages


# ---------------------------------------------------------------------------------------------
# C++ output


def class_name(code):
    return "AppLocalizations" + code[0].upper() + code[1:]


def cpp_literal(text):
    out = []
    for ch in text:
        cp = ord(ch)
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\t":
            out.append("\\t")
        elif cp < 0x20 or cp == 0x7F:
            out.append(f"\\x{cp:02x}\"u\"")
        elif cp in (0x200B, 0x200C, 0x200D, 0x200E, 0x200F, 0x061C, 0x00A0, 0x202F, 0xFEFF) \
                or 0x202A <= cp <= 0x202E or 0x2066 <= cp <= 0x2069:
            # Invisible marks stay visible in the generated source.
            out.append(f"\\u{cp:04X}")
        else:
            out.append(ch)
    return 'u"' + "".join(out) + '"'


def text_expression(text, args):
    """The C++ expression that builds one text from its literal pieces and arguments."""
    types = dict(args)
    pieces = []
    pos = 0
    for m in TOKEN_RE.finditer(text):
        if m.start() > pos:
            pieces.append(f"QStringLiteral({cpp_literal(text[pos:m.start()])})")
        name = m.group(1)
        t = types[name]
        if t == "int":
            pieces.append(f"QString::number({name})")
        elif t == "Object":
            pieces.append(f"{name}.toString()")
        else:
            pieces.append(name)
        pos = m.end()
    if pos < len(text):
        pieces.append(f"QStringLiteral({cpp_literal(text[pos:])})")
    return " + ".join(pieces)


def signature(message, qualified=None):
    params = ", ".join(f"{ARG_TYPES[t]}{'' if ARG_TYPES[t].endswith('&') else ' '}{n}"
                       for n, t in message.args)
    name = f"{qualified}::{message.key}" if qualified else message.key
    return f"QString {name}({params}) const"


def body(message, code):
    value = message.texts[code]
    if not message.plural:
        return f"    return {text_expression(value, message.args)};\n"
    count = message.count_arg
    supplied = " | ".join(f"PluralForms::{f}" for f in PLURAL_FORMS if f in value)
    lines = [f"    switch (choosePluralForm(canonicalLocale, {count}, {supplied})) {{\n"]
    for form in PLURAL_FORMS:
        if form in value and form != "other":
            lines.append(f"    case PluralForm::{form}:\n"
                         f"        return {text_expression(value[form], message.args)};\n")
    lines.append(f"    default:\n        return {text_expression(value['other'], message.args)};\n    }}\n")
    return "".join(lines)


HEADER_NOTE = "// Generated by tools/l10n_gen.py from src/l10n/*/*.json. Do not edit.\n"


def write_if_changed(path, content):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == content:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(content)
    os.replace(tmp, path)


def base_header(messages):
    out = [HEADER_NOTE, """#pragma once

#include "l10n/app_locale.h"
#include "l10n/localization_error.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QVariant>

#include <memory>
#include <optional>

class AppLocalizationsDelegate;

// The message catalogue of one language: one member per message key. Objects never change
// after they are made; any number may exist at once.
class AppLocalizations
{
public:
    explicit AppLocalizations(QString locale);
    virtual ~AppLocalizations();
    AppLocalizations(const AppLocalizations &) = delete;
    AppLocalizations &operator=(const AppLocalizations &) = delete;

    // The language's code, as the plural rules and date formatting read it.
    const QString canonicalLocale;

    // The catalogue of the nearest localisation scope above the given object; throws
    // MissingLocalizationsError when there is none.
    static const AppLocalizations &of(const QObject *context);

    static const AppLocalizationsDelegate delegate;
    static QList<AppLocale> supportedLocales();
    static const QList<QString> &supportedLanguageCodes();

    // A constant message by its key name, for callers that keep key names as data.
    std::optional<QString> textByName(QStringView name) const;

"""]
    for m in messages:
        out.append(f"    virtual {signature(m)} = 0;\n")
    out.append("""};

// A new catalogue for the locale's language; throws UnsupportedLocaleError for any language
// outside the sixteen.
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const AppLocale &locale);

// What the window layer's localisation scope loads catalogues through.
class AppLocalizationsDelegate
{
public:
    constexpr AppLocalizationsDelegate() = default;
    bool isSupported(const AppLocale &locale) const;
    // Already finished when returned: loading reads nothing.
    QFuture<std::shared_ptr<const AppLocalizations>> load(const AppLocale &locale) const;
    bool shouldReload(const AppLocalizationsDelegate &old) const;
};
""")
    return "".join(out)


def base_source(messages):
    out = [HEADER_NOTE, '#include "l10n/app_localizations.h"\n\n']
    for code in LANGUAGES:
        out.append(f'#include "l10n/app_localizations_{code}.h"\n')
    out.append("""
#include <QPromise>

#include <algorithm>
#include <iterator>

AppLocalizations::AppLocalizations(QString locale) : canonicalLocale(std::move(locale)) {}

AppLocalizations::~AppLocalizations() = default;

const AppLocalizationsDelegate AppLocalizations::delegate;

const QList<QString> &AppLocalizations::supportedLanguageCodes()
{
    static const QList<QString> codes = {""")
    out.append(", ".join(f'QStringLiteral("{c}")' for c in LANGUAGES))
    out.append("""};
    return codes;
}

QList<AppLocale> AppLocalizations::supportedLocales()
{
    QList<AppLocale> locales;
    for (const QString &code : supportedLanguageCodes())
        locales.append(AppLocale(code));
    return locales;
}

namespace {
using ConstantGetter = QString (AppLocalizations::*)() const;
struct ConstantEntry {
    const char *name;
    ConstantGetter getter;
};
// Sorted by name for the binary search below.
const ConstantEntry kConstants[] = {
""")
    constants = sorted((m for m in messages if not m.args), key=lambda m: m.key)
    for m in constants:
        out.append(f'    {{"{m.key}", &AppLocalizations::{m.key}}},\n')
    if not constants:
        out.append("    {\"\", nullptr},\n")
    out.append("""};
} // namespace

std::optional<QString> AppLocalizations::textByName(QStringView name) const
{
    auto it = std::lower_bound(std::begin(kConstants), std::end(kConstants), name,
                               [](const ConstantEntry &e, QStringView n) {
                                   return n.compare(QLatin1String(e.name)) > 0;
                               });
    if (it == std::end(kConstants) || !it->getter || name.compare(QLatin1String(it->name)) != 0)
        return std::nullopt;
    return (this->*(it->getter))();
}

std::unique_ptr<AppLocalizations> lookupAppLocalizations(const AppLocale &locale)
{
    const QString code = locale.languageCode();
""")
    for code in LANGUAGES:
        out.append(f'    if (code == QLatin1String("{code}"))\n'
                   f'        return std::make_unique<{class_name(code)}>(QStringLiteral("{code}"));\n')
    out.append("""    throw UnsupportedLocaleError(locale);
}

bool AppLocalizationsDelegate::isSupported(const AppLocale &locale) const
{
    return AppLocalizations::supportedLanguageCodes().contains(locale.languageCode());
}

QFuture<std::shared_ptr<const AppLocalizations>> AppLocalizationsDelegate::load(const AppLocale &locale) const
{
    QPromise<std::shared_ptr<const AppLocalizations>> promise;
    promise.start();
    try {
        promise.addResult(std::shared_ptr<const AppLocalizations>(lookupAppLocalizations(locale)));
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
    return promise.future();
}

bool AppLocalizationsDelegate::shouldReload(const AppLocalizationsDelegate &) const
{
    return false;
}
""")
    return "".join(out)


def language_header(messages, code):
    cls = class_name(code)
    out = [HEADER_NOTE, '#pragma once\n\n#include "l10n/app_localizations.h"\n\n',
           f"class {cls} final : public AppLocalizations\n{{\npublic:\n",
           f'    explicit {cls}(QString locale = QStringLiteral("{code}"));\n\n']
    for m in messages:
        out.append(f"    {signature(m)} override;\n")
    out.append("};\n")
    return "".join(out)


def language_source(messages, code):
    cls = class_name(code)
    out = [HEADER_NOTE, f'#include "l10n/app_localizations_{code}.h"\n\n',
           '#include "l10n/plural_rules.h"\n\n',
           f"{cls}::{cls}(QString locale) : AppLocalizations(std::move(locale)) {{}}\n"]
    for m in messages:
        out.append(f"\n{signature(m, cls)}\n{{\n{body(m, code)}}}\n")
    return "".join(out)


def table_header():
    return HEADER_NOTE + """#pragma once

#include "l10n/app_localizations.h"

#include <QVariantList>

#include <vector>

// Every message with its family and argument types, so tests can sweep the whole catalogue.
struct CatalogueMessage {
    enum class ArgType { Int, String, Object };
    const char *family;
    const char *key;
    std::vector<ArgType> args;
    bool plural;
    QString (*call)(const AppLocalizations &catalogue, const QVariantList &args);
};

const std::vector<CatalogueMessage> &catalogueMessages();
"""


def table_source(messages):
    out = [HEADER_NOTE, '#include "l10n_catalogue_table.h"\n\n',
           "const std::vector<CatalogueMessage> &catalogueMessages()\n{\n"
           "    using A [[maybe_unused]] = CatalogueMessage::ArgType;\n"
           "    static const std::vector<CatalogueMessage> table = {\n"]
    conv = {"int": ("A::Int", ".toInt()"), "String": ("A::String", ".toString()"), "Object": ("A::Object", "")}
    for m in messages:
        types = ", ".join(conv[t][0] for _, t in m.args)
        call_args = ", ".join(f"a.at({i}){conv[t][1]}" for i, (_, t) in enumerate(m.args))
        unused = "" if m.args else "(void)a; "
        out.append(f'        {{"{m.family}", "{m.key}", {{{types}}}, {"true" if m.plural else "false"},\n'
                   f"         [](const AppLocalizations &c, const QVariantList &a) {{ {unused}"
                   f"return c.{m.key}({call_args}); }}}},\n")
    out.append("    };\n    return table;\n}\n")
    return "".join(out)


def review_text(value):
    if isinstance(value, dict):
        return " | ".join(f"[{f}] {value[f]}" for f in PLURAL_FORMS if f in value)
    return value


def review_files(messages):
    header = ["family", "key"] + LANGUAGES
    order = [MASTER] + [c for c in LANGUAGES if c != MASTER]
    tsv = ["\t".join(["family", "key"] + order)]
    rows = []
    for m in messages:
        cells = [review_text(m.texts[c]) for c in order]
        tsv.append("\t".join([m.family, m.key] + [c.replace("\\", "\\\\").replace("\n", "\\n")
                                                    .replace("\t", "\\t") for c in cells]))
        tds = "".join(
            f'<td dir="{"rtl" if c in ("ar", "fa") else "ltr"}" lang="{c}">'
            f'{html.escape(review_text(m.texts[c])).replace(chr(10), "<br>")}</td>' for c in order)
        rows.append(f"<tr><td>{m.family}</td><td><code>{m.key}</code></td>{tds}</tr>")
    del header
    ths = "".join(f"<th>{c}</th>" for c in ["family", "key"] + order)
    page = ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Catalogue review</title>"
            "<style>body{font-family:sans-serif;font-size:13px}table{border-collapse:collapse}"
            "td,th{border:1px solid #ccc;padding:4px;vertical-align:top;min-width:9em}"
            "th{position:sticky;top:0;background:#eee}</style></head><body>\n"
            f"<table><tr>{ths}</tr>\n" + "\n".join(rows) + "\n</table></body></html>\n")
    return "\n".join(tsv) + "\n", page


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", required=True, help="catalogue folder with one folder per family")
    parser.add_argument("--out", help="folder for the generated C++ (l10n/ is appended)")
    parser.add_argument("--test-out", help="folder for the tests' message table")
    parser.add_argument("--review-dir", help="folder for the side-by-side review files")
    parser.add_argument("--check", action="store_true", help="only check the data")
    args = parser.parse_args(argv)

    problems = Problems()
    messages = read_catalogue(args.src, problems)
    if problems.lines:
        for line in problems.lines:
            print(line, file=sys.stderr)
        print(f"l10n_gen: {len(problems.lines)} problem(s) in the message catalogue", file=sys.stderr)
        return 1
    if args.check:
        return 0
    # Families in name order, keys in the order of their en.json (stable sort).
    messages.sort(key=lambda m: m.family)
    if args.out:
        out = os.path.join(args.out, "l10n")
        os.makedirs(out, exist_ok=True)
        write_if_changed(os.path.join(out, "app_localizations.h"), base_header(messages))
        write_if_changed(os.path.join(out, "app_localizations.cpp"), base_source(messages))
        for code in LANGUAGES:
            write_if_changed(os.path.join(out, f"app_localizations_{code}.h"), language_header(messages, code))
            write_if_changed(os.path.join(out, f"app_localizations_{code}.cpp"), language_source(messages, code))
    if args.test_out:
        os.makedirs(args.test_out, exist_ok=True)
        write_if_changed(os.path.join(args.test_out, "l10n_catalogue_table.h"), table_header())
        write_if_changed(os.path.join(args.test_out, "l10n_catalogue_table.cpp"), table_source(messages))
    if args.review_dir:
        os.makedirs(args.review_dir, exist_ok=True)
        tsv, page = review_files(messages)
        write_if_changed(os.path.join(args.review_dir, "l10n_review.tsv"), tsv)
        write_if_changed(os.path.join(args.review_dir, "l10n_review.html"), page)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
