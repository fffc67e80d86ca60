// The strict readers of every server record and the row mappings behind them: a reply's
// list read as decks, cards, cloud files and folders, each kept record written as a row and
// read back; and each record taken as a stored row of a note, note file, note folder and
// queued test action, which either reads or fails as a storage error.
#include "fuzz_app.h"

#include "models/cloud_file.h"
#include "models/file_folder.h"
#include "models/note.h"
#include "models/note_file.h"
#include "models/note_folder.h"
#include "models/storage_exception.h"
#include "services/database/deck_rows.h"
#include "services/test_sync/test_action.h"

#include <QJsonArray>

#include <cstdlib>

namespace {

DbRow zip(const QStringList &columns, const QVariantList &values)
{
    DbRow row;
    for (qsizetype i = 0; i < columns.size() && i < values.size(); ++i)
        row.insert(columns.at(i), values.at(i));
    return row;
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzApp::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument doc = QJsonDocument::fromJson(FuzzApp::bytes(data, size));
    const QJsonArray list = doc.isArray() ? doc.array() : QJsonArray{doc.object()};
    const QString tag = QStringLiteral("[Fuzz] ");

    for (const QJsonObject &box : DeckRows::strictBoxes(list, tag)) {
        // A kept deck has its key, and its row reads back under the same key.
        check(box.value(QStringLiteral("box_ugid")).isString() && !box.value(QStringLiteral("box_ugid")).toString().isEmpty());
        const QJsonObject back = DeckRows::boxFromRow(zip(DeckRows::boxColumns(), DeckRows::_boxRow(box)));
        check(back.value(QStringLiteral("box_ugid")) == box.value(QStringLiteral("box_ugid")));
    }
    for (const QJsonObject &card : DeckRows::strictCards(list, tag)) {
        const QJsonObject back =
            DeckRows::cardFromRow(zip(DeckRows::cardColumns(), DeckRows::_cardRow(QStringLiteral("deck"), card, QStringLiteral("now"))));
        check(back.value(QStringLiteral("card_ugid")) == card.value(QStringLiteral("card_ugid")));
    }
    for (const CloudFile &file : CloudFile::listFromJson(list, tag)) {
        check(!file.fileUgid.isEmpty());
        try {
            check(CloudFile::fromDb(file.toDb()).fileUgid == file.fileUgid);
        } catch (...) {
            std::abort();
        }
    }
    for (const FileFolder &folder : FileFolder::listFromJson(list, tag)) {
        check(!folder.folderUgid.isEmpty());
        try {
            check(FileFolder::fromDb(folder.toDb()).folderUgid == folder.folderUgid);
        } catch (...) {
            std::abort();
        }
    }
    for (const QJsonValue &item : list) {
        const DbRow row = item.toObject().toVariantMap();
        try {
            (void)Note::fromDb(row);
            (void)NoteFile::fromDb(row);
            (void)NoteFolder::fromDb(row);
            (void)TestAction::fromRow(row);
        } catch (const StorageException &) {
        }
    }
    for (const QJsonValue &item : list) {
        const DbRow row = item.toObject().toVariantMap();
        try {
            (void)Note::fromDb(row);
            (void)NoteFile::fromDb(row);
            (void)NoteFolder::fromDb(row);
            (void)TestAction::fromRow(row);
        } catch (const StorageException &) {
        }
    }
    return 0;
}
