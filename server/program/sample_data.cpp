#include "server/program/sample_data.h"

#include "server/model/account_part.h"
#include "server/model/calendar_part.h"
#include "server/model/deck_editing_part.h"
#include "server/model/decks_part.h"
#include "server/model/drive_part.h"
#include "server/model/notebooks_part.h"
#include "server/model/playlists_part.h"
#include "server/model/progress_part.h"
#include "server/model/settings_part.h"
#include "server/model/test_answers_part.h"
#include "server/model/todo_part.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace SampleData {

namespace {

// A fixed time, so the creation and update stamps of decks and cards are the same at each start.
const QString kCreated = QStringLiteral("2026-01-05T09:00:00.000Z");

// Describes a deck whose cards are all still in position one, which is why both counts are equal
// and why cardsOf gives each card position 1. An empty lastFinish means never finished and is
// stored as null.
QJsonObject boxRecord(int id, const QString &ugid, const QJsonObject &file, qsizetype cards, const QString &lastFinish)
{
    const QString theme = file.value(QStringLiteral("box_theme")).toString();
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("box_ugid"), ugid},
        {QStringLiteral("ugid"), kLearner},
        {QStringLiteral("box_title"), file.value(QStringLiteral("box_title")).toString()},
        {QStringLiteral("box_theme"), theme},
        {QStringLiteral("box_image"), theme},
        {QStringLiteral("level"), file.value(QStringLiteral("level")).toString()},
        {QStringLiteral("language"), file.value(QStringLiteral("language")).toString()},
        {QStringLiteral("time_created"), kCreated},
        {QStringLiteral("time_last_finish"), lastFinish.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(lastFinish)},
        {QStringLiteral("last_update"), kCreated},
        {QStringLiteral("position_one_cards_count"), cards},
        {QStringLiteral("total_cards_count"), cards},
        {QStringLiteral("folder_ugid"), QJsonValue(QJsonValue::Null)},
    };
}

// A card side as the app stores it: a JSON text with the side's text and no image. The sample
// files hold the bare texts, or a whole side (an options card's back) as an object.
QString sideText(const QJsonValue &text)
{
    // A bare text "Hund" becomes {"image":null,"text":"Hund"}. A side given as an object keeps its
    // own fields, and null is added only when it has no image.
    QJsonObject side = text.isObject() ? text.toObject() : QJsonObject{{QStringLiteral("text"), text.toString()}};
    if (!side.contains(QStringLiteral("image")))
        side.insert(QStringLiteral("image"), QJsonValue(QJsonValue::Null));
    return QString::fromUtf8(QJsonDocument(side).toJson(QJsonDocument::Compact));
}

// Card ids count from 1 and are padded to two digits: the first card of sample-en is sample-en-01,
// the hundredth sample-en-100. Moving cards within a sample file therefore changes which card an
// id means, also for requests kept in an existing journal.
QList<QJsonObject> cardsOf(const QString &ugid, const QJsonObject &file)
{
    QList<QJsonObject> cards;
    const QJsonArray list = file.value(QStringLiteral("cards")).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject card = list.at(i).toObject();
        cards.append(QJsonObject{
            {QStringLiteral("card_ugid"), QStringLiteral("%1-%2").arg(ugid).arg(i + 1, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("box_ugid"), ugid},
            {QStringLiteral("card_top"), sideText(card.value(QStringLiteral("card_top")))},
            {QStringLiteral("card_bottom"), sideText(card.value(QStringLiteral("card_bottom")))},
            {QStringLiteral("card_position"), 1},
            {QStringLiteral("test_failed_counter"), 0},
            {QStringLiteral("carry_temp"), 0},
            {QStringLiteral("is_removed"), 0},
            {QStringLiteral("last_seen"), QJsonValue(QJsonValue::Null)},
            {QStringLiteral("last_update"), kCreated},
        });
    }
    return cards;
}

} // namespace

