#include "toolkit/adaptive_draggable.h"
#include "toolkit/drop_target.h"

#include "support/test_env.h"

#include <QDrag>
#include <QLabel>
#include <QMimeData>
#include <QPointingDevice>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(DragStartRecognizer, ADragBeginsOnlyPastThePointersSlopInAStraightLine)
{
    const struct {
        const char *what;
        PointerKind kind;
        std::optional<double> touchSlop;
        QPointF moveBy;
        bool starts;
    } cases[] = {
        {"mouse exactly 4", PointerKind::mouse, std::nullopt, {4, 0}, false},
        {"mouse a little over 4", PointerKind::mouse, std::nullopt, {4.1, 0}, true},
        {"mouse 3 right 3 down", PointerKind::mouse, std::nullopt, {3, 3}, true},
        {"mouse ignores the touch slop", PointerKind::mouse, 30.0, {5, 0}, true},
        {"touch 10 without a device slop", PointerKind::touch, std::nullopt, {10, 0}, false},
        {"touch 18", PointerKind::touch, std::nullopt, {0, 18}, false},
        {"touch 19", PointerKind::touch, std::nullopt, {0, 19}, true},
        {"touch with the device's 8", PointerKind::touch, 8.0, {10, 0}, true},
        {"stylus 10", PointerKind::stylus, std::nullopt, {10, 0}, false},
    };
    for (const auto &c : cases) {
        DragStartRecognizer r;
        ASSERT_TRUE(r.press({50, 50}, c.kind, Qt::LeftButton, {}, std::nullopt, 0, c.touchSlop)) << c.what;
        EXPECT_EQ(r.move(QPointF(50, 50) + c.moveBy), c.starts) << c.what;
    }
}

TEST(DragStartRecognizer, PressesThatMayNotDragNeverDo)
{
    int asked = 0;
    bool answer = false;
    auto canStart = [&] {
        ++asked;
        return answer;
    };
    DragStartRecognizer r;
    EXPECT_FALSE(r.press({0, 0}, PointerKind::mouse, Qt::LeftButton, canStart));
    answer = true; // a later answer changes nothing for this press
    EXPECT_FALSE(r.move({40, 0}));
    EXPECT_EQ(asked, 1);

    EXPECT_FALSE(r.press({0, 0}, PointerKind::mouse, Qt::RightButton, canStart));
    EXPECT_FALSE(r.move({40, 0}));
    EXPECT_FALSE(r.press({0, 0}, PointerKind::mouse, Qt::LeftButton | Qt::RightButton, canStart));
    EXPECT_FALSE(r.press({0, 0}, PointerKind::mouse, Qt::LeftButton, canStart, 0));
    EXPECT_FALSE(r.press({0, 0}, PointerKind::mouse, Qt::LeftButton, canStart, 1, 1));
    EXPECT_TRUE(r.press({0, 0}, PointerKind::mouse, Qt::LeftButton, canStart, 2, 1));
    EXPECT_TRUE(r.move({40, 0}));
    EXPECT_FALSE(r.move({80, 0})) << "one start per press";
}

