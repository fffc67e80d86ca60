// Focus labels: the colour a new one takes, finding and searching by name, and creating and
// renaming them in the focus state.
#include "features/productivity/focus/focus_labels.h"

#include "focus_kit.h"
#include "support/recording_toasts.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

using namespace FocusKit;

namespace {

// Label behaviour is checked at two levels. The rules for the next colour, finding, searching and
// the bar's chips run as plain functions over hand-built lists, with no state, store or server
// behind them. The cases on the fixture go through a loaded focus state instead, so limits,
// toasts, stamps and dirty marks come from real commits that the model server can acknowledge. Ids
// built here derive from a hash of the name, so the same name yields the same id and a list needs
// distinct names.
FocusLabel labelOf(const QString &name, std::optional<QString> color = std::nullopt, qint64 used = 0)
{
    FocusLabel l;
    l.labelUgid = QStringLiteral("label-%1").arg(qHash(name), 8, 16, QChar(u'0'));
    l.name = name;
    l.color = std::move(color);
    l.lastUsedAtMs = used;
    return l;
}

// Overloads the kit's namesOf for timers; the element type of the list picks between the two.
QStringList namesOf(const QList<FocusLabel> &labels)
{
    QStringList out;
    for (const FocusLabel &l : labels)
        out << l.name;
    return out;
}

class FocusLabelsTest : public FocusStateTest
{
protected:
    // The base runs first because it registers the native alert side and the token check, which
    // have to be in place before make() loads a state.
    void SetUp() override
    {
        FocusStateTest::SetUp();
        make();
    }
    // A refused creation comes back as a default label, so callers tell it by an empty labelUgid;
    // tests that need the nullopt itself call createLabel directly.
    FocusLabel create(const QString &name, std::optional<QString> color = std::nullopt)
    {
        return runTask(focus->createLabel(name, color)).value_or(FocusLabel{});
    }
};

} // namespace

