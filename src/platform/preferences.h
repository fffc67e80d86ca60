#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

// The key-value preferences store: flat keys exactly as the app names them, each typed read
// answering nothing when the key is absent or holds something else. Backed by an INI file in
// the app's config location. Keys may hold any character (legal-page keys hold a URL), so
// they are escaped on the way into QSettings, whose "/" means a group.
class Preferences
{
public:
    static Preferences &instance();

    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;

    bool containsKey(const QString &key) const;
    QStringList keys() const;

    // Each write answers whether it reached the file.
    bool setString(const QString &key, const QString &value);
    bool setBool(const QString &key, bool value);
    bool setInt(const QString &key, qint64 value);
    bool setDouble(const QString &key, double value);
    bool setStringList(const QString &key, const QStringList &value);
    bool remove(const QString &key);
    bool clear();

    QString filePath() const;

    // Tests point the store at a fresh file.
    void reopen(const QString &filePath);

private:
    Preferences();
    bool write(const QString &key, const QVariant &value);

    std::unique_ptr<QSettings> m_settings;
};
