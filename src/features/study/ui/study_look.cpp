/*
 * Fills the whole widget with a diagonal beige gradient in papercraft, and paints nothing under
 * any other theme.
 */
#include "features/study/ui/study_look.h"

#include <QPainter>

void StudyPaperBackground::paintEvent(QPaintEvent *)
{
    if (!StudyLook::papercraft())
        return;
    QPainter p(this);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    g.setColorAt(0, StudyLook::beige);
    g.setColorAt(1, StudyLook::beigeLow);
    p.fillRect(rect(), g);
}
