/*
 * Checks the rules behind the notebook pages as plain functions: notes, drafts, guides and raw
 * text go in, and texts, colours, views or yes-or-no answers come out, with no server or database
 * between. Most tests walk a table of inputs and print the failing one. The note draft is the part
 * that carries state, so its tests depend on the order of calls: picked files add up, a cloud
 * choice replaces the previous one, and the mode decides which source counts.
 */
#include "features/notebooks/add_note_draft.h"
#include "features/notebooks/note_item_rules.h"
#include "features/notebooks/note_page_rules.h"
#include "features/notebooks/note_subjects.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

QString s(const char *text) { return QString::fromUtf8(text); }

TEST(NoteSubjects, IconsKindsAndTheSortedListOfAllSubjects)
{
    EXPECT_EQ(NoteSubjects::subjectIconAsset(s("german")), s("assets/icons/languages/de.svg"));
    EXPECT_EQ(NoteSubjects::subjectIconAsset(s("math")), s("assets/icons/subjects/math.svg"));
    // Case does not matter, as PDF and Webp show. zip and the empty extension fall back to docs,
    // the kind pptx has too.
    const struct { const char *extension, *kind; } kinds[] = {
        {"PDF", "pdf"}, {"MOV", "video"}, {"flac", "audio"}, {"Webp", "image"}, {"zip", "docs"}, {"", "docs"}, {"pptx", "docs"}};
    for (const auto &k : kinds)
        EXPECT_EQ(NoteSubjects::getFileTypeCategory(s(k.extension)), s(k.kind)) << k.extension;

    const QStringList &all = NoteSubjects::allSubjects();
    EXPECT_EQ(all.size(), 42);
    // Counting to exactly one guards against repeats: a list joined from several categories would
    // hold a shared subject twice.
    EXPECT_EQ(all.count(s("medicine")), 1);
    EXPECT_EQ(all.count(s("fitness")), 1);
    // Compares the subject keys by code unit, so this is the order of the keys and not of any
    // displayed names.
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(NoteSubjects::subjectsOf(s("arts")).first(), s("literature"));
    EXPECT_EQ(NoteSubjects::subjectsOf(s("all")), all);
    // An unknown category gets the full list, just as "all" does, and not an empty one.
    EXPECT_EQ(NoteSubjects::subjectsOf(s("unknown")), all);
}

TEST(AddNoteDraft, PickedFilesKeepTheHeldOnesAndStopAtTen)
{
    AddNoteDraft draft;
    QStringList eight, five;
    for (int i = 0; i < 8; ++i)
        eight << QStringLiteral("/held/%1.pdf").arg(i);
    for (int i = 0; i < 5; ++i)
        five << QStringLiteral("/new/%1.pdf").arg(i);
    draft.addPickedFiles(eight);
    draft.addPickedFiles(five);
    // Eight are held and the limit is ten, so only the first two of the five new files fit; the
    // rest are dropped.
    EXPECT_EQ(draft.pickedFiles(), (eight + QStringList{s("/new/0.pdf"), s("/new/1.pdf")}));
    EXPECT_FALSE(draft.canPickMore());

    AddNoteDraft twice;
    twice.addPickedFiles({s("/a.txt"), QString(), s("/a.txt")});
    EXPECT_EQ(twice.pickedFiles(), (QStringList{s("/a.txt"), s("/a.txt")})) << "duplicates stay, pathless entries go";
    // Removal goes by position and not by path, so one of the two equal entries stays.
    twice.removePickedFile(0);
    EXPECT_EQ(twice.pickedFiles(), QStringList{s("/a.txt")});
}

TEST(AddNoteDraft, ACloudChoiceReplacesTheLastAndKeepsTen)
{
    AddNoteDraft draft;
    QList<DraftCloudFile> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append({QStringLiteral("f%1").arg(i), QStringLiteral("file %1.pdf").arg(i)});
    // Twelve are offered and the first ten kept, f0 to f9. The next choice starts afresh and does
    // not fill up the list.
    draft.chooseCloudFiles(twelve);
    ASSERT_EQ(draft.cloudFiles().size(), 10);
    EXPECT_EQ(draft.cloudFiles().last().fileUgid, s("f9"));
    draft.chooseCloudFiles({{s("x"), s("x.pdf")}});
    ASSERT_EQ(draft.cloudFiles().size(), 1);
    EXPECT_EQ(draft.cloudFiles().first().fileUgid, s("x"));
}

