#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class AppLocalizations;

// What the wizard hands the generation request: its current choices.
struct GenerationRequest
{
    QString boxTheme;
    QString boxTitle;
    QString boxUgid;
    int cardCount = 0;
    QString contentType; // "pdf", "image", "audio" or "text"
    std::function<void()> onClose;
    QString recordingPath; // used only when no file is chosen
    QString selectedFile;  // the picked or recorded file's path; empty for none
    QString focus;         // empty: general coverage
    QString cardLanguage;
    QString textContent;
};

// The wizard's screen as the request sees it: the dialogs it opens and closes, where its toasts
// go, and whether it is still shown. The window layer makes one per wizard; tests a fake.
class GenerationPresenter
{
public:
    virtual ~GenerationPresenter() = default;
    virtual bool mounted() const = 0;
    // Owner of the request's toasts.
    virtual QObject *context() const = 0;
    virtual const AppLocalizations &texts() const = 0;
    // The undismissable progress dialog; closing it twice is harmless.
    virtual void showProgress() = 0;
    virtual void closeProgress() = 0;
    // How much of the request body has gone out; the progress dialog shows the share until
    // all is sent, then its activity loop.
    virtual void showSendProgress(qint64 sent, qint64 total) { Q_UNUSED(sent); Q_UNUSED(total); }
    // The success dialog, which runs `onComplete` by itself 3.5 s later.
    virtual void showSuccess(std::function<void()> onComplete) = 0;
    virtual void closeSuccess() = 0;
    // Closes the wizard's own route.
    virtual void closeWizard() = 0;
};

namespace FlashcardGenerationUtils {

// Uploads the source, lets the server write the cards and brings them into the local store.
// Never fails: every failure ends in a toast on the presenter. The progress dialog it opened
// is closed on every path, also when the wizard went away meanwhile.
QCoro::Task<> generateFlashcards(GenerationRequest request, std::shared_ptr<GenerationPresenter> presenter);

// Replaces the deck's local cards with the server's list; failures are swallowed, and a deck
// without an identifier asks nothing.
QCoro::Task<> _syncCardsToLocalDatabase(QString boxUgid);

// The largest audio file sent, in bytes.
inline constexpr qint64 kMaxAudioBytes = 10 * 1024 * 1024;
// How long the success dialog stays before it completes.
inline constexpr int kSuccessDelayMs = 3500;

} // namespace FlashcardGenerationUtils
