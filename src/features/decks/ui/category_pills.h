#pragma once

#include "features/decks/ui/subject_picker.h"

#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

// The subject filter's pills. Laid out in one row (scrolled by its holder) or wrapped over as
// many rows as the width needs.
class CategoryPills : public QWidget
{
    Q_OBJECT
public:
    CategoryPills(const QStringList &keys, const QStringList &titles, bool wrap, qreal unselectedAlpha,
                  const DeckEditorPalette &palette, QWidget *parent = nullptr);

    void setSelected(const QString &key);
    QPushButton *pill(const QString &key) const;

    bool hasHeightForWidth() const override { return m_wrap; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void tapped(const QString &key);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int place(int width, bool apply) const;

    QStringList m_keys;
    QList<QPushButton *> m_pills;
    bool m_wrap;
    qreal m_alpha;
    DeckEditorPalette m_palette;
};
