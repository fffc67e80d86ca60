/*
 * Builds the lists of looks that screenshot tests walk through, puts a look in force on a window,
 * and finds the folder for the pictures. Two environment variables steer it: one names the root
 * folder, the other narrows the languages.
 */
#include "support/screenshots.h"

#include "providers/locale.h"
#include "providers/theme.h"
#include "support/run_task.h"
#include "utils/app_state.h"

#include <QDir>
#include <QWidget>

namespace Screenshots {

QString folder(const QString &subfolder)
{
    const QString root = qEnvironmentVariable("TAVORA_SCREENSHOT_DIR");
    if (root.isEmpty())
        return QString();
    const QString dir = QDir(root).filePath(subfolder);
    QDir().mkpath(dir);
    return dir;
}

QString Look::apply(QWidget *window) const
{
    // runTask waits for each change to end and rethrows its failure, so the theme and language are
    // set before the window is resized.
    runTask(AppState::get<ThemeProvider>().setTheme(theme));
    runTask(AppState::get<LocaleProvider>().setLocale(language));
    window->resize(size);
    return QStringLiteral("%1_%2_%3x%4").arg(theme, language).arg(size.width()).arg(size.height());
}

QList<Look> themesAt(const QList<QSize> &sizes)
{
    QList<Look> looks;
    for (const QString &theme : {QStringLiteral("default"), QStringLiteral("papercraft"), QStringLiteral("anime"), QStringLiteral("fantasy")})
        for (const QSize &size : sizes)
            looks.append({theme, QStringLiteral("en"), size});
    return looks;
}

// Two sizes give 4 x 2 looks in English and 2 more in the language, 10 in all.
QList<Look> themesAndLanguageAt(const QList<QSize> &sizes, const QString &language)
{
    QList<Look> looks = themesAt(sizes);
    for (const QSize &size : sizes)
        looks.append({QStringLiteral("default"), language, size});
    return looks;
}

QList<Look> rightToLeft()
{
    return {{QStringLiteral("default"), QStringLiteral("fa"), QSize(390, 844)},
            {QStringLiteral("default"), QStringLiteral("ar"), QSize(1280, 800)}};
}

QList<Look> withRightToLeft(QList<Look> looks)
{
    looks.append(rightToLeft());
    // Codes are matched exactly, so the list takes no spaces. Unset or empty leaves no codes and
    // every look stays; "fa" drops the English looks and the Arabic one.
    const QStringList only = qEnvironmentVariable("TAVORA_SCREENSHOT_LANGUAGES").split(u',', Qt::SkipEmptyParts);
    if (!only.isEmpty())
        looks.removeIf([&](const Look &l) { return !only.contains(l.language); });
    return looks;
}

} // namespace Screenshots
