#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

// The app-wide visual theme: "default", "papercraft", "anime" or "fantasy". Any other name
// stays stored and shows the default look.
class ThemeProvider : public QObject
{
    Q_OBJECT
public:
    explicit ThemeProvider(const QString &initialTheme, QObject *parent = nullptr);

    // "selected_theme", or "default" when none is stored.
    static QCoro::Task<QString> getInitialTheme();

    QString currentTheme() const { return m_currentTheme; }

    // Stores the name before anyone is told, so a rebuild never shows an unsaved theme; the
    // server copy follows in the background.
    QCoro::Task<> setTheme(QString name);
    // Shows `name` for this run only: nothing is stored or sent (the look a wipe falls back to
    // once the packs it drew with are gone).
    void showForThisRun(const QString &name);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> _syncToServer(QString name);

    QString m_currentTheme;
};
