#pragma once

#include "features/productivity/planner/planner_events.h"

#include <QCoroTask>
#include <QWidget>

class ArcSpinner;
class PlannerSheetState;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The planner's settings: the calendars of one language, the task feed for other calendar
// applications, and the outside calendars the user subscribed to. A dialog on a wide window,
// a bottom sheet elsewhere.
class PlannerSettingsSheet : public QWidget
{
    Q_OBJECT
public:
    static constexpr const char *kRouteName = "plannerSettings";

    // Completes when the sheet closes.
    static QCoro::Task<> show(QWidget *context, QString languageCode, QString day);

    PlannerSettingsSheet(QString languageCode, QString day, QWidget *parent = nullptr);
    PlannerSheetState &state() const { return *m_state; }
    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Redraws after the state changed, once the event that changed it has returned (a button
    // may be replaced while its own click is still running).
    void scheduleRefresh();
    void refresh();
    void refreshChoices();
    void refreshFeed();
    void refreshSubscriptions();
    void updateAddButton();
    void add();

    PlannerSheetState *m_state;
    QString m_language;
    QVBoxLayout *m_body = nullptr;
    QComboBox *m_main = nullptr;
    QComboBox *m_second = nullptr;
    QComboBox *m_weekStart = nullptr;
    QWidget *m_shiftRow = nullptr;
    QComboBox *m_shift = nullptr;
    QLabel *m_shiftHint = nullptr;
    QWidget *m_feed = nullptr;
    QLineEdit *m_address = nullptr;
    QPushButton *m_add = nullptr;
    ArcSpinner *m_adding = nullptr;
    QLabel *m_addError = nullptr;
    QWidget *m_rows = nullptr;
    bool m_refreshPending = false;
    QString m_feedKey;
    std::optional<QList<OutsideCalendar>> m_rowsShown;
};
