#include "models/file_folder.h"

#include "models/json_read.h"

DbRow FileFolder::toDb() const
{
    return {
        {QStringLiteral("folder_ugid"), folderUgid},
        {QStringLiteral("folder_name"), folderName},
        {QStringLiteral("folder_color"), folderColor},
        {QStringLiteral("parent_folder_ugid"), DbRowWrite::optionalText(parentFolderUgid)},
        {QStringLiteral("files_count"), filesCount},
        {QStringLiteral("child_folder_count"), childFolderCount},
        {QStringLiteral("time_created"), DbRowWrite::time(timeCreated)},
        {QStringLiteral("pending_op"), DbRowWrite::optionalText(pendingOp)},
    };
}

FileFolder FileFolder::fromDb(const DbRow &row)
{
    FileFolder f;
    f.folderUgid = DbRowRead::text(row, QStringLiteral("folder_ugid"));
    f.folderName = DbRowRead::text(row, QStringLiteral("folder_name"));
    f.folderColor = DbRowRead::text(row, QStringLiteral("folder_color"), kDefaultColor);
    f.parentFolderUgid = DbRowRead::optionalText(row, QStringLiteral("parent_folder_ugid"));
    f.filesCount = DbRowRead::integer(row, QStringLiteral("files_count"));
    f.childFolderCount = DbRowRead::integer(row, QStringLiteral("child_folder_count"));
    f.timeCreated = DbRowRead::time(row, QStringLiteral("time_created"));
    f.pendingOp = DbRowRead::optionalText(row, QStringLiteral("pending_op"));
    return f;
}

FileFolder FileFolder::fromJson(const QJsonObject &json)
{
    FileFolder f;
    f.folderUgid = JsonRead::text(json, QStringLiteral("folder_ugid"));
    f.folderName = JsonRead::text(json, QStringLiteral("folder_name"));
    f.folderColor = JsonRead::text(json, QStringLiteral("folder_color"), kDefaultColor);
    f.parentFolderUgid = JsonRead::optionalText(json, QStringLiteral("parent_folder_ugid"));
    f.filesCount = JsonRead::wholeNumber(json, QStringLiteral("files_count"));
    f.childFolderCount = JsonRead::wholeNumber(json, QStringLiteral("child_folder_count"));
    f.timeCreated = JsonRead::time(json, QStringLiteral("time_created"));
    return f;
}
