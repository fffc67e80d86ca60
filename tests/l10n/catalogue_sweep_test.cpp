// Sweeps the whole generated catalogue: every key in every language.
#include "l10n/app_localizations.h"
#include "l10n_catalogue_table.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Builds a fresh catalogue per supported code and hands over ownership. The sweeps loop straight
// over the returned temporary, which the range-for keeps alive until the loop ends.
std::vector<std::unique_ptr<AppLocalizations>> allCatalogues()
{
    std::vector<std::unique_ptr<AppLocalizations>> out;
    for (const QString &code : AppLocalizations::supportedLanguageCodes())
        out.push_back(lookupAppLocalizations(AppLocale(code)));
    return out;
}

TEST(CatalogueSweep, EveryConstantKeyHasTextInEveryLanguage)
{
    for (const auto &catalogue : allCatalogues()) {
        for (const CatalogueMessage &m : catalogueMessages()) {
            // A key with arguments cannot be called with the empty list used below, so those keys
            // are left to the next test.
            if (!m.args.empty())
                continue;
            const QString text = m.call(*catalogue, {});
            EXPECT_FALSE(text.trimmed().isEmpty()) << catalogue->canonicalLocale.toStdString() << " " << m.key;
            // The lookup by name gives an optional. A key it does not know yields an empty one,
            // which equals no text, so this also fails when the lookup and the table disagree
            // about which keys exist.
            EXPECT_EQ(catalogue->textByName(QString::fromLatin1(m.key)), text) << m.key;
        }
    }
}

// Argument values that would show a formatting or substitution fault: a brace token that a
// second substitution pass would eat, quotes, a line break, a negative number and one that a
// number formatter would group.
struct Sentinels {
    QString text;
    int number;
};

// Every message with arguments runs once per round, and a round supplies one text and one number
// from which all its arguments are derived.
const Sentinels kRounds[] = {
    {QStringLiteral("{count}"), 1500},
    {QStringLiteral("say \"hi\" & 'bye'"), -3},
    {QStringLiteral("first\nsecond"), 1000000},
};

TEST(CatalogueSweep, ArgumentsAppearOnceUnchangedAndIntegersAsPlainDigits)
{
    int parameterised = 0;
    for (const auto &catalogue : allCatalogues()) {
        const std::string lang = catalogue->canonicalLocale.toStdString();
        for (const CatalogueMessage &m : catalogueMessages()) {
            if (m.args.empty())
                continue;
            ++parameterised;
            for (const Sentinels &round : kRounds) {
                // Each argument gets a value no other argument or literal can contain.
                QVariantList args;
                QStringList expected;
                for (size_t i = 0; i < m.args.size(); ++i) {
                    if (m.args[i] == CatalogueMessage::ArgType::Int) {
                        // The step keeps several integers of one message apart: from 1500 the
                        // first two arguments get 1500 and 1507, from -3 they get -3 and -13.
                        // Negative values step downwards because -3 + 7 would turn into a plain 4
                        // and lose the minus sign under test.
                        const int value = round.number < 0 ? round.number - int(i) * 10 : round.number + int(i) * 7;
                        args << value;
                        expected << QString::number(value);
                    } else {
                        // The argument's index sits between two invisible separators, so two texts
                        // in the same round differ. The arg() call binds to the literal alone and
                        // leaves the round's own text untouched.
                        const QString value = round.text + QStringLiteral("\u2063%1\u2063").arg(i);
                        args << value;
                        expected << value;
                    }
                }
                const QString text = m.call(*catalogue, args);
                for (qsizetype i = 0; i < expected.size(); ++i) {
                    // A plural form may put the number into words ("one card") or leave it out, so
                    // a count may be missing but not repeated. Every other argument must appear
                    // exactly once.
                    const bool isCount = m.plural && m.args[size_t(i)] == CatalogueMessage::ArgType::Int;
                    const qsizetype seen = text.count(expected[i]);
                    if (isCount)
                        EXPECT_LE(seen, 1) << lang << " " << m.key << ": " << text.toStdString();
                    else
                        EXPECT_EQ(seen, 1) << lang << " " << m.key << " arg " << i << ": " << text.toStdString();
                }
                // No grouped or localised form of a number.
                static const QRegularExpression grouped(
                    QStringLiteral("1[,.\u00A0\u202F\u066C' ]500|[\u0660-\u0669\u06F0-\u06F9]{4}|1[,.\u00A0\u202F\u066C' ]000[,.\u00A0\u202F\u066C' ]000"));
                // The check on a plural count accepts a missing figure, so a 1500 written as
                // "1.500" would pass there and is caught here.
                EXPECT_FALSE(text.contains(grouped)) << lang << " " << m.key << ": " << text.toStdString();
            }
        }
    }
    // The counter rises once per key and language. At zero the loops above compared nothing, so
    // the test reports a skip instead of a pass.
    if (parameterised == 0)
        GTEST_SKIP() << "no key with arguments in the catalogue yet";
}

} // namespace

namespace {

TEST(CatalogueReview, TheReviewFileShowsEveryKeyWithEnglishFirstAndAllLanguages)
{
    // The path is a macro and has to expand to a string literal, since QStringLiteral takes
    // nothing else.
    QFile file(QStringLiteral(TAVORA_L10N_REVIEW_FILE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Dropping empty parts removes the piece after a final line break, which would otherwise count
    // as a row with a single cell.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // English is pulled forward to the third column, and the other languages follow in the order
    // of the supported codes. Reordering that list therefore changes the header expected of the
    // file.
    QStringList header = {QStringLiteral("family"), QStringLiteral("key"), QStringLiteral("en")};
    for (const QString &code : AppLocalizations::supportedLanguageCodes())
        if (code != QLatin1String("en"))
            header << code;
    EXPECT_EQ(lines.first().split(u'\t'), header);

    auto de = lookupAppLocalizations(AppLocale(QStringLiteral("de")));
    QSet<QString> rows;
    for (const QString &line : lines.mid(1)) {
        const QStringList cells = line.split(u'\t');
        // This has to stop the test, because the cells are read by index right after it.
        ASSERT_EQ(cells.size(), header.size()) << line.toStdString();
        rows.insert(cells.at(1));
        // Rows whose key has no text by name are not compared. A row takes one line of the file,
        // so a line break inside a text is expected there as a backslash and an n.
        if (const auto text = de->textByName(cells.at(1))) {
            EXPECT_EQ(cells.at(header.indexOf(QStringLiteral("de"))), QString(*text).replace(u'\n', QStringLiteral("\\n")));
        }
    }
    // Looks from the table towards the file, which finds a key that has no row at all.
    for (const CatalogueMessage &m : catalogueMessages())
        EXPECT_TRUE(rows.contains(QString::fromLatin1(m.key))) << m.key;
}

} // namespace
