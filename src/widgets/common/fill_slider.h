#pragma once

#include <QSlider>
#include <QString>

// A horizontal slider filled from the reading start to its handle: from the left in left to
// right, from the right in right to left. Qt puts the handle of a right-to-left slider at the
// right, but a style sheet's sub-page is always the part left of it, so the fill is given
// through `setFillSheet` (written as for left to right) and swapped with the add-page here.
class FillSlider : public QSlider
{
    Q_OBJECT
public:
    explicit FillSlider(QWidget *parent = nullptr);
    void setFillSheet(const QString &sheet);

    // The sheet as it applies in `direction`.
    static QString sheetFor(const QString &sheet, Qt::LayoutDirection direction);

protected:
    void changeEvent(QEvent *event) override;

private:
    void apply();
    QString m_sheet;
};
