#pragma once

#include "widgets/common/theme_look.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

// The themed background the home screen's tabs and bars lie on; the bar's glass blurs it.
// The default look is its blue gradient; the fantasy and anime looks are painted scenes under
// the looks' darkening veil, the paper look a sheet of paper with cut-out layers. A scene is
// painted once per look and size and kept, so the glass's many grabs cost a copy.
class HomeBackdrop : public QWidget
{
public:
    explicit HomeBackdrop(QWidget *parent = nullptr);

    // The scene of a look at a size in logical pixels; the same inputs give the same picture.
    static QImage paintScene(ThemeLook look, QSize size, qreal devicePixelRatio = 1.0);

    // How many scenes this backdrop has painted so far.
    int scenesPainted() const { return m_scenesPainted; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_scene;
    ThemeLook m_sceneLook = ThemeLook::standard;
    int m_scenesPainted = 0;
};
