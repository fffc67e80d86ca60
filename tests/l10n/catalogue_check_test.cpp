// The build-time check of the catalogue data, run on small broken copies of a good family.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

const QStringList kLanguages = {"ar", "de", "el", "en", "es", "fa", "fr", "it",
                                "ja", "ko", "nl", "no", "ru", "sv", "tr", "zh"};

QString goodFile(const QString &code)
{
    // Russian gets four forms, the other languages two, because the check rejects a form that no
    // number can select, such as "few" in de. The "one" text of the others may write 1 without
    // {count}; boxDelete, in contrast, needs each placeholder exactly once.
    QString plural = code == QLatin1String("ru")
                         ? QStringLiteral(R"({"one": "{count} one", "few": "{count} few", "many": "{count} many", "other": "{count} other"})")
                         : QStringLiteral(R"({"one": "1 deck ready", "other": "{count} decks ready"})");
    QString text = QStringLiteral("{\n  \"@@locale\": \"%1\",\n"
                                  "  \"boxDelete\": \"Delete “{title}” from {folder}?\",\n"
                                  "  \"boxReady\": %2")
                       .arg(code, plural);
    // en.json is the master: it alone declares the arguments and their types, which the other
    // files are checked against.
    if (code == QLatin1String("en"))
        text += QStringLiteral(",\n  \"@boxDelete\": {\"args\": [{\"name\": \"title\", \"type\": \"String\"}, "
                               "{\"name\": \"folder\", \"type\": \"Object\"}]},\n"
                               "  \"@boxReady\": {\"description\": \"deck count\", "
                               "\"args\": [{\"name\": \"count\", \"type\": \"int\"}]}");
    return text + QStringLiteral("\n}\n");
}

// A throwaway catalogue folder that starts out valid and is then broken by a defect case. The
// temporary directory is deleted with the object and cannot be copied, so cases receive the
// catalogue by reference.
class Catalogue
{
public:
    Catalogue() { addFamily(QStringLiteral("box")); }

