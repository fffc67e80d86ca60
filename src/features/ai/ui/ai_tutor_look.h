#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <QWidget>

class QPainter;

// What every tutor chat shares of its look: a dark glass whose tint follows the theme, white
// text, cyan for the learner and blue for the tutor.
namespace AiTutorLook {

struct Palette {
    QColor top;    // the sheet's gradient
    QColor bottom;
    QColor band;   // the soft band behind the header
    QColor accent; // links, the emblem's glow
};
// The palette of the look in force.
Palette palette();

inline const QColor cyan{0xFF22D3EE};
inline const QColor cyanDeep{0xFF0891B2};
inline const QColor blue{0xFF3B82F6};
inline const QColor indigo{0xFF6366F1};
inline const QColor linkBlue{0xFF93C5FD};

QColor white(qreal opacity);
// The app's label family at `px`.
QFont font(qreal px, int weight = QFont::Normal);

// The 32 px avatar: a person on cyan for the learner, a sparkle on blue for the tutor.
void paintAvatar(QPainter &painter, const QRectF &rect, bool learner);

} // namespace AiTutorLook

// A pill with a question on it; long questions wrap inside it.
class AiTutorChip : public QAbstractButton
{
    Q_OBJECT
public:
    AiTutorChip(const QString &text, qreal px, bool rtl, bool pill, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QRectF textRect(const QRectF &r) const;
    qreal m_px;
    bool m_rtl;
    bool m_pill;
    bool m_hover = false;
};

// Lays its children out in rows that wrap, with the same gap across and down.
class AiTutorWrap : public QWidget
{
    Q_OBJECT
public:
    AiTutorWrap(int spacing, bool centred, QWidget *parent = nullptr);
    void add(QWidget *child);
    QList<QWidget *> items() const { return m_items; }
    // Every item on one row.
    int naturalWidth() const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int place(int width, bool apply) const;
    QList<QWidget *> m_items;
    int m_spacing;
    bool m_centred;
};
