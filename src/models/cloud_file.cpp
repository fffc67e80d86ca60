/*
 * Carries a cloud file between server JSON, its table row and the struct, and sorts file types
 * into categories. The conversions share kTable, so a change in kFields reaches reading and
 * writing alike. The categories stand apart from it: usesDocPreview compares the names that
 * categoryOf returns, so renaming one there means changing both.
 */
#include "models/cloud_file.h"

#include "models/record_fields.h"

namespace {

using namespace RecordFields;

// The second name is the key in server JSON and the third the table column; nullptr leaves the
// field out on that side. So pendingOp lives only in the table and transcodeStatus only in
// replies.
const Field<CloudFile> kFields[] = {
    strict(field<Rules::Text, &CloudFile::fileUgid>("fileUgid", "file_ugid", "file_ugid"), Strict::key),
    field<Rules::Text, &CloudFile::originalFilename>("originalFilename", "original_filename", "original_filename"),
    field<Rules::Integer, &CloudFile::fileSizeBytes>("fileSizeBytes", "file_size_bytes", "file_size_bytes"),
    field<Rules::Text, &CloudFile::fileType>("fileType", "file_type", "file_type"),
    field<Rules::Text, &CloudFile::mimeType>("mimeType", "mime_type", "mime_type"),
    field<Rules::Time, &CloudFile::timeUploaded>("timeUploaded", "time_uploaded", "time_uploaded"),
    field<Rules::Text, &CloudFile::source>("source", "source", "source"),
    strict(field<Rules::OptionalText, &CloudFile::folderUgid>("folderUgid", "folder_ugid", "folder_ugid"), Strict::scalar),
    field<Rules::OptionalText, &CloudFile::pendingOp>("pendingOp", nullptr, "pending_op"),
    field<Rules::OptionalText, &CloudFile::transcodeStatus>("transcodeStatus", "transcode_status", nullptr),
};
const Table<CloudFile> kTable{QLatin1String("cloud_file"), kFields};

} // namespace

DbRow CloudFile::toDb() const
{
    return toRow(kTable, *this);
}

CloudFile CloudFile::fromJson(const QJsonObject &json)
{
    return RecordFields::fromJson(kTable, json);
}

QList<CloudFile> CloudFile::listFromJson(const QJsonArray &list, const QString &tag)
{
    return strictFromJson(kTable, list, tag, QStringLiteral("cloud file record"));
}

CloudFile CloudFile::fromDb(const DbRow &row)
{
    return fromRow(kTable, row);
}

QString CloudFile::categoryOf(const QString &fileType)
{
    static const QList<std::pair<QString, QStringList>> kCategories = {
        {QStringLiteral("pdf"), {QStringLiteral("pdf")}},
        {QStringLiteral("audio"), QStringLiteral("audio mp3 wav m4a aac ogg oga flac wma opus amr aiff aif").split(u' ')},
        {QStringLiteral("video"), QStringLiteral("video mp4 mov avi mkv webm m4v wmv flv 3gp mpg mpeg ts m2ts vob").split(u' ')},
        {QStringLiteral("image"), QStringLiteral("image jpg jpeg png gif webp heic bmp").split(u' ')},
        {QStringLiteral("text"), QStringLiteral("text txt md").split(u' ')},
        {QStringLiteral("doc"), QStringLiteral("doc docx odt rtf pages").split(u' ')},
        {QStringLiteral("slides"), QStringLiteral("ppt pptx key").split(u' ')},
        {QStringLiteral("sheet"), QStringLiteral("xls xlsx csv numbers").split(u' ')},
        {QStringLiteral("archive"), QStringLiteral("zip rar 7z").split(u' ')},
    };
    const QString type = fileType.toLower();
    // The whole type must equal a word: "MP3" is lowered to "mp3" and gives "audio", while "mp"
    // matches nothing.
    for (const auto &[category, words] : kCategories)
        if (words.contains(type))
            return category;
    // "epub" comes back as itself and an empty type as an empty text. "slides", "sheet" and
    // "archive" are not in their own word lists and rely on this line to keep their names.
    return type;
}

bool CloudFile::usesDocPreview() const
{
    const QString category = fileCategory();
    // "pptx" becomes "slides" and gives true; "pdf" is its own category and gives false.
    return category == QLatin1String("doc") || category == QLatin1String("slides") || category == QLatin1String("sheet");
}
