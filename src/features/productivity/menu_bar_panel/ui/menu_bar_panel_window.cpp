/*
 * Draws the tray panel: three tabs, an undo bar, an audio row and a footer in a small frameless
 * window. take() receives the app's pushes, keeps them as maps and marks the tab stale; drawTab()
 * rebuilds a stale tab once it is the shown one and has no form open. Clicks leave through send()
 * as action maps, and the reply may bring a message, an undo offer or the closing of a form. The
 * kept maps change only in take(), so a row changes its data when the app pushes again, not when
 * it is clicked.
 */
#include "features/productivity/menu_bar_panel/ui/menu_bar_panel_window.h"

#include "features/productivity/todo/todo_style.h"
#include "toolkit/appearance.h"
#include "widgets/common/theme_look.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// 24 hours in minutes, the upper end of the timers' minute fields.
constexpr int kMaxMinutes = 1440;
// Rows made at a time: more than the panel's view holds, so that it opens full.
constexpr int kRowsAtATime = 20;

// `top` laid over `bottom`, as one opaque colour: the panel's fields and buttons sit on its sheet.
QColor over(const QColor &top, const QColor &bottom)
{
    // The usual alpha mix per channel: white at alpha 0.25 over black gives 0.25 in each. `bottom`
    // counts as opaque, its own alpha is not read.
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

// Lets an action be written in one expression. Of two entries with the same key the later one
// stays.
QVariantMap map(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap m;
    for (const auto &[k, v] : entries)
        m.insert(k, v);
    return m;
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Titles and names are the learner's: never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QString clock(qint64 ms)
{
    // Rounds up to whole seconds, so a countdown shows 00:00 only when nothing is left: 59001 ms
    // gives 60 seconds and "01:00". Negative times count as 0. The hours appear from one hour on:
    // 3661000 ms gives "1:01:01".
    const qint64 seconds = std::max<qint64>(0, (ms + 999) / 1000);
    const qint64 h = seconds / 3600;
    const qint64 m = (seconds / 60) % 60;
    const qint64 s = seconds % 60;
    if (h > 0)
        return QStringLiteral("%1:%2:%3").arg(h).arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
    return QStringLiteral("%1:%2").arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
}

// Makes the page's column on the first call and returns the same one later, so callers need no
// set-up step.
QVBoxLayout *pageLayout(QWidget *page)
{
    auto *layout = qobject_cast<QVBoxLayout *>(page->layout());
    if (!layout) {
        layout = new QVBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
    }
    return layout;
}

// Clears a page for redrawing. The widgets go with deleteLater() because the redraw may have been
// started by a signal from one of them.
void empty(QWidget *page)
{
    QLayout *layout = pageLayout(page);
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        // takeAt() hands the item over to the caller, so it is deleted here; that frees the
        // layout's entry, not the widget in it.
        delete item;
    }
}

// Returns the row's widget and passes its layout out through the pointer, since callers need both.
QWidget *row(QWidget *parent, QHBoxLayout **layout)
{
    auto *w = new QWidget(parent);
    *layout = new QHBoxLayout(w);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(4);
    return w;
}

// A learner's text in a row: a title, a caption, a reminder's words.
QLabel *wrappedLabel(const QString &text, const QString &name, QWidget *parent)
{
    QLabel *label = plainLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    return label;
}

// The "⋯" button at a row's end; its menu is filled by the caller.
QToolButton *moreButton(const QString &name, const QString &tip, QWidget *parent)
{
    auto *more = new QToolButton(parent);
    more->setObjectName(name);
    more->setText(QStringLiteral("⋯"));
    more->setToolTip(tip);
    more->setPopupMode(QToolButton::InstantPopup);
    // The menu exists from the start, as callers reach it through menu() to add entries and
    // submenus.
    more->setMenu(new QMenu(more));
    return more;
}

// A "⋯" button whose menu is made from its actions when it is pressed: a long list's rows
// make no menus up front.
QToolButton *actionsButton(const QString &name, const QString &tip, QWidget *parent)
{
    auto *more = new QToolButton(parent);
    more->setObjectName(name);
    more->setText(QStringLiteral("⋯"));
    more->setToolTip(tip);
    more->setPopupMode(QToolButton::InstantPopup);
    return more;
}

QAction *rowAction(QToolButton *button, const QString &text, const QString &name)
{
    // A child of the button, so the action and its connections go when the row is deleted.
    auto *action = new QAction(text, button);
    action->setObjectName(name);
    button->addAction(action);
    return action;
}

} // namespace

// Builds the parts that stay for the panel's life; texts and rows are filled in by rebuild() and
// the tabs' own rebuilds. The sender must be callable, since send() uses it without a check.
MenuBarPanel::MenuBarPanel(Sender sender, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_send(std::move(sender))
    , m_ticker(new QTimer(this))
    , m_undoTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("menuBarPanel"));
    // Closing the window just hides it, so the pushed state and an open form are still there at
    // the next opening.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(kWidth, kHeight);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->setSpacing(8);

    QHBoxLayout *tabsLayout = nullptr;
    QWidget *tabs = row(this, &tabsLayout);
    const char *tabNames[] = {"panelTimersTab", "panelTasksTab", "panelRemindersTab"};
    // The index doubles as the Tab value, so the names here, the pages below and the enum must
    // keep one order: timers, tasks, reminders.
    for (int i = 0; i < 3; ++i) {
        // The label is empty for now; rebuild() at the end of the constructor sets it in the
        // panel's language.
        m_tabButtons[i] = button(QString::fromLatin1(tabNames[i]), QString(), tabs);
        m_tabButtons[i]->setCheckable(true);
        tabsLayout->addWidget(m_tabButtons[i]);
        connect(m_tabButtons[i], &QPushButton::clicked, this, [this, i] { showTab(Tab(i)); });
    }
    root->addWidget(tabs);

    m_signedOut = plainLabel(QString(), this);
    m_signedOut->setObjectName(QStringLiteral("panelSignedOut"));
    m_signedOut->setWordWrap(true);
    m_signedOut->setAlignment(Qt::AlignCenter);
    root->addWidget(m_signedOut);

    m_stack = new QStackedWidget(this);
    // Goes through the page members by address, so that the loop can fill each one with its own
    // scroll area and page.
    for (QWidget **page : {&m_timersPage, &m_tasksPage, &m_remindersPage}) {
        auto *scroll = new QScrollArea(m_stack);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFrameShape(QFrame::NoFrame);
        *page = new QWidget(scroll);
        pageLayout(*page);
        scroll->setWidget(*page);
        // The count before adding is the index this page is about to get: 0, 1, then 2. It has to
        // agree with the Tab values that showTab() uses as indexes.
        const Tab tab = Tab(m_stack->count());
        m_stack->addWidget(scroll);
        // Within half a view of a list's end, its next rows are made.
        QScrollBar *bar = scroll->verticalScrollBar();
        // With a maximum of 900, a page step of 400 and a value of 750, 150 is left, which is less
        // than 200, so rows are made; at 650 they are not.
        const auto nearEnd = [this, tab, bar] {
            if (bar->maximum() - bar->value() < bar->pageStep() / 2)
                moreRows(tab);
        };
        connect(bar, &QScrollBar::valueChanged, this, nearEnd);
        // The range changes too when rows are added or the view is resized. A list that does not
        // yet fill the view has a maximum of 0 and so asks again until it does or its rows run
        // out.
        connect(bar, &QScrollBar::rangeChanged, this, nearEnd);
    }
    m_timersPage->setObjectName(QStringLiteral("panelTimers"));
    m_tasksPage->setObjectName(QStringLiteral("panelTasks"));
    m_remindersPage->setObjectName(QStringLiteral("panelReminders"));
    root->addWidget(m_stack, 1);

    m_message = plainLabel(QString(), this);
    m_message->setObjectName(QStringLiteral("panelMessage"));
    m_message->setWordWrap(true);
    m_message->hide();
    root->addWidget(m_message);

    QHBoxLayout *undoLayout = nullptr;
    m_undoBar = row(this, &undoLayout);
    m_undoText = plainLabel(QString(), m_undoBar);
    m_undoButton = button(QStringLiteral("panelUndo"), QString(), m_undoBar);
    undoLayout->addWidget(m_undoText, 1);
    undoLayout->addWidget(m_undoButton);
    m_undoBar->hide();
    root->addWidget(m_undoBar);
    // One shot per offer: when it runs out the offer is forgotten along with the bar, so the
    // button cannot send it late.
    m_undoTimer->setSingleShot(true);
    connect(m_undoTimer, &QTimer::timeout, this, [this] {
        m_pendingUndo.clear();
        m_undoBar->hide();
    });
    connect(m_undoButton, &QPushButton::clicked, this, [this] {
        // Copied and cleared before sending, so a second click finds nothing to send. The timer is
        // stopped so it cannot cut short a later offer.
        const QVariantMap undo = m_pendingUndo;
        m_pendingUndo.clear();
        m_undoTimer->stop();
        m_undoBar->hide();
        if (!undo.isEmpty())
            send(undo);
    });

    // Stays empty until rebuildAudio() fills it.
    m_audioRow = new QWidget(this);
    m_audioRow->setObjectName(QStringLiteral("panelAudio"));
    root->addWidget(m_audioRow);

    QHBoxLayout *footLayout = nullptr;
    QWidget *foot = row(this, &footLayout);
    m_keepOpen = new QCheckBox(foot);
    m_keepOpen->setObjectName(QStringLiteral("panelKeepOpen"));
    QPushButton *open = button(QStringLiteral("panelOpenApp"), QString(), foot);
    m_quit = button(QStringLiteral("panelQuit"), QString(), foot);
    footLayout->addWidget(m_keepOpen);
    footLayout->addStretch(1);
    footLayout->addWidget(open);
    footLayout->addWidget(m_quit);
    root->addWidget(foot);
    // Brings the window up through the callback, when there is one, and then tells the app which
    // section to show. The reminders tab sends an empty section. The panel then hides unless it is
    // kept open.
    connect(open, &QPushButton::clicked, this, [this] {
        if (m_openWindow)
            m_openWindow();
        send(map({{"action", QStringLiteral("openApp")},
                  {"section", m_tab == Tab::tasks ? QStringLiteral("tasks") : m_tab == Tab::timers ? QStringLiteral("timers") : QString()}}));
        if (!keptOpen())
            hide();
    });
    connect(m_quit, &QPushButton::clicked, qApp, &QApplication::quit);

    // Once a second for the running clocks; showEvent() starts it and hideEvent() stops it.
    m_ticker->setInterval(1000);
    connect(m_ticker, &QTimer::timeout, this, &MenuBarPanel::tick);
    applyLook();
    // A change of look needs both steps: applyLook() sets the colours and rebuild() draws the rows
    // anew in them.
    Appearance::follow(this, [this] {
        applyLook();
        rebuild();
    });
    // No texts have arrived yet, so this first drawing uses the English fallbacks and the
    // signed-out view.
    rebuild();
}

