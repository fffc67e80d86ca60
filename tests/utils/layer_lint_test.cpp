// The lint step that keeps every folder of src/ to the includes its layer allows.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One sample source file for the lint and the verdict expected on it. The headers it includes are
// not created, so the lint has to judge by the include text and the place of the including file.
struct Include {
    const char *name;
    // Has to be unique in the table: a second row with the same path would overwrite the first
    // file, and both would be matched against the same report lines.
    const char *file; // relative to src/
    // May hold several directives, split by a newline. The verdict covers the file as a whole, so
    // a row that passes needs all of them allowed, and the flagged rows keep to one so it is clear
    // which include is meant.
    const char *line;
    bool flagged;
};

const Include kIncludes[] = {
    {"a record on the store's service", "models/row.cpp", "#include \"services/storage_exception.h\"", true},
    {"the fonts on the language state", "config/fonts.cpp", "#include \"providers/locale.h\"", true},
    {"a service on a state object", "services/text.cpp", "#include \"providers/theme.h\"", true},
    {"the utilities on the store", "utils/clock.cpp", "#include \"services/database.h\"", true},
    {"a room's core on its own widgets", "features/decks/box_order.cpp", "#include \"features/decks/ui/field_box.h\"", true},
    {"a room's core on the toolkit", "features/decks/deck_sync.cpp", "#include \"toolkit/navigator.h\"", true},
    {"a room's core on a widget header", "features/notebooks/note_text.cpp", "#include <QLabel>", true},
    {"a room's core on the widget module", "features/notebooks/note_list.cpp", "#include <QtWidgets/QWidget>", true},
    {"a room on another it does not declare", "features/library/ui/library_page.cpp", "#include \"features/decks/deck.h\"", true},
    {"a room on another room's widgets", "features/productivity/review/ui/review_page.cpp",
     "#include \"features/productivity/focus/ui/focus_top_bar_timer.h\"", true},
    {"a room's widgets on the home screen itself", "features/decks/ui/deck_page.cpp", "#include \"screens/home.h\"", true},
    {"the top bar on a room's page", "widgets/menu/bar.cpp", "#include \"features/progress/ui/gamification_screen.h\"", true},
    {"the home screen on a room", "screens/home_tabs.cpp", "#include \"features/decks/ui/home_main_widget.h\"", true},
    {"the shell's install on a room", "shell/shell_wiring.cpp", "#include \"features/cloud_files/cloud_files.h\"", true},
    {"a state object on a service", "providers/connection.cpp", "#include \"services/connection.h\"", false},
    {"a room's core on the shell's core", "features/decks/deck_rows.cpp", "#include \"services/account_data.h\"", false},
    {"a room's widgets on its core and the registries", "features/decks/ui/decks_page.cpp",
     "#include \"features/decks/decks_install.h\"\n#include \"screens/home_registry.h\"\n#include \"toolkit/named_routes.h\"", false},
    {"a declared edge between rooms", "features/productivity/review/review_alert.cpp",
     "#include \"features/productivity/focus/focus_provider.h\"", false},
    {"the outbox on the drive it replays to", "services/outbox/replay.cpp", "#include \"features/cloud_files/file_folder_service.h\"", false},
    {"a room's core on a class of QtGui", "features/pdf_editor/pages.cpp", "#include <QImage>\n#include <QAction>", false},
    {"a widget folder on another room's widgets it declares by name", "features/pdf_editor/ui/pdf_tutor_sheet.cpp",
     "#include \"features/ai/ui/ai_tutor_message_widget.h\"", false},
    {"a room's core on another room's widgets a widget folder declares", "features/pdf_editor/pdf_tutor_conversation.cpp",
     "#include \"features/ai/ui/ai_tutor_message_widget.h\"", true},
    {"a widget folder on another room's widgets it does not declare", "features/pdf_editor/ui/pdf_tutor_pane.cpp",
     "#include \"features/ai/ui/ai_tutor_sheet.h\"", true},
    {"a room's widgets on Qt Multimedia", "features/cloud_files/ui/clip_view.cpp", "#include <QVideoSink>", true},
    {"the platform on Qt Multimedia", "platform/speaker.cpp", "#include <QtMultimedia/QAudioOutput>", true},
    {"the media module on the app beyond its face", "media/qt_clip.cpp", "#include \"utils/diag.h\"", true},
    {"the media module on a widget header", "media/qt_view.cpp", "#include <QLabel>", true},
    {"the media module on its face and Qt Multimedia", "media/qt_player.cpp",
     "#include \"platform/media_backend.h\"\n#include <QMediaPlayer>", false},
    {"a room's core on Qt PDF", "features/pdf_editor/engine/page_draw.cpp", "#include <QPdfDocument>", true},
    {"the platform on Qt PDF", "platform/pdf_text.cpp", "#include <QtPdf/QPdfSelection>", true},
    {"a room's core on Qt Gui's PDF writer", "features/pdf_editor/page_export.cpp", "#include <QPdfWriter>", false},
    {"the PDF module on the app beyond its face", "pdf/qt_pages.cpp", "#include \"utils/diag.h\"", true},
    {"the PDF module on its face and Qt PDF", "pdf/qt_document.cpp",
     "#include \"platform/pdf_document_backend.h\"\n#include <QPdfDocument>", false},
    {"a service on Qt's HTTP client", "services/fetch.cpp", "#include <QNetworkAccessManager>", true},
    {"a room's core on a TLS socket", "features/cloud_files/upload.cpp", "#include <QtNetwork/QSslSocket>", true},
    {"the network module on the app beyond its face", "net/qt_fetch.cpp", "#include \"utils/diag.h\"", true},
    {"the network module on its face and Qt Network", "net/qt_reply.cpp",
     "#include \"platform/network_backend.h\"\n#include <QNetworkReply>", false},
    {"a service on the HTTP library", "services/download.cpp", "#include <curl/curl.h>", true},
    {"the platform on the TLS library", "platform/trust.cpp", "#include <openssl/ssl.h>", true},
    {"the network module on its face, libcurl and OpenSSL", "net/curl_fetch.cpp",
     "#include \"platform/network_backend.h\"\n#include <curl/curl.h>\n#include <openssl/x509.h>", false},
    {"a room's widgets on Qt's text to speech", "features/study/ui/reader.cpp", "#include <QTextToSpeech>", true},
    {"the speech module on the app beyond its face", "speech/qt_engines.cpp", "#include \"utils/diag.h\"", true},
    {"the speech module on its face and Qt's text to speech", "speech/qt_voice.cpp",
     "#include \"platform/speech_backend.h\"\n#include <QTextToSpeech>", false},
    {"a service on a Qt Network socket", "services/loopback.cpp", "#include <QTcpSocket>", true},
    {"the platform on Qt Network's local server", "platform/instance.cpp", "#include <QtNetwork/QLocalServer>", true},
    {"the app on everything", "app/wiring.cpp", "#include \"features/decks/ui/field_box.h\"\n#include \"shell/shell_install.h\"", false},
};

