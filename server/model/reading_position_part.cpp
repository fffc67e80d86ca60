/*
 * Stores one reading position per account and drive file, and serves it through a GET and a PUT on
 * the file's path. Both handlers first check that the drive holds the file. A PUT then validates
 * the body, compares its client time with that of the held record and answers whichever record
 * stands afterwards.
 */
#include "server/model/reading_position_part.h"

#include "server/model/drive_part.h"

#include <algorithm>

namespace {

const QString kRoute = QStringLiteral("/v1/file-folder/files/*/reading-position");

// The separator keeps the two parts apart: without it, account "ab" with file "c" and account "a"
// with file "bc" would share a key.
QString key(const QString &account, const QString &file)
{
    return account + QLatin1Char('\n') + file;
}

// Accepts 3 and 3.0, but not 3.5, a string or a missing field.
bool wholeAtLeast(const QJsonValue &v, qint64 least)
{
    return v.isDouble() && v.toDouble() == double(qint64(v.toDouble())) && qint64(v.toDouble()) >= least;
}

} // namespace

ReadingPositionPart::ReadingPositionPart(ServerModel &model)
    : m_model(model)
{
    model.use<DrivePart>();
    model.route(QStringLiteral("GET"), kRoute, [this](const Call &c) { return read(c); });
    model.route(QStringLiteral("PUT"), kRoute, [this](const Call &c) { return write(c); });
}

std::optional<QJsonObject> ReadingPositionPart::position(const QString &account, const QString &fileUgid) const
{
    auto lock = m_model.lock();
    const auto found = m_positions.constFind(key(account, fileUgid));
    if (found == m_positions.constEnd())
        return std::nullopt;
    return *found;
}

// Overwrites whatever is held without comparing times, unlike a PUT.
void ReadingPositionPart::setPosition(const QString &account, const QString &fileUgid, const QJsonObject &record)
{
    auto lock = m_model.lock();
    m_positions.insert(key(account, fileUgid), record);
}

bool ReadingPositionPart::fileExists(const QString &fileUgid) const
{
    const QList<DrivePart::File> files = m_model.use<DrivePart>().files();
    return std::any_of(files.begin(), files.end(), [&](const DrivePart::File &f) { return f.ugid == fileUgid; });
}

ReadingPositionPart::Response ReadingPositionPart::read(const Call &call) const
{
    const QString file = call.segment(0);
    if (!fileExists(file))
        return ServerModel::refused(404, QStringLiteral("File not found"));
    // A known file without a position answers an empty record, not a 404.
    return ServerModel::ok(m_positions.value(key(call.account, file)));
}

ReadingPositionPart::Response ReadingPositionPart::write(const Call &call)
{
    const QString file = call.segment(0);
    if (!fileExists(file))
        return ServerModel::refused(404, QStringLiteral("File not found"));
    const QJsonObject body = call.json();
    if (!wholeAtLeast(body.value(QStringLiteral("page")), 1)
        || !wholeAtLeast(body.value(QStringLiteral("client_updated_at_ms")), 0))
        return ServerModel::refused(400, QStringLiteral("Invalid reading position"));
    // Only the known fields are copied, so anything else in the body is not stored.
    QJsonObject record{{QStringLiteral("page"), body.value(QStringLiteral("page"))},
                       {QStringLiteral("client_updated_at_ms"), body.value(QStringLiteral("client_updated_at_ms"))}};
    // The page count is optional: an unusable one is left out and the position is still accepted.
    if (wholeAtLeast(body.value(QStringLiteral("page_count")), 1))
        record.insert(QStringLiteral("page_count"), body.value(QStringLiteral("page_count")));
    QJsonObject &held = m_positions[key(call.account, file)];
    const auto at = [](const QJsonObject &o) { return qint64(o.value(QStringLiteral("client_updated_at_ms")).toDouble(-1)); };
    // Equal times let the newcomer win, so repeating a PUT is harmless. With 2000 held, a push
    // stamped 1500 changes nothing and gets the record of 2000 back. A held record without a time
    // counts as -1 and gives way to any valid push.
    if (held.isEmpty() || at(held) <= at(record))
        held = record;
    return ServerModel::ok(held);
}
