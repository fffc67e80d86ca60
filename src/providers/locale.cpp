#include "providers/locale.h"

#include "platform/preferences.h"
#include "utils/diag.h"

#include <QCoreApplication>
#include <QHash>

namespace {

const QString kLanguageKey = QStringLiteral("app_language");

QString &currentCode()
{
    static QString code = QStringLiteral("en");
    return code;
}

// Language subtags the IANA registry has retired, with the ones that replace them.
const QHash<QString, QString> &deprecatedCodes()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("in"), QStringLiteral("id")},   {QStringLiteral("iw"), QStringLiteral("he")},
        {QStringLiteral("ji"), QStringLiteral("yi")},   {QStringLiteral("jw"), QStringLiteral("jv")},
        {QStringLiteral("mo"), QStringLiteral("ro")},   {QStringLiteral("aam"), QStringLiteral("aas")},
        {QStringLiteral("adp"), QStringLiteral("dz")},  {QStringLiteral("aue"), QStringLiteral("ktz")},
        {QStringLiteral("ayx"), QStringLiteral("nun")}, {QStringLiteral("bjd"), QStringLiteral("drl")},
        {QStringLiteral("ccq"), QStringLiteral("rki")}, {QStringLiteral("cjr"), QStringLiteral("mom")},
        {QStringLiteral("cka"), QStringLiteral("cmr")}, {QStringLiteral("cmk"), QStringLiteral("xch")},
        {QStringLiteral("drh"), QStringLiteral("khk")}, {QStringLiteral("drw"), QStringLiteral("khk")},
        {QStringLiteral("gav"), QStringLiteral("dev")}, {QStringLiteral("hrr"), QStringLiteral("jal")},
        {QStringLiteral("ibi"), QStringLiteral("opa")}, {QStringLiteral("kgh"), QStringLiteral("kml")},
        {QStringLiteral("kzj"), QStringLiteral("dtp")}, {QStringLiteral("kzt"), QStringLiteral("dtp")},
        {QStringLiteral("lcq"), QStringLiteral("ppr")}, {QStringLiteral("mst"), QStringLiteral("mry")},
        {QStringLiteral("myt"), QStringLiteral("mry")}, {QStringLiteral("sca"), QStringLiteral("hle")},
        {QStringLiteral("tie"), QStringLiteral("ras")}, {QStringLiteral("tkk"), QStringLiteral("twm")},
        {QStringLiteral("tlw"), QStringLiteral("weo")}, {QStringLiteral("tnf"), QStringLiteral("prs")},
        {QStringLiteral("ybd"), QStringLiteral("rki")}, {QStringLiteral("yma"), QStringLiteral("lrr")},
    };
    return table;
}

} // namespace

LocaleProvider::LocaleProvider(const QString &languageCode, QObject *parent)
    : QObject(parent)
    , m_languageCode(canonicalLanguageCode(languageCode))
{
    setCurrentLanguageCode(m_languageCode);
}

QCoro::Task<QString> LocaleProvider::getInitialLocale()
{
    co_return Preferences::instance().getString(kLanguageKey).value_or(QStringLiteral("en"));
}

QCoro::Task<> LocaleProvider::setLocale(QString languageCode)
{
    const QString code = canonicalLanguageCode(languageCode);
    if (code == m_languageCode)
        co_return;
    m_languageCode = code;
    setCurrentLanguageCode(code);
    Q_EMIT changed();
    // The caller goes on before the value reaches the file.
    QMetaObject::invokeMethod(QCoreApplication::instance(), [code] {
        if (!Preferences::instance().setString(kLanguageKey, code))
            Diag::line(QStringLiteral("[Locale] could not store the language %1").arg(code));
    }, Qt::QueuedConnection);
}

bool LocaleProvider::isRTL() const
{
    return m_languageCode == QLatin1String("ar") || m_languageCode == QLatin1String("fa");
}

const QList<QPair<QString, QString>> &LocaleProvider::supportedLanguages()
{
    static const QList<QPair<QString, QString>> languages{
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("de"), QStringLiteral("Deutsch")},
        {QStringLiteral("es"), QStringLiteral("Español")},
        {QStringLiteral("fr"), QStringLiteral("Français")},
        {QStringLiteral("it"), QStringLiteral("Italiano")},
        {QStringLiteral("nl"), QStringLiteral("Nederlands")},
        {QStringLiteral("sv"), QStringLiteral("Svenska")},
        {QStringLiteral("no"), QStringLiteral("Norsk")},
        {QStringLiteral("tr"), QStringLiteral("Türkçe")},
        {QStringLiteral("el"), QStringLiteral("Ελληνικά")},
        {QStringLiteral("ru"), QStringLiteral("Русский")},
        {QStringLiteral("zh"), QStringLiteral("中文")},
        {QStringLiteral("ja"), QStringLiteral("日本語")},
        {QStringLiteral("ko"), QStringLiteral("한국어")},
        {QStringLiteral("ar"), QStringLiteral("العربية")},
        {QStringLiteral("fa"), QStringLiteral("فارسی")},
    };
    return languages;
}

QString LocaleProvider::getLanguageName(const QString &languageCode)
{
    for (const auto &language : supportedLanguages()) {
        if (language.first == languageCode)
            return language.second;
    }
    return QStringLiteral("English");
}

QString LocaleProvider::currentLanguageCode()
{
    return currentCode();
}

void LocaleProvider::setCurrentLanguageCode(const QString &languageCode)
{
    currentCode() = canonicalLanguageCode(languageCode);
}

QString LocaleProvider::canonicalLanguageCode(const QString &languageCode)
{
    return deprecatedCodes().value(languageCode, languageCode);
}
