/*
 * Covers the path of a tutor answer from raw text to what is shown and stored. The parser splits
 * an answer into its text and follow-up questions, the constants supply the texts and writing
 * direction for a language code, and a message gets its id and timestamp from the clock and writes
 * itself as JSON. Only the message test depends on time, and it fixes that with a fake clock.
 */
#include "features/ai/ai_tutor_constants.h"
#include "features/ai/ai_tutor_message.h"
#include "features/ai/suggestion_parser.h"
#include "support/fake_clock.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

TEST(SuggestionParserTest, TheBlockOfFollowUpQuestionsComesOffTheAnswer)
{
    struct Case {
        const char *name;
        QString content;
        QString text;
        QStringList suggestions;
    };
    // Cutting a block leaves the line breaks around it: "Before\n", block, "\nAfter" becomes
    // "Before\n\nAfter". The outer ends are trimmed only when a block was found. With two closed
    // blocks both leave the text, but only the first gives suggestions, so X is kept and Y is
    // dropped.
    const Case cases[] = {
        {"closed block", "Plants turn light into sugar.\n---SUGGESTIONS---\n1. What is chlorophyll?\n2. Where does it happen?\n---END---",
         "Plants turn light into sugar.", {"What is chlorophyll?", "Where does it happen?"}},
        {"open block to the end, blank lines dropped", "Answer.\n\n---SUGGESTIONS---\n1. First?\n\n   \n2.   Second?\n3.Third?\n",
         "Answer.", {"First?", "Second?", "Third?"}},
        {"no block: unchanged, not trimmed", "  An answer with blanks  \n", "  An answer with blanks  \n", {}},
        {"empty", "", "", {}},
        {"unnumbered lines and no limit", "A\n---SUGGESTIONS---\nOne\nTwo\nThree\nFour\nFive\n---END---",
         "A", {"One", "Two", "Three", "Four", "Five"}},
        {"text after the closed block stays", "Before\n---SUGGESTIONS---\n1. Q?\n---END---\nAfter", "Before\n\nAfter", {"Q?"}},
        {"numbers inside a line stay", "A\n---SUGGESTIONS---\n1. Why is 2. the answer?\n---END---", "A", {"Why is 2. the answer?"}},
        {"block only", "---SUGGESTIONS---\n1. Only?\n---END---", "", {"Only?"}},
        {"first closed block gives the chips", "A\n---SUGGESTIONS---\n1. X\n---END---\nB\n---SUGGESTIONS---\n1. Y\n---END---",
         "A\n\nB", {"X"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const SuggestionParser::Parsed p = SuggestionParser::parse(c.content);
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.suggestions, c.suggestions);
    }
}

TEST(AiTutorConstantsTest, EveryLanguageHasItsTextsAndOthersFallBackToEnglish)
{
    const QStringList codes = AiTutorConstants::codes();
    // Adding or removing a language means changing this number too.
    EXPECT_EQ(codes.size(), 17);
    for (const QString &code : codes) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_FALSE(AiTutorConstants::getTitle(code).isEmpty());
        EXPECT_EQ(AiTutorConstants::getSuggestions(code).size(), 3);
        // English is left out because it would be compared with itself; for the others, equality
        // would mean that they had fallen back to the English text.
        if (code != "en") {
            EXPECT_NE(AiTutorConstants::getWelcomeMessage(code), AiTutorConstants::getWelcomeMessage("en"));
        }
    }
    EXPECT_EQ(AiTutorConstants::getTitle("de"), QStringLiteral("KI-Tutor"));
    EXPECT_EQ(AiTutorConstants::getSuggestions("fa").at(1), QStringLiteral("یه مثال بزن"));
    // The lookup is exact, so "EN" in capitals is as unknown as "pl", and an empty code also gets
    // the English texts.
    for (const QString &unknown : {QStringLiteral("pl"), QString(), QStringLiteral("he"), QStringLiteral("EN")}) {
        EXPECT_EQ(AiTutorConstants::getWelcomeMessage(unknown), QStringLiteral("Ask me anything about this card!"));
        EXPECT_EQ(AiTutorConstants::getPlaceholder(unknown), QStringLiteral("Ask your question..."));
    }
    // Direction is decided apart from the texts: "he" runs right to left although its texts fall
    // back to English. Codes are matched whole and by case, so "fa-IR" and "FA" count as left to
    // right.
    const std::pair<const char *, bool> rtl[] = {{"fa", true}, {"ar", true}, {"he", true}, {"ur", true}, {"FA", false},
                                                 {"fa-IR", false}, {"en", false}, {"", false}};
    for (const auto &[code, expected] : rtl)
        EXPECT_EQ(AiTutorConstants::isRtl(code), expected) << code;
}

TEST(AiTutorMessageTest, AMessageTakesItsTimeFromTheClockAndWritesItsKeysInOrder)
{
    // The clock has to stand before the messages are made, since they read the time on creation;
    // the id is that time in milliseconds.
    FakeClock clock(QDateTime(QDate(2026, 3, 2), QTime(9, 5, 7, 250)));
    const AiTutorMessage asked = AiTutorMessage::user("Why?");
    const AiTutorMessage answered = AiTutorMessage::assistant("Because.", 17);
    EXPECT_EQ(asked.id(), QString::number(clock.now().toMSecsSinceEpoch()));
    EXPECT_EQ(asked.role(), QStringLiteral("user"));
    EXPECT_EQ(answered.role(), QStringLiteral("assistant"));
    // The raw bytes are compared because a parsed QJsonObject would lose the order of the keys. A
    // message without a token count still writes the key, with null.
    EXPECT_EQ(asked.toJson(),
              QByteArray(R"({"id":")") + asked.id().toUtf8()
                  + R"(","role":"user","content":"Why?","timestamp":"2026-03-02T09:05:07.250","tokensUsed":null})");
    EXPECT_EQ(QJsonDocument::fromJson(answered.toJson()).object().value("tokensUsed").toInt(), 17);
}
