#include "services/version_check.h"

#include "services/api.h"
#include "services/database.h"
#include "services/toast.h"
#include "utils/clock.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {

const QString kTag = QStringLiteral("[VersionCheck] ");

// A member's text form: texts as they are, numbers without a needless ".0".
QString textForm(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (number == static_cast<double>(static_cast<qint64>(number)))
            return QString::number(static_cast<qint64>(number));
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null:
        return QStringLiteral("null");
    default:
        return QString::fromUtf8(QJsonDocument::fromVariant(value.toVariant()).toJson(QJsonDocument::Compact));
    }
}

} // namespace

QCoro::Task<> VersionCheckService::checkVersion(QObject *context)
{
    QPointer<QObject> screen(context);
    try {
        const QJsonObject reply = co_await ApiService::get(QStringLiteral("/v1/version"));
        if (!reply.contains(QStringLiteral("version")))
            co_return;
        const QString version = textForm(reply.value(QStringLiteral("version")));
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
            if (!item.isObject() || !item.toObject().contains(QStringLiteral("message")))
                continue;
            if (!first)
                co_await ClockUtil::sleep(kGapMs);
            first = false;
            // The notes wait for nobody: once the home screen is gone the rest are dropped.
            if (!screen)
                co_return;
            ToastService::show(screen, textForm(item.toObject().value(QStringLiteral("message"))), ToastIcon::none,
                               kToastMs);
        }
    } catch (...) {
        Diag::line(kTag + QStringLiteral("failed: ") + Detached::describe(std::current_exception()));
    }
}