TEST(AdaptiveDraggable, AMouseDragCarriesItsPayloadToADropTargetAndEndsAccepted)
{
    QWidget window;
    window.resize(400, 200);
    auto *tile = new QLabel(QStringLiteral("Folder"));
    auto *placeholder = new QLabel(QStringLiteral("…"));
    QStringList events;
    AdaptiveDraggable::Config config;
    config.child = tile;
    config.childWhenDragging = placeholder;
    config.data = QStringLiteral("folder-7");
    config.onDragStarted = [&] { events << QStringLiteral("started"); };
    config.onDragEnd = [&](const AdaptiveDraggable::DragEnd &end) {
        events << (end.wasAccepted ? QStringLiteral("end accepted") : QStringLiteral("end refused"));
    };
    config.onDraggableCanceled = [&](QPointF, QPointF) { events << QStringLiteral("canceled"); };
    auto *draggable = new AdaptiveDraggable(std::move(config), &window);
    draggable->setGeometry(0, 0, 120, 60);

    auto *target = new QWidget(&window);
    target->setGeometry(200, 0, 200, 200);
    QVariant landed;
    DropTarget::Callbacks callbacks;
    callbacks.willAccept = [](const QVariant &payload) { return payload.toString().startsWith(u"folder-"); };
    callbacks.onAccept = [&](const QVariant &payload, QPointF) { landed = payload; };
    new DropTarget(target, std::move(callbacks));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    bool shownWhileDragging = false;
    AdaptiveDraggable::setDragRunner([&](QDrag *drag) {
        shownWhileDragging = placeholder->isVisible() && !tile->isVisible();
        QDragEnterEvent enter(QPoint(50, 50), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent drop(QPointF(50, 50), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted() ? Qt::MoveAction : Qt::IgnoreAction;
    });

    QTest::mousePress(draggable, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(draggable, QPoint(13, 10));
    EXPECT_TRUE(events.isEmpty()) << "within the slop";
    QTest::mouseMove(draggable, QPoint(16, 10));
    EXPECT_EQ(events, (QStringList{"started", "end accepted"}));
    EXPECT_TRUE(shownWhileDragging);
    EXPECT_EQ(landed.toString(), QStringLiteral("folder-7"));
    EXPECT_TRUE(tile->isVisible());
    QTest::mouseRelease(draggable, Qt::LeftButton, {}, QPoint(16, 10));
}

TEST(AdaptiveDraggable, ARefusedDropCancelsTheDragAndAltHeldRefusesItAtThePress)
{
    QWidget window;
    QStringList events;
    bool altHeld = false;
    AdaptiveDraggable::Config config;
    config.child = new QLabel(QStringLiteral("Folder"));
    config.data = 3;
    int asked = 0;
    config.canStartDrag = [&] {
        ++asked;
        return !altHeld;
    };
    config.onDragEnd = [&](const AdaptiveDraggable::DragEnd &end) { events << (end.wasAccepted ? "accepted" : "refused"); };
    config.onDraggableCanceled = [&](QPointF, QPointF) { events << QStringLiteral("canceled"); };
    auto *draggable = new AdaptiveDraggable(std::move(config), &window);
    draggable->setGeometry(0, 0, 120, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    AdaptiveDraggable::setDragRunner([](QDrag *) { return Qt::IgnoreAction; });

    altHeld = true;
    QWidget *label = draggable->findChild<QLabel *>();
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(label, QPoint(40, 10));
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_TRUE(events.isEmpty());

    EXPECT_EQ(asked, 1) << "asked once per press";

    altHeld = false;
    QTest::mousePress(draggable, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(draggable, QPoint(40, 10));
    QTest::mouseRelease(draggable, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(events, (QStringList{"refused", "canceled"}));
}

TEST(DropTarget, OnlyLocalFilesAreTakenFromTheDesktop)
{
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")), QUrl(QStringLiteral("https://example.com/b.pdf")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/c d.png"))});
    EXPECT_EQ(DropTarget::localFiles(&mime), (QStringList{"/tmp/a.pdf", "/tmp/c d.png"}));
    QMimeData text;
    text.setText(QStringLiteral("/tmp/a.pdf"));
    EXPECT_TRUE(DropTarget::localFiles(&text).isEmpty());
}

TEST(AdaptiveDraggable, AButtonInsideStillTakesItsClickAndStillDrags)
{
    QWidget window;
    auto *button = new QPushButton(QStringLiteral("Open"));
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, button, [&] { ++clicks; });
    int drags = 0;
    AdaptiveDraggable::Config config;
    config.child = button;
    config.data = 1;
    config.onDragStarted = [&] { ++drags; };
    auto *draggable = new AdaptiveDraggable(std::move(config), &window);
    draggable->setGeometry(0, 0, 120, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    AdaptiveDraggable::setDragRunner([](QDrag *) { return Qt::IgnoreAction; });

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(drags, 0);

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(button, QPoint(20, 26));
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 26));
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(clicks, 1) << "a press that became a drag is no click";
    EXPECT_FALSE(button->isDown());
}
