#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace {

// Every shared object the loader brings in before the app's main, as ldd lists them.
QString librariesLoadedAtStart()
{
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The loader lists what it loaded and ends before the program runs.
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(TAVORA_APP_PROGRAM), {});
    if (!app.waitForFinished(30'000))
        return {};
    return QString::fromLocal8Bit(app.readAllStandardOutput());
}

// Each start pays for every library loaded with the program: those the first frame does not
// need come with the screen that uses them (platform/modules.h), or not at all.
TEST(StartUpLibraries, TheAppStartsWithoutTheLibrariesItLoadsOnFirstUse)
{
    const QString loaded = librariesLoadedAtStart();
    ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Widgets.so"))) << loaded.toStdString();
    // Qt Multimedia brings the sound server's client and a shelf of codecs with it, Qt PDF
    // PDFium's initialisers and relocations, Qt Network Kerberos and libproxy: its HTTP client
    // is the network module's, and the app waits for replies through that module's face.
    for (const char *name : {"libQt6Pdf.so", "libQt6PdfWidgets.so", "libQt6Charts.so", "libQt6NetworkAuth.so", "libQt6Multimedia.so",
                             "libQt6MultimediaWidgets.so", "libpulse.so", "libsndfile.so", "libQt6SvgWidgets.so",
                             "libQt6WebEngineCore.so", "libQt6Qml.so", "libQt6Network.so", "libQCoro6Network.so", "libgssapi_krb5.so"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(loaded.contains(QString::fromLatin1(name))) << loaded.toStdString();
    }
}

} // namespace