// The todo screens' colours in the app's look: the paper look under papercraft, else the dark one.
void MenuBarPanel::applyLook()
{
    const TodoPalette look{ThemeLooks::papercraft(), false, QString()};
    // The base for the colours below: the translucent ones are mixed onto it by over(), so they
    // come out opaque.
    const QColor sheet = look.sheetBackground();
    QPalette pal = QGuiApplication::palette();
    // Active and inactive get the same colours, so the panel looks the same after another window
    // takes the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Window, sheet);
        pal.setColor(group, QPalette::WindowText, look.text());
        pal.setColor(group, QPalette::Text, look.text());
        pal.setColor(group, QPalette::ButtonText, look.text());
        pal.setColor(group, QPalette::Base, over(look.field(), sheet));
        pal.setColor(group, QPalette::AlternateBase, over(look.tile(), sheet));
        pal.setColor(group, QPalette::Button, over(look.tileBorder(), over(look.tile(), sheet)));
        pal.setColor(group, QPalette::Highlight, look.brand());
        pal.setColor(group, QPalette::HighlightedText, look.paper ? QColor(Qt::white) : sheet);
        pal.setColor(group, QPalette::PlaceholderText, look.faint());
        pal.setColor(group, QPalette::Light, over(look.tileBorder(), sheet).lighter(120));
        pal.setColor(group, QPalette::Midlight, over(look.tileBorder(), sheet));
        pal.setColor(group, QPalette::Mid, over(look.sheetBorder(), sheet));
        pal.setColor(group, QPalette::Dark, over(look.sheetBorder(), sheet).darker(130));
        pal.setColor(group, QPalette::Shadow, look.paper ? QColor(0xFF8D6E63) : QColor(Qt::black));
    }
    // Disabled text is set after the loop, which leaves the disabled group out; otherwise it would
    // keep the application's colours.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        pal.setColor(QPalette::Disabled, role, look.faint());
    }
    pal.setColor(QPalette::Disabled, QPalette::Window, sheet);
    pal.setColor(QPalette::Disabled, QPalette::Base, over(look.field(), sheet));
    pal.setColor(QPalette::Disabled, QPalette::Button, over(look.tile(), sheet));
    setPalette(pal);
    // Makes Qt paint the window in the palette's Window colour set above.
    setAutoFillBackground(true);
    // The app's style sheet draws buttons and fields in the window's colours; the panel's own
    // rules put them in the panel's, once for the whole panel.
    const auto css = [](const QColor &c) {
        // Writes a colour as the style sheet reads it: opaque red becomes "rgba(255,0,0,1.000)".
        return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
    };
    // The text on a checked tab: white on the paper look, the sheet's own colour on the dark one.
    const QString onBrand = look.paper ? QStringLiteral("#FFFFFF") : css(sheet);
    // The first arg() call fills %1 to %9 in the order of its list and leaves %10 for the second
    // call. The colour strings hold no percent sign, so the second call touches nothing else. A
    // new colour needs a number after these, and its place in the list must match.
    setStyleSheet(QStringLiteral("#menuBarPanel { background-color: %1; }"
                                 "QScrollArea, QScrollArea > QWidget, QScrollArea > QWidget > QWidget, QStackedWidget { background: transparent; }"
                                 "QLabel, QCheckBox { color: %2; background: transparent; }"
                                 "QLabel[overdue=\"true\"] { color: %8; }"
                                 "QCheckBox::indicator { width: 14px; height: 14px; border: 2px solid %9; border-radius: 4px; background: transparent; }"
                                 "QCheckBox::indicator:checked { background-color: %5; border-color: %5; }"
                                 "QPushButton { background-color: %3; color: %2; border: 1px solid %4; border-radius: 10px; padding: 5px 10px; }"
                                 "QPushButton:hover { border-color: %5; }"
                                 "QPushButton:checked { background-color: %5; color: %6; border-color: %5; }"
                                 "QPushButton:disabled { color: %7; }"
                                 "QToolButton { background: transparent; color: %9; border: none; padding: 2px 6px; }"
                                 "QToolButton::menu-indicator { image: none; width: 0; }"
                                 "QLineEdit, QComboBox, QSpinBox, QTimeEdit, QDateEdit { background-color: %10; color: %2; "
                                 "border: 1px solid %4; border-radius: 8px; padding: 4px 8px; }")
                      .arg(css(sheet), css(look.text()), css(over(look.tile(), sheet)), css(over(look.tileBorder(), sheet)),
                           css(look.brand()), onBrand, css(look.faint()), css(look.red()), css(look.dim()))
                      .arg(css(over(look.field(), sheet))));
}

