#pragma once

#include "features/productivity/focus/focus_label_picking.h"
#include "features/productivity/focus/focus_style.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

// A label's chip: a dot (or `leadingIcon`) at the start of the row and the name on a pill, filled
// and bordered in its colour when selected.
QPushButton *focusLabelChip(QWidget *parent, const FocusPalette &palette, const QString &key, const QString &text,
                            const QColor &color, bool selected, const QString &leadingIcon = QString());

// Find or add a label: the labels matching the typed text (beginnings first), the server's
// suggestions not yet labels, and a chip that makes a label of the typed name in the chosen
// colour (the least used one until a swatch is tapped).
class FocusLabelPicker : public QWidget
{
    Q_OBJECT
public:
    FocusLabelPicker(const FocusPalette &palette, std::optional<QString> selectedId, bool withNone, QWidget *parent = nullptr);
    QLineEdit *search() const { return m_search; }
    bool busy() const { return m_busy; }

Q_SIGNALS:
    void picked(const QString &labelId);
    void noneChosen();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void submit();
    QCoro::Task<> create(QString name, std::optional<QString> color);
    QPushButton *chip(const QString &key, const QString &text, const QColor &color, bool selected, const QString &leadingIcon = QString());
    FocusPalette m_palette;
    std::optional<QString> m_selectedId;
    bool m_withNone;
    std::optional<QString> m_chosenColor;
    bool m_busy = false;
    bool m_loaded = false;
    QLineEdit *m_search;
    QWidget *m_body;
    QVBoxLayout *m_rows;
};

// The picker on its own sheet, with the way to the label manager; none when dismissed.
QCoro::Task<std::optional<FocusLabelChoice>> showFocusLabelPicker(QWidget *context, std::optional<QString> selectedId);
