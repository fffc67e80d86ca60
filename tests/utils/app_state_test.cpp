/*
 * Checks a process-wide registry that holds one object per type. A type is declared with a
 * factory; get runs it on first use and gives the same object afterwards, find looks without
 * making, whenMade adds hooks for a finished object, and reset destroys the objects and drops the
 * declarations. The factories and hooks write to string lists, which show when and in what order
 * they ran.
 */
#include "utils/app_state.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Q_OBJECT in a source file needs the moc include at the file's end.
class First : public QObject
{
    Q_OBJECT
public:
    int value = 0;
};

class Second : public QObject
{
    Q_OBJECT
public:
    // Not owned: the registry holds the object, as the factories hand it over in a unique_ptr.
    First *first = nullptr;
};

class Third : public QObject
{
    Q_OBJECT
};


} // namespace

TEST(AppStateTest, ObjectsAreMadeOnFirstUseOnceAndInTheOrderAskedFor)
{
    QStringList wiring;
    AppState::declare<First>([&] {
        wiring << QStringLiteral("first");
        return std::make_unique<First>();
    });
    AppState::declare<Second>([&] {
        wiring << QStringLiteral("second");
        auto s = std::make_unique<Second>();
        s->first = &AppState::get<First>(); // asks for its neighbour, making it if needed
        return s;
    });
    AppState::declare<Third>([&] {
        wiring << QStringLiteral("third");
        return std::make_unique<Third>();
    });
    EXPECT_TRUE(wiring.isEmpty()) << "declaring makes nothing";
    // find must not make the object, or the order checked below would change.
    EXPECT_EQ(AppState::find<First>(), nullptr);

    Second &second = AppState::get<Second>();
    AppState::get<First>().value = 7;
    EXPECT_EQ(&AppState::get<Second>(), &second);
    EXPECT_EQ(second.first, &AppState::get<First>());
    EXPECT_EQ(second.first->value, 7);
    // The factory of Second writes its line and then asks for First, so First is wired second but
    // finished first. That is why madeOrder below has them the other way round.
    EXPECT_EQ(wiring, (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
    EXPECT_EQ(AppState::madeOrder(), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    // Third is listed although it was never made.
    EXPECT_EQ(AppState::declaredOrder(), (QStringList{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}));
    EXPECT_EQ(AppState::find<Third>(), nullptr);
}

TEST(AppStateTest, MisuseIsRefusedAndAFailedFactoryCanRunAgain)
{
    // Holds only while First is undeclared, so this test needs a registry that starts without it.
    EXPECT_THROW(AppState::get<First>(), std::logic_error);

    AppState::declare<First>([] {
        // A factory that asks for its own type would call itself without end; get has to notice
        // and throw.
        AppState::get<First>();
        return std::make_unique<First>();
    });
    EXPECT_THROW(AppState::get<First>(), std::logic_error);

    int attempts = 0;
    AppState::declare<Second>([&]() -> std::unique_ptr<Second> {
        if (++attempts == 1)
            throw std::runtime_error("store not ready");
        return std::make_unique<Second>();
    });
    // The factory's own exception reaches the caller and no object is kept, so the next get runs
    // the factory again, which makes two attempts.
    EXPECT_THROW(AppState::get<Second>(), std::runtime_error);
    EXPECT_NO_THROW(AppState::get<Second>());
    EXPECT_EQ(attempts, 2);
    EXPECT_THROW(AppState::declare<Second>([] { return std::make_unique<Second>(); }), std::logic_error)
        << "a made object keeps its factory";
}

TEST(AppStateTest, PlacesOrderTheDeclarationsAndOtherRoomsWireAnObjectOnceItIsMade)
{
    // Rooms declare in their own order; the places give the app's.
    AppState::declare<Third>(3, [] { return std::make_unique<Third>(); });
    AppState::declare<First>(1, [] { return std::make_unique<First>(); });
    AppState::declare<Second>(2, [] { return std::make_unique<Second>(); });
    // Declared with places 3, 1 and 2, and listed by place.
    EXPECT_EQ(AppState::declaredOrder(), (QStringList{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}));

    QStringList wiring;
    AppState::whenMade<Second>([&](Second &second) {
        wiring << QStringLiteral("first hook");
        // Second counts as made before its hooks run, so First comes after it in madeOrder, the
        // reverse of asking for it inside the factory.
        second.first = &AppState::get<First>(); // a hook may make a neighbour
    });
    AppState::whenMade<Second>([&](Second &second) {
        // A hook can already find its object through the registry, so it may call code that looks
        // it up there.
        wiring << (AppState::find<Second>() == &second ? QStringLiteral("second hook sees it made") : QStringLiteral("too early"));
    });
    EXPECT_TRUE(wiring.isEmpty()) << "a hook waits for its object";

    Second &second = AppState::get<Second>();
    // Asks once more, to show that the hooks do not run a second time.
    AppState::get<Second>();
    EXPECT_EQ(wiring, (QStringList{QStringLiteral("first hook"), QStringLiteral("second hook sees it made")})) << "once, in order";
    EXPECT_EQ(second.first, AppState::find<First>());
    EXPECT_EQ(AppState::madeOrder(), (QStringList{QStringLiteral("Second"), QStringLiteral("First")}));

    // An object made already is wired at once.
    AppState::whenMade<First>([&](First &first) { first.value = 5; });
    EXPECT_EQ(AppState::get<First>().value, 5);

    AppState::reset();
    AppState::declare<Second>([] { return std::make_unique<Second>(); });
    // Removes the lines written before the reset, so that a hook which outlived it would show.
    wiring.clear();
    AppState::get<Second>();
    EXPECT_TRUE(wiring.isEmpty()) << "the hooks went with the declarations";
}

namespace {

// Says goodbye to the neighbour it was made with; a neighbour already gone would be a fault.
class Leaver : public QObject
{
    Q_OBJECT
public:
    // The neighbour may be null; the log must outlive the object, whose destructor writes to it.
    Leaver(QStringList *log, QString name, const Leaver *neighbour)
        : m_log(log), m_name(std::move(name)), m_neighbour(neighbour)
    {
    }
    // Reads the neighbour's name while being destroyed, so the neighbour must still be alive then.
    ~Leaver() override
    {
        *m_log << (m_neighbour ? m_name + QStringLiteral(" leaves ") + m_neighbour->m_name : m_name + QStringLiteral(" leaves"));
    }

private:
    QStringList *m_log;
    QString m_name;
    const Leaver *m_neighbour;
};

// The registry keeps one object per type, so a second Leaver needs a type of its own.
class Later : public Leaver
{
    Q_OBJECT
public:
    using Leaver::Leaver;
};

} // namespace

TEST(AppStateTest, ResetDestroysTheNewestObjectFirstAndForgetsEveryDeclaration)
{
    QStringList log;
    // Declared first, made last: the order of making decides.
    AppState::declare<Later>([&] { return std::make_unique<Later>(&log, QStringLiteral("later"), &AppState::get<Leaver>()); });
    AppState::declare<Leaver>([&] { return std::make_unique<Leaver>(&log, QStringLiteral("earlier"), nullptr); });
    // The factory of Later asks for Leaver to pass it to the constructor, so Leaver is finished
    // first although it was declared second.
    AppState::get<Later>();
    ASSERT_EQ(AppState::madeOrder(), (QStringList{QStringLiteral("Leaver"), QStringLiteral("Later")}));

    AppState::reset();
    // Later goes first and can still read its neighbour's name; the other order would read a
    // destroyed object.
    EXPECT_EQ(log, (QStringList{QStringLiteral("later leaves earlier"), QStringLiteral("earlier leaves")}));
    EXPECT_FALSE(AppState::isDeclared<Later>());
    EXPECT_TRUE(AppState::madeOrder().isEmpty());
    // After the reset the type has no factory, so get throws as for one never declared.
    EXPECT_THROW(AppState::get<Leaver>(), std::logic_error);
}

#include "app_state_test.moc"