// The object name is how a button is found later, as rebuild() does with "panelOpenApp".
QPushButton *MenuBarPanel::button(const QString &name, const QString &label, QWidget *parent)
{
    auto *b = new QPushButton(label, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

// Registers a new, still empty form as the tab's open one, which holds back redraws of that tab
// until clearForm(). The caller makes the fields as its children and then lays them out with
// placeForm().
QWidget *MenuBarPanel::openForm(Tab tab, QWidget *page, const QString &name)
{
    // A tab has one form at a time. The redraw this queues finds the new form registered by then
    // and leaves the page alone.
    clearForm(formOf(tab));
    auto *form = new QWidget(page);
    formOf(tab) = form;
    form->setObjectName(name);
    // Installs itself on the form; placeForm() reaches it through form->layout().
    new QVBoxLayout(form);
    return form;
}

// Save and Cancel at a form's foot; Cancel throws the form away.
QWidget *MenuBarPanel::saveCancel(QWidget *form, const QString &prefix, std::function<void()> save)
{
    QHBoxLayout *buttonsLayout = nullptr;
    QWidget *buttons = row(form, &buttonsLayout);
    // The prefix makes the object names: "timer" gives "timerSave" and "timerCancel".
    QPushButton *saveButton = button(prefix + QStringLiteral("Save"), text(QStringLiteral("save"), QStringLiteral("Save")), buttons);
    QPushButton *cancel = button(prefix + QStringLiteral("Cancel"), text(QStringLiteral("cancel"), QStringLiteral("Cancel")), buttons);
    buttonsLayout->addWidget(cancel);
    buttonsLayout->addWidget(saveButton);
    // Save does not close the form by itself. The given function does: at once for timers and
    // tasks, after an accepting reply for reminders.
    connect(saveButton, &QPushButton::clicked, this, std::move(save));
    connect(cancel, &QPushButton::clicked, this, [this, form] { clearForm(form); });
    return buttons;
}

void MenuBarPanel::placeForm(QWidget *form, QWidget *page, std::initializer_list<QWidget *> fields)
{
    for (QWidget *w : fields)
        form->layout()->addWidget(w);
    // Goes to the top of the page. moreRows() counts its place from the end of the page, so the
    // form does not shift where later rows are put.
    pageLayout(page)->insertWidget(0, form);
}

QLineEdit *MenuBarPanel::timerNameField(const QString &name, QWidget *form)
{
    auto *edit = new QLineEdit(name, form);
    edit->setObjectName(QStringLiteral("timerName"));
    edit->setPlaceholderText(text(QStringLiteral("timerName"), QStringLiteral("Name")));
    return edit;
}

QSpinBox *MenuBarPanel::minutesField(int minutes, QWidget *form)
{
    auto *spin = new QSpinBox(form);
    spin->setObjectName(QStringLiteral("timerMinutes"));
    // The range comes before the value: a spin box starts with a maximum of 99 and would cut 120
    // down to it.
    spin->setRange(1, kMaxMinutes);
    spin->setValue(minutes);
    spin->setPrefix(text(QStringLiteral("duration"), QStringLiteral("Duration")) + QStringLiteral(": "));
    return spin;
}

// Removing (or ticking off) a row offers to take it back for a while.
void MenuBarPanel::sendUndoable(const QString &action, const QString &id, const QString &doneKey, const QString &doneFallback,
                                const QString &undoAction)
{
    // The offer is made from the reply, not from the click, so a refused action has nothing to
    // take back. The undo names the same id with the opposite action.
    send(map({{"action", action}, {"id", id}}), [this, id, doneKey, doneFallback, undoAction](const QVariantMap &reply) {
        if (reply.value(QStringLiteral("ok")).toBool())
            offerUndo(text(doneKey, doneFallback), map({{"action", undoAction}, {"id", id}}));
    });
}

// A missing text and an empty one are treated alike: both give the English fallback.
QString MenuBarPanel::text(const QString &key, const QString &fallback) const
{
    const QString value = m_labels.value(key).toString();
    return value.isEmpty() ? fallback : value;
}

bool MenuBarPanel::keptOpen() const
{
    return m_keepOpen->isChecked();
}

// The entrance for what the app pushes, by method name; an unknown name changes nothing. Tab data
// is stored and its tab marked stale, while the session and the texts concern the whole panel and
// redraw it all.
void MenuBarPanel::take(const QString &method, const QVariant &arguments)
{
    const QVariantMap payload = arguments.toMap();
    // A push equal to what is drawn changes nothing: opening the panel redraws no rows.
    if ((method == QLatin1String("setTimers") && payload.value(QStringLiteral("timers")) == QVariant(m_timers)
         && payload.value(QStringLiteral("labels")).toList() == m_timerLabels)
        || (method == QLatin1String("setTasks") && payload == m_tasks)
        || (method == QLatin1String("setReminders") && payload == m_reminders)
        || (method == QLatin1String("setAudio") && payload == m_audio))
        return;
    if (method == QLatin1String("setTimers")) {
        m_timers = payload.value(QStringLiteral("timers")).toList();
        // A push without "labels" gives an empty list, so labels from an earlier push do not
        // linger.
        m_timerLabels = payload.value(QStringLiteral("labels")).toList();
        rebuildTab(Tab::timers);
    } else if (method == QLatin1String("setTasks")) {
        m_tasks = payload;
        rebuildTab(Tab::tasks);
    } else if (method == QLatin1String("setReminders")) {
        m_reminders = payload;
        rebuildTab(Tab::reminders);
    } else if (method == QLatin1String("setAudio")) {
        m_audio = payload;
        rebuildAudio();
    } else if (method == QLatin1String("setSession")) {
        // Switches between the signed-out line and the tabs, and hides or shows the audio row, so
        // the whole panel is redrawn.
        m_signedIn = payload.value(QStringLiteral("signedIn")).toBool();
        rebuild();
    } else if (method == QLatin1String("setLabels")) {
        m_labels = payload;
        rebuild();
    } else if (method == QLatin1String("clear")) {
        // The texts stay: the app does not send them again after a sign-out.
        m_timers.clear();
        m_timerLabels.clear();
        m_tasks.clear();
        m_reminders.clear();
        m_audio.clear();
        m_signedIn = false;
        // The offer belongs to the account that is leaving. Its timer may still run out later, and
        // then finds nothing to clear.
        m_pendingUndo.clear();
        m_undoBar->hide();
        rebuild();
    }
}

// The way out for each action. `then` runs after the reply's message has been shown, and for
// refusals as well, so it has to look at "ok" itself.
void MenuBarPanel::send(QVariantMap action, std::function<void(const QVariantMap &reply)> then)
{
    // The reply may come after the panel is gone. This check also covers `then`, whose lambdas
    // capture the raw `this`.
    QPointer<MenuBarPanel> self(this);
    m_send(action, [self, then](const QVariant &reply) {
        if (!self)
            return;
        // A null reply, or one that is not a map, becomes an empty map: no message and "ok" read
        // as false.
        const QVariantMap answer = reply.toMap();
        const QString message = answer.value(QStringLiteral("message")).toString();
        if (!message.isEmpty())
            self->showMessage(message);
        if (then)
            then(answer);
    });
}

void MenuBarPanel::showMessage(const QString &message)
{
    m_message->setText(message);
    m_message->show();
    // The timer remembers the words it was started for, so when a different message has replaced
    // them it leaves that one showing.
    QTimer::singleShot(kUndoOfferMs, m_message, [label = QPointer<QLabel>(m_message), message] {
        if (label && label->text() == message)
            label->hide();
    });
}

void MenuBarPanel::offerUndo(const QString &message, QVariantMap undo)
{
    // There is room for one offer: a new one replaces the one before, whose action can then no
    // longer be undone from the panel.
    m_pendingUndo = std::move(undo);
    m_undoText->setText(message);
    m_undoButton->setText(text(QStringLiteral("undo"), QStringLiteral("Undo")));
    m_undoBar->show();
    // Starting a running timer restarts it, so the new offer gets its full time even when the last
    // one was about to end.
    m_undoTimer->start(kUndoOfferMs);
}

// The tab is stored first because drawTab() refuses to draw one that is not the shown tab.
void MenuBarPanel::showTab(Tab tab)
{
    m_tab = tab;
    // A tab is drawn when it shows: a push to a hidden one only marks it.
    drawTab(tab);
    m_stack->setCurrentIndex(int(tab));
    // A click on a checkable button toggles it, so clicking the tab already shown would uncheck
    // it. Setting all three leaves exactly the shown one checked.
    for (int i = 0; i < 3; ++i)
        m_tabButtons[i]->setChecked(i == int(tab));
}

// Redraws everything that depends on the texts, the session or the look. New data for a single tab
// goes through rebuildTab() instead, which spares the open form.
void MenuBarPanel::rebuild()
{
    const bool rtl = m_labels.value(QStringLiteral("rtl")).toBool();
    // Set on the panel itself; the children without a direction of their own take it over.
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    m_tabButtons[0]->setText(text(QStringLiteral("timersTab"), QStringLiteral("Timers")));
    m_tabButtons[1]->setText(text(QStringLiteral("tasksTab"), QStringLiteral("Tasks")));
    m_tabButtons[2]->setText(text(QStringLiteral("remindersTab"), QStringLiteral("Reminders")));
    m_signedOut->setText(text(QStringLiteral("signedOut"), QStringLiteral("Sign in to see your timers and tasks")));
    // The line and the pages take turns: exactly one of them is meant to show at a time.
    m_signedOut->setVisible(!m_signedIn);
    m_stack->setVisible(m_signedIn);
    for (QPushButton *b : m_tabButtons)
        b->setEnabled(m_signedIn);
    m_keepOpen->setText(text(QStringLiteral("pin"), QStringLiteral("Keep open")));
    findChild<QPushButton *>(QStringLiteral("panelOpenApp"))->setText(text(QStringLiteral("openApp"), QStringLiteral("Open Tavora")));
    m_quit->setText(text(QStringLiteral("quit"), QStringLiteral("Quit Tavora")));
    // Every tab is drawn anew (an open form with it), the shown one now.
    m_timerForm = nullptr;
    m_taskForm = nullptr;
    m_reminderForm = nullptr;
    // With the form pointers empty and the tabs stale, nothing holds drawTab() back. The old form
    // widgets stand in their pages' layouts and are deleted by empty() when the tab is redrawn.
    for (bool &stale : m_stale)
        stale = true;
    for (int i = 0; i < 3; ++i)
        m_tabButtons[i]->setChecked(i == int(m_tab));
    drawSoon();
    // The audio row belongs to no tab and has no stale mark, so it is redrawn directly.
    rebuildAudio();
}

QString MenuBarPanel::timeText(const QVariantMap &timer) const
{
    const QVariant anchor = timer.value(QStringLiteral("anchorEpochMs"));
    // A timer that does not run, or has no anchor, shows its stored time, which does not change
    // with the clock.
    if (!timer.value(QStringLiteral("running")).toBool() || anchor.isNull() || !anchor.isValid())
        return clock(timer.value(QStringLiteral("frozenMs")).toLongLong());
    // The clock can be replaced by a set m_clock; otherwise it is the system's time in epoch
    // milliseconds, the unit of the anchor.
    const qint64 now = m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
    const qint64 at = anchor.toLongLong();
    // The anchor is a stopwatch's start but a countdown's end, so the subtraction turns round. An
    // anchor 90 seconds ago shows 01:30 for a stopwatch, and one 90 seconds ahead shows 01:30 for
    // a countdown.
    return timer.value(QStringLiteral("mode")).toString() == QLatin1String("stopwatch") ? clock(now - at) : clock(at - now);
}

// Rewrites the time labels from the timer maps stored beside them, so no row is rebuilt each
// second.
void MenuBarPanel::tick()
{
    for (const auto &[label, timer] : std::as_const(m_clocks))
        if (label)
            label->setText(timeText(timer));
}

// Returns a reference, so callers also set and clear the tab's form through it.
QPointer<QWidget> &MenuBarPanel::formOf(Tab tab)
{
    switch (tab) {
    case Tab::timers:
        return m_timerForm;
    case Tab::tasks:
        return m_taskForm;
    case Tab::reminders:
        break;
    }
    return m_reminderForm;
}

// A push while the tab's form is open waits for the form to close: redrawing the tab would
// throw away what the learner is typing.
void MenuBarPanel::rebuildTab(Tab tab)
{
    // Marked in every case, so a push that cannot be drawn now is caught up by showTab(), by
    // clearForm() or when the panel is shown.
    m_stale[int(tab)] = true;
    // Opening the panel draws only the tab it shows; the others wait until they are shown.
    if (tab == m_tab && !formOf(tab))
        drawSoon();
}

// Pushes come in bursts (the texts, the session, each list): the shown tab is drawn once after
// them, or at once when the panel opens or the tab is chosen.
void MenuBarPanel::drawSoon()
{
    // A draw is already waiting and will read the newest maps, so a burst of five pushes costs one
    // redraw.
    if (m_drawQueued)
        return;
    m_drawQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Lowered before drawing, so a push that arrives during the draw can queue the next one.
        m_drawQueued = false;
        // Draws the tab shown at this moment, which may differ from the one shown when the draw
        // was queued.
        drawTab(m_tab);
    });
}