    void addFamily(const QString &family)
    {
        QDir(m_dir.path()).mkpath(family);
        for (const QString &code : kLanguages)
            write(family + u'/' + code + QStringLiteral(".json"), goodFile(code));
    }
    QString read(const QString &file) const
    {
        QFile f(m_dir.filePath(file));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    // ASSERT_TRUE needs a function returning void, and a failure leaves only this helper, not the
    // test that called it.
    void write(const QString &file, const QString &content)
    {
        QFile f(m_dir.filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content.toUtf8());
    }
    // Changes each occurrence, so the searched text must be specific: "boxReady": with its opening
    // quotation mark does not match "@boxReady":.
    void replace(const QString &file, const QString &from, const QString &to)
    {
        const QString before = read(file);
        // Without this, a pattern that no longer fits goodFile() would leave the file valid, and
        // the case would fail later with a misleading message.
        ASSERT_TRUE(before.contains(from)) << file.toStdString() << " lacks " << from.toStdString();
        QString after = before;
        write(file, after.replace(from, to));
    }
    QString path() const { return m_dir.path(); }

    // Runs the check; returns its exit code and what it printed on stderr.
    std::pair<int, QString> check() const
    {
        QProcess p;
        p.start(QStringLiteral(TAVORA_PYTHON),
                {QStringLiteral(TAVORA_L10N_GENERATOR), QStringLiteral("--src"), path(), QStringLiteral("--check")});
        p.waitForFinished(60000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }

private:
    QTemporaryDir m_dir;
};

TEST(CatalogueCheck, AGoodCatalogueAndTheAppsOwnDataPass)
{
    // If the untouched copy did not pass, a failure in the defect cases would prove nothing about
    // the defect.
    Catalogue good;
    auto [code, err] = good.check();
    EXPECT_EQ(code, 0) << err.toStdString();

    QProcess p;
    p.start(QStringLiteral(TAVORA_PYTHON), {QStringLiteral(TAVORA_L10N_GENERATOR), QStringLiteral("--src"),
                                            QStringLiteral(TAVORA_L10N_DATA_DIR), QStringLiteral("--check")});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

struct DefectCase {
    const char *name;
    std::function<void(Catalogue &)> breakIt;
    const char *expected; // the line the check must print (path relative to the catalogue)
};

// Must match the boxDelete entry written by goodFile() letter for letter, curly quotation marks
// included, as replace() looks for it. It has no trailing comma, so cases can add or take one.
const QString kDelete = QStringLiteral("\"boxDelete\": \"Delete “{title}” from {folder}?\"");

const DefectCase kDefects[] = {
    {"missing key", [](Catalogue &c) { c.replace("box/de.json", kDelete + ",", ""); },
     "box/de.json: boxDelete: missing key (present in en.json)"},
    {"extra key", [](Catalogue &c) { c.replace("box/fr.json", kDelete, kDelete + ",\n  \"boxExtra\": \"x\""); },
     "box/fr.json: boxExtra: extra key (not in en.json)"},
    {"duplicate key", [](Catalogue &c) { c.replace("box/it.json", kDelete, kDelete + ",\n" + kDelete); },
     "box/it.json: boxDelete: duplicate key"},
    {"key in two families", [](Catalogue &c) { c.addFamily("deck"); },
     "deck/en.json: boxDelete: key also in "},
    {"undeclared placeholder", [](Catalogue &c) { c.replace("box/es.json", "{folder}", "{name}"); },
     "box/es.json: boxDelete: placeholder {name} is not declared"},
    {"placeholder used twice", [](Catalogue &c) { c.replace("box/nl.json", "{folder}", "{folder} {folder}"); },
     "box/nl.json: boxDelete: placeholder {folder} is used 2 times, must be used exactly once"},
    {"placeholder left out", [](Catalogue &c) { c.replace("box/sv.json", " from {folder}", ""); },
     "box/sv.json: boxDelete: placeholder {folder} is used 0 times, must be used exactly once"},
    {"stray brace", [](Catalogue &c) { c.replace("box/tr.json", "{title}”", "{title”"); },
     "box/tr.json: boxDelete: stray brace"},
    {"lone closing brace", [](Catalogue &c) { c.replace("box/tr.json", "?\"", "}\""); },
     "box/tr.json: boxDelete: stray brace"},
    {"empty text", [](Catalogue &c) { c.replace("box/ko.json", kDelete, "\"boxDelete\": \"  \""); },
     "box/ko.json: boxDelete: empty text"},
    {"empty plural form", [](Catalogue &c) { c.replace("box/el.json", "\"1 deck ready\"", "\"\""); },
     "box/el.json: boxReady (one): empty text"},
    {"unselectable plural form", [](Catalogue &c) { c.replace("box/de.json", "{\"one\"", "{\"few\": \"{count} few\", \"one\""); },
     "box/de.json: boxReady: plural form \"few\" can never be chosen in de"},
    {"many form where no number is many", [](Catalogue &c) { c.replace("box/ja.json", "{\"one\"", "{\"many\": \"{count}\", \"one\""); },
     "box/ja.json: boxReady: plural form \"many\" can never be chosen in ja"},
    {"unknown plural form", [](Catalogue &c) { c.replace("box/no.json", "{\"one\"", "{\"several\": \"x\", \"one\""); },
     "box/no.json: boxReady: unknown plural form \"several\""},
    {"plural without other", [](Catalogue &c) { c.replace("box/zh.json", ", \"other\": \"{count} decks ready\"", ""); },
     "box/zh.json: boxReady: plural needs an \"other\" form"},
    {"plain text where a plural belongs", [](Catalogue &c) {
         // Has to repeat the plural text from goodFile() exactly. The replacement still uses
         // {count}, so the only thing wrong is that it is a string instead of an object.
         c.replace("box/fa.json", R"({"one": "1 deck ready", "other": "{count} decks ready"})", "\"{count}\""); },
     "box/fa.json: boxReady: must be a plural (an object of forms) as in en.json"},
    {"bad key", [](Catalogue &c) { c.replace("box/en.json", "\"boxReady\":", "\"box-ready\": \"x\",\n  \"boxReady\":"); },
     "box/en.json: box-ready: key \"box-ready\" is not a valid identifier"},
    {"keyword as argument", [](Catalogue &c) { c.replace("box/en.json", "\"name\": \"folder\"", "\"name\": \"class\""); },
     "box/en.json: boxDelete: argument \"class\" is not a valid identifier"},
    {"unknown argument type", [](Catalogue &c) { c.replace("box/en.json", "\"type\": \"Object\"", "\"type\": \"double\""); },
     "box/en.json: boxDelete: argument folder has unknown type \"double\""},
    {"bad family folder", [](Catalogue &c) { c.addFamily("Deck-Texts"); },
     "Deck-Texts: family folder name \"Deck-Texts\" is not a valid identifier"},
    {"missing language file", [](Catalogue &c) { QFile::remove(c.path() + "/box/ar.json"); },
     "box/ar.json: missing language file"},
    {"unexpected file", [](Catalogue &c) { c.write("box/pt.json", "{}"); },
     "box/pt.json: unexpected file"},
    {"wrong locale tag", [](Catalogue &c) { c.replace("box/ru.json", "\"@@locale\": \"ru\"", "\"@@locale\": \"uk\""); },
     "box/ru.json: @@locale: must be \"ru\""},
    {"metadata outside the master", [](Catalogue &c) {
         c.replace("box/ar.json", kDelete, kDelete + ",\n  \"@boxDelete\": {\"description\": \"x\"}"); },
     "box/ar.json: @boxDelete: metadata belongs in en.json only"},
    {"broken JSON", [](Catalogue &c) { c.replace("box/ja.json", "\"@@locale\": \"ja\",", "\"@@locale\": \"ja\""); },
     "box/ja.json: not valid JSON (line 3"},
};

TEST(CatalogueCheck, EachDefectFailsTheCheckNamingFileAndKey)
{
    for (const DefectCase &d : kDefects) {
        SCOPED_TRACE(d.name);
        Catalogue catalogue;
        d.breakIt(catalogue);
        auto [code, err] = catalogue.check();
        // Python also exits with 1 on an uncaught exception, so the code alone does not prove that
        // the defect was found; the message does.
        EXPECT_EQ(code, 1);
        const QString expected = catalogue.path() + u'/' + QString::fromUtf8(d.expected);
        EXPECT_TRUE(err.contains(expected)) << "expected: " << expected.toStdString() << "\ngot:\n" << err.toStdString();
    }
}

} // namespace
