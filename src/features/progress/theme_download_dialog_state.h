#pragma once

#include <QCoroTask>
#include <QColor>
#include <QObject>
#include <QString>

class AppLocalizations;

// What the download dialog of a theme pack shows: its look, the buttons or the ring of the
// download that runs (whichever theme it is for), and why the last try of this dialog failed.
class ThemeDownloadDialogState : public QObject
{
    Q_OBJECT
public:
    enum class Failure { none, tooManyMissing, failed };

    struct Look {
        QColor accent;
        QColor accentLight;
        QString emoji;
    };

    explicit ThemeDownloadDialogState(QString theme, QObject *parent = nullptr);

    QString theme() const { return m_theme; }
    static Look lookOf(const QString &theme);
    static QString title(const AppLocalizations &texts, const QString &theme);

    // Follows the one download of the process, so a dialog opened during another theme's
    // download shows that one's progress.
    bool isDownloading() const;
    double progress() const;
    // The progress as a whole percentage, cut, e.g. "42%".
    static QString percentText(double progress);
    // Dot 0, 1 or 2 is bright when the tenths of the progress leave it as remainder by three.
    static bool isDotBright(double progress, int dot);

    Failure failure() const { return m_failure; }
    static QString failureText(const AppLocalizations &texts, Failure failure);

    // Downloads this dialog's pack; true when it counts. A false one leaves its reason.
    QCoro::Task<bool> getTheme();

Q_SIGNALS:
    void changed();

private:
    QString m_theme;
    Failure m_failure = Failure::none;
};
