// The side panel's painted texts keep to the reading side: in right to left a text placed at
// the start of its line is drawn against the line's right edge, not turned back to its left.
#include "features/productivity/planner/planner_frame.h"
#include "features/productivity/planner/ui/planner_views.h"
#include "platform/calendar_native.h"
#include "support/run_task.h"

#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The columns of `area` holding anything but the background.
std::pair<int, int> inkColumns(const QImage &image, const QRect &area, QRgb background)
{
    int left = area.right() + 1;
    int right = area.left() - 1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != background) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

} // namespace

TEST(PlannerSidePanel, AWeeksTextsKeepToTheReadingSide)
{
    CalendarNative::install();
    const QString today = QStringLiteral("2024-03-20");
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        // As the app sets it for the language: pictures drawn off the widget take it too.
        QGuiApplication::setLayoutDirection(direction);
        PlannerSidePanel panel;
        panel.setLayoutDirection(direction);
        PlannerCtx ctx;
        ctx.look = PlannerLook::current();
        ctx.look.direction = direction;
        ctx.lang = direction == Qt::RightToLeft ? QStringLiteral("ar") : QStringLiteral("en");
        ctx.today = today;
        ctx.frame = runTask(buildPlannerFrame(today, ctx.lang, PlannerSettings{}, today, PlannerView::week));
        PlannerSidePanel::Data data;
        data.summary.done = 1;
        data.summary.total = 3;
        panel.setData(data);
        panel.resize(PlannerSidePanel::kWidth, 400);
        panel.setContext(ctx);
        panel.relayout();

        const PlannerCanvas::Item *done = panel.find(QStringLiteral("summary-done"));
        ASSERT_TRUE(done);
        QImage image = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The line's top row is clear of its glyphs.
        const QRgb background = image.pixel(done->rect.toAlignedRect().center().x(), done->rect.toAlignedRect().top());
        const QRect line = done->rect.toAlignedRect();
        const auto [left, right] = inkColumns(image, line, background);
        ASSERT_LE(left, right) << "the line shows its text";
        if (direction == Qt::RightToLeft)
            EXPECT_GE(right, line.right() - 4) << "drawn against the right edge";
        else
            EXPECT_LE(left, line.left() + 4) << "drawn against the left edge";
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
}
