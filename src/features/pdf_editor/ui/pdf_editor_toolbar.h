#pragma once

#include "features/pdf_editor/editor_tool.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// What the editor screen gives the toolbar; the toolbar holds no state of its own.
struct PdfEditorToolbarInputs {
    bool canEdit = false;
    EditorTool tool = EditorTool::select;
    QString color = QString::fromLatin1(EditorTools::defaultColor);
    double strokeWidth = EditorTools::defaultStrokeWidth;
    double fontSize = EditorTools::defaultTextSize;
    int page = 1;
    int pageCount = 1;
    // The facing page in spread mode, when it exists.
    std::optional<int> secondPage;

    std::function<void(EditorTool)> onTool;
    std::function<void(const QString &hex)> onColor;
    std::function<void(double)> onStrokeWidth;
    std::function<void(double)> onFontSize;
    std::function<void()> onPrevPage;
    std::function<void()> onNextPage;
};

// The bar under the page area: the page position with previous and next and, when editing is
// allowed, the tools and the current tool's widths or sizes and colours.
class PdfEditorToolbar : public QWidget
{
    Q_OBJECT
public:
    explicit PdfEditorToolbar(QWidget *parent = nullptr);

    void setInputs(PdfEditorToolbarInputs inputs);
    const PdfEditorToolbarInputs &inputs() const { return m_in; }

    QString pageLabel() const;
    QAbstractButton *toolButton(EditorTool tool) const;
    QAbstractButton *previousButton() const { return m_prev; }
    QAbstractButton *nextButton() const { return m_next; }
    // The second row's chips (stroke widths or text sizes) and colour dots; empty when hidden.
    QList<QAbstractButton *> chips() const;
    QList<QAbstractButton *> colorDots() const;
    bool secondRowShown() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildSecondRow();

    PdfEditorToolbarInputs m_in;
    QVBoxLayout *m_rows;
    QWidget *m_tools;
    QList<QAbstractButton *> m_toolButtons;
    QAbstractButton *m_prev;
    QAbstractButton *m_next;
    QLabel *m_label;
    QWidget *m_second;
    QHBoxLayout *m_secondLayout;
    QList<QAbstractButton *> m_chips;
    QList<QAbstractButton *> m_dots;
};
