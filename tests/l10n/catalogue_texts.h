#pragma once
// Small helpers for the tests that read the catalogue's texts.

#include "l10n/app_localizations.h"
#include "l10n_catalogue_table.h"
#include "support/qt_printers.h"

#include <QSet>
#include <QString>
#include <QVariantList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

inline std::unique_ptr<AppLocalizations> catalogueFor(const char *code)
{
    return lookupAppLocalizations(AppLocale(QString::fromLatin1(code)));
}

// The constant text of `key` in language `code`; an unknown key fails the calling test.
inline QString constantText(const QString &code, const char *key)
{
    const std::optional<QString> text = lookupAppLocalizations(AppLocale(code))->textByName(QString::fromLatin1(key));
    EXPECT_TRUE(text.has_value()) << code.toStdString() << " has no constant key " << key;
    return text.value_or(QString());
}

inline QString constantText(const char *code, const char *key)
{
    return constantText(QString::fromLatin1(code), key);
}

// One expected constant text: language, key, text (UTF-8).
struct TextCase {
    const char *lang;
    const char *key;
    const char *expected;
};

inline void expectTexts(std::initializer_list<TextCase> cases)
{
    for (const TextCase &c : cases)
        EXPECT_EQ(constantText(c.lang, c.key), QString::fromUtf8(c.expected)) << c.lang << " " << c.key;
}

// Two constant keys that read the same in every language except the listed ones, where they
// must differ.
struct SameTextCase {
    const char *key;
    const char *other;
    std::initializer_list<const char *> except;
};

inline void expectSameTexts(std::initializer_list<SameTextCase> cases)
{
    for (const SameTextCase &c : cases) {
        QSet<QString> except;
        for (const char *lang : c.except)
            except.insert(QString::fromLatin1(lang));
        for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
            const QString a = constantText(code, c.key);
            const QString b = constantText(code, c.other);
            if (except.contains(code))
                EXPECT_NE(a, b) << code.toStdString() << ": " << c.key << " should differ from " << c.other;
            else
                EXPECT_EQ(a, b) << code.toStdString() << ": " << c.key << " should equal " << c.other;
        }
    }
}

// The word a language uses for one of the app's terms (a deck, say), as a stem that every
// inflected form contains.
struct TermCase {
    const char *lang;
    const char *stem;
};

// Every listed key names the term with the language's word (compared without case).
inline void expectTermInKeys(std::initializer_list<const char *> keys, std::initializer_list<TermCase> terms)
{
    for (const TermCase &t : terms)
        for (const char *key : keys)
            EXPECT_TRUE(constantText(t.lang, key).contains(QString::fromUtf8(t.stem), Qt::CaseInsensitive))
                << t.lang << " " << key << " should say " << t.stem << ": " << constantText(t.lang, key).toStdString();
}

// Any message by its key name, constant or with arguments, so case tables can list keys and
// arguments as data. An unknown key or a wrong number of arguments fails the calling test.
inline QString messageText(const QString &lang, const char *key, const QVariantList &args = {})
{
    for (const CatalogueMessage &m : catalogueMessages()) {
        if (qstrcmp(m.key, key) != 0)
            continue;
        EXPECT_EQ(size_t(args.size()), m.args.size()) << key << " takes " << m.args.size() << " arguments";
        if (size_t(args.size()) != m.args.size())
            return {};
        return m.call(*lookupAppLocalizations(AppLocale(lang)), args);
    }
    ADD_FAILURE() << "no message " << key;
    return {};
}

inline QString messageText(const char *lang, const char *key, const QVariantList &args = {})
{
    return messageText(QString::fromLatin1(lang), key, args);
}

// One expected message with its arguments: language, key, arguments, text (UTF-8).
struct MessageCase {
    const char *lang;
    const char *key;
    QVariantList args;
    const char *expected;
};

inline void expectMessages(std::initializer_list<MessageCase> cases)
{
    for (const MessageCase &c : cases)
        EXPECT_EQ(messageText(c.lang, c.key, c.args), QString::fromUtf8(c.expected)) << c.lang << " " << c.key;
}

inline bool isOneOf(const QString &lang, std::initializer_list<const char *> langs)
{
    for (const char *l : langs) {
        if (lang == QLatin1String(l))
            return true;
    }
    return false;
}

inline const QList<QString> &allLanguages()
{
    return AppLocalizations::supportedLanguageCodes();
}
