/*
 * Holds the state behind the download dialog of a theme pack. Running state and progress are read
 * straight from the process-wide download service, while the failure belongs to this dialog alone.
 * Both service signals end in changed(), after which a view reads the getters again. getTheme()
 * awaits the download and records a failure only if no other download was running when it was
 * called.
 */
#include "features/progress/theme_download_dialog_state.h"

#include "l10n/app_localizations.h"
#include "services/theme_download.h"

#include <QPointer>

#include <cmath>

ThemeDownloadDialogState::ThemeDownloadDialogState(QString theme, QObject *parent)
    : QObject(parent)
    , m_theme(std::move(theme))
{
    ThemeDownloadService &service = ThemeDownloadService::instance();
    connect(&service, &ThemeDownloadService::isDownloadingChanged, this, [this](bool downloading) {
        // The start of a download clears the old reason, even when the download is for another
        // theme.
        if (downloading)
            m_failure = Failure::none;
        Q_EMIT changed();
    });
    connect(&service, &ThemeDownloadService::downloadProgressChanged, this, &ThemeDownloadDialogState::changed);
}

ThemeDownloadDialogState::Look ThemeDownloadDialogState::lookOf(const QString &theme)
{
    if (theme == QLatin1String("fantasy"))
        return {QColor(0xFF6B46C1), QColor(0xFF9F7DFF), QStringLiteral("✨")};
    if (theme == QLatin1String("anime"))
        return {QColor(0xFFFF69B4), QColor(0xFF9370DB), QStringLiteral("🌸")};
    return {QColor(0xFF8D6E63), QColor(0xFFBCAAA4), QStringLiteral("📦")};
}

QString ThemeDownloadDialogState::title(const AppLocalizations &texts, const QString &theme)
{
    if (theme == QLatin1String("fantasy"))
        return texts.strikeFantasyTheme();
    if (theme == QLatin1String("anime"))
        return texts.strikeAnimeTheme();
    return texts.strikePapercraftTheme();
}

bool ThemeDownloadDialogState::isDownloading() const { return ThemeDownloadService::instance().isDownloading(); }

double ThemeDownloadDialogState::progress() const { return ThemeDownloadService::instance().downloadProgress(); }

QString ThemeDownloadDialogState::percentText(double progress)
{
    // 0.426 gives "42%" and 0.999 gives "99%", so an unfinished download does not read as
    // complete.
    return QString::number(int(std::trunc(progress * 100))) + QLatin1Char('%');
}

bool ThemeDownloadDialogState::isDotBright(double progress, int dot)
{
    // At 0.42 the tenths are 4, and 4 % 3 is 1, so dot 1 is bright; at 0.5 it is dot 2.
    return int(std::trunc(progress * 10)) % 3 == dot;
}

QString ThemeDownloadDialogState::failureText(const AppLocalizations &texts, Failure failure)
{
    switch (failure) {
    case Failure::tooManyMissing: return texts.themeDownloadTooManyMissing();
    case Failure::failed: return texts.themeDownloadFailed();
    case Failure::none: break;
    }
    return QString();
}

QCoro::Task<bool> ThemeDownloadDialogState::getTheme()
{
    // Another download running refuses this one; that is no failure of this pack.
    const bool refused = isDownloading();
    // The dialog may be destroyed while the download is awaited, so after the co_await no member
    // may be touched before this pointer is checked.
    QPointer<ThemeDownloadDialogState> self(this);
    const bool counted = co_await ThemeDownloadService::downloadTheme(m_theme);
    if (!self || refused)
        co_return counted;
    if (!counted) {
        // The service tells its outcome in English; the dialog says it in the user's words.
        const bool tooFew = ThemeDownloadService::instance().downloadStatus()
                            == QLatin1String("Download failed - too many missing files");
        // The match is on the exact status text; any other wording falls back to the general
        // failure.
        m_failure = tooFew ? Failure::tooManyMissing : Failure::failed;
        Q_EMIT changed();
    }
    co_return counted;
}
