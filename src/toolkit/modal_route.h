#pragma once

#include "toolkit/route.h"

#include <QCoroTask>
#include <QColor>

#include <optional>

// A route that lays a scrim over the routes below and shows its content as a panel on it.
// A press on the scrim or Escape dismisses it (when it is dismissible) without a result; the
// panel's own buttons close it with theirs (Route::close or Navigator::pop).
class ModalRoute : public Route
{
    Q_OBJECT
public:
    static constexpr QRgb kDefaultBarrier = 0x8A000000; // black at 54 %

    ModalRoute(QWidget *content, bool dismissible, QColor barrierColor, const QString &name = QString());

    bool isOpaque() const override { return false; }
    bool isDismissible() const { return m_dismissible; }
    void dismiss();

    // Where the panel stands once it has come in.
    virtual QRect panelRect() const = 0;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void layoutContent() override;

    // The panel's place for an entrance progress between 0 and 1.
    virtual QRect panelRectAt(double progress) const { Q_UNUSED(progress); return panelRect(); }
    // Paints behind the panel, above the scrim.
    virtual void paintPanelBackground(QPainter &painter, const QRect &panel) { Q_UNUSED(painter); Q_UNUSED(panel); }
    void setProgress(double progress);
    double progress() const { return m_progress; }

private:
    bool m_dismissible;
    QColor m_barrier;
    double m_progress = 0;
    bool m_pressOnScrim = false;
};

struct SheetOptions {
    bool isDismissible = true;
    // Lets the sheet take the whole height instead of at most 9/16 of it.
    bool isScrollControlled = false;
    QColor barrierColor = QColor::fromRgba(ModalRoute::kDefaultBarrier);
    // Painted behind the sheet with rounded top corners; none: the window colour of the palette.
    // Transparent leaves the look to the sheet itself.
    std::optional<QColor> backgroundColor;
    int maxWidth = 640;
    QString name;
};

// A sheet that slides up from the bottom edge.
class BottomSheetRoute : public ModalRoute
{
    Q_OBJECT
public:
    BottomSheetRoute(QWidget *content, SheetOptions options);
    QRect panelRect() const override;

protected:
    QRect panelRectAt(double progress) const override;
    void paintPanelBackground(QPainter &painter, const QRect &panel) override;
    void animateIn() override;
    void animateOut(std::function<void()> done) override;

private:
    SheetOptions m_options;
};

struct DialogOptions {
    bool barrierDismissible = true;
    QColor barrierColor = QColor::fromRgba(ModalRoute::kDefaultBarrier);
    QString name;
};

// A dialog that fades in at the centre.
class DialogRoute : public ModalRoute
{
    Q_OBJECT
public:
    DialogRoute(QWidget *content, DialogOptions options);
    QRect panelRect() const override;

protected:
    void animateIn() override;
    void animateOut(std::function<void()> done) override;

private:
    void fade(double progress);
};

// Shows `sheet` over the screen of `context` (the root navigator when null) and completes with
// the result it was closed with; a scrim press or Escape gives an invalid QVariant.
QCoro::Task<QVariant> showModalBottomSheet(QWidget *context, QWidget *sheet, SheetOptions options = {});
QCoro::Task<QVariant> showAppDialog(QWidget *context, QWidget *dialog, DialogOptions options = {});
