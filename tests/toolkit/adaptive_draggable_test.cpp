/*
 * Checks dragging from the bare press-and-move decision up to a payload landing on a drop target.
 * The recognizer tests feed it positions directly; the widget tests send mouse events to a tile
 * and replace the platform's drag loop with a runner. That runner is called inside the mouse move
 * that starts the drag, so its result and the callbacks can be checked as soon as the move
 * returns. The runner is shared by all draggables, so each widget test installs its own before it
 * drags.
 */
#include "toolkit/adaptive_draggable.h"
#include "toolkit/drop_target.h"

#include "support/test_env.h"

#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

TEST(DragStartRecognizer, ADragBeginsOnlyPastThePointersSlopInAStraightLine)
{
    // Each row is one press and one move. The distance is the straight line and must be greater
    // than the slop, not equal to it: 3 right and 2 down is about 3.61 and stays a click for a
    // mouse, 3 and 3 is about 4.24 and drags. Touch without a device value behaves the same around
    // 18.
    const struct {
        const char *what;
        PointerKind kind;
        std::optional<double> touchSlop;
        QPointF moveBy;
        bool starts;
    } cases[] = {
        {"mouse exactly 4", PointerKind::mouse, std::nullopt, {4, 0}, false},
        {"mouse a little over 4", PointerKind::mouse, std::nullopt, {4.1, 0}, true},
        {"mouse 3 right 2 down, 3.6 in a line", PointerKind::mouse, std::nullopt, {3, 2}, false},
        {"mouse 3 right 3 down", PointerKind::mouse, std::nullopt, {3, 3}, true},
        {"touch 12 right 12 up, 17 in a line", PointerKind::touch, std::nullopt, {12, -12}, false},
        {"mouse ignores the touch slop", PointerKind::mouse, 30.0, {5, 0}, true},
        {"touch 10 without a device slop", PointerKind::touch, std::nullopt, {10, 0}, false},
        {"touch 18", PointerKind::touch, std::nullopt, {0, 18}, false},
        {"touch 19", PointerKind::touch, std::nullopt, {0, 19}, true},
        {"touch with the device's 8", PointerKind::touch, 8.0, {10, 0}, true},
        {"stylus 10", PointerKind::stylus, std::nullopt, {10, 0}, false},
    };
    for (const auto &c : cases) {
        // A new recognizer for each row, so no press carries over into the next case.
        DragStartRecognizer r;
        // The press is away from the origin so that a recognizer measuring the position instead of
        // the distance moved would fail. The last three arguments are the drag limit (none here),
        // the drags already running and the device's touch slop.
        ASSERT_TRUE(r.press({50, 50}, c.kind, Qt::LeftButton, {}, std::nullopt, 0, c.touchSlop)) << c.what;
        EXPECT_EQ(r.move(QPointF(50, 50) + c.moveBy), c.starts) << c.what;
    }
}

TEST(DragStartRecognizer, PressesThatMayNotDragNeverDo)
{
    // The counter and the changeable answer show when the question is put: at the press, and not
    // again on a move.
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

    // From here `answer` is true, so a refusal comes from the buttons or the limit and not from
    // canStart.
    EXPECT_FALSE(r.press({0, 0}, PointerKind::mouse, Qt::RightButton, canStart));
    EXPECT_FALSE(r.move({40, 0}));
    // The left button does not count while another is down with it.
    EXPECT_FALSE(r.press({0, 0}, PointerKind::mouse, Qt::LeftButton | Qt::RightButton, canStart));
    // A limit of 0 refuses even with nothing running; a limit of 1 refuses once 1 drag runs, while
    // 2 with 1 running leaves room for one more.
    EXPECT_FALSE(r.press({0, 0}, PointerKind::mouse, Qt::LeftButton, canStart, 0));
    EXPECT_FALSE(r.press({0, 0}, PointerKind::mouse, Qt::LeftButton, canStart, 1, 1));
    EXPECT_TRUE(r.press({0, 0}, PointerKind::mouse, Qt::LeftButton, canStart, 2, 1));
    EXPECT_TRUE(r.move({40, 0}));
    // The press is used up by its first start, however much further the pointer goes.
    EXPECT_FALSE(r.move({80, 0})) << "one start per press";
}

