#include "services/test_sync/test_action.h"

#include "models/storage_exception.h"

#include <QJsonDocument>

namespace {

QVariant metaText(const QJsonObject &meta)
{
    if (meta.isEmpty())
        return QVariant();
    return QString::fromUtf8(QJsonDocument(meta).toJson(QJsonDocument::Compact));
}

QString requiredText(const DbRow &row, const QString &column)
{
    const QVariant v = row.value(column);
    if (v.typeId() != QMetaType::QString)
        throw StorageException(QStringLiteral("test_action.") + column + QStringLiteral(" is not a text"));
    return v.toString();
}

qint64 integerOrZero(const DbRow &row, const QString &column)
{
    const QVariant v = row.value(column);
    return v.isNull() || !v.isValid() ? 0 : v.toLongLong();
}

} // namespace

TestAction::TestAction(QString actionId_, QString boxUgid_, qint64 createdAt_, QString op_, QString sessionId_)
    : op(std::move(op_))
    , actionId(std::move(actionId_))
    , sessionId(std::move(sessionId_))
    , boxUgid(std::move(boxUgid_))
    , createdAt(createdAt_)
{
}

DbRow TestAction::stateRow() const
{
    return {
        {QStringLiteral("state"), state},
        {QStringLiteral("attempts"), attempts},
        {QStringLiteral("next_try_at"), nextTryAt},
        {QStringLiteral("uncertain_since"), uncertainSince ? QVariant(*uncertainSince) : QVariant()},
        {QStringLiteral("meta"), metaText(meta)},
    };
}

DbRow TestAction::toRow() const
{
    DbRow row{
        {QStringLiteral("op"), op},
        {QStringLiteral("action_id"), actionId},
        {QStringLiteral("session_id"), sessionId},
        {QStringLiteral("box_ugid"), boxUgid},
        {QStringLiteral("card_ugid"), cardUgid ? QVariant(*cardUgid) : QVariant()},
        {QStringLiteral("is_night"), isNight ? 1 : 0},
        {QStringLiteral("created_at"), createdAt},
    };
    row.insert(stateRow());
    return row;
}

TestAction TestAction::fromRow(const DbRow &row)
{
    TestAction a(requiredText(row, QStringLiteral("action_id")), requiredText(row, QStringLiteral("box_ugid")),
                 integerOrZero(row, QStringLiteral("created_at")), requiredText(row, QStringLiteral("op")),
                 DbRowRead::text(row, QStringLiteral("session_id")));
    a.cardUgid = DbRowRead::optionalText(row, QStringLiteral("card_ugid"));
    const QVariant night = row.value(QStringLiteral("is_night"));
    a.isNight = !night.isNull() && night.isValid() && night.toLongLong() == 1 && night.typeId() != QMetaType::QString;
    a.attempts = static_cast<int>(integerOrZero(row, QStringLiteral("attempts")));
    a.nextTryAt = integerOrZero(row, QStringLiteral("next_try_at"));
    const QVariant since = row.value(QStringLiteral("uncertain_since"));
    if (!since.isNull() && since.isValid())
        a.uncertainSince = since.toLongLong();
    a.state = row.value(QStringLiteral("state")).toString() == QLatin1String("uncertain") ? QStringLiteral("uncertain")
                                                                                           : QStringLiteral("pending");
    const QVariant meta = row.value(QStringLiteral("meta"));
    if (meta.typeId() == QMetaType::QString && !meta.toString().isEmpty()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(meta.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            throw StorageException(QStringLiteral("test_action.meta is not a JSON object"));
        a.meta = doc.object();
    }
    return a;
}
