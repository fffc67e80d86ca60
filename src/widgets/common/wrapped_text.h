#pragma once

#include <QColor>
#include <QString>
#include <QTextLayout>
#include <QWidget>

#include <memory>
#include <vector>

// Plain text wrapped at word boundaries in one colour, painted from a text layout kept per
// width. A word-wrapped QLabel shapes its text again for every width its layouts ask about and
// again for every paint; a sheet of such texts spends its first paint on that.
class WrappedText : public QWidget
{
    Q_OBJECT
public:
    explicit WrappedText(QString text = QString(), QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    // Horizontal alignment of each line (leading by default, mirrored right to left).
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Laid {
        int width = 0; // the width the lines were broken at
        double height = 0;
        double widest = 0; // the widest line
        std::unique_ptr<QTextLayout> layout;
    };
    // The lines at `width`: the single-line layout when the text fits on one line, else one
    // kept for that width.
    const Laid &laidAt(int width) const;
    const Laid &oneLine() const;
    std::unique_ptr<Laid> lay(int width) const;
    void forget();

    QString m_text;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeading;
    mutable std::unique_ptr<Laid> m_oneLine;
    // The last few widths a layout asked about, newest last.
    mutable std::vector<std::unique_ptr<Laid>> m_wrapped;
};
