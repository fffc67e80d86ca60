#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>

// One focus choice of the wizard's last step: the id goes to the server, the label is shown.
struct FocusOption
{
    QString id;
    QString label;
    QVariantMap toJson() const { return {{QStringLiteral("id"), id}, {QStringLiteral("label"), label}}; }
};

using LabelTable = QHash<QString, QString>;

// The focus label tables, one per card language. Only English, German and Persian carry
// their own wording; the other languages share one of these very tables.
struct TranslationsEn { static const LabelTable &translations(); };
struct TranslationsDe { static const LabelTable &translations(); };
struct TranslationsFa { static const LabelTable &translations(); };
struct TranslationsEs { static const LabelTable &translations() { return TranslationsEn::translations(); } };
struct TranslationsFr { static const LabelTable &translations() { return TranslationsEn::translations(); } };
struct TranslationsIt { static const LabelTable &translations() { return TranslationsEn::translations(); } };
struct TranslationsZh { static const LabelTable &translations() { return TranslationsEn::translations(); } };
struct TranslationsRu { static const LabelTable &translations() { return TranslationsEn::translations(); } };
struct TranslationsJa { static const LabelTable &translations() { return TranslationsEn::translations(); } };
struct TranslationsKo { static const LabelTable &translations() { return TranslationsEn::translations(); } };
struct TranslationsTr { static const LabelTable &translations() { return TranslationsEn::translations(); } };
struct TranslationsNl { static const LabelTable &translations() { return TranslationsEn::translations(); } };
struct TranslationsSv { static const LabelTable &translations() { return TranslationsEn::translations(); } };
struct TranslationsNo { static const LabelTable &translations() { return TranslationsEn::translations(); } };
struct TranslationsEl { static const LabelTable &translations() { return TranslationsEn::translations(); } };
struct TranslationsAr { static const LabelTable &translations() { return TranslationsFa::translations(); } };

// The four focus options a deck's subject suggests, labelled in the card language.
class AIOptionsService
{
public:
    static QList<FocusOption> getTopicSpecificOptions(const QString &subject, const QString &code);

    static const LabelTable &_getTranslations(const QString &code);
    static QList<FocusOption> _getDefaultOptions(const LabelTable &table);
    static bool _isLanguageWithArticles(const QString &text);
    static bool _isLanguageWithoutArticles(const QString &text);
    static bool _isAsianLanguage(const QString &text);

    // The label keys every table holds, in the topic table's order ("lang" not included).
    static QStringList labelKeys();
};
