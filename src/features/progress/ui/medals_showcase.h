#pragma once

#include "features/progress/medals_showcase_state.h"

#include <QWidget>

class AnimationController;
class ArcSpinner;
class QLabel;

// The medal collection of the gamification page: a header with the earned count over the
// total and a progress bar, the earned medals in a row while collapsed, and every medal in a
// grid once a tap on the header expanded it; a tap on a medal shows its details. It loads when
// first shown and again when its host gives it a new star count.
class MedalsShowcase : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kExpandMs = 400;
    static constexpr int kArrowMs = 300;

    MedalsShowcase(int stars, bool tablet, QWidget *parent = nullptr);

    // A new star count loads the medals again; the same one changes nothing.
    void setStars(int stars);
    void setTablet(bool tablet);

    MedalsShowcaseState *state() const { return m_state; }
    bool isExpanded() const { return m_expanded; }
    void toggle();
    QString chipText() const;
    // What the collapsed row shows: the medals and the "+N" circle (0 for none).
    MedalRules::Preview preview() const;
    // The grid's tiles in order, while expanded and loaded.
    QList<QWidget *> tiles() const { return m_tiles; }
    QWidget *header() const { return m_header; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void present();
    void rebuildGrid();
    void load();

    MedalsShowcaseState *m_state;
    int m_stars;
    bool m_tablet;
    bool m_expanded = false;
    QWidget *m_header;
    QWidget *m_previewRow;
    QWidget *m_body;
    ArcSpinner *m_spinner;
    QWidget *m_grid;
    QList<QWidget *> m_tiles;
    AnimationController *m_expand;
    AnimationController *m_arrow;
};
