// Saves a cloud PDF's new pages and annotations again and again through the editor's own save,
// online (sent, then cached) or offline (staged, cached and queued), each save all of one
// letter, so the caller can kill it in the middle of a save. Saves once before it prints where
// the cached PDF, the cached annotations and the staged files lie, and then "started".
//   pdf_save_writer <base url> <real start ms> <online|offline> <file id>
#include "child_kit.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/cloud_files.h"
#include "features/pdf_editor/pdf_editor_state_probe.h"
#include "providers/connection.h"
#include "services/database.h"
#include "services/outbox.h"
#include "utils/app_state.h"

namespace {

constexpr qint64 kPdfSize = 8 * 1024 * 1024;
constexpr int kNotes = 600;

QList<PdfAnnotation> notesOf(char letter)
{
    QList<PdfAnnotation> out;
    for (int i = 0; i < kNotes; ++i)
        out.append(PdfAnnotation::text(PdfAnnotation::kDefaultColor, 1 + i % 9, QString(1000, QLatin1Char(letter)),
                                       PdfAnnotation::kDefaultFontSize, 0.1, 0.1));
    return out;
}

QCoro::Task<> saveOnce(const CloudFile &file, char letter)
{
    PdfEditorScreenState state(PdfEditorArgs{file, std::nullopt, std::nullopt, false});
    PdfEditorStateProbe::edit(state, notesOf(letter));
    PdfEditorStateProbe::changePages(state, QByteArray(kPdfSize, letter));
    co_await state._save();
}

QCoro::Task<int> run(bool online, QString fileUgid)
{
    AppState::get<ConnectionProvider>().setOnline(online);
    CloudFile file;
    file.fileUgid = fileUgid;
    file.originalFilename = QStringLiteral("Lecture.pdf");
    file.fileType = QStringLiteral("pdf");
    file.fileSizeBytes = kPdfSize;
    file.source = QStringLiteral("cloud");
    const QList<CloudFile> rows{file};
    co_await DatabaseService::instance().insertCloudFiles(rows);
    co_await saveOnce(file, 'a');
    ChildKit::say(QStringLiteral("pdf ") + CloudFileCacheService::getCachedPath(file).value_or(QString()));
    ChildKit::say(QStringLiteral("annotations ") + CloudFileCacheService::_annotationsFile(fileUgid));
    ChildKit::say(QStringLiteral("staging ") + OutboxService::stagingDir());
    ChildKit::say(QStringLiteral("started"));
    for (int i = 1; i < 200; ++i)
        co_await saveOnce(file, char('a' + i % 26));
    co_return 0;
}

} // namespace

int main(int argc, char **argv)
{
    AppState::declare<ConnectionProvider>(1, [] { return std::make_unique<ConnectionProvider>(); });
    AppState::declare<CloudFilesProvider>(9, [] { return std::make_unique<CloudFilesProvider>(); });
    return ChildKit::runLearner(argc, argv, [argv] {
        return run(QByteArray(argv[3]) == "online", QString::fromUtf8(argv[4]));
    });
}
