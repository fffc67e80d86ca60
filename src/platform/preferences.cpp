/*
 * Keeps typed values as text in one INI file through QSettings. The setters turn their value into
 * a string and pass it to write, which escapes the key, syncs and reports the status. The bool,
 * int and double getters parse what getString answers, while getString and getStringList divide
 * the stored strings between them by the list tag. The type is thus decided by whether the text
 * parses, not by which setter wrote it.
 */
#include "platform/preferences.h"

#include "platform/directories.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// QSettings treats "/" and "\" as group separators; keep them literal.
QString encodeKey(const QString &key)
{
    QString out;
    out.reserve(key.size());
    for (const QChar c : key) {
        // The percent sign is escaped too, or two keys could share an entry: "a/b" becomes
        // "a%2Fb", while a key that is already "a%2Fb" becomes "a%252Fb".
        if (c == u'%')
            out += QStringLiteral("%25");
        else if (c == u'/')
            out += QStringLiteral("%2F");
        else if (c == u'\\')
            out += QStringLiteral("%5C");
        else
            out += c;
    }
    return out;
}

QString decodeKey(const QString &key)
{
    QString out = key;
    out.replace(QStringLiteral("%2F"), QStringLiteral("/"));
    out.replace(QStringLiteral("%5C"), QStringLiteral("\\"));
    // Has to come last: "a%252Fb" holds no "%2F" until this step makes it "a%2Fb", the original
    // key. Done first, the slash step would then turn it into "a/b".
    out.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return out;
}

// Lists are kept as tagged JSON text, so that a one-element list never reads back as a plain
// string.
const QString kListTag = QStringLiteral("@List:");

} // namespace

Preferences &Preferences::instance()
{
    static Preferences prefs;
    return prefs;
}

Preferences::Preferences()
{
    reopen(QDir(Directories::config()).filePath(QStringLiteral("preferences.ini")));
}

void Preferences::reopen(const QString &filePath)
{
    // The previous QSettings, if there is one, is destroyed here and writes out its unsaved
    // changes as it goes.
    m_settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

QString Preferences::filePath() const
{
    return m_settings->fileName();
}

std::optional<QString> Preferences::getString(const QString &key) const
{
    const QVariant v = m_settings->value(encodeKey(key));
    // An INI value with unquoted commas reads back as a QStringList, so a line edited by hand can
    // fail this check.
    if (!v.isValid() || v.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString s = v.toString();
    if (s.startsWith(kListTag))
        return std::nullopt;
    return s;
}

std::optional<bool> Preferences::getBool(const QString &key) const
{
    const auto s = getString(key);
    if (!s)
        return std::nullopt;
    // The match is exact: "True" or "1" answers nothing.
    if (*s == QLatin1String("true"))
        return true;
    if (*s == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<qint64> Preferences::getInt(const QString &key) const
{
    const auto s = getString(key);
    if (!s)
        return std::nullopt;
    bool ok = false;
    // Text such as "12.5", or a number outside 64 bits, clears ok. A double written as 5.0 is
    // stored as "5" and so reads as an integer too.
    const qint64 v = s->toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<double> Preferences::getDouble(const QString &key) const
{
    const auto s = getString(key);
    if (!s)
        return std::nullopt;
    bool ok = false;
    const double v = s->toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

std::optional<QStringList> Preferences::getStringList(const QString &key) const
{
    const QVariant v = m_settings->value(encodeKey(key));
    if (!v.isValid() || v.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString s = v.toString();
    if (!s.startsWith(kListTag))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(s.mid(kListTag.size()).toUtf8());
    if (!doc.isArray())
        return std::nullopt;
    QStringList items;
    // An item that is not a JSON string becomes an empty string; an empty array gives an empty
    // list, not an absent one.
    for (const QJsonValue &item : doc.array())
        items << item.toString();
    return items;
}

bool Preferences::containsKey(const QString &key) const
{
    // Can be true while a typed getter answers nothing, as it does not look at the value.
    return m_settings->contains(encodeKey(key));
}

QStringList Preferences::keys() const
{
    QStringList out;
    const QStringList raw = m_settings->allKeys();
    out.reserve(raw.size());
    for (const QString &k : raw)
        out << decodeKey(k);
    return out;
}

bool Preferences::write(const QString &key, const QVariant &value)
{
    m_settings->setValue(encodeKey(key), value);
    // Writes to the file now, so that the status below covers this change.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

bool Preferences::setString(const QString &key, const QString &value)
{
    return write(key, value);
}

bool Preferences::setBool(const QString &key, bool value)
{
    return write(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

bool Preferences::setInt(const QString &key, qint64 value)
{
    return write(key, QString::number(value));
}

bool Preferences::setDouble(const QString &key, double value)
{
    // Seventeen significant digits bring any finite double back unchanged: 0.1 is stored as
    // 0.10000000000000001.
    return write(key, QString::number(value, 'g', 17));
}

bool Preferences::setStringList(const QString &key, const QStringList &value)
{
    const QByteArray json = QJsonDocument(QJsonArray::fromStringList(value)).toJson(QJsonDocument::Compact);
    return write(key, kListTag + QString::fromUtf8(json));
}

bool Preferences::remove(const QString &key)
{
    m_settings->remove(encodeKey(key));
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

bool Preferences::clear()
{
    m_settings->clear();
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