// The text is matched as typed from its first character: leading spaces or an upper-case host make
// it invalid, while trailing spaces and further query parameters do not. An empty link is not
// flagged here; it is canAdvance that keeps the step closed for it.
TEST(AddNoteDraft, VideoLinksAreRecognisedFromTheirBeginningAsTyped)
{
    const struct { const char *text; bool invalid; } cases[] = {
        {"https://www.youtube.com/watch?v=abc", false},
        {"youtube.com/watch?v=abc&t=42s&list=x", false},
        {"http://youtu.be/abc", false},
        {"https://youtube.com/shorts/abc", false},
        {"https://www.youtube.com/watch?v=abc   ", false},
        {"  https://www.youtube.com/watch?v=abc", true},
        {"https://www.YOUTUBE.com/watch?v=abc", true},
        {"https://www.youtube.com/channel/abc", true},
        {"https://vimeo.com/1", true},
        {"", false},
    };
    for (const auto &c : cases) {
        AddNoteDraft draft;
        draft.setLink(s(c.text));
        EXPECT_EQ(draft.linkInvalid(), c.invalid) << c.text;
    }
    AddNoteDraft draft;
    // The spaces stay in the typed text and are dropped only in trimmedLink.
    draft.setLink(s("https://youtu.be/abc  "));
    EXPECT_EQ(draft.trimmedLink(), s("https://youtu.be/abc"));
}

// The argument of canAdvance says whether a note is being created, and true closes the gate even
// when everything is filled in.
TEST(AddNoteDraft, EachStepsFooterOpensOnlyWhenItsRuleHolds)
{
    AddNoteDraft draft;
    draft.title = s("   ");
    // With a file already picked, the blank title is the only thing that can keep the gate shut.
    draft.addPickedFiles({s("/a.pdf")});
    EXPECT_FALSE(draft.canAdvance(false)) << "a blank title keeps the gate shut";
    draft.title = s(" Thermo ");
    EXPECT_TRUE(draft.canAdvance(false));
    EXPECT_EQ(draft.filesSent(), 1);

    // A link typed and then left by switching back to upload does not count.
    AddNoteDraft linked;
    linked.title = s("Video");
    linked.setMode(AddNoteDraft::Mode::link);
    EXPECT_FALSE(linked.canAdvance(false));
    linked.setLink(s("https://youtu.be/x"));
    EXPECT_TRUE(linked.canAdvance(false));
    // A link counts as one file sent; in cloud mode below, the three chosen files are counted.
    EXPECT_EQ(linked.filesSent(), 1);
    linked.setMode(AddNoteDraft::Mode::upload);
    EXPECT_FALSE(linked.canAdvance(false));
    linked.setMode(AddNoteDraft::Mode::cloud);
    EXPECT_FALSE(linked.canAdvance(false));
    linked.chooseCloudFiles({{s("a"), s("a")}, {s("b"), s("b")}, {s("c"), s("c")}});
    EXPECT_TRUE(linked.canAdvance(false));
    EXPECT_EQ(linked.filesSent(), 3);
    EXPECT_EQ(linked.link, s("https://youtu.be/x")) << "switching modes clears nothing";

    // The language step is open from the start, because the draft already holds English.
    linked.step = 1;
    EXPECT_TRUE(linked.canAdvance(false));
    EXPECT_EQ(linked.outputLanguage, s("en"));
    linked.step = 2;
    // Choosing a category is not enough, whichever it is; this step opens only with a subject.
    for (const char *category : {"all", "science", "languages", "socialScience", "arts"}) {
        linked.category = s(category);
        EXPECT_FALSE(linked.canAdvance(false)) << category;
    }
    linked.category = s("science");
    linked.subject = s("medicine");
    linked.category = s("arts");
    EXPECT_TRUE(linked.canAdvance(false)) << "a subject stays chosen in a category that lacks it";
    EXPECT_FALSE(linked.canAdvance(true)) << "creating";
}

TEST(AddNoteDraft, TheSixteenLanguagesWithEnglishForAnUnknownCode)
{
    ASSERT_EQ(AddNoteDraft::languages().size(), 16);
    EXPECT_TRUE(AddNoteDraft::languageOf(s("ar")).rtl);
    EXPECT_EQ(AddNoteDraft::languageOf(s("nl")).glyph, s("IJ"));
    // An unknown code yields the English entry, so a caller gets a usable language for it.
    EXPECT_EQ(AddNoteDraft::languageOf(s("xx")).code, s("en"));
    EXPECT_EQ(AddNoteDraft::pickerExtensions().size(), 19);
}

