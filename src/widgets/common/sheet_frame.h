#pragma once

#include <QColor>
#include <QWidget>

class QVBoxLayout;

// The panel the productivity sheets (focus, todo, planner, review) sit in: corners of radius
// 20, a 1 px outline and a flat background. As a bottom sheet it starts with a grab handle and
// keeps a margin from the window's sides and bottom; as a dialog it starts with a little space
// and has no outer margin. The rooms differ only in the space around the handle, so that is
// the frame's one parameter besides the colours.
class SheetFrame : public QWidget
{
    Q_OBJECT
public:
    struct Look {
        QColor background;
        QColor border;
        // The handle is painted in this colour at 40 %.
        QColor faint;
    };
    struct Spacing {
        // Space above the content in the dialog form.
        int dialogTop = 12;
        // Space above and below the handle in the sheet form.
        int handleAbove = 10;
        int handleBelow = 8;
    };
    static constexpr int kRadius = 20;
    static constexpr int kSheetMargin = 12;
    static constexpr QSize kHandleSize{36, 4};

    SheetFrame(const Look &look, bool dialog, QWidget *parent = nullptr) : SheetFrame(look, dialog, Spacing(), parent) {}
    SheetFrame(const Look &look, bool dialog, Spacing spacing, QWidget *parent = nullptr);

    // The content stacks here; it takes the height left below the handle.
    QVBoxLayout *content() const { return m_content; }
    bool isDialog() const { return m_dialog; }
    void setLook(const Look &look);
    const Look &look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The panel's rectangle inside the outer margin.
    QRectF panelRect() const;

    Look m_look;
    bool m_dialog;
    Spacing m_spacing;
    QVBoxLayout *m_content;
};