// Calling it too often is harmless: it returns when the tab is up to date, has a form open or is
// not the shown one. In the last two cases the stale mark stays for later.
void MenuBarPanel::drawTab(Tab tab)
{
    if (!m_stale[int(tab)] || formOf(tab) || tab != m_tab)
        return;
    // Cleared before the rebuild, so a mark set while rebuilding is not lost.
    m_stale[int(tab)] = false;
    switch (tab) {
    case Tab::timers:
        rebuildTimers();
        break;
    case Tab::tasks:
        rebuildTasks();
        break;
    case Tab::reminders:
        rebuildReminders();
        break;
    }
}

// Closes a form on Cancel, on Save or before another one opens. Null is accepted, so openForm()
// need not ask whether there is one.
void MenuBarPanel::clearForm(QWidget *form)
{
    if (!form)
        return;
    // The caller knows the form but not its tab, so the pointers are compared. The match is
    // cleared now, as the redraw queued below would be held back by it.
    for (Tab tab : {Tab::timers, Tab::tasks, Tab::reminders})
        if (formOf(tab) == form)
            formOf(tab) = nullptr;
    // Deleted later, because the caller is often the click of a button inside this very form.
    form->deleteLater();
    // Closed from one of its own buttons: the redraw waits until that click has returned.
    QTimer::singleShot(0, this, [this] { drawTab(m_tab); });
}

// Begins a list that is made in batches. `after` is how many layout items stand below the rows, so
// the page's other parts must be in place before this is called.
void MenuBarPanel::startRows(Tab tab, QVariantList items, int after, std::function<QWidget *(const QVariantMap &)> make)
{
    // Starts at zero rows made and replaces the former list, so `made` does not carry over to the
    // new items.
    m_rows[int(tab)] = Rows{std::move(items), 0, after, std::move(make)};
    moreRows(tab);
}

void MenuBarPanel::moreRows(Tab tab)
{
    Rows &rows = m_rows[int(tab)];
    // Covers both a finished list and a page without one: the timers tab never starts rows, and a
    // page being rebuilt has its entry emptied.
    if (rows.made >= rows.items.size())
        return;
    QWidget *page = tab == Tab::timers ? m_timersPage : tab == Tab::tasks ? m_tasksPage : m_remindersPage;
    QVBoxLayout *layout = pageLayout(page);
    // Tab goes on from the rows made before into these, not to the panel's foot first.
    QWidget *previous = nullptr;
    // The last row stands just above the `after` items. With 24 items in the layout and 2 below
    // the rows it is at 24 - 2 - 1 = 21.
    if (rows.made > 0)
        if (QLayoutItem *item = layout->itemAt(layout->count() - rows.after - 1); item && item->widget())
            previous = item->widget();
    // The last child that the Tab key can reach, in the order findChildren() gives them; null when
    // the row has none.
    const auto lastFocusable = [](QWidget *row) -> QWidget * {
        QWidget *last = nullptr;
        for (QWidget *w : row->findChildren<QWidget *>())
            if (w->focusPolicy() & Qt::TabFocus)
                last = w;
        return last;
    };
    QWidget *focusBefore = previous ? lastFocusable(previous) : nullptr;
    // A list of 45 comes in batches that end at 20, 40 and 45.
    const qsizetype end = std::min(rows.items.size(), rows.made + kRowsAtATime);
    for (; rows.made < end; ++rows.made) {
        QWidget *r = rows.make(rows.items.at(rows.made).toMap());
        // The count grows with each insertion, so the rows keep their order. With an add field, a
        // caption, a rest line and a stretch, 4 items and `after` 2 put the first row at 2, the
        // next at 3.
        layout->insertWidget(layout->count() - rows.after, r);
        // In the first batch there is no earlier row to go on from, so those rows keep the order
        // they were created in.
        if (focusBefore)
            for (QWidget *w : r->findChildren<QWidget *>())
                if (w->focusPolicy() & Qt::TabFocus) {
                    // Each control is linked behind the one before it, and the chain then goes on
                    // from there into the next control and the next row.
                    QWidget::setTabOrder(focusBefore, w);
                    focusBefore = w;
                }
    }
}

// Draws the quick-start controls, a row per timer and the button for a new one. All rows are made
// at once, unlike tasks and reminders.
void MenuBarPanel::rebuildTimers()
{
    m_timerForm = nullptr;
    empty(m_timersPage);
    // Emptied along with the rows, so tick() works on the labels about to be made and not on those
    // being deleted.
    m_clocks.clear();
    QVBoxLayout *layout = pageLayout(m_timersPage);

    // Quick start: a pomodoro, a stopwatch, or a countdown of the chosen minutes.
    layout->addWidget(plainLabel(text(QStringLiteral("quickStart"), QStringLiteral("Quick start")), m_timersPage));
    QHBoxLayout *quickLayout = nullptr;
    QWidget *quick = row(m_timersPage, &quickLayout);
    QPushButton *pomodoro = button(QStringLiteral("quickPomodoro"), text(QStringLiteral("pomodoro"), QStringLiteral("Pomodoro")), quick);
    QPushButton *stopwatch = button(QStringLiteral("quickStopwatch"), text(QStringLiteral("stopwatch"), QStringLiteral("Stopwatch")), quick);
    QHBoxLayout *countdownLayout = nullptr;
    QWidget *countdownRow = row(m_timersPage, &countdownLayout);
    QPushButton *countdown =
        button(QStringLiteral("quickCountdown"), text(QStringLiteral("countdown"), QStringLiteral("Countdown")), countdownRow);
    auto *minutes = new QSpinBox(countdownRow);
    minutes->setObjectName(QStringLiteral("quickMinutes"));
    minutes->setRange(1, kMaxMinutes);
    minutes->setValue(10);
    minutes->setSuffix(QLatin1Char(' ') + text(QStringLiteral("minUnit"), QStringLiteral("min")));
    quickLayout->addWidget(pomodoro);
    quickLayout->addWidget(stopwatch);
    countdownLayout->addWidget(countdown, 1);
    countdownLayout->addWidget(minutes);
    layout->addWidget(quick);
    layout->addWidget(countdownRow);
    connect(pomodoro, &QPushButton::clicked, this, [this] { send(map({{"action", QStringLiteral("timerQuick")}, {"kind", QStringLiteral("pomodoro")}})); });
    connect(stopwatch, &QPushButton::clicked, this, [this] { send(map({{"action", QStringLiteral("timerQuick")}, {"kind", QStringLiteral("stopwatch")}})); });
    // The minutes are read at the click, not when the row is drawn. The field and the button share
    // a row and are deleted together.
    connect(countdown, &QPushButton::clicked, this, [this, minutes] {
        send(map({{"action", QStringLiteral("timerQuick")}, {"kind", QStringLiteral("countdown")}, {"minutes", minutes->value()}}));
    });

    if (m_timers.isEmpty())
        layout->addWidget(plainLabel(text(QStringLiteral("emptyTimers"), QStringLiteral("No timers yet")), m_timersPage));
    for (const QVariant &value : std::as_const(m_timers)) {
        const QVariantMap timer = value.toMap();
        const QString id = timer.value(QStringLiteral("id")).toString();
        const QString state = timer.value(QStringLiteral("state")).toString();
        QHBoxLayout *rowLayout = nullptr;
        QWidget *r = row(m_timersPage, &rowLayout);
        r->setObjectName(QStringLiteral("timer_") + id);
        QLabel *caption = wrappedLabel(timer.value(QStringLiteral("label")).toString(), QStringLiteral("timerCaption"), r);
        QLabel *time = plainLabel(timeText(timer), r);
        time->setObjectName(QStringLiteral("timerTime"));
        // tick() needs both: the label to write to and the map with the anchor to work the time
        // out from.
        m_clocks.append({time, timer});
        rowLayout->addWidget(caption, 1);
        if (state == QLatin1String("paused"))
            rowLayout->addWidget(plainLabel(text(QStringLiteral("paused"), QStringLiteral("Paused")), r));
        rowLayout->addWidget(time);
        // The button's action follows the state at drawing time: running pauses, paused resumes,
        // and anything else starts. The next push with a new state redraws the row and so changes
        // the action.
        const QString action = state == QLatin1String("running") ? QStringLiteral("timerPause")
                               : state == QLatin1String("paused") ? QStringLiteral("timerResume")
                                                                  : QStringLiteral("timerStart");
        const QString label = state == QLatin1String("running") ? text(QStringLiteral("pause"), QStringLiteral("Pause"))
                              : state == QLatin1String("paused") ? text(QStringLiteral("resume"), QStringLiteral("Resume"))
                                                                 : text(QStringLiteral("start"), QStringLiteral("Start"));
        QPushButton *toggle = button(QStringLiteral("timerToggle"), label, r);
        rowLayout->addWidget(toggle);
        // The three names are keys of MenuBarService's timer table, where they need the id as text
        // to be routed as timer actions.
        connect(toggle, &QPushButton::clicked, this, [this, action, id] { send(map({{"action", action}, {"id", id}})); });
        // The rest of a timer's actions: edit, label, delete.
        QToolButton *more = moreButton(QStringLiteral("timerMore"), text(QStringLiteral("moreActions"), QStringLiteral("More")), r);
        QMenu *menu = more->menu();
        // An idle timer has nothing to stop, so the entry is left out rather than disabled.
        if (state != QLatin1String("idle")) {
            QAction *stop = menu->addAction(text(QStringLiteral("stop"), QStringLiteral("Stop")));
            stop->setObjectName(QStringLiteral("timerStop"));
            connect(stop, &QAction::triggered, this, [this, id] { send(map({{"action", QStringLiteral("timerStop")}, {"id", id}})); });
        }
        // Skipping is offered for a pomodoro that is running or paused; the other kinds do not get
        // the entry.
        if (timer.value(QStringLiteral("kind")).toString() == QLatin1String("pomodoro") && state != QLatin1String("idle")) {
            QAction *skip = menu->addAction(text(QStringLiteral("skip"), QStringLiteral("Skip")));
            skip->setObjectName(QStringLiteral("timerSkip"));
            connect(skip, &QAction::triggered, this, [this, id] { send(map({{"action", QStringLiteral("timerSkip")}, {"id", id}})); });
        }
        QAction *edit = menu->addAction(text(QStringLiteral("editTimer"), QStringLiteral("Edit timer")));
        edit->setObjectName(QStringLiteral("timerEdit"));
        // The map is captured by value, so the form opens with the values the row was drawn from.
        connect(edit, &QAction::triggered, this, [this, timer] { editTimer(timer); });
        QMenu *labels = menu->addMenu(text(QStringLiteral("focusLabel"), QStringLiteral("Label")));
        labels->setObjectName(QStringLiteral("timerLabels"));
        // An empty labelId in the action stands for taking the label off.
        QAction *none = labels->addAction(text(QStringLiteral("noLabel"), QStringLiteral("No label")));
        none->setObjectName(QStringLiteral("labelNone"));
        connect(none, &QAction::triggered, this, [this, id] { send(map({{"action", QStringLiteral("timerLabel")}, {"id", id}, {"labelId", QString()}})); });
        // One entry per label the app sent with the timers. The id goes into the action, while the
        // name is just what the menu shows.
        for (const QVariant &l : std::as_const(m_timerLabels)) {
            const QVariantMap focusLabel = l.toMap();
            const QString labelId = focusLabel.value(QStringLiteral("id")).toString();
            QAction *pick = labels->addAction(focusLabel.value(QStringLiteral("name")).toString());
            pick->setObjectName(QStringLiteral("label_") + labelId);
            connect(pick, &QAction::triggered, this, [this, id, labelId] {
                send(map({{"action", QStringLiteral("timerLabel")}, {"id", id}, {"labelId", labelId}}));
            });
        }
        QAction *remove = menu->addAction(text(QStringLiteral("deleteTimer"), QStringLiteral("Delete timer")));
        remove->setObjectName(QStringLiteral("timerDelete"));
        // Deleting is paired with timerRestore under the same id, offered once the app has
        // answered ok.
        connect(remove, &QAction::triggered, this, [this, id] {
            sendUndoable(QStringLiteral("timerDelete"), id, QStringLiteral("timerDeleted"), QStringLiteral("Timer deleted"),
                         QStringLiteral("timerRestore"));
        });
        rowLayout->addWidget(more);
        layout->addWidget(r);
    }
    QPushButton *add = button(QStringLiteral("timerNew"), text(QStringLiteral("newTimer"), QStringLiteral("New timer")), m_timersPage);
    connect(add, &QPushButton::clicked, this, &MenuBarPanel::newTimer);
    layout->addWidget(add);
    // Takes up the spare height, so the rows stay together at the top of a short page.
    layout->addStretch(1);
}

