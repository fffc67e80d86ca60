#pragma once

#include <QWidget>

class QScrollArea;

// Home tab 4: every settings card on one scrolling page. The default look draws its deep-blue
// gradient; the themed looks let the home's backdrop show through.
class SettingsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsWidget(QWidget *parent = nullptr);

    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void reread();

    QScrollArea *m_scroll;
    QWidget *m_page;
};
