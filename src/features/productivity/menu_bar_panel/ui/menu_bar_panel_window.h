#pragma once

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTimer;
class QVBoxLayout;

// The tray's panel: a frameless window beside the tray icon that draws what the app pushes
// (timers, tasks, reminders, the player, the signed-in state, the texts) and sends each click
// back as the panel's action map, in process. Timers tick from their anchors only while it
// is shown; an undo is offered for four seconds.
class MenuBarPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kUndoOfferMs = 4000;
    static constexpr int kWidth = 380;
    static constexpr int kHeight = 520;

    // `send` carries an action map to the app and hands its reply back.
    using Sender = std::function<void(const QVariantMap &action, std::function<void(const QVariant &reply)> answered)>;
    explicit MenuBarPanel(Sender send, QWidget *parent = nullptr);

    // One push of the app's channel.
    void take(const QString &method, const QVariant &arguments);

    // Opens beside `anchor` (the tray icon's place), or in the screen's top corner without one;
    // or closes it when open.
    void toggleBeside(const QRect &anchor);
    void openBeside(const QRect &anchor);

    enum class Tab { timers, tasks, reminders };
    void showTab(Tab tab);
    Tab tab() const { return m_tab; }
    bool keptOpen() const;
    // What brings the app's window forward (Open Tavora does, signed in or not).
    void setWindowOpener(std::function<void()> open) { m_openWindow = std::move(open); }
    // The time the running timers are drawn at; the wall clock by default.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // Redraws the running timers' times (what the ticker does each second).
    void tick();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QString text(const QString &key, const QString &fallback) const;
    void applyLook();
    void send(QVariantMap action, std::function<void(const QVariantMap &reply)> then = {});
    void offerUndo(const QString &message, QVariantMap undo);
    void showMessage(const QString &message);
    void rebuild();
    void rebuildTimers();
    void rebuildTasks();
    void rebuildReminders();
    void rebuildAudio();
    void rebuildTab(Tab tab);
    void drawSoon();
    void drawTab(Tab tab);
    QPointer<QWidget> &formOf(Tab tab);
    void editTimer(const QVariantMap &timer);
    void newTimer();
    void editTask(const QVariantMap &task);
    void editReminder(const QVariantMap &reminder);
    QString timeText(const QVariantMap &timer) const;
    QString scheduleText(const QVariantMap &reminder) const;
    QPushButton *button(const QString &name, const QString &label, QWidget *parent);
    void clearForm(QWidget *form);
    QWidget *openForm(Tab tab, QWidget *page, const QString &name);
    QWidget *saveCancel(QWidget *form, const QString &prefix, std::function<void()> save);
    void placeForm(QWidget *form, QWidget *page, std::initializer_list<QWidget *> fields);
    QLineEdit *timerNameField(const QString &name, QWidget *form);
    QSpinBox *minutesField(int minutes, QWidget *form);
    void sendUndoable(const QString &action, const QString &id, const QString &doneKey, const QString &doneFallback,
                      const QString &undoAction);
    QWidget *taskRow(const QVariantMap &task);
    QWidget *reminderRow(const QVariantMap &reminder);
    // A long list makes its rows as they come into view: the first screenful, then more as the
    // list is scrolled (or tabbed through) towards its end.
    void startRows(Tab tab, QVariantList items, int after, std::function<QWidget *(const QVariantMap &)> make);
    void moreRows(Tab tab);

    Sender m_send;
    std::function<void()> m_openWindow;
    std::function<qint64()> m_clock;
    QVariantMap m_labels;
    QVariantList m_timers;
    QVariantList m_timerLabels;
    QVariantMap m_tasks;
    QVariantMap m_reminders;
    QVariantMap m_audio;
    bool m_signedIn = false;
    Tab m_tab = Tab::timers;

    QPushButton *m_tabButtons[3] = {nullptr, nullptr, nullptr};
    QStackedWidget *m_stack = nullptr;
    QWidget *m_timersPage = nullptr;
    QWidget *m_tasksPage = nullptr;
    QWidget *m_remindersPage = nullptr;
    QPointer<QWidget> m_timerForm;
    QPointer<QWidget> m_taskForm;
    QPointer<QWidget> m_reminderForm;
    // Tabs whose push came while their form was open: redrawn once the form closes.
    bool m_stale[3] = {false, false, false};
    bool m_drawQueued = false;
    QLabel *m_signedOut = nullptr;
    QWidget *m_audioRow = nullptr;
    QWidget *m_undoBar = nullptr;
    QLabel *m_undoText = nullptr;
    QPushButton *m_undoButton = nullptr;
    QLabel *m_message = nullptr;
    QCheckBox *m_keepOpen = nullptr;
    QPushButton *m_quit = nullptr;
    QTimer *m_ticker = nullptr;
    QTimer *m_undoTimer = nullptr;
    QVariantMap m_pendingUndo;
    QList<QPair<QPointer<QLabel>, QVariantMap>> m_clocks;
    struct Rows {
        QVariantList items;
        qsizetype made = 0;
        // Layout items after the rows (a count, an add button, the stretch): forms go in at the top.
        int after = 0;
        std::function<QWidget *(const QVariantMap &)> make;
    };
    Rows m_rows[3];
};