void MenuBarPanel::editTimer(const QVariantMap &timer)
{
    QWidget *form = openForm(Tab::timers, m_timersPage, QStringLiteral("timerForm"));
    QLineEdit *name = timerNameField(timer.value(QStringLiteral("name")).toString(), form);
    // A missing or zero length becomes 1, the smallest value the field accepts.
    QSpinBox *minutes = minutesField(std::max(1, timer.value(QStringLiteral("focusMinutes")).toInt()), form);
    const bool stopwatch = timer.value(QStringLiteral("kind")).toString() == QLatin1String("stopwatch");
    // A stopwatch has no length to set; its field is made all the same, so the form is laid out in
    // one way for the three kinds.
    minutes->setVisible(!stopwatch);
    const QString id = timer.value(QStringLiteral("id")).toString();
    // The captured fields are children of the form, as is the Save button, so they exist whenever
    // this can run.
    QWidget *buttons = saveCancel(form, QStringLiteral("timer"), [this, form, id, name, minutes, stopwatch] {
        QVariantMap action = map({{"action", QStringLiteral("timerUpdate")}, {"id", id}, {"name", name->text()}});
        // Left out for a stopwatch, so the hidden field's value is not sent as if it had been
        // chosen.
        if (!stopwatch)
            action.insert(QStringLiteral("minutes"), minutes->value());
        send(action);
        // Closes without waiting for the reply; if the app refuses, its message is what remains to
        // be seen. A push held back by the form is drawn after this.
        clearForm(form);
    });
    placeForm(form, m_timersPage, {plainLabel(text(QStringLiteral("editTimer"), QStringLiteral("Edit timer")), form), name, minutes, buttons});
}

// The form for a timer that does not exist yet: the action carries no id but the kind, and whether
// to start it at once.
void MenuBarPanel::newTimer()
{
    QWidget *form = openForm(Tab::timers, m_timersPage, QStringLiteral("timerForm"));
    auto *kind = new QComboBox(form);
    kind->setObjectName(QStringLiteral("timerKind"));
    // The second value is the item's data, the word that goes into the action. It stays the same
    // in every language, unlike the text beside it.
    kind->addItem(text(QStringLiteral("pomodoro"), QStringLiteral("Pomodoro")), QStringLiteral("pomodoro"));
    kind->addItem(text(QStringLiteral("countdown"), QStringLiteral("Countdown")), QStringLiteral("countdown"));
    kind->addItem(text(QStringLiteral("stopwatch"), QStringLiteral("Stopwatch")), QStringLiteral("stopwatch"));
    QLineEdit *name = timerNameField(QString(), form);
    // 25 minutes to begin with; changing the kind later hides or shows the field but does not
    // change its value.
    QSpinBox *minutes = minutesField(25, form);
    // The field is the context object, so the connection ends when the form is deleted.
    connect(kind, &QComboBox::currentIndexChanged, minutes, [kind, minutes] {
        minutes->setVisible(kind->currentData().toString() != QLatin1String("stopwatch"));
    });
    auto *start = new QCheckBox(text(QStringLiteral("start"), QStringLiteral("Start")), form);
    start->setObjectName(QStringLiteral("timerStartNow"));
    QWidget *buttons = saveCancel(form, QStringLiteral("timer"), [this, form, kind, name, minutes, start] {
        QVariantMap action = map({{"action", QStringLiteral("timerCreate")}, {"kind", kind->currentData().toString()},
                                  {"name", name->text()}, {"start", start->isChecked()}});
        // The kind is read again at saving, since it may have changed since the form opened.
        if (kind->currentData().toString() != QLatin1String("stopwatch"))
            action.insert(QStringLiteral("minutes"), minutes->value());
        send(action);
        clearForm(form);
    });
    placeForm(form, m_timersPage,
              {plainLabel(text(QStringLiteral("newTimer"), QStringLiteral("New timer")), form), kind, name, minutes, start, buttons});
}

