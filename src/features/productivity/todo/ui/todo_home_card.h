/*
 * Declares the card, which keeps its own state between builds of its body: ticked tasks wait in a
 * set until their rows have folded away, and one earlier item is held for a timed undo.
 */
#pragma once

#include "features/productivity/todo/todo_records.h"
#include "features/productivity/todo/todo_style.h"
#include "widgets/common/glass_container.h"

#include <QCoroTask>
#include <QSet>

#include <functional>

class DashboardSectionHeader;
class QLabel;
class QPushButton;
class QTimer;
class TodoPill;

// The dashboard's tasks card: the few urgent tasks of the card's list to tick off or open, the
// card's own list, quick add, and the way to the full page.
class TodoHomeCard : public GlassContainer
{
    Q_OBJECT
public:
    static constexpr int undoMs = 4000;
    explicit TodoHomeCard(std::function<void()> onOpenPage, QWidget *parent = nullptr);
    ~TodoHomeCard() override;

    bool narrow() const { return m_narrow; }
    QStringList rowIds() const;
    // Tasks ticked but not yet completed in the provider.
    const QSet<QString> &leavingIds() const { return m_leaving; }
    QString undoMessage() const;
    QPushButton *undoButton() const { return m_undoButton; }
    QPushButton *seeAllButton() const { return m_seeAll; }
    QPushButton *addButton() const { return m_addButton; }
    QString subtitle() const;

    void check(const TodoItem &task);
    void pick(const std::optional<QString> &listUgid);
    void openPage(const std::optional<QString> &listUgid);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Replaces the body, so widget pointers taken from the accessors before it are stale
    // afterwards.
    void rebuild();
    void finishCheck(const QString &todoUgid);
    void offerUndo(const QString &message, const TodoItem &previous);
    void flushLeaving();
    QCoro::Task<> edit(TodoItem task);
    bool narrowFor(int width) const;

    std::function<void()> m_onOpenPage;
    TodoPalette m_palette;
    // An id leaves this set before its task is completed, which keeps a completion from running
    // twice.
    QSet<QString> m_leaving;
    // The item as it was before the last change; empty when no undo is on offer.
    std::optional<TodoItem> m_undo;
    QString m_undoText;
    QTimer *m_undoTimer;
    bool m_narrow = false;
    bool m_shownOnce = false;
    // Null until the card is first shown or resized; the pointers below belong to its current
    // build.
    QWidget *m_body = nullptr;
    DashboardSectionHeader *m_header = nullptr;
    QPushButton *m_seeAll = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_undoButton = nullptr;
    QLabel *m_undoLabel = nullptr;
};
