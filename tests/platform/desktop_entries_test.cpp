/*
 * Installs the desktop component into a temporary prefix before each test and checks the entries
 * found there, so what is tested is the installed result. A small reader turns one group of an
 * entry into a key-to-value map, and the tests compare its values with fixed strings, with the
 * app's language list and with its table of file types. A new language or file type therefore
 * needs the entries to be brought up to date too.
 */
#include "l10n/app_localizations.h"
#include "utils/file_type_util.h"

#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The entries as `cmake --install` puts them, in a throw-away prefix.
class DesktopEntriesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QProcess install;
        // The tool and the build folder come from macros that must expand to string literals, as
        // QStringLiteral takes nothing else. The component name keeps the rest of the project out
        // of the prefix.
        install.start(QStringLiteral(TAVORA_CMAKE), {QStringLiteral("--install"), QStringLiteral(TAVORA_BUILD_DIR),
                                                      QStringLiteral("--prefix"), prefix.path(),
                                                      QStringLiteral("--component"), QStringLiteral("desktop")});
        ASSERT_TRUE(install.waitForFinished(60'000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    }
    QString entry(const char *name) const { return prefix.filePath(QStringLiteral("share/applications/") + QLatin1String(name)); }

    // key → value of one group, read as text (QSettings would split at ";").
    static QHash<QString, QString> read(const QString &path, const QString &group = QStringLiteral("[Desktop Entry]"))
    {
        // Stays empty when the file cannot be opened, so a missing entry shows up as failed
        // comparisons in the tests.
        QHash<QString, QString> out;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return out;
        QString current;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            if (line.startsWith(u'[')) {
                current = line.trimmed();
                continue;
            }
            if (current != group)
                continue;
            // Splits at the first "=", so a value may contain more of them. Lines without one, or
            // with nothing before it, are dropped; "Name[de]=X" gives the key "Name[de]".
            const qsizetype eq = line.indexOf(u'=');
            if (eq > 0)
                out.insert(line.left(eq), line.mid(eq + 1));
        }
        return out;
    }

    QTemporaryDir prefix;
};

} // namespace

TEST_F(DesktopEntriesTest, TheInstalledEntriesAndIconAreValid)
{
    EXPECT_TRUE(QFile::exists(prefix.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/tavora.svg"))));
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {entry("tavora.desktop"), entry("tavora-upload.desktop")});
    ASSERT_TRUE(validate.waitForFinished(30'000)) << "desktop-file-validate (desktop-file-utils) is needed";
    // Checked beside the exit code, which means something only when the process ended normally.
    EXPECT_EQ(validate.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    const QHash<QString, QString> open = read(entry("tavora.desktop"));
    EXPECT_EQ(open.value(QStringLiteral("Exec")), QStringLiteral("tavora %F"));
    EXPECT_EQ(open.value(QStringLiteral("MimeType")), QStringLiteral("application/pdf;"));
    EXPECT_EQ(open.value(QStringLiteral("Icon")), QStringLiteral("tavora"));
    EXPECT_EQ(open.value(QStringLiteral("Name")), QStringLiteral("Tavora"));
}

TEST_F(DesktopEntriesTest, TheEntryOpensThePanelUnderANameInEachLanguage)
{
    EXPECT_EQ(read(entry("tavora.desktop")).value(QStringLiteral("Actions")), QStringLiteral("panel;text-explain;text-translate;text-make-cards;text-make-card;text-action-settings;"));
    const QHash<QString, QString> panel = read(entry("tavora.desktop"), QStringLiteral("[Desktop Action panel]"));
    EXPECT_EQ(panel.value(QStringLiteral("Exec")), QStringLiteral("tavora --panel"));
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        // English is the entry's unmarked default; other languages carry their code, as in
        // Name[de].
        const QString key = code == QLatin1String("en") ? QStringLiteral("Name") : QStringLiteral("Name[%1]").arg(code);
        EXPECT_FALSE(panel.value(key).trimmed().isEmpty()) << code.toStdString();
    }
}

TEST_F(DesktopEntriesTest, TheUploadEntrySharesEveryTypeTheDriveNamesUnderItsTitleInEachLanguage)
{
    const QHash<QString, QString> upload = read(entry("tavora-upload.desktop"));
    EXPECT_EQ(upload.value(QStringLiteral("Exec")), QStringLiteral("tavora --share %F"));
    EXPECT_EQ(upload.value(QStringLiteral("NoDisplay")), QStringLiteral("true"));

    // Many extensions can share one type, so each type is kept once, at its first place in the
    // table. The entry must list them in that order, with a semicolon after the last: "a;b;".
    QStringList types;
    for (const auto &[ext, type] : FileTypeUtil::mimeTable())
        if (!types.contains(type))
            types << type;
    EXPECT_EQ(upload.value(QStringLiteral("MimeType")), types.join(u';') + u';');

    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        const QString key = code == QLatin1String("en") ? QStringLiteral("Name") : QStringLiteral("Name[%1]").arg(code);
        const std::unique_ptr<AppLocalizations> texts = lookupAppLocalizations(AppLocale(code));
        // The entry's name must equal the app's own text for the language, so a changed
        // translation has to be changed in both places.
        EXPECT_EQ(upload.value(key), texts->filesUpload()) << code.toStdString();
    }
}