// Draws the list picker, the add field, the day's count and the lines below the rows first, then
// has startRows() put the rows between them.
void MenuBarPanel::rebuildTasks()
{
    m_taskForm = nullptr;
    empty(m_tasksPage);
    // Emptied before the page is refilled: a change of the scroll range in between could otherwise
    // make rows of the old list.
    m_rows[int(Tab::tasks)] = {};
    QVBoxLayout *layout = pageLayout(m_tasksPage);
    const QVariantList lists = m_tasks.value(QStringLiteral("lists")).toList();
    const QString listId = m_tasks.value(QStringLiteral("listId")).toString();
    // With a single list there is nothing to choose, so no picker is made.
    if (lists.size() > 1) {
        auto *picker = new QComboBox(m_tasksPage);
        picker->setObjectName(QStringLiteral("taskListPicker"));
        picker->setToolTip(text(QStringLiteral("taskList"), QStringLiteral("List")));
        for (const QVariant &l : lists) {
            const QVariantMap list = l.toMap();
            picker->addItem(QStringLiteral("%1 (%2)").arg(list.value(QStringLiteral("name")).toString()).arg(list.value(QStringLiteral("count")).toInt()),
                            list.value(QStringLiteral("id")).toString());
            // Marks the list the tasks come from. When no id matches, the first entry stays
            // selected.
            if (list.value(QStringLiteral("id")).toString() == listId)
                picker->setCurrentIndex(picker->count() - 1);
        }
        // activated fires on the learner's choice and not on setCurrentIndex(), so drawing the
        // picker sends nothing. The rows change when the app pushes the chosen list.
        connect(picker, &QComboBox::activated, this, [this, picker](int index) {
            send(map({{"action", QStringLiteral("taskList")}, {"id", picker->itemData(index).toString()}}));
        });
        layout->addWidget(picker);
    }
    auto *add = new QLineEdit(m_tasksPage);
    add->setObjectName(QStringLiteral("taskAdd"));
    add->setPlaceholderText(text(QStringLiteral("taskHint"), QStringLiteral("Add a task…")));
    add->setMaxLength(500);
    connect(add, &QLineEdit::returnPressed, this, [this, add] {
        // Trimming is just for the test: blanks alone are ignored, while a real title is sent as
        // it was typed.
        const QString title = add->text();
        if (title.trimmed().isEmpty())
            return;
        send(map({{"action", QStringLiteral("taskAdd")}, {"title", title}}));
        // Cleared straight away, ready for the next task, without waiting for the reply.
        add->clear();
    });
    layout->addWidget(add);
    layout->addWidget(plainLabel(m_tasks.value(QStringLiteral("doneTodayLabel")).toString(), m_tasksPage));

    const QVariantList items = m_tasks.value(QStringLiteral("items")).toList();
    if (items.isEmpty())
        layout->addWidget(plainLabel(text(QStringLiteral("emptyTasks"), QStringLiteral("Nothing to do")), m_tasksPage));
    // How many tasks exist beyond those sent: a total of 63 with 50 items gives 13. Zero or less
    // shows no line.
    const int more = m_tasks.value(QStringLiteral("total")).toInt() - int(items.size());
    if (more > 0) {
        QLabel *rest = plainLabel(text(QStringLiteral("moreTasks"), QStringLiteral("+{count} more")).replace(QStringLiteral("{count}"), QString::number(more)),
                                  m_tasksPage);
        rest->setObjectName(QStringLiteral("taskMoreCount"));
        layout->addWidget(rest);
    }
    // The last item of the page; it is one of those counted in `after` below.
    layout->addStretch(1);
    // Below the rows stand the rest line and the stretch (2), or the stretch alone (1). A wrong
    // count here would put rows under the rest line or above the caption.
    startRows(Tab::tasks, items, more > 0 ? 2 : 1, [this](const QVariantMap &task) { return taskRow(task); });
}

// Makes one task's row: a tick box, the title, the due day and a menu. moreRows() places it, so it
// is not added to the page here.
QWidget *MenuBarPanel::taskRow(const QVariantMap &task)
{
    const QString id = task.value(QStringLiteral("id")).toString();
    QHBoxLayout *rowLayout = nullptr;
    QWidget *r = row(m_tasksPage, &rowLayout);
    r->setObjectName(QStringLiteral("task_") + id);
    auto *tick = new QCheckBox(r);
    tick->setObjectName(QStringLiteral("taskTick"));
    rowLayout->addWidget(tick);
    // Ticking sends the task off and changes nothing else here; the row goes when the app pushes
    // the tasks without it. Completing and deleting share the undo action taskUndo.
    connect(tick, &QCheckBox::clicked, this, [this, id] {
        sendUndoable(QStringLiteral("taskComplete"), id, QStringLiteral("movedToArchive"), QStringLiteral("Moved to archive"),
                     QStringLiteral("taskUndo"));
    });
    QLabel *title = wrappedLabel(task.value(QStringLiteral("title")).toString(), QStringLiteral("taskTitle"), r);
    rowLayout->addWidget(title, 1);
    const QVariant dueDays = task.value(QStringLiteral("dueDays"));
    // A task without a due day arrives with a null value, not with a missing key; both cases leave
    // the label out.
    if (!dueDays.isNull() && dueDays.isValid()) {
        const int days = dueDays.toInt();
        // 0 and 1 are named; other values, the overdue ones among them, show the date itself. So
        // -2 reads as the day it was due.
        const QString due = days == 0   ? text(QStringLiteral("today"), QStringLiteral("Today"))
                            : days == 1 ? text(QStringLiteral("tomorrow"), QStringLiteral("Tomorrow"))
                                        : task.value(QStringLiteral("dueDate")).toString();
        QLabel *dueLabel = plainLabel(due, r);
        dueLabel->setObjectName(QStringLiteral("taskDue"));
        if (task.value(QStringLiteral("overdue")).toBool()) {
            // The panel's style sheet matches this property. It is set before the label is first
            // drawn, so the style need not be applied again.
            dueLabel->setProperty("overdue", true);
            // Red by the panel's rules: a style sheet per row makes each row's first paint slow.
        }
        rowLayout->addWidget(dueLabel);
    }
    // The menu is put together by the button from its actions, so they are added to it directly.
    QToolButton *more = actionsButton(QStringLiteral("taskMore"), text(QStringLiteral("moreActions"), QStringLiteral("More")), r);
    QAction *edit = rowAction(more, text(QStringLiteral("editTask"), QStringLiteral("Edit task")), QStringLiteral("taskEdit"));
    connect(edit, &QAction::triggered, this, [this, task] { editTask(task); });
    QAction *focus = rowAction(more, text(QStringLiteral("focusOnThis"), QStringLiteral("Focus on this")), QStringLiteral("taskFocus"));
    connect(focus, &QAction::triggered, this, [this, id] { send(map({{"action", QStringLiteral("taskFocus")}, {"id", id}})); });
    QAction *remove = rowAction(more, text(QStringLiteral("delete"), QStringLiteral("Delete")), QStringLiteral("taskDelete"));
    connect(remove, &QAction::triggered, this, [this, id] {
        sendUndoable(QStringLiteral("taskDelete"), id, QStringLiteral("taskDeleted"), QStringLiteral("Task deleted"), QStringLiteral("taskUndo"));
    });
    rowLayout->addWidget(more);
    return r;
}

