#pragma once

#include <QAbstractButton>
#include <QString>

// A category chip of the tablet deck panel ("Archive", "All" or a subject): its label in a
// pill, filled while it is the chosen one.
class TabletCategoryChip : public QAbstractButton
{
public:
    TabletCategoryChip(QString key, QString label, QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_key;
};
