/*
 * Tables of inputs pin down when each step lets the user go on, how a countdown is written and
 * which files fit a content type. The functions are called directly with plain values and the
 * tests share no state, so they can run alone or in any order. The step rules build on the file
 * rules: a path that fails the extension check for its type also keeps step 1 closed.
 */
#include "features/ai/step_validation_utils.h"

#include <gtest/gtest.h>

TEST(StepValidation, TheGateOfEachStep)
{
    struct Case {
        const char *what;
        int step;
        QString type;
        std::optional<QString> file;
        QString text;
        int count;
        QString language;
        bool open;
    };
    const QString pdf = QStringLiteral("/home/u/notes.pdf");
    // Rows mostly come in pairs on either side of a rule, such as 50 cards open and 51 closed.
    // Step 4 opens with every other value empty or zero, so it has no condition of its own, while
    // steps -1 and 5 stay closed although all their values are filled in.
    const Case cases[] = {
        {"no type yet", 0, "", std::nullopt, "", 10, "english", false},
        {"a type", 0, "text", std::nullopt, "", 10, "english", true},
        {"text of blanks and breaks", 1, "text", pdf, " \n\t ", 10, "english", false},
        {"text", 1, "text", std::nullopt, " a ", 10, "english", true},
        {"no file", 1, "pdf", std::nullopt, "some text", 10, "english", false},
        {"a pdf for pdf", 1, "pdf", pdf, "", 10, "english", true},
        {"a capital PDF", 1, "pdf", QStringLiteral("/x/SCAN.PDF"), "", 10, "english", true},
        {"a pdf kept for audio", 1, "audio", pdf, "", 10, "english", false},
        {"a recording", 1, "audio", QStringLiteral("/t/recording_1.aac"), "", 10, "english", true},
        {"a wav", 1, "audio", QStringLiteral("/x/talk.WAV"), "", 10, "english", true},
        {"a pdf kept for image", 1, "image", pdf, "", 10, "english", false},
        {"a photo", 1, "image", QStringLiteral("/x/board.jpeg"), "", 10, "english", true},
        {"no language", 2, "pdf", pdf, "", 10, "", false},
        {"a language", 2, "pdf", pdf, "", 10, "persian", true},
        {"no cards", 3, "pdf", pdf, "", 0, "english", false},
        {"one card", 3, "pdf", pdf, "", 1, "english", true},
        {"fifty cards", 3, "pdf", pdf, "", 50, "english", true},
        {"fifty-one cards", 3, "pdf", pdf, "", 51, "english", false},
        {"the focus", 4, "", std::nullopt, "", 0, "", true},
        {"before the first", -1, "pdf", pdf, "x", 10, "english", false},
        {"after the last", 5, "pdf", pdf, "x", 10, "english", false},
    };
    // The call takes count, type, step, file, language, text, which is not the order of the fields
    // in a row.
    for (const Case &c : cases)
        EXPECT_EQ(StepValidationUtils::canProceedToNext(c.count, c.type, c.step, c.file, c.language, c.text), c.open) << c.what;
}

TEST(StepValidation, CountdownReadsMinutesAndSeconds)
{
    // Both parts are padded to two digits: 61 seconds is one minute and one second, so "01:01".
    const std::pair<int, const char *> cases[] = {{900, "15:00"}, {300, "05:00"}, {61, "01:01"}, {59, "00:59"}, {5, "00:05"}, {0, "00:00"}};
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(TimerUtils::formatCountdownTime(seconds), QString::fromLatin1(text)) << seconds;
}

TEST(StepValidation, FilesFitTheirTypeByExtension)
{
    EXPECT_TRUE(FileValidationUtils::isPdfFile("/a/B.Pdf"));
    // A name that is just "pdf" has no dot before it and does not count.
    EXPECT_FALSE(FileValidationUtils::isPdfFile("/a/pdf"));
    // Only the last ending decides, here txt.
    EXPECT_FALSE(FileValidationUtils::isPdfFile("/a/notes.pdf.txt"));
    EXPECT_EQ(FileValidationUtils::extensionOf("/a/song.M4A"), QStringLiteral("m4a"));
    // Without a dot the whole path comes back in lower case rather than an empty string, so an
    // empty result is no test for a missing extension.
    EXPECT_EQ(FileValidationUtils::extensionOf("/a/README"), QStringLiteral("/a/readme"));
    EXPECT_FALSE(FileValidationUtils::fitsContentType("/a/notes.txt", "pdf"));
    EXPECT_FALSE(FileValidationUtils::fitsContentType("/a/scan.pdf", "text")) << "text sends no file";
    EXPECT_TRUE(FileValidationUtils::fitsContentType("/a/voice.m4a", "audio")) << "a drive recording";
    EXPECT_FALSE(FileValidationUtils::fitsContentType("/a/voice.m4a", "image"));
}
