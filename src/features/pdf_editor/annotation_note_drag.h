#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// Right to left when more than 40 % of the words with a strong direction start with a
// Hebrew or Arabic letter.
Qt::LayoutDirection noteDirectionOf(const QString &text);

// Drag-or-tap on a text note in select mode: small moves are a tap, a move of 4 pixels or
// more starts a drag that takes one undo snapshot.
class NoteDragTracker
{
public:
    static constexpr double kThreshold = 4;
    static constexpr double kMaxFraction = 0.95;

    struct Step {
        bool pushUndo = false;
        // The note's new top-left in page fractions.
        std::optional<QPointF> position;
    };

    void press(const QString &id);
    // `note` is the note's current position in fractions, `box` the page on screen.
    Step move(QPointF delta, QPointF note, QSizeF box);
    // The note to select when the press was a tap.
    std::optional<QString> release();
    void cancel();

    bool isActive() const { return m_id.has_value(); }
    bool hasMoved() const { return m_moved; }
    const std::optional<QString> &id() const { return m_id; }

private:
    std::optional<QString> m_id;
    QPointF m_offset;
    bool m_moved = false;
};
