/*
 * Carries a drive folder between server JSON, its table row and the struct, with kTable as the one
 * description that every conversion uses.
 */
#include "models/file_folder.h"

#include "models/record_fields.h"

namespace {

using namespace RecordFields;

// Each entry names the JSON key second and the column third. pendingOp has no JSON key, so a
// server reply cannot set it, but it is kept in the table.
const Field<FileFolder> kFields[] = {
    strict(field<Rules::Text, &FileFolder::folderUgid>("folderUgid", "folder_ugid", "folder_ugid"), Strict::key),
    field<Rules::Text, &FileFolder::folderName>("folderName", "folder_name", "folder_name"),
    field<Rules::Text, &FileFolder::folderColor>("folderColor", "folder_color", "folder_color"),
    strict(field<Rules::OptionalText, &FileFolder::parentFolderUgid>("parentFolderUgid", "parent_folder_ugid",
                                                                     "parent_folder_ugid"),
           Strict::scalar),
    field<Rules::Integer, &FileFolder::filesCount>("filesCount", "files_count", "files_count"),
    field<Rules::Integer, &FileFolder::childFolderCount>("childFolderCount", "child_folder_count", "child_folder_count"),
    field<Rules::Time, &FileFolder::timeCreated>("timeCreated", "time_created", "time_created"),
    field<Rules::OptionalText, &FileFolder::pendingOp>("pendingOp", nullptr, "pending_op"),
};
const Table<FileFolder> kTable{QLatin1String("file_folder"), kFields};

} // namespace

DbRow FileFolder::toDb() const
{
    return toRow(kTable, *this);
}

FileFolder FileFolder::fromJson(const QJsonObject &json)
{
    // The namespace must be spelled out: inside this member, a plain fromJson finds the class's
    // own functions first and hides the one that takes a table.
    return RecordFields::fromJson(kTable, json);
}

QList<FileFolder> FileFolder::listFromJson(const QJsonArray &list, const QString &tag)
{
    return strictFromJson(kTable, list, tag, QStringLiteral("file folder record"));
}

FileFolder FileFolder::fromDb(const DbRow &row)
{
    return fromRow(kTable, row);
}
