#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class ArcSpinner;
class QTimer;
class QVariantAnimation;

// The small painted controls of the PDF editor's top bar and body.
namespace PdfEditorChrome {

inline const QColor kIndigo{0x81, 0x8C, 0xF8};
inline const QColor kIndigoDeep{0x63, 0x66, 0xF1};
inline const QColor kRed{0xEF, 0x44, 0x44};
inline const QColor kAmber{0xFB, 0xBF, 0x24};
inline const QColor kNavy{0x1B, 0x28, 0x38};

} // namespace PdfEditorChrome

// A 38×38 target with a 22-point icon in its colour, at 80 % while enabled and 25 % while not.
// A click gives a light tick.
class PdfIconButton : public QAbstractButton
{
    Q_OBJECT
public:
    PdfIconButton(QString icon, QWidget *parent = nullptr);

    void setTint(const QColor &color);
    QColor tint() const { return m_color; }
    QString iconName() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QColor m_color{Qt::white};
};

// A rounded pill with an indigo gradient (or another one), an optional leading spinner, icon or
// dot, its text and an optional trailing text; it fades its opacity when told to.
class PdfPill : public QAbstractButton
{
    Q_OBJECT
public:
    enum class Lead { none, spinner, icon, dot };

    explicit PdfPill(QWidget *parent = nullptr);

    void setGradient(QColor from, QColor to);
    void setLead(Lead lead);
    Lead lead() const { return m_lead; }
    void setIcon(const QString &icon);
    void setLabel(const QString &text);
    QString label() const { return m_label; }
    void setTrailing(const QString &text);
    QString trailing() const { return m_trailing; }
    void setBig(bool big);
    bool big() const { return m_big; }
    // Taps do nothing while it is busy (an upload runs).
    void setBusy(bool busy) { m_busy = busy; }
    // Animated over 150 ms.
    void setOpacityTarget(double opacity);
    double shownOpacity() const { return m_opacity; }
    // Diameter of the dot, in pixels.
    double dotDiameter() const { return m_big ? 9 : 7; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QFont labelFont() const;
    void relayout();

    QColor m_from = PdfEditorChrome::kIndigo;
    QColor m_to = PdfEditorChrome::kIndigoDeep;
    Lead m_lead = Lead::none;
    QString m_icon;
    QString m_label;
    QString m_trailing;
    bool m_big = false;
    bool m_busy = false;
    double m_opacity = 1;
    ArcSpinner *m_spinner;
    QVariantAnimation *m_fade;
};

// The editor's own messages: a rounded bar near the bottom of the page, red for errors and
// dark blue-grey otherwise, gone after a few seconds or when the next one comes.
class PdfSnackBar : public QWidget
{
    Q_OBJECT
public:
    explicit PdfSnackBar(QWidget *parent = nullptr);

    void showMessage(const QString &text, bool error);
    QString text() const;
    bool isError() const { return m_error; }
    // Places the bar in its parent: centred, `bottomGap` above the bottom, at most 560 wide.
    void place(int bottomGap);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int heightForWidthOrHint(int w) const;

    class QLabel *m_label;
    QTimer *m_timer;
    bool m_error = false;
    int m_gap = 16;
};

// The question before unsaved changes are dropped: Keep Editing answers no, a red Discard pill
// answers yes; dismissing it answers nothing.
class PdfUnsavedDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "pdf_unsaved_changes";

    explicit PdfUnsavedDialog(bool rtl, QWidget *parent = nullptr);

    QAbstractButton *keepButton() const { return m_keep; }
    QAbstractButton *discardButton() const { return m_discard; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QAbstractButton *m_keep;
    QAbstractButton *m_discard;
};