namespace {

// A plain widget that counts its clicks (a press and a release on it).
class Tile : public QWidget
{
public:
    using QWidget::QWidget;
    // Counts releases that reach the widget, so an unchanged count after a drag means the release
    // was kept from it.
    int clicks = 0;

protected:
    // The empty body leaves the event accepted; QWidget's own handler would ignore it and let the
    // press go on to the parent.
    void mousePressEvent(QMouseEvent *) override {}
    void mouseReleaseEvent(QMouseEvent *) override { ++clicks; }
};

void press(QWidget *w, QPoint at)
{
    QTest::mousePress(w, Qt::LeftButton, {}, at);
}
void moveTo(QWidget *w, QPoint at)
{
    // Built by hand so that the left button is reported as held during the move. sendEvent()
    // delivers it synchronously, so a drag it starts has ended when this returns.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}
void release(QWidget *w, QPoint at)
{
    QTest::mouseRelease(w, Qt::LeftButton, {}, at);
}

// Answers the same configuration for every press, wherever it lands; the lambda keeps its own
// copy, so the caller's may go out of scope.
AdaptiveDraggable::ConfigAt always(AdaptiveDraggable::Config config)
{
    return [config](const QMouseEvent &, QPoint) { return std::optional<AdaptiveDraggable::Config>(config); };
}

} // namespace

TEST(AdaptiveDraggable, AMouseDragCarriesItsPayloadToADropTargetAndEndsAccepted)
{
    QWidget window;
    window.resize(400, 200);
    auto *tile = new Tile(&window);
    tile->setGeometry(0, 0, 120, 60);
    QStringList events;
    AdaptiveDraggable::Config config;
    config.data = QStringLiteral("folder-7");
    config.onDragStarted = [&] { events << QStringLiteral("started"); };
    config.onDragEnd = [&](const AdaptiveDraggable::DragEnd &end) {
        // The end and the cancellation go into one list with the start, so a single comparison
        // checks both which callbacks ran and their order.
        events << (end.wasAccepted ? QStringLiteral("end accepted") : QStringLiteral("end refused"));
    };
    config.onDraggableCanceled = [&](QPointF, QPointF) { events << QStringLiteral("canceled"); };
    new AdaptiveDraggable(tile, always(config));

    auto *target = new QWidget(&window);
    // Lies clear of the tile, which ends at x = 120, so the two never compete for the same mouse
    // events.
    target->setGeometry(200, 0, 200, 200);
    QVariant landed;
    DropTarget::Callbacks callbacks;
    // The prefix test shows that the payload can already be read when the drag enters, before
    // anything is dropped.
    callbacks.willAccept = [](const QVariant &payload) { return payload.toString().startsWith(u"folder-"); };
    callbacks.onAccept = [&](const QVariant &payload, QPointF) { landed = payload; };
    new DropTarget(target, std::move(callbacks));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QPoint hotSpot;
    // Plays the platform's part: the drag enters the target, is dropped if the target accepted it,
    // and the resulting action is returned as the outcome. Events go straight to the target, so no
    // real pointer is needed. The hot spot is read here because the drag object is only handed
    // over for this call.
    AdaptiveDraggable::setDragRunner([&](QDrag *drag) {
        hotSpot = drag->hotSpot();
        QDragEnterEvent enter(QPoint(50, 50), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return Qt::IgnoreAction;
        QDropEvent drop(QPointF(50, 50), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(target, &drop);
        return drop.isAccepted() ? Qt::MoveAction : Qt::IgnoreAction;
    });

    press(tile, QPoint(10, 10));
    // 3 pixels from the press, below the mouse's 4.
    moveTo(tile, QPoint(13, 10));
    EXPECT_TRUE(events.isEmpty()) << "within the slop";
    // 6 pixels from the press, so the whole drag, drop included, runs inside this call.
    moveTo(tile, QPoint(16, 10));
    EXPECT_EQ(events, (QStringList{"started", "end accepted"}));
    EXPECT_EQ(landed.toString(), QStringLiteral("folder-7"));
    // The tile's corner is at (0, 0), so the hot spot equals the press position, not the (16, 10)
    // where the drag began.
    EXPECT_EQ(hotSpot, QPoint(10, 10)) << "the picture is held where it was taken";
    release(tile, QPoint(16, 10));
    EXPECT_EQ(tile->clicks, 0) << "a press that became a drag is no click";

    // A platform drag ends with the release inside its own loop: the next click is a click.
    moveTo(tile, QPoint(40, 10));
    ASSERT_EQ(events.size(), 2) << "no drag without a press";
    // This drag gets no release afterwards, as on a platform that consumes it. The press that
    // follows must start afresh, or its release would be swallowed and the click count would stay
    // 0.
    press(tile, QPoint(10, 10));
    moveTo(tile, QPoint(30, 10));
    // Two events from the first drag and two from this one.
    ASSERT_EQ(events.size(), 4);
    press(tile, QPoint(10, 10));
    release(tile, QPoint(10, 10));
    EXPECT_EQ(tile->clicks, 1);
}

TEST(AdaptiveDraggable, ARefusedDropCancelsTheDragAndAltHeldRefusesItAtThePress)
{
    QWidget window;
    auto *tile = new Tile(&window);
    tile->setGeometry(0, 0, 120, 60);
    QStringList events;
    bool altHeld = false;
    int asked = 0;
    AdaptiveDraggable::Config config;
    config.data = 3;
    // Reads altHeld when it is called, so changing the flag between press and move reveals any
    // later question.
    config.canStartDrag = [&] {
        ++asked;
        return !altHeld;
    };
    config.onDragEnd = [&](const AdaptiveDraggable::DragEnd &end) { events << (end.wasAccepted ? "accepted" : "refused"); };
    config.onDraggableCanceled = [&](QPointF, QPointF) { events << QStringLiteral("canceled"); };
    new AdaptiveDraggable(tile, always(config));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Stands for a drop nobody took.
    AdaptiveDraggable::setDragRunner([](QDrag *) { return Qt::IgnoreAction; });

    altHeld = true;
    // The move of 30 pixels below is far past the slop, so only the refusal at the press can hold
    // the drag back.
    press(tile, QPoint(10, 10));
    altHeld = false; // a later answer changes nothing for this press
    moveTo(tile, QPoint(40, 10));
    release(tile, QPoint(40, 10));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(asked, 1) << "asked once per press";
    EXPECT_EQ(tile->clicks, 1) << "a press that never dragged is the widget's";

    press(tile, QPoint(10, 10));
    moveTo(tile, QPoint(40, 10));
    release(tile, QPoint(40, 10));
    // A refused drag reports its end first and its cancellation second.
    EXPECT_EQ(events, (QStringList{"refused", "canceled"}));
}

TEST(AdaptiveDraggable, TheLimitHoldsAfterAnElementWentDuringItsDrag)
{
    QWidget window;
    window.resize(400, 100);
    const auto tileAt = [&](int x) {
        auto *tile = new Tile(&window);
        tile->setGeometry(x, 0, 100, 60);
        return tile;
    };
    // The QPointer turns null when the tile is deleted, which lets the test confirm that the
    // deletion really happened during the drag.
    QPointer<Tile> doomed = tileAt(0);
    Tile *single = tileAt(120);
    Tile *disabled = tileAt(240);
    QStringList started;
    const auto config = [&](const QString &name, std::optional<int> limit) {
        AdaptiveDraggable::Config c;
        c.data = name;
        c.maxSimultaneousDrags = limit;
        // The name is captured by value because the callback runs long after this helper has
        // returned; the list outlives the draggables' use of it.
        c.onDragStarted = [&started, name] { started << name; };
        return c;
    };
    new AdaptiveDraggable(doomed, always(config("doomed", 1)));
    new AdaptiveDraggable(single, always(config("single", 1)));
    new AdaptiveDraggable(disabled, always(config("disabled", 0)));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The element is closed while its drag runs.
    AdaptiveDraggable::setDragRunner([&](QDrag *) {
        // Deletes the tile, and the draggable with it if it is its child, while the move event
        // that started the drag is still on the stack. Nothing may touch the element after the
        // runner returns.
        delete doomed.data();
        return Qt::IgnoreAction;
    });
    press(doomed, QPoint(10, 10));
    moveTo(doomed, QPoint(40, 10));
    ASSERT_TRUE(doomed.isNull());

    // One drag of `single` at a time, even when a second press comes while it runs.
    AdaptiveDraggable::setDragRunner([&](QDrag *) {
        // If the limit let this second press drag, the runner would be entered again and "single"
        // would be noted more than once.
        press(single, QPoint(10, 10));
        moveTo(single, QPoint(40, 10));
        return Qt::IgnoreAction;
    });
    press(single, QPoint(10, 10));
    moveTo(single, QPoint(40, 10));
    release(single, QPoint(40, 10));
    AdaptiveDraggable::setDragRunner([](QDrag *) { return Qt::IgnoreAction; });
    // With a limit of 0 the same gesture that dragged the other tiles must do nothing.
    press(disabled, QPoint(10, 10));
    moveTo(disabled, QPoint(40, 10));
    release(disabled, QPoint(40, 10));
    // "single" starting at all shows that the drag whose element vanished is not still counted
    // against the limit.
    EXPECT_EQ(started, (QStringList{"doomed", "single"}));
}

TEST(AdaptiveDraggable, AHeldPressStartsADragAtOnceOnlyWhileItIsHeld)
{
    QWidget window;
    auto *tile = new Tile(&window);
    tile->setGeometry(0, 0, 120, 60);
    // Only a long press drags here.
    auto *draggable = new AdaptiveDraggable(tile, [](const QMouseEvent &, QPoint) { return std::nullopt; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QVariant carried;
    AdaptiveDraggable::setDragRunner([&](QDrag *drag) {
        // A missing payload becomes an invalid QVariant, so `carried` turns valid only when a drag
        // ran with data.
        carried = AdaptiveDraggable::payloadOf(drag->mimeData()).value_or(QVariant());
        return Qt::IgnoreAction;
    });
    AdaptiveDraggable::Config held;
    held.data = QStringLiteral("bundle");

    EXPECT_FALSE(draggable->startNow(held)) << "no press";
    press(tile, QPoint(10, 10));
    moveTo(tile, QPoint(40, 10));
    EXPECT_FALSE(carried.isValid()) << "nothing there drags by moving";
    // The press is still held and has not dragged, so the drag can start without any further
    // movement.
    EXPECT_TRUE(draggable->startNow(held));
    EXPECT_EQ(carried.toString(), QStringLiteral("bundle"));
    EXPECT_FALSE(draggable->startNow(held)) << "once per press";
    release(tile, QPoint(40, 10));
    // The release belonged to the drag, so the tile does not see it as a click.
    EXPECT_EQ(tile->clicks, 0);

    press(tile, QPoint(10, 10));
    release(tile, QPoint(10, 10));
    // The press before this was complete, so there is nothing left to drag and the click has gone
    // to the tile.
    EXPECT_FALSE(draggable->startNow(held)) << "let go";
    EXPECT_EQ(tile->clicks, 1);
}

TEST(AdaptiveDraggable, APaintedRegionDragsPastItsOwnSlopWithItsOwnTypeAndPicture)
{
    QWidget window;
    auto *tile = new Tile(&window);
    tile->setGeometry(0, 0, 200, 60);
    // Only the left half holds something to drag, as a painted view answers per region.
    new AdaptiveDraggable(tile, [](const QMouseEvent &, QPoint at) -> std::optional<AdaptiveDraggable::Config> {
        // Positions are the tile's own: x = 10 drags and x = 150 does not. An empty answer leaves
        // the press to the widget.
        if (at.x() >= 100)
            return std::nullopt;
        AdaptiveDraggable::Config config;
        // Replaces the pointer kind's own slop for this region.
        config.slop = 10;
        // A factory rather than an object, since a QDrag takes ownership of its mime data and each
        // drag needs a new one.
        config.mimeData = [] {
            auto *mime = new QMimeData;
            mime->setData(QStringLiteral("application/x-test-own"), "left");
            return mime;
        };
        // The hot spot (12, 16) differs from the press at (10, 10), so the later check can tell
        // which of the two was used.
        config.feedback = [](QPoint) { return AdaptiveDraggable::Feedback{QPixmap(20, 20), QPoint(12, 16)}; };
        return config;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QByteArray carried;
    QPoint hotSpot;
    bool sharedType = false;
    AdaptiveDraggable::setDragRunner([&](QDrag *drag) {
        carried = drag->mimeData()->data(QStringLiteral("application/x-test-own"));
        sharedType = drag->mimeData()->hasFormat(QLatin1String(AdaptiveDraggable::kMimeType));
        hotSpot = drag->hotSpot();
        return Qt::IgnoreAction;
    });

    // A mouse's own 4 pixels are not enough here: 10 is still a click.
    press(tile, QPoint(10, 10));
    // Exactly 10 pixels: the region's slop must be exceeded as well.
    moveTo(tile, QPoint(20, 10));
    release(tile, QPoint(20, 10));
    EXPECT_TRUE(carried.isEmpty());
    EXPECT_EQ(tile->clicks, 1);

    press(tile, QPoint(10, 10));
    // 11 pixels, one more than the slop.
    moveTo(tile, QPoint(21, 10));
    release(tile, QPoint(21, 10));
    EXPECT_EQ(carried, QByteArray("left"));
    // Own mime data takes the place of the shared payload type, so targets that look for that type
    // will not find it.
    EXPECT_FALSE(sharedType);
    EXPECT_EQ(hotSpot, QPoint(12, 16));
    EXPECT_EQ(tile->clicks, 1);

    // Cleared so that a drag from the right half could not be mistaken for the one before.
    carried.clear();
    press(tile, QPoint(150, 10));
    moveTo(tile, QPoint(190, 10));
    release(tile, QPoint(190, 10));
    EXPECT_TRUE(carried.isEmpty()) << "nothing there drags";
    // The drag added no click, so the two are the short move and this press in the empty half.
    EXPECT_EQ(tile->clicks, 2);
}

TEST(DropTarget, OnlyLocalFilesAreTakenFromTheDesktop)
{
    QMimeData mime;
    // One web address between two files: it is left out, and the files keep their order. The space
    // in the second name must come back as a space, not percent-encoded.
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")), QUrl(QStringLiteral("https://example.com/b.pdf")),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/c d.png"))});
    EXPECT_EQ(DropTarget::localFiles(&mime), (QStringList{"/tmp/a.pdf", "/tmp/c d.png"}));
    QMimeData text;
    // Plain text that looks like a path is not a file, since only the URL list counts.
    text.setText(QStringLiteral("/tmp/a.pdf"));
    EXPECT_TRUE(DropTarget::localFiles(&text).isEmpty());
}
