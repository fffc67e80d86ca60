/*
 * Takes files handed to the app from a method channel, one at a time, and passes PDFs on through
 * the openPdf signal. notifyReady opens the gate and keeps asking until no file is left, while a
 * return to the foreground asks once. Both go through _check, which asks nothing while the gate is
 * closed. The flags and the watcher connection are shared by the whole file and put back by the
 * reset registry, after which init connects anew.
 */
#include "services/open_with.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/app_lifecycle.h"
#include "platform/method_channel.h"
#include "services/toast.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/file_type_util.h"
#include "utils/reset_registry.h"

#include <QFileInfo>

namespace {

const QString kTag = QStringLiteral("[OpenWith] ");

bool g_initialised = false;
bool g_ready = false;
QMetaObject::Connection g_watcher;

// The static local makes the registration happen once, however often init and notifyReady call
// this.
void registerReset()
{
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("OpenWithService"), [] {
            QObject::disconnect(g_watcher);
            g_initialised = false;
            g_ready = false;
        });
}

} // namespace

OpenWithService &OpenWithService::instance()
{
    static OpenWithService service;
    return service;
}

void OpenWithService::init()
{
    registerReset();
    if (g_initialised)
        return;
    g_initialised = true;
    g_watcher = QObject::connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, &instance(),
                                 [](AppLifecycleState state) {
                                     if (state == AppLifecycleState::resumed)
                                         Detached::start(_check(), kTag);
                                 });
}

bool OpenWithService::isInitialised()
{
    return g_initialised;
}

void OpenWithService::notifyReady()
{
    registerReset();
    g_ready = true;
    Detached::start(_checkWhileWaiting(), kTag);
}

void OpenWithService::markNotReady()
{
    g_ready = false;
}

bool OpenWithService::isReady()
{
    return g_ready;
}

// The marker is 10 characters long and is cut wherever it first appears:
// "/tmp/open_with_notes.pdf" gives "notes.pdf", and "a_open_with_b.pdf" gives "a_b.pdf".
QString OpenWithService::displayName(const QString &path)
{
    QString name = path.section(u'/', -1);
    const qsizetype at = name.indexOf(QLatin1String("open_with_"));
    if (at >= 0)
        name.remove(at, 10);
    return name;
}

// True means the channel gave an answer that is now used up, even if it could not be opened, so
// _checkWhileWaiting asks again. False ends that loop.
QCoro::Task<bool> OpenWithService::_check()
{
    // Tested before asking, so no file is taken from the channel while no screen is there to show
    // it.
    if (!g_ready)
        co_return false;
    try {
        const QVariant answer =
            co_await MethodChannel::named(QStringLiteral("tavora/open_with")).invokeMethod(QStringLiteral("getInitialFile"));
        if (!answer.isValid() || answer.isNull())
            co_return false;
        const QString path = answer.toString();
        if (path.isEmpty() || !QFileInfo(path).isFile())
            co_return true;
        const QString name = displayName(path);
        // Only PDFs open here, whatever the name says.
        const std::optional<QString> kind = co_await FileTypeUtil::sniffExt(path, false);
        // A type that could not be recognised is an empty optional, which also differs from "pdf"
        // and gets the same toast.
        if (kind != QLatin1String("pdf")) {
            Diag::line(kTag + QStringLiteral("not a PDF: ") + name);
            ToastService::showError(nullptr, CurrentTexts::of().noteErrUnsupportedType(name));
            co_return true;
        }
        Q_EMIT instance().openPdf(path, name);
        co_return true;
    } catch (...) {
        // Answering false after a failure keeps _checkWhileWaiting from repeating a failing call
        // without end.
        Diag::line(kTag + QStringLiteral("check failed: ") + Detached::describe(std::current_exception()));
        co_return false;
    }
}

QCoro::Task<> OpenWithService::_checkWhileWaiting()
{
    for (;;) {
        const bool more = co_await _check();
        if (!more)
            break;
    }
}
