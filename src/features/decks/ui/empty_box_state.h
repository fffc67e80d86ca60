#pragma once

#include <QWidget>

class DeckText;

// What a deck without cards shows in place of its progress: an icon, "Your Deck is Empty" and
// a message worded by the look. It follows the theme.
class EmptyBoxState : public QWidget
{
    Q_OBJECT
public:
    explicit EmptyBoxState(QWidget *parent = nullptr);

    QString title() const;
    QString message() const;
    // The icon and its shape, as the look picks them.
    QString icon() const { return m_icon; }
    bool roundedSquare() const { return m_square; }

private:
    void reread();

    class Shape;
    Shape *m_shape;
    DeckText *m_title;
    DeckText *m_message;
    QString m_icon;
    bool m_square = false;
};
