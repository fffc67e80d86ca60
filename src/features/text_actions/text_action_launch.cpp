/*
 * Fills a text action request given at launch with its text, or ends the launch with an exit code
 * and a message. systemSources supplies the readers; prepare picks one by the request's
 * textSource, stores what it read in the request and then checks the length. The clipboard is the
 * exception and stays unread, with its source name kept. acceptable makes the action and length
 * checks alone, without reading anything.
 */
#include "features/text_actions/text_action_launch.h"

#include "features/text_actions/text_action_replies.h"
#include "l10n/app_locale.h"
#include "l10n/app_localizations.h"
#include "platform/preferences.h"
#include "platform/process_runner.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

namespace TextActionLaunch {

namespace {

// The language the app shows, as stored; English when none is.
std::unique_ptr<AppLocalizations> texts()
{
    // A stored language that makes this throw falls back to English, so a message can still be
    // shown.
    try {
        return lookupAppLocalizations(AppLocale(Preferences::instance().getString(QStringLiteral("app_language")).value_or(QStringLiteral("en"))));
    } catch (...) {
        return lookupAppLocalizations(AppLocale(QStringLiteral("en")));
    }
}

Outcome usage(const QString &message)
{
    return Outcome{kUsageExit, message};
}

} // namespace

Sources systemSources()
{
    Sources s;
    s.readStdin = [] {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return QByteArray();
        // A little past the limit is enough to know the text is too long.
        return in.read(SingleInstance::kMaxActionText * 4 + 4);
    };
    const QString platform = QGuiApplication::platformName();
    s.wayland = platform.startsWith(QLatin1String("wayland"));
    // The platform name is captured by value because the function outlives this call. No value
    // means the selection cannot be read; an empty string means it was read and holds nothing,
    // which prepare accepts.
    s.x11Selection = [platform]() -> std::optional<QString> {
        if (platform != QLatin1String("xcb") || !QGuiApplication::clipboard()->supportsSelection())
            return std::nullopt;
        return QGuiApplication::clipboard()->text(QClipboard::Selection);
    };
    s.wlPaste = QStandardPaths::findExecutable(QStringLiteral("wl-paste"));
    return s;
}

bool acceptable(const SingleInstance::Request &request)
{
    if (request.action == QLatin1String("settings"))
        return true;
    // One shared limit applies here, not the per-action maxLength, and empty text passes.
    return TextActionReplies::isAction(request.action) && request.text.size() <= SingleInstance::kMaxActionText;
}

// The request is held by reference across the wait for wl-paste, so the caller must keep it alive
// until the task ends.
QCoro::Task<Outcome> prepare(SingleInstance::Request &request, Sources sources)
{
    const std::unique_ptr<AppLocalizations> t = texts();
    const QString limit = QString::number(SingleInstance::kMaxActionText);
    if (request.action == QLatin1String("settings"))
        co_return Outcome();
    if (!TextActionReplies::isAction(request.action))
        co_return usage(QStringLiteral("Unknown text action \"%1\": use explain, translate, makeCards or makeCard.")
                            .arg(request.action.left(40)));
    const QString source = request.textSource;
    if (source == QLatin1String("stdin")) {
        // The capped read cannot hide an overlong text: UTF-8 spends at most three bytes per
        // UTF-16 unit, so with a limit of 1000 the 4004 bytes read still decode to over 1000 units
        // and fail the check below.
        const QByteArray bytes = sources.readStdin ? sources.readStdin() : QByteArray();
        request.text = QString::fromUtf8(bytes);
    } else if (source == QLatin1String("selection")) {
        std::optional<QString> selected;
        if (sources.wayland) {
            if (!sources.wlPaste.isEmpty()) {
                // No shell: the program and its arguments as a list, bounded in time and size.
                QStringList arguments;
                arguments << QStringLiteral("--primary") << QStringLiteral("--no-newline") << QStringLiteral("--type")
                          << QStringLiteral("text/plain;charset=utf-8");
                const ProcessRunner::Result r = co_await ProcessRunner::instance().runBounded(
                    sources.wlPaste, arguments, kWlPasteTimeoutMs, SingleInstance::kMaxActionText * 4 + 4);
                // Output that filled the cap counts as too long even when the exit code is not 0.
                // Other failures leave selected unset and end in the unavailable message.
                if (r.started && r.exitCode == 0)
                    selected = QString::fromUtf8(r.output);
                else if (r.started && r.output.size() >= SingleInstance::kMaxActionText * 4 + 4)
                    co_return usage(t->textActionOutsideTooLong(limit));
            }
        } else if (sources.x11Selection) {
            selected = sources.x11Selection();
        }
        if (!selected)
            co_return usage(t->textActionSelectionUnavailable());
        request.text = *selected;
    } else if (source == QLatin1String("clipboard")) {
        // The running app reads it once its window is active: a Wayland compositor serves the
        // clipboard only to the window that has the focus.
        request.text.clear();
    } else if (source != QLatin1String("text")) {
        co_return usage(QStringLiteral("Say where the text comes from: one of --clipboard, --selection, --stdin or --text=…"));
    }
    if (request.text.size() > SingleInstance::kMaxActionText)
        co_return usage(t->textActionOutsideTooLong(limit));
    // The text now travels inside the request, so its receiver has no stdin or selection left to
    // read.
    if (source != QLatin1String("clipboard"))
        request.textSource = QStringLiteral("text");
    co_return Outcome();
}

} // namespace TextActionLaunch
