// The reference server's notebooks through the app's own services: the sample notes in their
// languages with every kind of block, each operation on notes and folders, a new note written
// in two fetches, and the refusals the real server gives.
#include "server/reference_server_kit.h"

#include "features/notebooks/note_content.h"
#include "features/notebooks/note_folder_service.h"
#include "features/notebooks/note_service.h"
#include "features/notebooks/study_guide.h"
#include "platform/app_config.h"
#include "services/api.h"
#include "services/session.h"
#include "support/run_task.h"

#include <QFile>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using ReferenceKit::call;

namespace {

// Collects the distinct block types over all sections of a note's study guide, so the caller can
// compare what the samples contain with what the app can draw. Each section goes through
// preprocessContent first, and the parser sees the text in that prepared form.
QSet<QString> blockKinds(const Note &note)
{
    QSet<QString> kinds;
    // The range is a data member of the guide returned here. When that guide is a temporary, the
    // loop's reference keeps the whole object alive; a getter returning a reference in its place
    // would not give the same guarantee.
    for (const GuideSection &s : StudyGuide::fromJsonString(note.studyGuide.value_or(QString())).sections)
        for (const ContentBlock &b : NoteContent::parseContentBlocks(NoteContent::preprocessContent(s.content)))
            kinds.insert(b.type);
    return kinds;
}

} // namespace