// Takes the question last so that it can be left out, whereas GuideSection itself has it before
// the content.
GuideSection section(const QString &title, const QString &content, std::optional<QString> question = std::nullopt)
{
    return GuideSection{title, question, content, std::nullopt};
}

TEST(NotePageRules, TheTutorGetsTheTitleQuestionAndTextCutAtWholeCodePoints)
{
    EXPECT_EQ(NotePageRules::tutorFront(section(s("Heat"), s("x"), s("What is heat?"))), s("Heat\nWhat is heat?"));
    // A question that is present but empty is treated like none, so no line break trails the
    // title.
    EXPECT_EQ(NotePageRules::tutorFront(section(s("Heat"), s("x"), QString())), s("Heat"));

    // The limit is 6000 UTF-16 units, and a text of exactly that length passes uncut.
    EXPECT_EQ(NotePageRules::tutorBack(section(s("t"), QString(7000, QLatin1Char('a')))).size(), 6000);
    EXPECT_EQ(NotePageRules::tutorBack(section(s("t"), QString(6000, QLatin1Char('a')))).size(), 6000);
    // The emoji takes two units, at indexes 5999 and 6000. A plain cut at 6000 would keep only its
    // first half, so the cut moves back to 5999.
    const QString emojiAtCut = QString(5999, QLatin1Char('a')) + s("😀") + s("tail");
    const QString cut = NotePageRules::tutorBack(section(s("t"), emojiAtCut));
    EXPECT_EQ(cut, QString(5999, QLatin1Char('a')));
    EXPECT_FALSE(cut.back().isHighSurrogate());

    // Chart and mind map blocks are left out for the tutor, so a section made only of them gives
    // an empty text.
    EXPECT_EQ(NotePageRules::tutorBack(section(
                  s("t"), s("{chartjs}{\"type\":\"bar\"}{/chartjs}{markmap}# Root{/markmap}"))),
              QString());
    // "Energy" keeps its own line end and the join adds another, which makes the blank line before
    // the formula. The chart vanishes, and a single line end leads to "after".
    EXPECT_EQ(NotePageRules::tutorBack(section(s("t"), s("Energy\n$$E=mc^2$${chart}graph TD\nA-->B{/chart}after"))),
              s("Energy\n\n$$E=mc^2$$\nafter")) << "blocks keep their own line ends and are joined by one more";

    Note note;
    EXPECT_EQ(NotePageRules::tutorTheme(note), s("general"));
    note.noteTheme = QString();
    EXPECT_EQ(NotePageRules::tutorTheme(note), s("general"));
    note.noteTheme = s("physics");
    EXPECT_EQ(NotePageRules::tutorTheme(note), s("physics"));
}

// The edit is laid over the guide that is passed in, so text which a poll has meanwhile brought
// into another section survives. An index past the end or a text that is not a guide gives no
// result, leaving nothing to save.
TEST(NotePageRules, AnEditChangesOneSectionOfTheCurrentGuide)
{
    const StudyGuide newer{s("Guide"), {section(s("A"), s("polled a")), section(s("B"), s("b"), s("Q?"))}};
    const std::optional<QString> saved = NotePageRules::guideWithEdit(newer.toJsonString(), 1, s("edited"));
    ASSERT_TRUE(saved);
    const StudyGuide back = StudyGuide::fromJsonString(*saved);
    EXPECT_EQ(back.title, s("Guide"));
    ASSERT_EQ(back.sections.size(), 2);
    EXPECT_EQ(back.sections[0], newer.sections[0]);
    EXPECT_EQ(back.sections[1].content, s("edited"));
    EXPECT_EQ(back.sections[1].question, s("Q?"));
    // There are two sections, so 2 is the first index outside them.
    EXPECT_FALSE(NotePageRules::guideWithEdit(newer.toJsonString(), 2, s("x")));
    EXPECT_FALSE(NotePageRules::guideWithEdit(s("not a guide"), 0, s("x")));
}

