/*
 * Works out a note's text direction and tells a tap on a note from a drag. The id kept by press
 * marks a gesture as active until release or cancel; moves without it give an empty step.
 */
#include "features/pdf_editor/annotation_note_drag.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

Qt::LayoutDirection noteDirectionOf(const QString &text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    int strong = 0, rtl = 0;
    for (const QString &word : text.split(space, Qt::SkipEmptyParts)) {
        for (const QChar c : word) {
            const QChar::Direction d = c.direction();
            if (d == QChar::DirL) {
                ++strong;
                break;
            }
            if (d == QChar::DirR || d == QChar::DirAL) {
                ++strong;
                ++rtl;
                break;
            }
        }
    }
    // With 5 strong words, 2 right-to-left ones compare 20 > 20 and stay left to right; 3 give 30
    // > 20 and turn it.
    return strong > 0 && rtl * 10 > strong * 4 ? Qt::RightToLeft : Qt::LeftToRight;
}

void NoteDragTracker::press(const QString &id)
{
    m_id = id;
    m_offset = QPointF();
    m_moved = false;
}

NoteDragTracker::Step NoteDragTracker::move(QPointF delta, QPointF note, QSizeF box)
{
    Step step;
    if (!m_id || box.isEmpty())
        return step;
    m_offset += delta;
    // Moves below the threshold only add up: after 3 px and then 2 px the same way the drag
    // starts, and the note shifts by the last 2.
    if (!m_moved) {
        if (std::hypot(m_offset.x(), m_offset.y()) < kThreshold)
            return step;
        m_moved = true;
        step.pushUndo = true;
    }
    step.position = QPointF(std::clamp(note.x() + delta.x() / box.width(), 0.0, kMaxFraction),
                            std::clamp(note.y() + delta.y() / box.height(), 0.0, kMaxFraction));
    return step;
}

std::optional<QString> NoteDragTracker::release()
{
    std::optional<QString> tap = m_moved ? std::nullopt : m_id;
    m_id.reset();
    m_moved = false;
    return tap;
}

void NoteDragTracker::cancel()
{
    m_id.reset();
    m_moved = false;
}
