#pragma once

#include <QLabel>
#include <QString>

// One line of plain text that ends in an ellipsis when it does not fit; the whole text is its
// tooltip. It takes the width its layout gives it instead of asking for the text's.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QString text = QString(), QWidget *parent = nullptr);
    void setFullText(const QString &text);
    QString fullText() const { return m_full; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();
    QString m_full;
};