TEST(NotePageRules, ThePageShowsOnlyItsOwnNoteByItsState)
{
    using View = NotePageRules::View;
    // Each note built here is n1, so a page opened for n2 has to treat it as another note.
    auto note = [](const char *status, std::optional<QString> guide) {
        Note n;
        n.noteUgid = QStringLiteral("n1");
        n.status = QString::fromUtf8(status);
        n.studyGuide = std::move(guide);
        return n;
    };
    // Pending and processing share one view. A finished note with an empty guide keeps loading,
    // while a guide text of "{}" is enough for the sections.
    const struct { std::optional<Note> selected; View view; const char *what; } cases[] = {
        {std::nullopt, View::loading, "nothing selected"},
        {note("pending", std::nullopt), View::processing, "pending"},
        {note("processing", std::nullopt), View::processing, "processing"},
        {note("error", std::nullopt), View::error, "error"},
        {note("complete", QString()), View::loading, "empty guide"},
        {note("done", s("{}")), View::sections, "guide"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NotePageRules::viewFor(c.selected, s("n1")), c.view) << c.what;
    // While the selection still holds the previous note, the page waits instead of showing that
    // note's guide.
    EXPECT_EQ(NotePageRules::viewFor(note("done", s("{}")), s("n2")), View::loading) << "another note's selection";
}

TEST(NotePageRules, DifficultyBandsAndQuestionSections)
{
    const QColor green(0xFF34D399), amber(0xFFFBBF24), red(0xFFEF4444);
    // Each band is tested at both ends: green from 1 to 6, amber 7 and 8, red 9 and 10. Zero,
    // negative and unset difficulties have no colour.
    const struct { std::optional<qint64> difficulty; std::optional<QColor> band; } cases[] = {
        {1, green}, {6, green}, {7, amber}, {8, amber}, {9, red}, {10, red}, {0, std::nullopt}, {-3, std::nullopt}, {std::nullopt, std::nullopt},
    };
    // In the message, -99 marks an unset difficulty.
    for (const auto &c : cases)
        EXPECT_EQ(NotePageRules::difficultyColor(c.difficulty), c.band) << c.difficulty.value_or(-99);

    GuideSection section;
    EXPECT_FALSE(NotePageRules::asksQuestion(section));
    section.question = QString();
    EXPECT_FALSE(NotePageRules::asksQuestion(section)) << "an empty question is a plain section";
    section.question = s("Why?");
    EXPECT_TRUE(NotePageRules::asksQuestion(section));
}

TEST(NoteItemRules, BadgesRunFolderSubjectTypeThenStatus)
{
    Note note;
    note.guideLength = s("full_review");
    note.noteTheme = s("math");
    note.status = s("processing");
    NoteFolder folder;
    folder.folderName = s("Physics");
    folder.folderColor = s("#ff0000");
    using Kind = NoteItemRules::Badge::Kind;
    QList<Kind> kinds;
    // The third argument is the label of the note's type. The badges come back in a fixed order,
    // which the comparison below checks along with the kinds.
    const QList<NoteItemRules::Badge> badges = NoteItemRules::badgesFor(note, folder, s("Full Review"));
    for (const auto &b : badges)
        kinds.append(b.kind);
    EXPECT_EQ(kinds, (QList<Kind>{Kind::folder, Kind::subject, Kind::type, Kind::processing}));
    EXPECT_EQ(badges[0].color, QColor(0xFFFF0000));
    EXPECT_EQ(badges[2].color, QColor(0xFF818CF8));

    // No folder, an empty theme and an empty type label each drop their badge, which leaves the
    // error one alone.
    note.guideLength = s("other");
    note.noteTheme = QString();
    note.status = s("error");
    const QList<NoteItemRules::Badge> failed = NoteItemRules::badgesFor(note, std::nullopt, QString());
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(failed[0].kind, Kind::error);
    EXPECT_EQ(failed[0].text, s("Error"));
    EXPECT_EQ(NoteItemRules::typeColor(s("other")), QColor(0xFF818CF8));
    // A finished note has no status badge, so with the others gone the list is empty.
    note.status = s("done");
    EXPECT_TRUE(NoteItemRules::badgesFor(note, std::nullopt, QString()).isEmpty());
}

QByteArray png(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it is filled to give the encoder defined contents.
    image.fill(Qt::blue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The checksum that PNG stores after each chunk, worked out bit by bit. decompressionBomb needs it
// to make its altered header valid again.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise be
        // sign-extended and flip the upper bits of crc.
        crc ^= quint8(c);
        // The subtraction gives a mask of all ones when the lowest bit is set and zero otherwise,
        // so the polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG of a few hundred bytes whose header claims 20000 × 20000 pixels.
QByteArray decompressionBomb()
{
    QByteArray bytes = png(8, 8);
    // Writes the value with its highest byte first, as PNG does: 20000 is 0x4E20 and becomes 00 00
    // 4E 20.
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    // The width follows the 8-byte signature, the 4-byte chunk length and the 4-byte chunk type,
    // hence offset 16; the height comes right after it at 20.
    put32(16, 20000);
    put32(20, 20000);
    // The checksum covers the chunk type and its 13 data bytes, 17 bytes from offset 12, and is
    // stored behind them at 29. It must be computed after both writes, or a decoder could reject
    // the file for its checksum instead of its size.
    put32(29, crc32(bytes.mid(12, 17)));
    return bytes;
}

TEST(NoteItemRules, IconsComeOverTlsAndWithinTheirLimits)
{
    // Plain http passes for the loopback host but not for the other one. The file, qrc and data
    // schemes are refused, although they need no network.
    const struct { const char *url; bool allowed; } urls[] = {
        {"https://cdn.example.com/icon.png", true},
        {"http://cdn.example.com/icon.png", false},
        {"http://127.0.0.1:8080/icon.png", true},
        {"file:///etc/passwd", false},
        {"qrc:/icons/app.png", false},
        {"data:image/png;base64,AAAA", false},
        {"", false},
    };
    for (const auto &u : urls)
        EXPECT_EQ(NoteItemRules::iconAddressAllowed(QUrl(s(u.url))), u.allowed) << u.url;

    EXPECT_TRUE(NoteItemRules::decodeIcon(png(64, 64)));
    EXPECT_FALSE(NoteItemRules::decodeIcon(QByteArray("not an image")));
    // The zeros follow a complete picture, which a decoder could still read, so it is the byte
    // limit that has to refuse it.
    QByteArray big = png(64, 64);
    big.append(QByteArray(3 * 1024 * 1024, '\0'));
    EXPECT_FALSE(NoteItemRules::decodeIcon(big)) << "3 MB";
    const QByteArray bomb = decompressionBomb();
    // Makes sure the file is within the byte limit, so that limit cannot be what refuses it below.
    ASSERT_LT(bomb.size(), NoteItemRules::kIconMaxBytes);
    EXPECT_FALSE(NoteItemRules::decodeIcon(bomb)) << "a small file of a huge picture";
}

} // namespace

#include "features/notebooks/note_folder_rules.h"

namespace {

TEST(NoteFolderRules, NamesColoursAndRenamesFollowTheirRules)
{
    EXPECT_EQ(NoteFolderRules::palette().size(), 10);
    // The alpha byte is dropped, and each colour byte keeps two lower-case digits: 0xFF06B6D4
    // gives #06b6d4, leading zero included.
    EXPECT_EQ(NoteFolderRules::colorToHex(0xFF6366F1), QStringLiteral("#6366f1"));
    EXPECT_EQ(NoteFolderRules::colorToHex(0xFF06B6D4), QStringLiteral("#06b6d4"));

    NoteFolder folder;
    // Stored colours match whatever their case. Text that is not a colour selects the first entry,
    // but a valid colour outside the palette selects none and gives -1.
    const struct { const char *stored; int index; } colours[] = {
        {"#6366f1", 0}, {"#3B82F6", 9}, {"not a colour", 0}, {"#123456", -1}};
    for (const auto &c : colours) {
        folder.folderColor = QString::fromUtf8(c.stored);
        EXPECT_EQ(NoteFolderRules::selectedIndex(folder), c.index) << c.stored;
    }
    EXPECT_EQ(NoteFolderRules::selectedIndex(std::nullopt), 0) << "a new folder starts indigo";

    // The name is trimmed before it is judged, so one made of spaces is not savable.
    EXPECT_FALSE(NoteFolderRules::savableName(QStringLiteral("   ")));
    EXPECT_EQ(NoteFolderRules::savableName(QStringLiteral("  Physics ")), QStringLiteral("Physics"));

    // A rename is sent only if the trimmed text is neither empty nor the present name: "  Thermo "
    // trims to "Thermo" and sends nothing.
    const struct { const char *typed; std::optional<QString> sent; } renames[] = {
        {"  Heat and work  ", QStringLiteral("Heat and work")},
        {"Thermo", std::nullopt},
        {"  Thermo ", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto &r : renames)
        EXPECT_EQ(NoteFolderRules::renameTo(QStringLiteral("Thermo"), QString::fromUtf8(r.typed)), r.sent) << r.typed;
}

} // namespace
