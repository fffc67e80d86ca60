// A widget painting opaquely over a picture of what lies behind it: what the window shows under
// it is what its see-through parents and the sibling below would show there, after each change,
// and its own repaint leaves its parents alone.
#include "widgets/common/cached_backdrop.h"

#include "support/test_env.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <functional>

#include <gtest/gtest.h>

namespace {

// A window painting a gradient of its own colour.
class Backing : public QWidget
{
public:
    QColor top = QColor(0x30, 0x60, 0x90);

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, top);
        g.setColorAt(1, Qt::white);
        p.fillRect(rect(), g);
    }
};

// Paints nothing but what lies behind it.
class Owner : public QWidget
{
public:
    explicit Owner(QWidget *parent)
        : QWidget(parent)
        , backdrop(new CachedBackdrop(this))
    {
    }
    CachedBackdrop *backdrop;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        backdrop->paint(p, event->rect());
    }
};

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// What the window system was last given, not a fresh rendering.
QImage shown(QWidget &window, const QRect &area)
{
    return window.screen()->grabWindow(window.winId(), area.x(), area.y(), area.width(), area.height()).toImage().convertToFormat(QImage::Format_RGB32);
}

void settle()
{
    TestEnv::pump(30);
}

} // namespace

TEST(CachedBackdrop, WhatItPaintsIsWhatLiesBehindItAfterEachChangeAndItsOwnRepaintLeavesItsParentsAlone)
{
    Backing window;
    window.resize(300, 200);
    auto *middle = new QWidget(&window);
    middle->setObjectName(QStringLiteral("middle"));
    middle->setAttribute(Qt::WA_StyledBackground);
    middle->setStyleSheet(QStringLiteral("#middle { background: rgba(200, 40, 40, 90); border-radius: 12px; }"));
    middle->setGeometry(20, 20, 240, 150);
    auto *below = new QLabel(QStringLiteral("under"), middle);
    below->setStyleSheet(QStringLiteral("background: rgba(20, 200, 40, 120); color: black; font-size: 20px;"));
    below->setGeometry(30, 30, 90, 40);
    auto *owner = new Owner(middle);
    owner->setGeometry(50, 40, 120, 60);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    settle();

    PaintCounter parents;
    window.installEventFilter(&parents);
    middle->installEventFilter(&parents);
    below->installEventFilter(&parents);

    const struct {
        const char *what;
        std::function<void()> change;
    } steps[] = {
        {"first shown", [] {}},
        {"its own repaint", [&] { owner->update(); }},
        {"the window repaints in another colour", [&] {
             window.top = QColor(0x90, 0x30, 0x20);
             window.update();
         }},
        {"the middle moves", [&] { middle->move(27, 24); }},
        {"the middle is restyled", [&] { middle->setStyleSheet(QStringLiteral("#middle { background: rgba(40, 40, 200, 140); border-radius: 12px; }")); }},
        {"the sibling below changes", [&] { below->setText(QStringLiteral("changed")); }},
        {"the owner moves", [&] { owner->move(60, 70); }},
    };
    for (const auto &step : steps) {
        step.change();
        settle();
        const QRect area(owner->mapTo(&window, QPoint()), owner->size());
        const QImage withOwner = shown(window, area);
        owner->hide();
        settle();
        const QImage behind = shown(window, area);
        owner->show();
        settle();
        EXPECT_EQ(withOwner.size(), behind.size()) << step.what;
        int differ = 0;
        QString first;
        for (int y = 0; y < std::min(withOwner.height(), behind.height()); ++y)
            for (int x = 0; x < std::min(withOwner.width(), behind.width()); ++x)
                // Layers composed into a picture first may round a channel by one.
                if (std::abs(qRed(withOwner.pixel(x, y)) - qRed(behind.pixel(x, y))) + std::abs(qGreen(withOwner.pixel(x, y)) - qGreen(behind.pixel(x, y)))
                            + std::abs(qBlue(withOwner.pixel(x, y)) - qBlue(behind.pixel(x, y)))
                        > 3
                    && differ++ == 0)
                    first = QStringLiteral("%1,%2: %3 vs %4").arg(x).arg(y).arg(withOwner.pixel(x, y), 0, 16).arg(behind.pixel(x, y), 0, 16);
        EXPECT_EQ(differ, 0) << step.what << " first at " << first.toStdString();
    }

    // A repaint of its own: its parents paint nothing and the picture is reused.
    const int takes = owner->backdrop->takes();
    parents.paints = 0;
    for (int i = 0; i < 3; ++i) {
        owner->update();
        settle();
    }
    EXPECT_EQ(parents.paints, 0);
    EXPECT_EQ(owner->backdrop->takes(), takes);
}
