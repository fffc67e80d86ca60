#pragma once

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QObject>
#include <QString>

// The app-wide interface language. Its code is compared and published with deprecated codes
// replaced by their current ones ("iw" is "he").
class LocaleProvider : public QObject
{
    Q_OBJECT
public:
    // Holds `languageCode` and publishes it as the current language code; notifies nobody.
    explicit LocaleProvider(const QString &languageCode, QObject *parent = nullptr);

    // "app_language", or "en" when none is stored.
    static QCoro::Task<QString> getInitialLocale();

    QString languageCode() const { return m_languageCode; }

    // Notifies at once; the code is stored after the call has returned.
    QCoro::Task<> setLocale(QString languageCode);

    bool isRTL() const;
    // Whether the interface language `languageCode` is written right to left.
    static bool isRtlLanguage(const QString &languageCode);

    // The name a language is shown by in the language lists; "English" for other codes.
    static QString getLanguageName(const QString &languageCode);
    // The 16 interface languages in the order of the language lists: code and shown name.
    static const QList<QPair<QString, QString>> &supportedLanguages();

    // The process-wide code of the language in force, for code that runs without a screen
    // (kept by AppLanguage, which the core reads).
    static QString currentLanguageCode();
    static void setCurrentLanguageCode(const QString &languageCode);

    // A language code with a deprecated code replaced by its current one.
    static QString canonicalLanguageCode(const QString &languageCode);

Q_SIGNALS:
    void changed();

private:
    QString m_languageCode;
};
