#pragma once

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class PdfPageGrid;
class PdfRenderer;
class QAbstractButton;
class QLabel;
class QScrollArea;

// The sheet of page thumbnails the editor opens over its page: jump to a page, drag one onto
// another's place, delete one after a confirmation, add a blank page before or after the page
// shown. It does no PDF work: each action calls back into the editor and the sheet redraws
// when the editor says the document changed. A document that forbids page changes shows why
// and offers none.
class PdfPageManagerSheet : public QWidget
{
    Q_OBJECT
public:
    struct Inputs {
        std::function<std::shared_ptr<PdfRenderer>()> documentOf;
        std::function<int()> currentPageOf;
        std::function<bool()> busyOf;
        std::function<bool()> lockedOf;
        std::function<int()> docVersionOf;
        // Calls the function on every document change while `receiver` lives.
        std::function<void(QObject *receiver, std::function<void()>)> watch;
        std::function<QCoro::Task<>(int index)> onInsertBlank;
        std::function<QCoro::Task<>(int page)> onDeletePage;
        std::function<QCoro::Task<>(QList<int> order)> onReorder;
        std::function<void(int page, bool remember)> onGoToPage;
    };
    // Ends when the sheet closes.
    static QCoro::Task<> show(QWidget *context, Inputs inputs, bool rtl);

    PdfPageManagerSheet(Inputs inputs, bool rtl, QWidget *parent = nullptr);

    void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }
    void rebuild();

    QAbstractButton *addBeforeChip() const { return m_before; }
    QAbstractButton *addAfterChip() const { return m_after; }
    QLabel *lockedNotice() const { return m_locked; }
    QLabel *title() const { return m_title; }
    PdfPageGrid *grid() const { return m_grid; }
    QScrollArea *scrollArea() const { return m_scroll; }

    // The order after dropping `dragged` on `target`'s place.
    static QList<int> dropOrder(int dragged, int target, int pageCount);

    // 70 % of the screen it stands on.
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void retranslate();
    void run(std::function<QCoro::Task<>()> op);
    QCoro::Task<> confirmDelete(int page);

    Inputs m_inputs;
    bool m_rtl;
    std::function<void()> m_onClose;
    QLabel *m_title;
    QAbstractButton *m_before;
    QAbstractButton *m_after;
    QLabel *m_locked;
    QScrollArea *m_scroll;
    PdfPageGrid *m_grid;
};
