/*
 * Gives the editor state tests one document in up to three places, each with its own content, so
 * that a test can tell which source the editor took. addPdf fills the server model, cache writes
 * into the cache folder, and queue leaves edits in the outbox. opened and openedCloud then run a
 * PdfEditorScreenState until its loading flag falls. Sources have to be arranged before that,
 * because the state reads them while it loads.
 */
#pragma once

#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/file_folder_service.h"
#include "features/pdf_editor/engine/pdf_fixtures.h"
#include "features/pdf_editor/pdf_annotation.h"
#include "features/pdf_editor/pdf_editor_screen_state.h"
#include "models/cloud_file.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "server/model/reading_position_part.h"
#include "server/model/server_model.h"
#include "services/outbox.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/run_task.h"
#include "support/signed_in_server_test.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace EditorStateKit {

// Page k of a fixture is 300 + 10k points wide, so a document is known by its page count.
inline QByteArray pdfOf(int pages)
{
    PdfFixtures::Options o;
    o.pages = pages;
    // k counts from zero, so pdfOf(3) has pages 300, 310 and 320 points wide.
    return PdfFixtures::make(o);
}

inline int pagesIn(const QByteArray &pdf)
{
    return int(PdfFixtures::read(pdf).widths.size());
}

// A note whose identifier is also its text, so lists compare by eye.
inline PdfAnnotation note(const char *id, int page)
{
    // Position and font size are fixed, so two notes differ only in identifier, text and page.
    return PdfAnnotation(QString::fromLatin1(id), page, PdfAnnotation::kText, PdfAnnotation::kDefaultColor,
                         QJsonObject{{QStringLiteral("text"), QString::fromLatin1(id)},
                                     {QStringLiteral("x"), 0.1},
                                     {QStringLiteral("y"), 0.1},
                                     {QStringLiteral("fontSize"), 0.025}});
}

// "id@page" for each annotation, in drawing order.
inline QStringList placed(const QList<PdfAnnotation> &list)
{
    QStringList out;
    for (const PdfAnnotation &a : list)
        out << a.annotationUgid() + QLatin1Char('@') + QString::number(a.pageNumber());
    return out;
}

// Counting GETs on this route tells a download from a copy that was already on the device.
inline QString proxyPath(const QString &ugid)
{
    return QStringLiteral("/v1/file-folder/files/") + ugid + QStringLiteral("/proxy");
}

// Failing this route hides the server's list while the PDF itself can still be fetched.
inline QString annotationsPath(const QString &ugid)
{
    return QStringLiteral("/v1/file-folder/files/") + ugid + QStringLiteral("/annotations");
}

inline QString positionPath(const QString &ugid)
{
    return QStringLiteral("/v1/file-folder/files/") + ugid + QStringLiteral("/reading-position");
}

} // namespace EditorStateKit

// A signed-in app over the server model's drive, with a test clock.
class EditorStateTest : public SignedInServerTest
{
protected:
    // A PDF of `pages` pages on the server, with `annotations` there.
    CloudFile addPdf(const QString &name, int pages, const QList<PdfAnnotation> &annotations = {})
    {
        const QString ugid = drive.addFile(name, EditorStateKit::pdfOf(pages));
        if (!annotations.isEmpty()) {
            // The list goes through the app's own service, so the server gets it as it would from
            // a user's save. fileOf runs after it and sees the drive entry as the save left it.
            EXPECT_TRUE(runTask(FileFolderService::saveAnnotations(ugid, annotations)));
        }
        return fileOf(ugid);
    }
    CloudFile fileOf(const QString &ugid) const
    {
        for (const DrivePart::File &f : drive.files())
            if (f.ugid == ugid)
                return CloudFile::fromJson(DrivePart::fileJson(f));
        // ASSERT macros need a void function, so this records the failure and hands back an empty
        // file; the calling test keeps running.
        ADD_FAILURE() << "no file " << ugid.toStdString();
        return {};
    }
    static void cache(const CloudFile &file, const QByteArray &bytes, bool preview = false)
    {
        // The service's own key functions choose the name, so its lookup finds the file. A preview
        // copy has a key of its own and does not stand in for the full one.
        QFile out(QDir(CloudFileCacheService::_cacheDir())
                      .filePath(preview ? CloudFileCacheService::_previewKey(file) : CloudFileCacheService::_key(file)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // An offline save still waiting in the queue.
    static void queue(const CloudFile &file, std::optional<QByteArray> pdf, std::optional<QList<PdfAnnotation>> list)
    {
        // nullopt leaves that kind of edit out, while an empty list is still queued, as a save of
        // no annotations.
        const QJsonObject payload{{QStringLiteral("fileUgid"), file.fileUgid}};
        if (pdf) {
            // Staging comes first because the queued edit refers to the bytes by the string
            // stageBytes returns.
            const QString staged = runTask(OutboxService::stageBytes(file.fileUgid, *pdf, QStringLiteral("pdf")));
            runTask(OutboxService::enqueueEdit(OutboxOp::replaceFile, file.fileUgid, staged, payload));
        }
        if (list) {
            const QString staged = runTask(
                OutboxService::stageBytes(file.fileUgid, *encodeAnnotations(*list), QStringLiteral("annotations.json")));
            runTask(OutboxService::enqueueEdit(OutboxOp::saveAnnotations, file.fileUgid, staged, payload));
        }
    }

    // Opened as the screen opens it, on a wide window, and loaded to the end.
    std::unique_ptr<PdfEditorScreenState> opened(PdfEditorArgs args,
                                                 PdfEditorScreenState::Engine engine = PdfEditorScreenState::Engine::standard())
    {
        auto state = std::make_unique<PdfEditorScreenState>(std::move(args), std::move(engine));
        state->setWindowSize(QSizeF(1180, 820));
        state->start();
        // Loading also ends when the load fails, so a caller that needs the document checks
        // loadFailed first.
        EXPECT_TRUE(TestEnv::waitUntil([&] { return !state->loading(); }, 10000));
        return state;
    }
    std::unique_ptr<PdfEditorScreenState> openedCloud(const CloudFile &file, bool preview = false)
    {
        PdfEditorArgs args;
        args.cloudFile = file;
        args.previewPdf = preview;
        return opened(std::move(args));
    }

    FakeClock clock;
    // Members are initialised in the order they are declared, so model must stay above the three
    // references taken from it.
    ServerModel model{server};
    DrivePart &drive = model.use<DrivePart>();
    DriveContentPart &content = model.use<DriveContentPart>();
    ReadingPositionPart &positions = model.use<ReadingPositionPart>();
};
