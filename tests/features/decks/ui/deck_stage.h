#pragma once

#include "support/run_task.h"
#include "support/test_env.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "toolkit/overlay_host.h"
#include "toolkit/route.h"

#include <QPainter>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

// A window as the deck screen stands in: a navigator with one page, an overlay host above it.
// Widgets under test go into the page's column.
class DeckStage
{
public:
    explicit DeckStage(QSize size = {390, 844}, QColor background = QColor(0x0A1628))
    {
        Route::setAnimationsEnabled(false);
        window.resize(size);
        navigator = new Navigator(&window);
        navigator->resize(size);
        Navigator::setRoot(navigator);
        overlay = new OverlayHost(&window);
        page = new QWidget;
        page->setAutoFillBackground(true);
        QPalette palette = page->palette();
        palette.setColor(QPalette::Window, background);
        page->setPalette(palette);
        column = new QVBoxLayout(page);
        column->setContentsMargins(16, 24, 16, 16);
        RunTask::startTask(navigator->push(new PageRoute(page, QStringLiteral("deck"))));
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        TestEnv::pump();
    }
    ~DeckStage()
    {
        delete overlay;
        delete navigator;
        Navigator::setRoot(nullptr);
        TestEnv::pump();
    }

    template<typename W>
    W *add(W *widget, Qt::Alignment alignment = {})
    {
        column->addWidget(widget, 0, alignment);
        widget->show();
        TestEnv::pump();
        return widget;
    }
    void finish() { column->addStretch(1); }

    // The content of the sheet or dialog on top, when it is a T.
    template<typename T>
    T *topContent() const
    {
        Route *top = navigator->current();
        return top ? top->findChild<T *>() : nullptr;
    }
    int routes() const { return navigator->routes().size(); }

    QImage grab() { return window.grab().toImage(); }

    QWidget window;
    Navigator *navigator = nullptr;
    OverlayHost *overlay = nullptr;
    QWidget *page = nullptr;
    QVBoxLayout *column = nullptr;
};
