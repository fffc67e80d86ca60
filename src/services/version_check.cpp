#include "services/version_check.h"

#include "services/api.h"
#include "services/database.h"
#include "services/toast.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <optional>

namespace {

const QString kTag = QStringLiteral("[VersionCheck] ");

// A member's text form when it names something: a text that is not blank, as it is, or a number
// without a needless ".0". Null, true and false, records, lists and blank texts name nothing.
std::optional<QString> textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        if (value.toString().trimmed().isEmpty())
            return std::nullopt;
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (number == static_cast<double>(static_cast<qint64>(number)))
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 17);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QCoro::Task<> VersionCheckService::checkVersion(QObject *context)
{
    QPointer<QObject> screen(context);
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/version"));
        // A reply that names no release (none, null, blank) is no release.
        const std::optional<QString> named = textForm(reply.value(QStringLiteral("version")));
        if (!named)
            co_return;
        const QString version = *named;
        const QJsonValue messages = reply.value(QStringLiteral("messages"));
        if (!messages.isUndefined() && !messages.isArray()) {
            Diag::line(kTag + QStringLiteral("messages is not a list"));
            co_return;
        }

        DatabaseService &db = DatabaseService::instance();
        const std::optional<QString> stored = co_await db.getAppVersion();
        if (!stored) {
            co_await db.saveAppVersion(version);
            co_return;
        }
        if (*stored == version)
            co_return;
        co_await db.saveAppVersion(version);

        bool first = true;
        for (const QJsonValue &item : messages.toArray()) {
            const std::optional<QString> text =
                item.isObject() ? textForm(item.toObject().value(QStringLiteral("message"))) : std::nullopt;
            if (!text)
                continue;
            if (!first)
                co_await ClockUtil::sleep(kGapMs);
            first = false;
            // The notes wait for nobody: once the home screen is gone the rest are dropped.
            if (!screen)
                co_return;
            ToastService::show(screen, *text, ToastIcon::none, kToastMs);
        }
    } catch (...) {
        Diag::line(kTag + QStringLiteral("failed: ") + Detached::describe(std::current_exception()));
    }
}