QStringList load(ServerModel &model, const QString &folder)
{
    QStringList problems;
    model.use<AccountPart>().addLearner(AccountPart::Learner{kLearner, QStringLiteral("learner@example.com"),
                                                             QStringLiteral("Sample learner"), QStringLiteral("Reference server")});
    // The learner's stars, active days, achievements, leaderboard and analytics.
    QFile progress(folder + QStringLiteral("/progress/progress.json"));
    // If the file does not open, the empty document fails the isObject test below, so a missing
    // file and bad content end in the same message.
    const QJsonDocument progressDoc = progress.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(progress.readAll()) : QJsonDocument();
    if (progressDoc.isObject())
        model.use<ProgressPart>().loadSample(kLearner, progressDoc.object());
    else
        problems << QStringLiteral("progress/progress.json: not a JSON object");
    model.use<SettingsPart>().setAiUsage(kLearner, SettingsPart::sampleAiUsage());
    DecksPart &decks = model.use<DecksPart>();
    TestAnswersPart &tests = model.use<TestAnswersPart>();

    const QDir dir(folder + QStringLiteral("/decks"));
    // Sorting by name makes the numeric ids and the special roles of the first two decks
    // independent of the order in which the file system lists the files.
    QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // The English deck, when there is one, is the one due.
    if (files.removeOne(QStringLiteral("en.json")))
        files.prepend(QStringLiteral("en.json"));
    // first and id move on only when a deck is really added. If the first file is unreadable, the
    // next good one takes its place as the deck that waits for its test.
    bool first = true;
    int id = 0;
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        QJsonParseError error;
        const QJsonDocument doc = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
        if (!doc.isObject()) {
            // error is filled only when the file was opened and parsed; otherwise the reason is in
            // the file object.
            problems << name + QStringLiteral(": ") + (file.isOpen() ? error.errorString() : file.errorString());
            continue;
        }
        const QJsonObject deck = doc.object();
        const QString ugid = QStringLiteral("sample-") + QFileInfo(name).completeBaseName();
        const QList<QJsonObject> cards = cardsOf(ugid, deck);
        // The first deck waits for its test, the second had its test three hours ago and is
        // studied until its interval has passed; the others are due again.
        const QString lastFinish = first    ? QString()
                                   : id == 1 ? QDateTime::currentDateTimeUtc().addSecs(-3 * 3600).toString(Qt::ISODateWithMs)
                                             : QStringLiteral("2026-01-06T18:30:00.000Z");
        // id is raised here, after lastFinish was chosen, so the test for 1 above matches the
        // second deck added. That deck gets number 2.
        decks.addDeck(boxRecord(++id, ugid, deck, cards.size(), lastFinish), cards);
        decks.recount(ugid);
        // The first deck has no finish time, so no finished test is recorded for it.
        if (!first)
            tests.seedFinished(ugid, lastFinish);
        first = false;
    }

    // The archived decks, with their cards.
    const QDir archivedDir(folder + QStringLiteral("/archived"));
    for (const QString &name : archivedDir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        QFile file(archivedDir.filePath(name));
        QJsonParseError error;
        const QJsonDocument doc = file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll(), &error) : QJsonDocument();
        if (!doc.isObject()) {
            problems << name + QStringLiteral(": ") + (file.isOpen() ? error.errorString() : file.errorString());
            continue;
        }
        // The longer prefix keeps an archived deck apart from an active one made from a file of
        // the same name: en.json gives sample-archived-en here and sample-en above.
        const QString ugid = QStringLiteral("sample-archived-") + QFileInfo(name).completeBaseName();
        const QList<QJsonObject> cards = cardsOf(ugid, doc.object());
        // id continues from the active decks, so the numbers stay unique across both groups.
        decks.addArchivedDeck(boxRecord(++id, ugid, doc.object(), cards.size(), QString()), cards);
        decks.recount(ugid);
    }

    // Two folders, the first holding the first deck.
    DeckEditingPart &folders = model.use<DeckEditingPart>();
    // The folders come after the decks because fileDeck refers to a deck by its id. addFolder
    // returns what fileDeck needs to name the folder.
    const QString languages = folders.addFolder(QStringLiteral("Languages"), QStringLiteral("#22c55e"));
    folders.addFolder(QStringLiteral("Exams"), QStringLiteral("#f97316"));
    // files.first() is en.json when that file exists, since it was moved to the front above.
    if (!files.isEmpty())
        folders.fileDeck(QStringLiteral("sample-") + QFileInfo(files.first()).completeBaseName(), languages);

    // The drive's sample files in name order: those at its top level, then each subfolder
    // as a folder with its files.
    DrivePart &drive = model.use<DrivePart>();
    const QDir driveDir(folder + QStringLiteral("/drive"));
    // Adds only the files directly inside dir, into the given folder or, with nullopt, at the top
    // level. One that cannot be opened is added to problems and the rest still load.
    auto addFiles = [&](const QDir &dir, std::optional<QString> into) {
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                drive.addFile(name, file.readAll(), into);
            else
                problems << name + QStringLiteral(": ") + file.errorString();
        }
    };
    addFiles(driveDir, std::nullopt);
    // Goes one level deep: folders inside these subfolders are not read.
    for (const QString &sub : driveDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        addFiles(QDir(driveDir.filePath(sub)), drive.addFolder(sub));
    model.use<PlaylistsPart>().addSamples();
    problems += model.use<NotebooksPart>().addSamples(kLearner, folder + QStringLiteral("/notes"));
    // A failed note, and one the server is still writing, that its next two fetches finish.
    problems += model.use<NotebooksPart>().addSamples(kLearner, folder + QStringLiteral("/notes_states"));
    return problems;
}