TEST(FocusLabelRulesTest, TheNextColourIsTheLeastUsedOfTheEightTheEarlierOnATie)
{
    const QStringList &eight = focusLabelColors();
    QList<FocusLabel> twoOfAllButPink;
    // Stops one short of the palette's end: seven colours used twice each make 14 labels, and the
    // last colour, with no use, has to win.
    for (qsizetype i = 0; i + 1 < eight.size(); ++i)
        for (int k = 0; k < 2; ++k)
            twoOfAllButPink << labelOf(QStringLiteral("L%1-%2").arg(i).arg(k), eight.at(i));
    // With no labels every count is zero, so the first colour wins. In the third case a colour
    // outside the palette and a missing colour count towards none of the eight, which leaves that
    // same tie at zero.
    const struct {
        QList<FocusLabel> labels;
        const char *next;
    } cases[] = {
        {{}, "#F4674F"},
        {{labelOf("a", QStringLiteral("#F4674F")), labelOf("b", QStringLiteral("#f59e0b"))}, "#10B981"},
        {{labelOf("a", QStringLiteral("#123456")), labelOf("b")}, "#F4674F"},
        {twoOfAllButPink, "#EC4899"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(nextFocusLabelColor(c.labels), QString::fromLatin1(c.next)) << namesOf(c.labels).join(u',').toStdString();
}

TEST(FocusLabelRulesTest, FindingIgnoresCaseAndSpacesAndSearchPutsBeginningsFirst)
{
    // Listed from most to least recently used. "Applied math" holds the query later in its name,
    // so it has to follow the two names that begin with it.
    const QList<FocusLabel> labels{labelOf("Physics", {}, 40), labelOf("Math", {}, 30), labelOf("Mathematics", {}, 20),
                                   labelOf("Applied math", {}, 10)};
    EXPECT_EQ(findFocusLabelByName(labels, QStringLiteral("  mATH ")).value_or(FocusLabel{}).name, QStringLiteral("Math"));
    EXPECT_EQ(findFocusLabelByName(labels, QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(namesOf(matchFocusLabels(labels, QStringLiteral(" MATH"))),
              (QStringList{QStringLiteral("Math"), QStringLiteral("Mathematics"), QStringLiteral("Applied math")}));
    // An empty query filters nothing out, whereas finding by a blank name gives no label.
    EXPECT_EQ(namesOf(matchFocusLabels(labels, QString())).size(), 4);
    // No word boundaries: a script without spaces matches inside a name.
    EXPECT_EQ(namesOf(matchFocusLabels({labelOf("日本語の文法")}, QStringLiteral("文法"))), QStringList{QStringLiteral("日本語の文法")});
}

TEST(FocusLabelRulesTest, TheBarShowsSixChipsPuttingAnOlderCurrentLabelFirst)
{
    QList<FocusLabel> nine;
    for (int i = 1; i <= 9; ++i)
        nine << labelOf(QStringLiteral("L%1").arg(i));
    const QList<FocusLabel> three = nine.mid(0, 3);
    // The cases sit on both sides of the six-chip edge: L6 is already shown, so the order stands,
    // while L7 is the first one outside, so it moves to the front and L6 drops off to keep the
    // count at six.
    const struct {
        const char *what;
        QList<FocusLabel> labels;
        std::optional<QString> current;
        QStringList chips;
    } cases[] = {
        {"no current label", nine, std::nullopt, {"L1", "L2", "L3", "L4", "L5", "L6"}},
        {"current among the six", nine, nine[5].labelUgid, {"L1", "L2", "L3", "L4", "L5", "L6"}},
        {"current is the ninth", nine, nine[8].labelUgid, {"L9", "L1", "L2", "L3", "L4", "L5"}},
        {"current is the seventh", nine, nine[6].labelUgid, {"L7", "L1", "L2", "L3", "L4", "L5"}},
        {"a current id no label has", nine, QStringLiteral("gone"), {"L1", "L2", "L3", "L4", "L5", "L6"}},
        {"fewer than six", three, three[2].labelUgid, {"L1", "L2", "L3"}},
        {"none at all", {}, QStringLiteral("gone"), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(namesOf(focusBarLabels(c.labels, c.current)), c.chips) << c.what;
}

TEST_F(FocusLabelsTest, ATakenNameGivesThatLabelEvenAtTheLimitAndTheSixtiethIsTheLast)
{
    const FocusLabel math = create(QStringLiteral("Math"), QStringLiteral("#F4674F"));
    // Makes 58 labels, which with Math comes to 59, leaving room for exactly one more.
    for (int i = 2; i <= 59; ++i)
        create(QStringLiteral("Label %1").arg(i));
    ASSERT_TRUE(focus->canCreateLabel());
    EXPECT_FALSE(create(QStringLiteral("Label 60")).labelUgid.isEmpty()) << "the sixtieth";
    EXPECT_FALSE(focus->canCreateLabel());

    const std::optional<FocusLabel> again = runTask(focus->createLabel(QStringLiteral("  math "), QStringLiteral("#10B981")));
    EXPECT_EQ(again, math) << "reused as it is, at the limit and with another colour";
    // Installed after the reuse above, so the single text expected below belongs to the refused
    // "One more".
    RecordingToasts toasts;
    EXPECT_EQ(runTask(focus->createLabel(QStringLiteral("One more"))), std::nullopt);
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("You can have up to 60 labels.")});
    EXPECT_EQ(toasts.shown.value(0).icon, ToastIcon::label);
    EXPECT_EQ(focus->labels().size(), 60);
}

TEST_F(FocusLabelsTest, NamesAreCutAt120UnitsWithoutSplittingAnEmojiAndBlankOnesRefused)
{
    const QString letters(121, u'a');
    EXPECT_EQ(create(letters).name, QString(120, u'a'));
    // The emoji takes two UTF-16 units, so the name is 119 + 2 = 121 long. A plain cut at 120
    // would leave half a surrogate pair, so the whole emoji goes and 119 units remain.
    const QString emojiAtTheCap = QString(119, u'c') + QStringLiteral("😀");
    EXPECT_EQ(create(emojiAtTheCap).name, QString(119, u'c')) << "the emoji would pass 120";
    EXPECT_EQ(runTask(focus->createLabel(QStringLiteral("   "))), std::nullopt);
}

TEST_F(FocusLabelsTest, RenamingRefusesAnotherLabelsNameAndAnUnchangedSaveWritesNothing)
{
    const FocusLabel math = create(QStringLiteral("Math"), QStringLiteral("#F4674F"));
    create(QStringLiteral("Physics"));
    // The name differs from the label's own in case alone, so the check for taken names has to
    // leave out the label being renamed.
    EXPECT_TRUE(runTask(focus->updateLabel(math.labelUgid, std::nullopt, QStringLiteral("MATH"))));
    EXPECT_EQ(focus->labelById(math.labelUgid)->name, QStringLiteral("MATH"));
    EXPECT_EQ(focus->labelById(math.labelUgid)->color, QStringLiteral("#F4674F")) << "no colour keeps the colour";
    EXPECT_FALSE(runTask(focus->updateLabel(math.labelUgid, std::nullopt, QStringLiteral("  physics "))));
    EXPECT_FALSE(runTask(focus->updateLabel(math.labelUgid, std::nullopt, QStringLiteral("  "))));
    EXPECT_FALSE(runTask(focus->updateLabel(QStringLiteral("no-such-label"), std::nullopt, QStringLiteral("X"))));

    // The earlier edits must be acknowledged first; otherwise the dirty set would hold this label
    // anyway and could not show that the unchanged save marked nothing.
    advance(10000);
    ASSERT_TRUE(focus->labelCache().dirty.isEmpty()) << "sent";
    const FocusLabel before = *focus->labelById(math.labelUgid);
    EXPECT_TRUE(runTask(focus->updateLabel(math.labelUgid, QStringLiteral("#F4674F"), QStringLiteral("MATH"))));
    EXPECT_TRUE(focus->labelCache().dirty.isEmpty());
    EXPECT_EQ(*focus->labelById(math.labelUgid), before);
}

TEST_F(FocusLabelsTest, AnUpdateStampsPastALabelStampedAheadOfThisClock)
{
    const FocusLabel math = create(QStringLiteral("Math"));
    // The device's clock went back an hour since the label's last edit.
    clock.setNow(clock.now().addSecs(-3600));
    EXPECT_TRUE(runTask(focus->updateLabel(math.labelUgid, std::nullopt, QStringLiteral("Algebra"))));
    // A stamp is at least one past the label's previous one. With a last edit at T and the clock
    // now at T - 3,600,000 ms, the rename gets T + 1, so it still counts as newer than the edit it
    // replaces.
    EXPECT_EQ(focus->labelById(math.labelUgid)->clientUpdatedAtMs, math.clientUpdatedAtMs + 1);
    EXPECT_EQ(focus->labelById(math.labelUgid)->lastUsedAtMs, math.lastUsedAtMs) << "keeps its place";
}
