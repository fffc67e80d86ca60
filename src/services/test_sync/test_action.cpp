/*
 * Turns a queued study answer or test finish into a row of `test_action` and back. One field table
 * ties each column to its member and its rule, and the column list, the full row and the reading
 * of a row all work from it. A shorter view of the same table yields the values an update writes.
 * On reading, the state is reduced to "uncertain" or "pending", so the queue meets no third state.
 */
#include "services/test_sync/test_action.h"

#include "models/record_fields.h"

namespace {

using namespace RecordFields;

// The columns of `test_action`; the last five change after insertion.
const Field<TestAction> kFields[] = {
    field<Rules::RequiredText, &TestAction::op>("op", nullptr, "op"),
    field<Rules::RequiredText, &TestAction::actionId>("actionId", nullptr, "action_id"),
    field<Rules::Text, &TestAction::sessionId>("sessionId", nullptr, "session_id"),
    field<Rules::RequiredText, &TestAction::boxUgid>("boxUgid", nullptr, "box_ugid"),
    field<Rules::OptionalText, &TestAction::cardUgid>("cardUgid", nullptr, "card_ugid"),
    field<Rules::Flag, &TestAction::isNight>("isNight", nullptr, "is_night"),
    field<Rules::StoredInteger<>, &TestAction::createdAt>("createdAt", nullptr, "created_at"),
    field<Rules::Text, &TestAction::state>("state", nullptr, "state"),
    field<Rules::StoredInteger<int>, &TestAction::attempts>("attempts", nullptr, "attempts"),
    field<Rules::StoredInteger<>, &TestAction::nextTryAt>("nextTryAt", nullptr, "next_try_at"),
    field<Rules::OptionalInteger, &TestAction::uncertainSince>("uncertainSince", nullptr, "uncertain_since"),
    field<Rules::JsonObject, &TestAction::meta>("meta", nullptr, "meta"),
};
const Table<TestAction> kTable{QLatin1String("test_action"), kFields};
// A view of the end of kFields, so order matters there: a column added after meta would push state
// out of the updates, and an item's "uncertain" mark would not be stored.
const Table<TestAction> kStateTable{QLatin1String("test_action"), std::span(kFields).last(5)};

} // namespace

TestAction::TestAction(QString actionId_, QString boxUgid_, qint64 createdAt_, QString op_, QString sessionId_)
    : op(std::move(op_))
    , actionId(std::move(actionId_))
    , sessionId(std::move(sessionId_))
    , boxUgid(std::move(boxUgid_))
    , createdAt(createdAt_)
{
}

const QStringList &TestAction::columns()
{
    static const QStringList names = RecordFields::columns(kTable);
    return names;
}

DbRow TestAction::stateRow() const
{
    return RecordFields::toRow(kStateTable, *this);
}

DbRow TestAction::toRow() const
{
    return RecordFields::toRow(kTable, *this);
}

TestAction TestAction::fromRow(const DbRow &row)
{
    TestAction a = RecordFields::fromRow(kTable, row);
    // Any other stored state is an answer still to send.
    if (a.state != QLatin1String("uncertain"))
        a.state = QStringLiteral("pending");
    return a;
}
