/*
 * Reads a JSON file of faults and sets them on the model, so that chosen requests go wrong on
 * purpose. apply() returns an empty string on success, else a message that starts with the file's
 * name. Entries take effect as they are read, so those before a bad one, and the delay, stay set.
 */
#include "server/program/fault_file.h"

#include "server/model/server_model.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <optional>

namespace FaultFile {

namespace {

std::optional<ServerModel::Fault> faultNamed(const QString &name)
{
    using F = ServerModel::Fault;
    static const QList<QPair<QString, F>> names{
        {QStringLiteral("lostReply"), F::replyLostAfterApply},
        {QStringLiteral("serverError"), F::serverError},
        {QStringLiteral("delay"), F::slowReply},
        {QStringLiteral("drop"), F::dropped},
        {QStringLiteral("timeout"), F::timeoutBeforeApply},
        {QStringLiteral("tooManyRequests"), F::tooManyRequests},
        {QStringLiteral("noToken"), F::noToken},
        {QStringLiteral("wrongToken"), F::wrongToken},
        {QStringLiteral("inactiveDevice"), F::inactiveDevice},
        {QStringLiteral("unauthorized"), F::unauthorized},
        {QStringLiteral("notFound"), F::notFound},
        {QStringLiteral("storageFull"), F::storageFull},
    };
    // Names match exactly, including case; for an unknown one apply() stops with a message.
    for (const auto &[known, fault] : names)
        if (known == name)
            return fault;
    return std::nullopt;
}

} // namespace

QString apply(ServerModel &model, const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return file + QStringLiteral(": ") + in.errorString();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &error);
    if (!doc.isObject())
        return file + QStringLiteral(": ") + error.errorString();
    const QJsonObject root = doc.object();
    if (root.contains(QStringLiteral("delayMs"))) {
        // Text or a fraction such as 250.5 falls back to -1 and is refused, while 0 is accepted.
        // One value sets both the slow reply and the timeout.
        const int delay = root.value(QStringLiteral("delayMs")).toInt(-1);
        if (delay < 0)
            return file + QStringLiteral(": delayMs is not a count of milliseconds");
        model.setSlowDelayMs(delay);
        model.setTimeoutDelayMs(delay);
    }
    // A missing "faults" reads as an empty array, so a file may set just the delay.
    for (const QJsonValue &entry : root.value(QStringLiteral("faults")).toArray()) {
        const QJsonObject f = entry.toObject();
        const std::optional<ServerModel::Fault> fault = faultNamed(f.value(QStringLiteral("fault")).toString());
        const QString path = f.value(QStringLiteral("path")).toString();
        if (!fault || !path.startsWith(u'/'))
            return file + QStringLiteral(": a fault needs a known \"fault\" and a \"path\" starting with /");
        // Without a count, -1 is handed to failNext(). A count that is no whole number becomes 0
        // and is refused.
        const int count = f.contains(QStringLiteral("count")) ? f.value(QStringLiteral("count")).toInt(0) : -1;
        if (count == 0 || count < -1)
            return file + QStringLiteral(": a fault's count is at least 1");
        const QString method = f.value(QStringLiteral("method")).toString();
        // No method means all four, each with its own count: a count of 2 sets two faults for GET,
        // two for POST and so on.
        const QStringList methods = method.isEmpty() ? QStringList{QStringLiteral("GET"), QStringLiteral("POST"), QStringLiteral("PUT"), QStringLiteral("DELETE")}
                                                     : QStringList{method};
        for (const QString &m : methods)
            model.failNext(m, path, *fault, count);
    }
    return QString();
}

} // namespace FaultFile
