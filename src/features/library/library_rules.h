#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class AppLocalizations;

// The library's fixed tables and the rules its screens share: which languages it offers,
// the pictures a subject takes, how counts are shortened and which voice reads a deck.
namespace LibraryRules {

struct Language {
    QString nameKey;
    QString code;
    bool enabled = true;
};

// English, French, Persian (only under the "fa" interface), Spanish, then German shown but
// not yet open.
QList<Language> languages(const QString &uiLanguageCode);
QString languageName(const AppLocalizations &texts, const QString &nameKey);
// "en" for any name it does not know.
QString languageCode(const QString &nameKey);

// Whether sample cards get a speaker: the category decides first, then the subject's words.
bool isLanguageSubject(const QString &category, const QString &subject);
// 999, 1.0K, 1.2M.
QString shortNumber(qint64 value);
// The voice a deck's subject key is read in; "en-US" for anything the table lacks.
QString speechLanguage(const QString &subjectKey);
// What is read of a side: its JSON "text" when it has one (else the raw text), without tags,
// display math and inline math.
QString spokenText(const QString &side);
// Light markup a preview hands to the markdown renderer.
bool markupInPreview(const QString &text);

// Picture names; paths under ":/assets/images/...".
std::optional<QString> subjectImage(const QString &subject);
QString bannerImage(const QString &subject);
QString mobileBannerImage(const QString &category, const QString &subject);
QString libraryPicturePath(const QString &name);
QString bannerPicturePath(const QString &name);
// One of the six accent colours, stable per subject.
int accentIndex(const QString &subject);

// A count of a deck item as shown ("cards_number", "download_number"); none when the item has
// no usable number, so neither layout makes one up.
std::optional<QString> countOf(const QJsonObject &item, const QString &key);

struct DeckGroup {
    QString theme;
    QList<QJsonObject> decks;
};
// Decks by "box_theme" ("other" without one), groups in the order each theme first occurs.
QList<DeckGroup> groupByTheme(const QJsonArray &decks);

} // namespace LibraryRules