TEST(NotebooksServer, EveryNoteAndFolderOperationAnswersOverTheSampleNotes)
{
    // Each ServerProcess owns a temporary data folder, so the samples are untouched at this point
    // and the counts taken below are the true starting counts.
    ReferenceKit::ServerProcess server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    // The address holds the port the server picked for itself, so it can be set only after start
    // has read that port. The services below take both the address and the session from these two
    // overrides.
    AppConfig::overrideValue(QStringLiteral("base_url"), server.baseUrl());
    Session::set(server.printToken(), QStringLiteral("device-1"));

    // The samples: several languages, finished, every kind of block among them; besides them
    // one note that failed and one still being written.
    const QList<Note> samples = runTask(NoteService::syncNotes());
    // Six is the least that can satisfy the checks below: one failed note and one still being
    // written leave four finished ones, one for each of the four languages asked for.
    ASSERT_GE(samples.size(), 6);
    QSet<QString> languages;
    QSet<QString> kinds;
    int failed = 0;
    int writing = 0;
    for (const Note &listed : samples) {
        // The checks read the note fetched by its id, not the list entry, so this also shows that
        // each listed note can be opened.
        const std::optional<Note> full = runTask(NoteService::getNote(listed.noteUgid));
        ASSERT_TRUE(full);
        // Unfinished notes are counted and skipped, so languages and block kinds come from
        // finished notes alone.
        if (full->isError() || full->isProcessing()) {
            failed += full->isError() ? 1 : 0;
            writing += full->isProcessing() ? 1 : 0;
            continue;
        }
        EXPECT_TRUE(full->isDone()) << full->title.toStdString();
        languages.insert(full->outputLanguage);
        kinds += blockKinds(*full);
    }
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(writing, 1);
    EXPECT_TRUE(languages.contains("en") && languages.contains("fa") && languages.contains("ja") && languages.contains("es"));
    // Set equality fails on a missing kind and also on an unexpected one. The extra parentheses
    // keep the commas of the braced list from splitting the macro's arguments.
    EXPECT_EQ(kinds, (QSet<QString>{"text", "math", "mermaid", "chartjs", "markmap"}));
    // Kept, like the sample notes, as the baseline for the counts at the end.
    const QList<NoteFolder> sampleFolders = runTask(NoteFolderService::getFolders());
    ASSERT_FALSE(sampleFolders.isEmpty());

    // A new note with a source is written over two fetches.
    const std::optional<Note> made = runTask(NoteService::createNote("Waves", "en", "full_review", "Physics"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->status, "pending");
    ASSERT_TRUE(runTask(NoteService::addYoutube(made->noteUgid, "https://youtu.be/abc")));
    // Fetching is what moves the note on: this fetch reports processing and the next one reports
    // it done. Another getNote in between would finish the note too early and the refused
    // addYoutube below would no longer meet a note being written.
    EXPECT_EQ(runTask(NoteService::getNote(made->noteUgid))->status, "processing");
    EXPECT_THROW(runTask(NoteService::addYoutube(made->noteUgid, "https://youtu.be/def")), ApiException)
        << "no source is added while the note is being written";
    const std::optional<Note> written = runTask(NoteService::getNote(made->noteUgid));
    ASSERT_TRUE(written);
    EXPECT_TRUE(written->isDone());
    EXPECT_FALSE(StudyGuide::fromJsonString(written->studyGuide.value_or(QString())).sections.isEmpty());

    // Uploads: a file it reads is added, one it does not is refused with the server's words.
    QTemporaryDir dir;
    const QString text = dir.filePath("lecture.txt");
    const QString program = dir.filePath("tool.exe");
    // Both files hold the same text, so the name is the one thing that can make the server take
    // the first and refuse the second. Each QFile closes at the end of its pass, which puts the
    // bytes on disk before the upload reads them.
    for (const QString &path : {text, program}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Waves carry energy.");
    }
    const QList<NoteFile> uploaded = runTask(NoteService::uploadFiles(made->noteUgid, {text}));
    ASSERT_EQ(uploaded.size(), 1);
    EXPECT_EQ(uploaded.first().originalFilename, "lecture.txt");
    // A try block takes the place of EXPECT_THROW because the message has to be read as well.
    try {
        runTask(NoteService::uploadFiles(made->noteUgid, {program}));
        ADD_FAILURE() << "an unread kind of file is refused";
    } catch (const ApiException &e) {
        EXPECT_TRUE(e.message.contains("unsupported file type")) << e.message.toStdString();
    }
    // The drive is listed over plain HTTP just to learn the id of a PDF the server already holds.
    // If no name ends in .pdf the id stays empty and the assertion after the loop stops the test
    // before the copy.
    const QJsonArray drive = call(server.port(), "GET", "/v1/file-folder/files", server.printToken())
                                 .json().value("data").toObject().value("files").toArray();
    QString lecture;
    for (const QJsonValue &f : drive)
        if (f.toObject().value("original_filename").toString().endsWith(".pdf"))
            lecture = f.toObject().value("file_ugid").toString();
    ASSERT_FALSE(lecture.isEmpty());
    EXPECT_EQ(runTask(NoteService::copyCloudFiles(made->noteUgid, {lecture})).size(), 1);
    EXPECT_TRUE(runTask(NoteService::deleteFile(made->noteUgid, uploaded.first().fileUgid)));

    // Renames, guides, folders and moves reach the list.
    EXPECT_TRUE(runTask(NoteService::renameNote(made->noteUgid, "Waves and light")));
    const QString guide = QStringLiteral(R"({"title":"Waves","sections":[{"title":"One","content":"$$f=1/T$$"}]})");
    EXPECT_TRUE(runTask(NoteService::updateGuide(made->noteUgid, guide)));
    const std::optional<NoteFolder> folder = runTask(NoteFolderService::createFolder("Physics", "#0EA5E9"));
    ASSERT_TRUE(folder);
    EXPECT_TRUE(runTask(NoteFolderService::updateFolder(folder->folderUgid, "Physics I", "#14B8A6")));
    EXPECT_TRUE(runTask(NoteFolderService::moveNoteToFolder(made->noteUgid, folder->folderUgid)));
    // One fetch after all the changes shows that the rename, the guide and the move are kept side
    // by side and that none of them undid another.
    const std::optional<Note> changed = runTask(NoteService::getNote(made->noteUgid));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->title, "Waves and light");
    EXPECT_EQ(changed->folderUgid, folder->folderUgid);
    // Both guides are compared after parsing, so a different key order or spacing in the stored
    // JSON does not matter.
    EXPECT_EQ(StudyGuide::fromJsonString(changed->studyGuide.value_or(QString())),
              StudyGuide::fromJsonString(guide));
    const QList<NoteFolder> folders = runTask(NoteFolderService::getFolders());
    // The sample folders are in this list too, so the new one is found by its id. The iterator is
    // checked against end before it is read.
    const auto named = std::find_if(folders.begin(), folders.end(), [&](const NoteFolder &f) { return f.folderUgid == folder->folderUgid; });
    ASSERT_NE(named, folders.end());
    EXPECT_EQ(named->folderName, "Physics I");
    // Passing no folder takes the note out again, and the next fetch must then give an empty
    // folderUgid.
    EXPECT_TRUE(runTask(NoteFolderService::moveNoteToFolder(made->noteUgid, std::nullopt)));
    EXPECT_FALSE(runTask(NoteService::getNote(made->noteUgid))->folderUgid);

    // Removals.
    EXPECT_TRUE(runTask(NoteFolderService::deleteFolder(folder->folderUgid)));
    EXPECT_TRUE(runTask(NoteService::deleteNote(made->noteUgid)));
    const QList<Note> after = runTask(NoteService::syncNotes());
    EXPECT_EQ(after.size(), samples.size());
    EXPECT_EQ(runTask(NoteFolderService::getFolders()).size(), sampleFolders.size());
}
