/*
 * Paints the rounded panel by hand and keeps the content clear of it through layout margins. The
 * constructor fixes the room for the content from the form and spacing, and paintEvent draws from
 * the same values, so the two must agree on margin and handle height. A new look only repaints and
 * moves nothing.
 */
#include "widgets/common/sheet_frame.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

SheetFrame::SheetFrame(const Look &look, bool dialog, Spacing spacing, QWidget *parent)
    : QWidget(parent), m_look(look), m_dialog(dialog), m_spacing(spacing), m_content(new QVBoxLayout)
{
    auto *outer = new QVBoxLayout(this);
    const int margin = dialog ? 0 : kSheetMargin;
    outer->setContentsMargins(margin, 0, margin, margin);
    outer->setSpacing(0);
    // The handle is painted; this only keeps its room.
    const int top = dialog ? spacing.dialogTop : spacing.handleAbove + kHandleSize.height() + spacing.handleBelow;
    // A sheet with the default spacing keeps 10 + 4 + 8 = 22 px here, a dialog 12.
    outer->addSpacing(top);
    m_content->setContentsMargins(0, 0, 0, 0);
    // The content layout was made without a parent; adding it here hands it to the outer layout.
    outer->addLayout(m_content, 1);
}

void SheetFrame::setLook(const Look &look)
{
    m_look = look;
    update();
}

QRectF SheetFrame::panelRect() const
{
    const int margin = m_dialog ? 0 : kSheetMargin;
    // The half pixel puts the 1 px outline on whole pixels: a sheet 400 px wide gets a panel from
    // 12.5 to 387.5, so its left line fills 12 to 13.
    return QRectF(rect()).adjusted(margin + 0.5, 0.5, -margin - 0.5, -margin - 0.5);
}

void SheetFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = panelRect();
    QPainterPath path;
    path.addRoundedRect(panel, kRadius, kRadius);
    painter.fillPath(path, m_look.background);
    painter.setPen(QPen(m_look.border, 1));
    painter.drawPath(path);
    if (m_dialog)
        return;
    QColor handle = m_look.faint;
    // The factor multiplies the colour's own alpha, so a half transparent colour ends at 0.2.
    handle.setAlphaF(handle.alphaF() * 0.4);
    const QRectF handleRect(panel.center().x() - kHandleSize.width() / 2.0, panel.top() + m_spacing.handleAbove,
                            kHandleSize.width(), kHandleSize.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(handle);
    painter.drawRoundedRect(handleRect, 2, 2);
}
