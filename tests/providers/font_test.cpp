/*
 * Checks how the font choice is read from the preferences, published to AppFonts and changed. The
 * constructor publishes the choice it is given; setChoice() publishes a new one, emits changed and
 * then writes the name. The tests count on preferences that hold no font at their start.
 */
#include "platform/preferences.h"
#include "providers/font.h"
#include "support/run_task.h"
#include "support/test_env.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("app_font");

} // namespace

TEST(FontProviderTest, InitialChoiceMatchesStoredNamesAndFallsBackToTavora)
{
    EXPECT_EQ(runTask(FontProvider::getInitialChoice()), AppFontChoice::tavora);
    // Names match exactly, case included: "system" is found, but "System" falls back to tavora
    // just like an unknown or empty name.
    const std::pair<const char *, AppFontChoice> cases[] = {
        {"vazirmatn", AppFontChoice::vazirmatn},
        {"system", AppFontChoice::system},
        {"tavora", AppFontChoice::tavora},
        {"comic-sans", AppFontChoice::tavora},
        {"System", AppFontChoice::tavora},
        {"", AppFontChoice::tavora},
    };
    for (const auto &[stored, expected] : cases) {
        Preferences::instance().setString(kKey, QString::fromLatin1(stored));
        EXPECT_EQ(runTask(FontProvider::getInitialChoice()), expected) << stored;
    }
    // A value of another type reads as nothing stored.
    Preferences::instance().setStringList(kKey, {QStringLiteral("system")});
    EXPECT_EQ(runTask(FontProvider::getInitialChoice()), AppFontChoice::tavora);
}

TEST(FontProviderTest, CreationPublishesTheChoice)
{
    FontProvider provider(AppFontChoice::system);
    EXPECT_EQ(AppFonts::choice, AppFontChoice::system);
    EXPECT_EQ(AppFonts::card(), std::nullopt);
}

TEST(FontProviderTest, NewChoiceIsAppliedBeforeItIsStored)
{
    FontProvider provider(AppFontChoice::tavora);
    int notified = 0;
    std::optional<QString> storedWhenTold;
    AppFontChoice appliedWhenTold = AppFontChoice::tavora;
    // The listener copies the state at the moment of the signal, which is the only way to see the
    // order. An empty stored value beside the new applied choice shows that the write comes later.
    QObject::connect(&provider, &FontProvider::changed, [&] {
        ++notified;
        storedWhenTold = Preferences::instance().getString(kKey);
        appliedWhenTold = AppFonts::choice;
    });

    runTask(provider.setChoice(AppFontChoice::vazirmatn));

    EXPECT_EQ(notified, 1);
    EXPECT_EQ(appliedWhenTold, AppFontChoice::vazirmatn);
    EXPECT_FALSE(storedWhenTold.has_value());
    EXPECT_EQ(Preferences::instance().getString(kKey), QStringLiteral("vazirmatn"));
    EXPECT_EQ(provider.choice(), AppFontChoice::vazirmatn);
}

TEST(FontProviderTest, ChoosingTheCurrentChoiceStoresAndTellsNothing)
{
    FontProvider provider(AppFontChoice::system);
    int notified = 0;
    QObject::connect(&provider, &FontProvider::changed, [&] { ++notified; });
    runTask(provider.setChoice(AppFontChoice::system));
    EXPECT_EQ(notified, 0);
    // The key was absent from the start, so even a write of the same name would show here.
    EXPECT_FALSE(Preferences::instance().containsKey(kKey));
}

TEST(FontProviderTest, FailedWriteLeavesTheChoiceApplied)
{
    QTemporaryDir dir;
    ASSERT_TRUE(TestEnv::blockPreferenceWrites(dir.path()));

    FontProvider provider(AppFontChoice::tavora);
    int notified = 0;
    QObject::connect(&provider, &FontProvider::changed, [&] { ++notified; });
    // The signal precedes the write, so a failed write can neither hold back the notification nor
    // undo the choice. The error must also stay inside the task, or runTask would pass it on.
    EXPECT_NO_THROW(runTask(provider.setChoice(AppFontChoice::system)));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(AppFonts::choice, AppFontChoice::system);
}