// Returns as soon as the lint is started. The caller has to wait for it to finish before reading
// the exit code or the output.
void runLint(QProcess &lint, const QString &root)
{
    // Both macros must be string literals, since QStringLiteral joins a prefix to its argument.
    // The arguments go as a list, without a shell, so a path with spaces needs no quoting.
    lint.start(QStringLiteral(TAVORA_PYTHON), QStringList{QStringLiteral(TAVORA_LAYER_LINT), root});
}

} // namespace

TEST(LayerLint, TheTreePassesItsTable)
{
    QProcess lint;
    runLint(lint, QStringLiteral(TAVORA_SOURCE_DIR));
    // This is false also when the process could not start, so a missing interpreter ends the test
    // here instead of leading to a comparison with an exit code that no run has set.
    ASSERT_TRUE(lint.waitForFinished(60000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardOutput().toStdString();
}

TEST(LayerLint, FlagsExactlyTheBackEdges)
{
    QTemporaryDir dir;
    for (const Include &include : kIncludes) {
        const QString path = dir.filePath(QString::fromLatin1(include.file));
        // mkpath also succeeds for a folder that exists already, which matters because rows share
        // folders such as features/decks/ui.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        // Closed and flushed at the end of each pass, so the text is on disk before the lint
        // starts.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(include.line) + "\n");
    }
    QProcess lint;
    runLint(lint, dir.path());
    ASSERT_TRUE(lint.waitForFinished(60000));
    const QString report = QString::fromUtf8(lint.readAllStandardOutput());
    for (const Include &include : kIncludes) {
        SCOPED_TRACE(include.name);
        // The report is expected to name a file by its path followed by a colon. Rows that should
        // pass are checked as well, so one include flagged too many fails the test just as one
        // missed does.
        EXPECT_EQ(report.contains(QString::fromLatin1(include.file) + u':'), include.flagged) << report.toStdString();
    }
    // One run covers the whole table, so its flagged rows make the exit code 1, where a tree that
    // passes gives 0.
    EXPECT_EQ(lint.exitCode(), 1);
}