// The due choice is sent as a word or a date: empty for none, "today", "tomorrow", or the picked
// day as yyyy-MM-dd. The app turns the words into days.
void MenuBarPanel::editTask(const QVariantMap &task)
{
    QWidget *form = openForm(Tab::tasks, m_tasksPage, QStringLiteral("taskForm"));
    auto *title = new QLineEdit(task.value(QStringLiteral("title")).toString(), form);
    title->setObjectName(QStringLiteral("taskTitleEdit"));
    title->setMaxLength(500);
    auto *due = new QComboBox(form);
    due->setObjectName(QStringLiteral("taskDueChoice"));
    due->setToolTip(text(QStringLiteral("dueDate"), QStringLiteral("Due date")));
    due->addItem(text(QStringLiteral("dueNone"), QStringLiteral("No date")), QString());
    due->addItem(text(QStringLiteral("today"), QStringLiteral("Today")), QStringLiteral("today"));
    due->addItem(text(QStringLiteral("tomorrow"), QStringLiteral("Tomorrow")), QStringLiteral("tomorrow"));
    due->addItem(text(QStringLiteral("pickDate"), QStringLiteral("Pick a date")), QStringLiteral("pick"));
    // Starts at today, for a task that gets its first picked date.
    auto *date = new QDateEdit(QDate::currentDate(), form);
    date->setObjectName(QStringLiteral("taskDate"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    const QString current = task.value(QStringLiteral("dueDate")).toString();
    // A task with a date opens on "Pick a date" with that day filled in, even when it is today or
    // tomorrow. Index 3 is the place of that entry, so the order above matters here and below.
    if (!current.isEmpty()) {
        due->setCurrentIndex(3);
        date->setDate(QDate::fromString(current, QStringLiteral("yyyy-MM-dd")));
    }
    // Set once by hand, as the connection below is made after the index was chosen and so has not
    // run.
    date->setVisible(due->currentIndex() == 3);
    connect(due, &QComboBox::currentIndexChanged, date, [date](int index) { date->setVisible(index == 3); });
    auto *priority = new QComboBox(form);
    priority->setObjectName(QStringLiteral("taskPriority"));
    priority->setToolTip(text(QStringLiteral("priority"), QStringLiteral("Priority")));
    // The position is the priority that is sent: 0 for none up to 3 for high. Reordering these
    // lines would change the meaning of saved tasks.
    const std::pair<const char *, const char *> priorities[] = {
        {"priorityNone", "None"}, {"priorityLow", "Low"}, {"priorityMedium", "Medium"}, {"priorityHigh", "High"}};
    for (const auto &[key, fallback] : priorities)
        priority->addItem(text(QString::fromLatin1(key), QString::fromLatin1(fallback)));
    // Keeps a value outside 0 to 3 on a valid entry, since the index is sent back on saving.
    priority->setCurrentIndex(std::clamp(task.value(QStringLiteral("priority")).toInt(), 0, 3));
    const QString id = task.value(QStringLiteral("id")).toString();
    QWidget *buttons = saveCancel(form, QStringLiteral("task"), [this, form, id, title, due, date, priority] {
        // Just the "pick" choice reads the date field; the other choices send their own data and
        // ignore it.
        const QString choice = due->currentData().toString();
        send(map({{"action", QStringLiteral("taskUpdate")},
                  {"id", id},
                  {"title", title->text()},
                  {"dueDate", choice == QLatin1String("pick") ? date->date().toString(QStringLiteral("yyyy-MM-dd")) : choice},
                  {"priority", priority->currentIndex()}}));
        clearForm(form);
    });
    placeForm(form, m_tasksPage, {plainLabel(text(QStringLiteral("editTask"), QStringLiteral("Edit task")), form), title, due, date, priority, buttons});
}

// Puts a reminder's schedule in words: weekly on weekday 3 at 9:05 gives "Every Wednesday · 09:05"
// in English. The placeholders let each language order the parts its own way.
QString MenuBarPanel::scheduleText(const QVariantMap &reminder) const
{
    // Hours and minutes that make no valid time give an empty text here.
    const QString time = QTime(reminder.value(QStringLiteral("hour")).toInt(), reminder.value(QStringLiteral("minute")).toInt())
                             .toString(QStringLiteral("HH:mm"));
    const QString freq = reminder.value(QStringLiteral("freq")).toString();
    if (freq == QLatin1String("weekly")) {
        const int weekday = reminder.value(QStringLiteral("weekday")).toInt();
        // dayName() counts Monday as 1 to Sunday as 7. A missing weekday reads as 0 and is moved
        // up to Monday.
        const QString name = QLocale(m_labels.value(QStringLiteral("lang")).toString()).dayName(std::clamp(weekday, 1, 7));
        return text(QStringLiteral("everyWeek"), QStringLiteral("Every {weekday} · {time}"))
            .replace(QStringLiteral("{weekday}"), name)
            .replace(QStringLiteral("{time}"), time);
    }
    if (freq == QLatin1String("monthly"))
        return text(QStringLiteral("everyMonth"), QStringLiteral("Monthly, day {day} · {time}"))
            .replace(QStringLiteral("{day}"), QString::number(reminder.value(QStringLiteral("day")).toInt()))
            .replace(QStringLiteral("{time}"), time);
    // The form for daily, and for a frequency that is neither weekly nor monthly.
    return text(QStringLiteral("everyDay"), QStringLiteral("Every day · {time}")).replace(QStringLiteral("{time}"), time);
}

void MenuBarPanel::rebuildReminders()
{
    m_reminderForm = nullptr;
    empty(m_remindersPage);
    // As with the tasks, the old list is dropped first, so that scrolling cannot bring its rows
    // into the new page.
    m_rows[int(Tab::reminders)] = {};
    QVBoxLayout *layout = pageLayout(m_remindersPage);
    // The notice appears for "denied" alone; "notDetermined", the value before the question is
    // settled, shows nothing.
    if (m_reminders.value(QStringLiteral("permission")).toString() == QLatin1String("denied")) {
        QLabel *off = plainLabel(text(QStringLiteral("notificationsOff"), QStringLiteral("Notifications are off for Tavora")), m_remindersPage);
        off->setObjectName(QStringLiteral("reminderNotificationsOff"));
        off->setWordWrap(true);
        layout->addWidget(off);
    }
    // The daily study reminder: a switch and its time.
    const QVariantMap study = m_reminders.value(QStringLiteral("study")).toMap();
    QHBoxLayout *studyLayout = nullptr;
    QWidget *studyRow = row(m_remindersPage, &studyLayout);
    auto *studyOn = new QCheckBox(text(QStringLiteral("studyReminder"), QStringLiteral("Daily reminder")), studyRow);
    studyOn->setObjectName(QStringLiteral("studyReminder"));
    studyOn->setChecked(study.value(QStringLiteral("enabled")).toBool());
    // Without a study block yet, the time is 10:30, the same default as in MenuBarReminders.
    auto *studyTime = new QTimeEdit(QTime(study.value(QStringLiteral("hour"), 10).toInt(), study.value(QStringLiteral("minute"), 30).toInt()), studyRow);
    // A clock reads left to right in every language.
    studyTime->setLayoutDirection(Qt::LeftToRight);
    studyTime->setObjectName(QStringLiteral("studyReminderTime"));
    studyTime->setDisplayFormat(QStringLiteral("HH:mm"));
    studyTime->setToolTip(text(QStringLiteral("reminderTime"), QStringLiteral("Reminder time")));
    studyLayout->addWidget(studyOn, 1);
    studyLayout->addWidget(studyTime);
    // Switch and time go together in one action, so either control sends the complete setting.
    const auto sendStudy = [this, studyOn, studyTime] {
        send(map({{"action", QStringLiteral("studyReminderSet")},
                  {"enabled", studyOn->isChecked()},
                  {"hour", studyTime->time().hour()},
                  {"minute", studyTime->time().minute()}}));
    };
    // clicked comes from the learner, not from setChecked(), so drawing the switch does not send
    // the setting back.
    connect(studyOn, &QCheckBox::clicked, this, sendStudy);
    // Fires on Enter or when the field loses the focus, so a half-typed time is not sent digit by
    // digit.
    connect(studyTime, &QTimeEdit::editingFinished, this, sendStudy);
    layout->addWidget(studyRow);

    const QVariantList items = m_reminders.value(QStringLiteral("items")).toList();
    // 20 applies until the app has sent its own limit; it equals kMaxReminders.
    const int max = m_reminders.value(QStringLiteral("max"), 20).toInt();
    QPushButton *add = button(QStringLiteral("reminderAdd"), text(QStringLiteral("reminderAdd"), QStringLiteral("Add reminder")), m_remindersPage);
    // At the limit the button stays visible but disabled, with the reason in its tip: with a limit
    // of 20, the twentieth reminder turns it off.
    if (items.size() >= max) {
        add->setEnabled(false);
        add->setToolTip(text(QStringLiteral("reminderLimit"), QStringLiteral("You can have up to {count} reminders"))
                            .replace(QStringLiteral("{count}"), QString::number(max)));
    }
    // An empty map stands for a new reminder: the form fills in its defaults and sends no id.
    connect(add, &QPushButton::clicked, this, [this] { editReminder({}); });
    layout->addWidget(add);
    layout->addStretch(1);
    // The 2 items below the rows are the add button and the stretch.
    startRows(Tab::reminders, items, 2, [this](const QVariantMap &reminder) { return reminderRow(reminder); });
}

// One reminder's row: a switch, the words above their schedule, and buttons to edit and delete it.
QWidget *MenuBarPanel::reminderRow(const QVariantMap &reminder)
{
    const QString id = reminder.value(QStringLiteral("id")).toString();
    QHBoxLayout *rowLayout = nullptr;
    QWidget *r = row(m_remindersPage, &rowLayout);
    r->setObjectName(QStringLiteral("reminder_") + id);
    auto *on = new QCheckBox(r);
    on->setObjectName(QStringLiteral("reminderSwitch"));
    on->setChecked(reminder.value(QStringLiteral("enabled")).toBool());
    // The new state goes along with the id, so the app is told what to set instead of having to
    // flip what it has.
    connect(on, &QCheckBox::clicked, this, [this, id](bool checked) {
        send(map({{"action", QStringLiteral("reminderToggle")}, {"id", id}, {"enabled", checked}}));
    });
    // A column of its own for the two lines, so the switch and the buttons stand beside both.
    auto *texts = new QWidget(r);
    auto *textsLayout = new QVBoxLayout(texts);
    textsLayout->setContentsMargins(0, 0, 0, 0);
    textsLayout->setSpacing(0);
    QLabel *caption = wrappedLabel(reminder.value(QStringLiteral("text")).toString(), QStringLiteral("reminderText"), texts);
    QLabel *when = plainLabel(scheduleText(reminder), texts);
    when->setObjectName(QStringLiteral("reminderWhen"));
    textsLayout->addWidget(caption);
    textsLayout->addWidget(when);
    QPushButton *edit = button(QStringLiteral("reminderEdit"), text(QStringLiteral("taEdit"), QStringLiteral("Edit")), r);
    connect(edit, &QPushButton::clicked, this, [this, reminder] { editReminder(reminder); });
    QPushButton *remove = button(QStringLiteral("reminderDelete"), text(QStringLiteral("delete"), QStringLiteral("Delete")), r);
    // The undo offer follows an accepted delete and sends reminderUndo with the same id.
    connect(remove, &QPushButton::clicked, this, [this, id] {
        sendUndoable(QStringLiteral("reminderDelete"), id, QStringLiteral("reminderDeleted"), QStringLiteral("Reminder deleted"),
                     QStringLiteral("reminderUndo"));
    });
    rowLayout->addWidget(on);
    rowLayout->addWidget(texts, 1);
    rowLayout->addWidget(edit);
    rowLayout->addWidget(remove);
    return r;
}

// Serves new and existing reminders alike. A field missing from the map gets a default: daily,
// 09:00, Monday and day 1.
void MenuBarPanel::editReminder(const QVariantMap &reminder)
{
    QWidget *form = openForm(Tab::reminders, m_remindersPage, QStringLiteral("reminderForm"));
    auto *reminderText = new QLineEdit(reminder.value(QStringLiteral("text")).toString(), form);
    reminderText->setObjectName(QStringLiteral("reminderTextEdit"));
    reminderText->setPlaceholderText(text(QStringLiteral("reminderHint"), QStringLiteral("Remind me to…")));
    auto *freq = new QComboBox(form);
    freq->setObjectName(QStringLiteral("reminderFreq"));
    freq->addItem(text(QStringLiteral("daily"), QStringLiteral("Daily")), QStringLiteral("daily"));
    freq->addItem(text(QStringLiteral("weekly"), QStringLiteral("Weekly")), QStringLiteral("weekly"));
    freq->addItem(text(QStringLiteral("monthly"), QStringLiteral("Monthly")), QStringLiteral("monthly"));
    // findData() answers -1 for an unknown frequency; that becomes 0, the daily entry.
    freq->setCurrentIndex(std::max(0, freq->findData(reminder.value(QStringLiteral("freq"), QStringLiteral("daily")))));
    auto *time = new QTimeEdit(QTime(reminder.value(QStringLiteral("hour"), 9).toInt(), reminder.value(QStringLiteral("minute"), 0).toInt()), form);
    time->setLayoutDirection(Qt::LeftToRight);
    time->setObjectName(QStringLiteral("reminderTime"));
    time->setDisplayFormat(QStringLiteral("HH:mm"));
    auto *weekday = new QComboBox(form);
    weekday->setObjectName(QStringLiteral("reminderWeekday"));
    const QLocale locale(m_labels.value(QStringLiteral("lang")).toString());
    // The weekday's number is the item's data and its index is one less, so Wednesday is 3 at
    // index 2. That is why the selection below subtracts 1.
    for (int d = 1; d <= 7; ++d)
        weekday->addItem(locale.dayName(d), d);
    weekday->setCurrentIndex(std::clamp(reminder.value(QStringLiteral("weekday"), 1).toInt(), 1, 7) - 1);
    auto *day = new QSpinBox(form);
    day->setObjectName(QStringLiteral("reminderDay"));
    // Stops at 28, a day that every month has, so a monthly reminder comes round each month.
    day->setRange(1, 28);
    day->setValue(std::clamp(reminder.value(QStringLiteral("day"), 1).toInt(), 1, 28));
    // Takes the text before the placeholder as the field's prefix: "Day {day}" gives "Day ",
    // followed by the number itself.
    day->setPrefix(text(QStringLiteral("dayOfMonth"), QStringLiteral("Day {day}")).section(QStringLiteral("{day}"), 0, 0));
    // Weekly shows the weekday, monthly the day of the month, daily neither.
    const auto follow = [freq, weekday, day] {
        weekday->setVisible(freq->currentData().toString() == QLatin1String("weekly"));
        day->setVisible(freq->currentData().toString() == QLatin1String("monthly"));
    };
    // Called once now, because the signal comes with the next change and not for the frequency
    // already chosen.
    follow();
    connect(freq, &QComboBox::currentIndexChanged, form, follow);
    const QString id = reminder.value(QStringLiteral("id")).toString();
    QWidget *buttons = saveCancel(form, QStringLiteral("reminder"), [this, form, id, reminderText, freq, time, weekday, day] {
        QVariantMap action = map({{"action", QStringLiteral("reminderSave")},
                                  {"text", reminderText->text()},
                                  {"freq", freq->currentData().toString()},
                                  {"hour", time->time().hour()},
                                  {"minute", time->time().minute()}});
        // The id tells the app to replace that reminder; without one it is a new reminder.
        if (!id.isEmpty())
            action.insert(QStringLiteral("id"), id);
        // The weekday and the day are sent just with the frequency they belong to, so a hidden
        // field's value does not slip in.
        if (freq->currentData().toString() == QLatin1String("weekly"))
            action.insert(QStringLiteral("weekday"), weekday->currentData().toInt());
        if (freq->currentData().toString() == QLatin1String("monthly"))
            action.insert(QStringLiteral("day"), day->value());
        // Cancel or a full redraw may delete the form before the reply comes, so the pointer is
        // checked then.
        QPointer<QWidget> shown(form);
        send(action, [this, shown](const QVariantMap &reply) {
            // A refused reminder keeps its form, so nothing typed is lost.
            if (reply.value(QStringLiteral("ok")).toBool() && shown)
                clearForm(shown);
        });
    });
    placeForm(form, m_remindersPage, {reminderText, freq, time, weekday, day, buttons});
}

void MenuBarPanel::rebuildAudio()
{
    // Deleted first, since a widget holds one layout and would refuse the new one. This does not
    // delete the buttons, which are handled next.
    delete m_audioRow->layout();
    // Later: the push may come while one of these buttons is still handling its click.
    for (QWidget *old : m_audioRow->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // Hidden and taken out of the row now, so the old buttons do not stand beside the new ones
        // until they are deleted.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    // Both are needed: after a clear the audio map is empty, which reads as not visible.
    const bool visible = m_signedIn && m_audio.value(QStringLiteral("visible")).toBool();
    m_audioRow->setVisible(visible);
    if (!visible)
        return;
    auto *layout = new QHBoxLayout(m_audioRow);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel *title = plainLabel(m_audio.value(QStringLiteral("title")).toString(), m_audioRow);
    title->setObjectName(QStringLiteral("audioTitle"));
    layout->addWidget(title, 1);
    // One entry per button, in the order shown. The action names are keys of MenuBarService's
    // audio table; toggle and close are enabled whenever the row is there.
    const struct {
        const char *name;
        QString label;
        const char *action;
        bool enabled;
    } controls[] = {
        {"audioPrevious", text(QStringLiteral("previous"), QStringLiteral("Previous")), "audioPrevious", m_audio.value(QStringLiteral("hasPrevious")).toBool()},
        {"audioToggle",
         m_audio.value(QStringLiteral("playing")).toBool() ? text(QStringLiteral("pause"), QStringLiteral("Pause")) : text(QStringLiteral("play"), QStringLiteral("Play")),
         "audioToggle", true},
        {"audioNext", text(QStringLiteral("next"), QStringLiteral("Next")), "audioNext", m_audio.value(QStringLiteral("hasNext")).toBool()},
        {"audioClose", text(QStringLiteral("close"), QStringLiteral("Close")), "audioClose", true},
    };
    for (const auto &c : controls) {
        QPushButton *b = button(QString::fromLatin1(c.name), c.label, m_audioRow);
        b->setEnabled(c.enabled);
        // The lambda keeps its own string, since the table of controls ends with this call.
        const QString action = QString::fromLatin1(c.action);
        connect(b, &QPushButton::clicked, this, [this, action] { send(map({{"action", action}})); });
        layout->addWidget(b);
    }
}

// Places the panel at the tray icon, or in a corner of the screen when there is no valid anchor,
// and then shows and activates it.
void MenuBarPanel::openBeside(const QRect &anchor)
{
    // Null when the anchor's centre lies on no screen; the primary one is used then.
    QScreen *screen = anchor.isValid() ? QGuiApplication::screenAt(anchor.center()) : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without a screen a rectangle of the panel's own size keeps the sums below working.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, kWidth, kHeight);
    QPoint at;
    if (anchor.isValid()) {
        // Below a tray at the top, above one at the bottom, kept on the screen.
        at.setX(anchor.center().x() - kWidth / 2);
        // The half of the screen tells where the tray is. An icon from y 0 to 23 on an area 900
        // high has its centre above the middle, so the panel starts at 23 + 4 = 27; one in the
        // lower half gets it 4 pixels above.
        at.setY(anchor.center().y() < area.center().y() ? anchor.bottom() + 4 : anchor.top() - kHeight - 4);
    } else {
        // No tray to stand beside: the screen's top corner on the reading side.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        at = QPoint(rtl ? area.left() + 8 : area.right() - kWidth - 8, area.top() + 8);
    }
    // The inner max() matters on a screen narrower than the panel: clamp() needs an upper bound
    // not below the lower one. The panel then starts at the left edge.
    at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - kWidth)));
    at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - kHeight)));
    // Moved before it is shown, so it does not appear first at its last place.
    move(at);
    show();
    raise();
    // A later click elsewhere closes the panel by deactivating it, which takes a panel that was
    // active.
    activateWindow();
}