// Each calendar is optional: a file that is missing, unreadable or empty is left out without a
// message. The first two are added for the learner with a title and colour, while the holidays are
// stored only under their address.
void loadCalendars(CalendarPart &calendars, const QString &folder)
{
    const auto read = [&](const QString &name) {
        QFile file(QDir(folder).filePath(QStringLiteral("calendar/") + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    if (const QByteArray timetable = read(QStringLiteral("timetable.ics")); !timetable.isEmpty())
        calendars.addSample(kLearner, QStringLiteral("Class timetable"), QStringLiteral("#10B981"),
                            QStringLiteral("https://samples.tavora.app/timetable.ics"), timetable);
    if (const QByteArray group = read(QStringLiteral("study_group.ics")); !group.isEmpty())
        calendars.addSample(kLearner, QStringLiteral("Study group"), QStringLiteral("#6366F1"),
                            QStringLiteral("https://samples.tavora.app/study-group.ics"), group);
    if (const QByteArray holidays = read(QStringLiteral("holidays.ics")); !holidays.isEmpty())
        calendars.addSampleFile(kHolidaysAddress, holidays);
}

// The file gives days relative to today, which are turned into real dates here, so the tasks look
// current whenever the server starts. A missing file leaves the list without samples and reports
// nothing.
void loadTodos(TodoPart &todos, const QString &folder)
{
    QFile file(QDir(folder).filePath(QStringLiteral("todo/todo.json")));
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject sample = QJsonDocument::fromJson(file.readAll()).object();
    const QDate today = QDate::currentDate();
    QJsonArray tasks;
    for (const QJsonValue &v : sample.value(QStringLiteral("tasks")).toArray()) {
        QJsonObject t = v.toObject();
        // take removes the relative field as it reads it, so the task keeps only due_date. On 30
        // March a value of 3 gives 2 April, and a negative value gives a date already past.
        if (t.contains(QStringLiteral("due_in_days")))
            t.insert(QStringLiteral("due_date"),
                     today.addDays(t.take(QStringLiteral("due_in_days")).toInt()).toString(QStringLiteral("yyyy-MM-dd")));
        // Completed tasks get 18:00 local time on their day: a value of 1 means yesterday at
        // 18:00, in milliseconds since the epoch.
        if (t.contains(QStringLiteral("completed_days_ago")))
            t.insert(QStringLiteral("completed_at_ms"),
                     QDateTime(today.addDays(-t.take(QStringLiteral("completed_days_ago")).toInt()), QTime(18, 0)).toMSecsSinceEpoch());
        tasks.append(t);
    }
    todos.addSample(kLearner, sample.value(QStringLiteral("lists")).toArray(), tasks);
}

} // namespace SampleData
