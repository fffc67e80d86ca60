#pragma once

#include "features/productivity/planner/planner_frame.h"
#include "features/productivity/planner/planner_model.h"
#include "features/productivity/planner/planner_screen_state.h"

#include <QColor>
#include <QCoroTask>
#include <QFont>
#include <QHash>
#include <QString>
#include <QWidget>

#include <functional>

class Route;
#include <optional>

class QMimeData;
class QLineEdit;

// The planner's colours in the look in force.
struct PlannerLook {
    bool paper = false;
    QColor surface, text, dim, faint, brand, tile, tileBorder, field, amber, red, green;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    static PlannerLook current();
    QFont font(qreal pixelSize, int weight = QFont::Normal) const;
};

// What the views draw from and call, made anew by every rebuild of the screen.
struct PlannerCtx {
    PlannerLook look;
    QString lang;
    PlannerLayout layout = PlannerLayout::desktop;
    PlannerSettings settings;
    QString today;
    PlannerFrame frame;
    QHash<QString, PlannerLabel> labels;
    QHash<QString, OutsideCalendar> calendars;
    QHash<QString, QString> shortDays;
    std::function<void(const PlannerTask &)> onToggle;
    std::function<void(const PlannerTask &)> onSkip;
    std::function<void(const PlannerTask &, const QString &)> onMove;
    std::function<void(const QList<PlannerTask> &, const QString &)> onMoveMany;
    std::function<void(const QString &, const QString &, const std::optional<QString> &)> onAdd;
    std::function<void(const PlannerTask &)> onOpen;
    std::function<void(const QString &)> onOpenDay;
    std::function<void(const QString &)> onAddOn;
    std::function<std::optional<PlannerTask>(const QString &)> taskById;
    // The marker beside an open task whose same-named focus timer runs or is paused, made over
    // `parent`; none when no timer of that name does (or no focus timer is installed).
    std::function<QWidget *(const QString &title, int size, QWidget *parent)> focusDot;

    QString dayLabel(const QString &day) const { return frame.text.label(day); }
    std::optional<QString> secondLabel(const QString &day) const;
    bool redDay(const QString &day) const;
    bool isPast(const QString &day) const { return day < today; }
    std::optional<QColor> labelColor(const PlannerTask &task) const;
    QColor calendarColor(const QString &subUgid) const;
    QString number(qint64 n) const;
    bool isPhone() const { return layout == PlannerLayout::phone; }
};

namespace PlannerDrag {
// Only the planner's own drags carry this type; nothing else is taken on a day.
inline constexpr const char *kMime = "application/x-tavora-planner-task";
QMimeData *mimeOf(const QString &todoUgid);
std::optional<QString> todoOf(const QMimeData *mime);
// The ghost's hot spot: the pointer sits 12 px from its start and 16 px from its top.
inline constexpr QPoint kHotSpot{12, 16};
QPixmap ghost(const PlannerTask &task, const std::optional<QColor> &labelColor, const PlannerLook &look, qreal dpr);
} // namespace PlannerDrag

// The chosen day of the date picker; none when it was closed without a choice.
struct PlannerDateChoice {
    QString day;
};

// A month of the main calendar to pick one day from; the todo editor opens it too, by
// `PlannerRoutes::datePicker`.
QCoro::Task<std::optional<PlannerDateChoice>> showPlannerDatePicker(QWidget *context, std::optional<QString> due);
Route *plannerDatePickerRoute(QWidget *context, std::optional<QString> due);

// A quick-add field for one day; stays open for several tasks in a row.
QCoro::Task<> showPlannerAddSheet(QWidget *context, PlannerCtx ctx, QString day);

// The task's actions while the todo editor is not wired in: done, won't do, another day, delete.
QCoro::Task<std::optional<PlannerEditorResult>> showPlannerTaskSheet(QWidget *context, PlannerTask task,
                                                                    std::function<void(const QString &)> moveTo);

// The picker's month, loaded by its own counter so a slow month never replaces a newer one.
class PlannerDatePicker : public QWidget
{
    Q_OBJECT
public:
    PlannerDatePicker(PlannerSettings settings, QString languageCode, QString today, std::optional<QString> due,
                      QWidget *parent = nullptr);
    const std::optional<PlannerFrame> &frame() const { return m_frame; }
    QString anchor() const { return m_anchor; }
    QCoro::Task<> step(int delta);
    QCoro::Task<> load();
    QSize sizeHint() const override { return {340, 380}; }

Q_SIGNALS:
    void picked(const QString &day);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRectF cellRect(int row, int column) const;
    QRectF chipRect(int index) const;
    PlannerSettings m_settings;
    QString m_lang;
    QString m_today;
    std::optional<QString> m_due;
    QString m_anchor;
    std::optional<PlannerFrame> m_frame;
    int m_loads = 0;
    PlannerLook m_look;
};

// A field that adds a task for a day; Escape clears it, 500 characters at most.
class PlannerQuickAdd : public QWidget
{
    Q_OBJECT
public:
    PlannerQuickAdd(const PlannerCtx &ctx, QString day, const QString &hint, QWidget *parent = nullptr);
    void setContext(const PlannerCtx &ctx) { m_ctx = ctx; }
    QLineEdit *field() const { return m_field; }
    void submit();

Q_SIGNALS:
    void closeAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::optional<QString> guessedLabel() const;
    PlannerCtx m_ctx;
    QString m_day;
    QLineEdit *m_field;
    QWidget *m_hintLine;
};
