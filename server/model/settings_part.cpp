/*
 * Answers the settings requests: a new user name, a device leaving, an account's deletion and the
 * AI usage reply. The first three keep no state here and go on to AccountPart, which the
 * constructor gets from the model. The usage reply is built when asked from m_usage, which
 * setAiUsage fills by account; an account without a record gets a fixed reply of zeros. Routes run
 * under the model's lock, so setAiUsage takes that lock before it writes.
 */
#include "server/model/settings_part.h"

#include "server/model/account_part.h"

#include <QJsonArray>

namespace {

constexpr int kMaxUsernameLength = 30;

// The device id travels as a Cache-Control directive: "no-cache, deviceid=abc" splits in two, and
// mid(9) drops the nine characters of "deviceid=" to leave "abc". The match is case-sensitive and
// the first hit wins; without one the result is empty.
QString deviceOf(const ServerModel::Request &request)
{
    for (const QString &directive : request.header(QStringLiteral("Cache-Control")).split(u','))
        if (directive.trimmed().startsWith(QLatin1String("deviceid=")))
            return directive.trimmed().mid(9);
    return QString();
}

QJsonArray timesAgo(const QList<int> &hoursAgo)
{
    // One clock reading serves the whole list, so the entries keep their exact distances: {3, 50}
    // gives two times 47 hours apart.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QJsonArray logs;
    for (const int hours : hoursAgo)
        logs.append(now.addSecs(-qint64(hours) * 3600).toString(Qt::ISODateWithMs));
    return logs;
}

} // namespace

SettingsPart::SettingsPart(ServerModel &model)
    : m_model(model)
{
    // The handlers hold a reference to the part, not to this local name; the model keeps its parts
    // as long as itself, so it outlives the constructor.
    AccountPart &accounts = model.use<AccountPart>();
    model.route(QStringLiteral("PUT"), QStringLiteral("/v1/authentication/user-info"), [&accounts](const Call &c) {
        const QJsonValue name = c.json().value(QStringLiteral("username"));
        // The trim serves the blank check alone: the length is measured on the name as sent, and
        // setUsername gets it untrimmed.
        if (!name.isString() || name.toString().trimmed().isEmpty() || name.toString().size() > kMaxUsernameLength)
            return ServerModel::refused(400, QStringLiteral("Username must be 1 to %1 characters").arg(kMaxUsernameLength));
        if (!accounts.setUsername(c.account, name.toString()))
            return ServerModel::refused(404, QStringLiteral("User not found"));
        return ServerModel::ok();
    });
    model.route(QStringLiteral("DELETE"), QStringLiteral("/v1/authentication/user-active-devices"), [&accounts](const Call &c) {
        accounts.deactivateDevice(deviceOf(c.request));
        return ServerModel::ok();
    });
    model.route(QStringLiteral("DELETE"), QStringLiteral("/v1/authentication/user-account"), [&accounts](const Call &c) {
        accounts.deactivateDevice(deviceOf(c.request));
        accounts.deleteAccount(c.account);
        return ServerModel::ok();
    });
    model.route(QStringLiteral("GET"), QStringLiteral("/v1/analytics/ai-usage"), [this](const Call &c) { return aiUsage(c); });
}

void SettingsPart::setAiUsage(const QString &account, const AiUsage &usage)
{
    auto lock = m_model.lock();
    m_usage.insert(account, usage);
}

SettingsPart::AiUsage SettingsPart::sampleAiUsage()
{
    AiUsage usage;
    QJsonArray hourly;
    // Adds up to the record's "used" of 5: two at hour 9, two at 14, one at 20.
    for (int h = 0; h < 24; ++h)
        hourly.append(h == 9 || h == 14 ? 2 : (h == 20 ? 1 : 0));
    QJsonArray daily;
    // The last seven numbers add up to 16, the weekly "used" below, so change the two together.
    const int days[] = {0, 2, 1, 0, 4, 3, 0, 0, 5, 2, 1, 0, 0, 3, 6, 2, 0, 1, 4, 0, 0, 2, 3, 1, 0, 5, 2, 0, 3, 5};
    for (const int d : days)
        daily.append(d);
    usage.aiGeneration = QJsonObject{
        {QStringLiteral("used"), 5},
        {QStringLiteral("limit"), 20},
        {QStringLiteral("hourlyCounts"), hourly},
        {QStringLiteral("dailyCounts"), daily},
        {QStringLiteral("weekly"), QJsonObject{{QStringLiteral("used"), 16}, {QStringLiteral("limit"), 100}}},
        {QStringLiteral("monthly"), QJsonObject{{QStringLiteral("used"), 54}, {QStringLiteral("limit"), 300}}},
    };
    usage.fileUsed = 1;
    usage.fileHoursAgo = {50};
    usage.noteUsed = 1;
    usage.noteHoursAgo = {3};
    return usage;
}

ServerModel::Response SettingsPart::aiUsage(const Call &call) const
{
    const auto found = m_usage.constFind(call.account);
    if (found == m_usage.cend())
        return ServerModel::ok(QJsonObject{
            {QStringLiteral("aiGeneration"), QJsonObject{{QStringLiteral("used"), 0}, {QStringLiteral("limit"), 20}}},
            {QStringLiteral("fileGeneration"), QJsonObject{{QStringLiteral("used"), 0}, {QStringLiteral("limit"), 2}, {QStringLiteral("logs"), QJsonArray()}}},
        });
    const AiUsage &u = *found;
    QJsonObject data{{QStringLiteral("aiGeneration"), u.aiGeneration}};
    if (u.fileAi) {
        data.insert(QStringLiteral("fileAi"), *u.fileAi);
    } else {
        data.insert(QStringLiteral("fileGeneration"), QJsonObject{{QStringLiteral("used"), u.fileUsed},
                                                                  {QStringLiteral("limit"), u.fileLimit},
                                                                  {QStringLiteral("logs"), timesAgo(u.fileHoursAgo)}});
        // Tests whether a value is present, not its size: a noteUsed of 0 still sends noteUsage.
        if (u.noteUsed)
            data.insert(QStringLiteral("noteUsage"), QJsonObject{{QStringLiteral("used"), *u.noteUsed},
                                                                 {QStringLiteral("limit"), u.noteLimit},
                                                                 {QStringLiteral("logs"), timesAgo(u.noteHoursAgo)}});
    }
    return ServerModel::ok(data);
}
