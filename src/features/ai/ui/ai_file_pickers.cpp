/*
 * Lets the user pick a source file and refuses unfitting audio and PDF choices with a toast.
 * selectFile branches on the content type and reaches the dialog through pick, for audio by way of
 * selectAudioFile. A picker set with setPicker takes the place of the system dialog for all of
 * them.
 */
#include "features/ai/ui/ai_file_pickers.h"

#include "features/ai/step_validation_utils.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/toast.h"

#include <QFileDialog>
#include <QPointer>

namespace {

// The static is built on first use, so it exists whichever caller comes first; while it is empty,
// pick opens the system dialog.
AiFilePickers::Picker &picker()
{
    static AiFilePickers::Picker p;
    return p;
}

} // namespace

namespace AiFilePickers {

void setPicker(Picker p)
{
    picker() = std::move(p);
}

std::optional<QString> pick(QWidget *parent, Filter filter)
{
    if (picker())
        return picker()(parent, filter);
    // Both letter cases are listed so that IMG.JPG also shows where the dialog matches patterns by
    // case.
    const QString filterText = filter == Filter::images ? QStringLiteral("Images (*.jpg *.jpeg *.png *.gif *.webp *.JPG *.JPEG *.PNG *.GIF *.WEBP)")
                                                        : QString();
    const QString path = QFileDialog::getOpenFileName(parent, QString(), QString(), filterText);
    // The dialog gives an empty text on cancel, so an empty path as an answer can come only from a
    // set picker.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace AiFilePickers

namespace FileHandlingUtils {

std::optional<QString> selectAudioFile(QWidget *context)
{
    const AppLocalizations &t = CurrentTexts::of(context);
    try {
        const std::optional<QString> path = AiFilePickers::pick(context, AiFilePickers::Filter::any);
        if (!path || path->isEmpty())
            return std::nullopt;
        const QString ext = FileValidationUtils::extensionOf(*path);
        // Narrower than fitsContentType, which also takes kinds such as m4a and ogg; here those
        // are refused, named in capitals.
        if (ext == QLatin1String("mp3") || ext == QLatin1String("wav"))
            return *path;
        ToastService::showError(context, t.fileUnsupportedFormat(ext.toUpper()), 4000);
        return std::nullopt;
    } catch (const std::exception &) {
        ToastService::showError(context, t.fileFailedSelectAudio());
        return std::nullopt;
    }
}

} // namespace FileHandlingUtils

namespace FileSelectionUtils {

std::optional<QString> selectFile(const QString &contentType, QWidget *context, const std::function<void(const QString &)> &onFilePicked)
{
    // Turns null if the widget is destroyed while the dialog is open; the toasts for an empty path
    // and for an exception are then skipped.
    QPointer<QWidget> mounted(context);
    try {
        if (contentType == QLatin1String("image")) {
            const std::optional<QString> path = AiFilePickers::pick(context, AiFilePickers::Filter::images);
            if (path && !path->isEmpty())
                onFilePicked(*path);
            // None is the answer even after a successful pick, because the path has already gone
            // to onFilePicked.
            return std::nullopt;
        }
        if (contentType == QLatin1String("audio")) {
            if (const std::optional<QString> file = FileHandlingUtils::selectAudioFile(context))
                onFilePicked(*file);
            return std::nullopt;
        }
        const std::optional<QString> path = AiFilePickers::pick(context, AiFilePickers::Filter::any);
        if (!path)
            return std::nullopt;
        // An empty path passes this check so that it gets the message about access below instead.
        if (contentType == QLatin1String("pdf") && !path->isEmpty() && !FileValidationUtils::isPdfFile(*path)) {
            ToastService::showError(context, QStringLiteral("Please select a PDF file"));
            return std::nullopt;
        }
        if (path->isEmpty()) {
            if (mounted)
                ToastService::showError(context, CurrentTexts::of(context).fileUnableToAccess());
            return std::nullopt;
        }
        return *path;
    } catch (const std::exception &e) {
        if (mounted)
            ToastService::showError(context, CurrentTexts::of(context).fileError(QString::fromUtf8(e.what())));
        return std::nullopt;
    }
}

} // namespace FileSelectionUtils
