/*
 * Sets up an account and a served drive, and opens the PDF editor over them. beforeWindow adds the
 * session and the server parts; a test then makes a document with driveFile or localPdf and opens
 * it, which pushes the named route and returns the screen. That screen may still be loading, so
 * tests wait on loaded before they use it.
 */
#pragma once

#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/pdf_editor/ui/pdf_editor_screen.h"
#include "features/pdf_editor/ui/pdf_sheets_fixture.h"
#include "models/cloud_file.h"
#include "server/model/drive_content_part.h"
#include "server/model/drive_part.h"
#include "server/model/media_part.h"
#include "server/model/reading_position_part.h"
#include "server/model/server_model.h"
#include "toolkit/named_routes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The editor opened through its named route over the server model's drive.
class PdfEditorScreenTest : public AppWindowTest
{
protected:
    void beforeWindow() override
    {
        model.addSession(tokenOf(kAccount), kAccount);
        model.use<MediaPart>();
        model.use<DriveContentPart>();
        model.use<ReadingPositionPart>();
    }
    QSize windowSize() const override { return m_size; }

    // The CloudFile is parsed from the drive's own JSON for the stored file, so its ids are the
    // ones the server part knows.
    CloudFile driveFile(const QString &name, const QByteArray &content)
    {
        drive.addFile(name, content);
        return CloudFile::fromJson(DrivePart::fileJson(*drive.fileNamed(name)));
    }
    QString localPdf(const QString &name, int pages = 3)
    {
        const QString path = files.filePath(name);
        // Closed and flushed by its destructor on return, before the caller can open the path.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(lecturePdf(pages));
        return path;
    }
    // The server-made preview as the cache keeps it.
    void cachePreview(const CloudFile &file, const QByteArray &pdf)
    {
        QDir().mkpath(CloudFileCacheService::_cacheDir());
        QFile f(QDir(CloudFileCacheService::_cacheDir()).filePath(CloudFileCacheService::_previewKey(file)));
        f.open(QIODevice::WriteOnly);
        f.write(pdf);
    }

    PdfEditorScreen *open(const PdfEditorArgs &args)
    {
        // The push is started and left running; waitForRoute does the waiting. The result is null
        // if the route does not come up or holds another kind of content.
        RunTask::startTask(NamedRoutes::push(screen, QString::fromLatin1(PdfEditorScreen::kRouteName),
                                             PdfEditorScreen::routeArgs(args)));
        if (!waitForRoute(QString::fromLatin1(PdfEditorScreen::kRouteName)))
            return nullptr;
        return qobject_cast<PdfEditorScreen *>(current()->content());
    }
    PdfEditorScreen *openCloud(const CloudFile &file, bool preview = false)
    {
        PdfEditorArgs args;
        args.cloudFile = file;
        args.previewPdf = preview;
        return open(args);
    }
    PdfEditorScreen *openLocal(const QString &path, std::optional<QString> name = std::nullopt)
    {
        PdfEditorArgs args;
        args.localFile = path;
        args.localName = std::move(name);
        return open(args);
    }
    static bool loaded(PdfEditorScreen *s)
    {
        // Tells that loading is over, not that it worked: a file that fails to load passes too.
        return TestEnv::waitUntil([s] { return !s->state().loading(); }, 8000);
    }
    static void click(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

    QSize m_size{390, 844};
    QTemporaryDir files;
    ServerModel model{server};
    // Has to stay below model, whose use() initialises it; members are built in the order they are
    // declared.
    DrivePart &drive = model.use<DrivePart>();
};