void MenuBarPanel::toggleBeside(const QRect &anchor)
{
    if (isVisible())
        hide();
    else
        openBeside(anchor);
}

// The check is put off to the next turn of the event loop, when it is settled which window has
// become active.
bool MenuBarPanel::event(QEvent *event)
{
    // Clicking elsewhere closes the panel unless it is kept open.
    if (event->type() == QEvent::WindowDeactivate && !keptOpen() && isVisible())
        QTimer::singleShot(0, this, [self = QPointer<MenuBarPanel>(this)] {
            // An open menu or combo list of the panel also takes the activation, so the panel
            // stays while a popup is showing. It stays as well if it is active again or was pinned
            // in the meantime.
            if (self && !self->isActiveWindow() && !self->keptOpen() && !QApplication::activePopupWidget())
                self->hide();
        });
    return QWidget::event(event);
}

// Brings the shown tab up to date before the window is painted, then refreshes the clocks and
// tells the app.
void MenuBarPanel::showEvent(QShowEvent *event)
{
    drawTab(m_tab);
    QWidget::showEvent(event);
    // The ticker's first beat is a second away, so times that stood still while the panel was
    // hidden are corrected now.
    tick();
    m_ticker->start();
    // Sent at each showing, so the app can bring its data up to date; what comes of it arrives
    // through take().
    send(map({{"action", QStringLiteral("panelShown")}}));
}

void MenuBarPanel::hideEvent(QHideEvent *event)
{
    // No clock needs moving while nobody sees it; the times are worked out afresh from the anchors
    // at the next showing.
    m_ticker->stop();
    QWidget::hideEvent(event);
}
