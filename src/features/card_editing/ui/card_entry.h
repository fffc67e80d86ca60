#pragma once

#include <QJsonObject>
#include <QList>
#include <QTextLayout>
#include <QWidget>

#include <functional>

class QLabel;

// Wrapped plain text drawn with optional highlighted runs; never read as markup.
class SideText : public QWidget
{
    Q_OBJECT
public:
    SideText(QString text, QList<QTextLayout::FormatRange> formats, QFont font, QColor color, Qt::LayoutDirection direction,
             QWidget *parent = nullptr);
    const QString &text() const { return m_text; }
    const QList<QTextLayout::FormatRange> &formats() const { return m_formats; }
    // The text as laid out (in right to left, its left-to-right runs isolated).
    const QString &laidText() const { return m_laidText; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal layoutInto(QTextLayout &layout, qreal width) const;

    QString m_text;
    QList<QTextLayout::FormatRange> m_formats;
    // What is laid out: in right to left, the text with its left-to-right runs isolated and
    // the highlights moved with them.
    QString m_laidText;
    QList<QTextLayout::FormatRange> m_laidFormats;
    QFont m_font;
    QColor m_color;
    Qt::LayoutDirection m_direction;
};

// A side's picture, 120 high across the panel, cropped to fill: a spinner while it loads, a
// missing-image mark when nothing comes.
class SideImage : public QWidget
{
    Q_OBJECT
public:
    SideImage(QString image, QString boxUgid, int height, QWidget *parent = nullptr);
    explicit SideImage(QByteArray bytes, int height, QWidget *parent = nullptr);
    bool isLoading() const { return m_loading; }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void load(QString image, QString boxUgid);

    QImage m_picture;
    bool m_loading = false;
    QWidget *m_spinner = nullptr;
};

// One card of the list: its section badge, edit and delete, and both sides.
class CardEntry : public QWidget
{
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> edit;
        std::function<void()> remove;
    };
    // `query` is the active search, empty when none.
    CardEntry(const QJsonObject &card, const QString &boxUgid, const QString &query, Actions actions, QWidget *parent = nullptr);
    const QJsonObject &card() const { return m_card; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *side(const QString &label, const QString &stored, bool front, const QString &boxUgid, const QString &query);

    QJsonObject m_card;
    QColor m_border;
};
