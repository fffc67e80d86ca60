#pragma once

#include <QList>
#include <QString>

// The two settings of the server's AI the learner picks: the language its answers are written
// in ("ai_language") and how long they are ("ai_mode"). They are only stored; the features
// that call the AI read them at each request.
namespace AiSettings {

inline const QString kAiLanguage = QStringLiteral("ai_language");
inline const QString kAiMode = QStringLiteral("ai_mode");
inline const QString kNormal = QStringLiteral("normal");
inline const QString kMinimal = QStringLiteral("minimal");

struct Language {
    QString code;
    QString name; // the language's own name
};

// The 16 languages in the order the language dialog lists them.
const QList<Language> &aiLanguages();
// The row's name for a code: "English" for a code outside the table.
QString nameOf(const QString &code);

// "en" and "normal" when absent.
QString loadLanguage();
QString loadMode();

// Stores `chosen` when it differs from `current`; answers whether it wrote. A write the store
// refuses raises StorageException.
bool choose(const QString &key, const QString &current, const QString &chosen);

} // namespace AiSettings
