#include "features/productivity/todo/ui/todo_controls.h"

#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/focus_style.h"
#include "features/productivity/todo/todo_provider.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/reduce_motion.h"
#include "providers/locale.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/idle_pausable_loops.h"
#include "toolkit/window_device_helper.h"
#include "utils/app_state.h"
#include "utils/clock.h"
#include "widgets/common/theme_look.h"

#include <QApplication>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

using TodoUi::rgba;

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// The first strongly directional character decides. Digits, spaces and punctuation are skipped, so
// "3. Buy milk" is settled by the B as left to right. Text without such a character, the empty
// string included, takes the fallback.
Qt::LayoutDirection directionOf(const QString &text, Qt::LayoutDirection fallback)
{
    for (const QChar ch : text) {
        switch (ch.direction()) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    return fallback;
}

} // namespace

TodoPalette todoPaletteOf()
{
    const ThemeLooks::ScreenLook look = ThemeLooks::screenLook(&FocusPalette::baseFont);
    TodoPalette p;
    p.paper = look.paper;
    p.rtl = look.rtl;
    p.font = look.font;
    return p;
}

void todoWrap(QWidget *widget, const TodoPalette &palette)
{
    ThemeLooks::wrapInLook(widget, palette.rtl, palette.font);
}

void followTodoLook(QWidget *widget, std::function<void()> rebuild)
{
    ThemeLooks::followLook(widget, std::move(rebuild));
}

QString todoLanguageCode()
{
    return AppState::get<LocaleProvider>().languageCode();
}

namespace TodoUi {

// Formats a colour for a style sheet, with alpha as a fraction of three decimals: half-transparent
// red becomes rgba(255,0,0,0.500). QString::arg ignores the user's locale here, so the decimal
// mark stays a point and cannot be mistaken for a separator.
QString rgba(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF(), 0, 'f', 3);
}

QColor faded(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

TodoProvider &todos()
{
    return AppState::get<TodoProvider>();
}

void completeLater(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    // A zero timer runs once control is back in the event loop, so the caller's handler finishes
    // before the tasks change and listeners react. The ids are captured by value because the
    // caller's list may be gone by then, and the provider as context cancels the call if it is
    // destroyed first.
    QTimer::singleShot(0, &todos(), [ids] {
        for (const QString &id : ids)
            todos().setCompleted(id, true);
    });
}

} // namespace TodoUi

// --- sheet frame

SheetFrame::Look TodoSheetFrame::lookOf(const TodoPalette &palette)
{
    // Called while the base class is still to be built, so it may read nothing but the palette it
    // is given.
    return {palette.sheetBackground(), palette.sheetBorder(), palette.faint()};
}

TodoSheetFrame::TodoSheetFrame(const TodoPalette &palette, bool dialog, QWidget *parent)
    : SheetFrame(lookOf(palette), dialog, parent)
{
    setObjectName(QStringLiteral("todoSheetFrame"));
    todoWrap(this, palette);
}

// --- text field

TodoTextField::TodoTextField(const TodoPalette &palette, Options options, QWidget *parent)
    : QWidget(parent)
    , m_palette(palette)
    , m_options(std::move(options))
{
    // From here on the options are read from m_options, because the parameter was moved from in
    // the initialiser list.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    setObjectName(QStringLiteral("todoTextField"));
    setAttribute(Qt::WA_StyledBackground);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (m_options.leading) {
        m_options.leading->setParent(this);
        m_options.leading->setMinimumSize(40, 40);
        // Top alignment keeps the leading widget beside the first line while a multi-line box
        // grows downwards.
        row->addWidget(m_options.leading, 0, Qt::AlignTop);
    }
    QFont f = font();
    f.setPixelSize(m_options.fontSize);
    // Exactly one editor is created: maxLines of 1 gives a QLineEdit, and any other value or none
    // gives a growing QPlainTextEdit. The other methods branch on m_line and otherwise rely on
    // m_box being there.
    if (m_options.maxLines == 1) {
        m_line = new QLineEdit(this);
        m_line->setFont(f);
        m_line->setPlaceholderText(m_options.hint);
        if (m_options.maxLength)
            m_line->setMaxLength(*m_options.maxLength);
        m_line->setFrame(false);
        connect(m_line, &QLineEdit::textChanged, this, [this](const QString &t) {
            followDirection();
            Q_EMIT textChanged(t);
        });
        connect(m_line, &QLineEdit::returnPressed, this, &TodoTextField::submitted);
        row->addWidget(m_line, 1);
    } else {
        m_box = new QPlainTextEdit(this);
        m_box->setFont(f);
        m_box->setPlaceholderText(m_options.hint);
        m_box->setFrameShape(QFrame::NoFrame);
        // Tab moves to the next widget instead of putting a tab character into the text.
        m_box->setTabChangesFocus(true);
        m_box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const int line = QFontMetrics(f).lineSpacing();
        // Grows with its text from its fewest lines to its most.
        const auto fit = [this, line] {
            // QPlainTextEdit's document layout reports its height in lines, not pixels, so this is
            // a line count with wrapped lines included. With minLines 2, maxLines 5 and seven
            // lines of text, shown goes from 7 to 5 and the box becomes 5 * line + 16 pixels high.
            const int lines = qMax(1, int(m_box->document()->documentLayout()->documentSize().height()));
            int shown = qMax(m_options.minLines, lines);
            if (m_options.maxLines)
                shown = qMin(shown, *m_options.maxLines);
            m_box->setFixedHeight(line * shown + 16);
        };
        fit();
        // Following the layout's size rather than the text also catches a change of width that
        // wraps the same text into more or fewer lines.
        connect(m_box->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, fit);
        connect(m_box, &QPlainTextEdit::textChanged, this, [this] {
            QString t = m_box->toPlainText();
            // Further input past the cap is refused.
            if (m_options.maxLength && t.size() > *m_options.maxLength) {
                const QString cut = TodoItem::cap(t, *m_options.maxLength);
                // Without the blocker, setPlainText would enter this handler again and the signal
                // would go out twice for one edit. Only the editor's signals are held back; its
                // document layout still reports the new size, so the height keeps up.
                QSignalBlocker block(m_box);
                m_box->setPlainText(cut);
                // setPlainText puts the cursor at the start, so it is moved to the end for typing
                // to go on there.
                m_box->moveCursor(QTextCursor::End);
                t = cut;
            }
            followDirection();
            Q_EMIT textChanged(t);
        });
        row->addWidget(m_box, 1);
    }
    editor()->installEventFilter(this);
    if (m_options.trailing) {
        m_options.trailing->setParent(this);
        row->addWidget(m_options.trailing, 0, Qt::AlignVCenter);
    }
    editor()->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Focus is watched for the whole application because it sits on the inner editor, or on the
    // box's viewport, and not on this frame. Restyling happens only when the state flips, as
    // setting a style sheet is costly and this signal fires for focus moves anywhere.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        const bool focused = now == editor() || (m_box && now == m_box->viewport());
        if (focused != m_focused) {
            m_focused = focused;
            restyle();
        }
    });
    restyle();
    followDirection();
}

QWidget *TodoTextField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_box);
}

QString TodoTextField::text() const
{
    return m_line ? m_line->text() : m_box->toPlainText();
}

// Text set from code passes through the editor's own change signal, so textChanged goes out for it
// as it does for typing, and the length cap applies too.
void TodoTextField::setText(const QString &text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_box->setPlainText(text);
}

void TodoTextField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_options.autofocus) {
        // Cleared at once so that only the first showing takes the focus; hiding and showing the
        // field again leaves the focus where it is.
        m_options.autofocus = false;
        QPointer<QWidget> e(editor());
        // Queued so that focus is requested after the current show handling has finished. The
        // QPointer turns null if the editor is deleted in between.
        QMetaObject::invokeMethod(this, [e] { if (e) e->setFocus(); }, Qt::QueuedConnection);
    }
}

// Typed text sets its own direction, whatever the interface language is: an Arabic title in an
// English interface is edited right to left. Blank text goes back to the palette's direction, so
// the hint sits on the side the language expects.
void TodoTextField::followDirection()
{
    const QString t = text().trimmed();
    const Qt::LayoutDirection around = m_palette.rtl ? Qt::RightToLeft : Qt::LeftToRight;
    const Qt::LayoutDirection d = t.isEmpty() ? around : directionOf(t, around);
    editor()->setLayoutDirection(d);
    // AlignLeft without AlignAbsolute is mirrored by Qt in a right-to-left editor, so it means the
    // leading edge here.
    if (m_line)
        m_line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TodoTextField::restyle()
{
    // The unfocused border is transparent but just as wide, so the text does not shift when focus
    // comes or goes.
    const QString border = m_focused ? QStringLiteral("1.2px solid %1").arg(rgba(withAlpha(m_palette.brand(), 0.6)))
                                     : QStringLiteral("1.2px solid transparent");
    setStyleSheet(QStringLiteral("TodoTextField { background: %1; border-radius: 12px; border: %2; }"
                                 "QLineEdit, QPlainTextEdit { background: transparent; color: %3; padding: 6px 10px;"
                                 " selection-background-color: %4; }")
                      .arg(rgba(m_palette.field()), border, rgba(m_palette.text()), rgba(withAlpha(m_palette.brand(), 0.4))));
    // The placeholder colour is not part of the style sheet above and has to be set through the
    // editor's palette.
    QPalette pal = editor()->palette();
    pal.setColor(QPalette::PlaceholderText, m_palette.faint());
    pal.setColor(QPalette::Text, m_palette.text());
    editor()->setPalette(pal);
}

// --- title

TodoTitleText::TodoTitleText(const TodoItem &task, const TodoPalette &palette, int maxLines, int fontSize, QWidget *parent)
    : QWidget(parent)
    , m_task(task)
    , m_palette(palette)
    , m_maxLines(maxLines)
    , m_fontSize(fontSize)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(task.title);
}

QFont TodoTitleText::titleFont() const
{
    QFont f = font();
    f.setPixelSize(m_fontSize);
    f.setWeight(QFont::Medium);
    f.setStrikeOut(m_task.isCompleted);
    return f;
}

// Wraps a title into at most maxLines pieces. With maxLines 2, the first line is cut where the
// layout wraps it, and the second takes all the remaining text and elides it to the width. A
// maxLines of 0 never matches the check below, so the number of lines is then unlimited.
QStringList todoTitleLines(const QString &title, const QFont &font, int width, int maxLines, Qt::LayoutDirection direction)
{
    QStringList out;
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(directionOf(title, direction));
    layout.setTextOption(option);
    layout.beginLayout();
    const QFontMetrics fm(font);
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // A width of zero or less, as can occur before the first layout, is raised to one pixel
        // for the layout and the eliding.
        line.setLineWidth(qMax(1, width));
        if (out.size() + 1 == maxLines) {
            // Takes everything from this line's start, not just what the layout placed on it;
            // otherwise hidden text would leave no ellipsis.
            out.append(fm.elidedText(title.mid(line.textStart()), Qt::ElideRight, qMax(1, width)));
            break;
        }
        out.append(title.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    // The result holds at least one line, so callers that multiply by its size do not end up with
    // zero height.
    if (out.isEmpty())
        out.append(QString());
    return out;
}

Qt::LayoutDirection todoTextDirection(const QString &text, Qt::LayoutDirection fallback)
{
    return directionOf(text, fallback);
}

QStringList TodoTitleText::lines(int width) const
{
    return todoTitleLines(m_task.title, titleFont(), width, m_maxLines, layoutDirection());
}

QSize TodoTitleText::sizeHint() const
{
    // Asks for the whole title on one line. Narrower widths are handled by heightForWidth.
    const QFontMetrics fm(titleFont());
    return {fm.horizontalAdvance(m_task.title) + 2, fm.lineSpacing()};
}

QSize TodoTitleText::minimumSizeHint() const
{
    return {20, QFontMetrics(titleFont()).lineSpacing()};
}

int TodoTitleText::heightForWidth(int width) const
{
    // Uses the same wrapping and line step as paintEvent; the two must change together or the last
    // lines get clipped.
    return int(lines(width).size()) * QFontMetrics(titleFont()).lineSpacing();
}

void TodoTitleText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(titleFont());
    p.setPen(m_task.isCompleted ? m_palette.dim() : m_palette.text());
    const int step = QFontMetrics(titleFont()).lineSpacing();
    const Qt::LayoutDirection d = directionOf(m_task.title, layoutDirection());
    int y = 0;
    for (const QString &line : lines(width())) {
        const QRect r(0, y, width(), step);
        p.drawText(r, (d == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, line);
        y += step;
    }
}

// --- checkbox

TodoCheckbox::TodoCheckbox(bool checked, bool skipped, const TodoPalette &palette, QWidget *parent)
    : QAbstractButton(parent)
    , m_palette(palette)
    , m_skipped(skipped)
    , m_fade(new QVariantAnimation(this))
{
    setCheckable(true);
    // Set before toggled is connected, so a box created as checked appears complete instead of
    // fading in.
    setChecked(checked);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(40, 40);
    setObjectName(QStringLiteral("todoCheckbox"));
    m_fade->setDuration(160);
    m_fade->setEasingCurve(QEasingCurve::OutCubic);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // The owner decides what a tap means; the box only shows what it is told.
    connect(this, &QAbstractButton::toggled, this, [this] {
        relabel();
        m_fade->stop();
        m_fade->start();
    });
    relabel();
}

// Shows a state decided elsewhere. Signals are blocked so that toggled is neither taken for a tap
// nor starts the fade, which is why the label and the repaint have to be requested by hand.
void TodoCheckbox::setState(bool checked, bool skipped)
{
    m_skipped = skipped;
    QSignalBlocker block(this);
    setChecked(checked);
    relabel();
    update();
}

void TodoCheckbox::relabel()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    setAccessibleName(isChecked() ? t.todoMarkNotDone() : t.todoMarkDone());
}

void TodoCheckbox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The fade applies only while the animation runs. At rest the mark is drawn at full strength,
    // whatever value the animation last held.
    const double k = m_fade->state() == QAbstractAnimation::Running ? m_fade->currentValue().toDouble() : 1.0;
    paintBox(p, QRectF(rect()), m_palette, isChecked(), m_skipped, k);
}

// The skipped flag matters only for a checked box, which then shows a cross instead of the tick. k
// fades the mark alone; the circle changes at once.
void TodoCheckbox::paintBox(QPainter &p, const QRectF &area, const TodoPalette &palette, bool checked, bool skipped, double k)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(area.center().x() - 11, area.center().y() - 11, 22, 22);
    if (!checked) {
        p.setPen(QPen(palette.faint(), 2));
        p.setBrush(Qt::NoBrush);
        // The 2 pixel pen straddles the outline, so insetting by 1 keeps the stroke inside the 22
        // pixel circle.
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
    } else if (skipped) {
        p.setPen(QPen(withAlpha(palette.faint(), 0.5), 2));
        p.setBrush(palette.field());
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
        p.setPen(QPen(withAlpha(palette.dim(), k), 2, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = circle.center();
        p.drawLine(c + QPointF(-4.5, -4.5), c + QPointF(4.5, 4.5));
        p.drawLine(c + QPointF(4.5, -4.5), c + QPointF(-4.5, 4.5));
    } else {
        const QColor green = QColor::fromRgba(TodoPalette::done);
        p.setPen(QPen(green, 2));
        p.setBrush(green);
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
        QPainterPath tick;
        const QPointF c = circle.center();
        tick.moveTo(c + QPointF(-5, 0.5));
        tick.lineTo(c + QPointF(-1.5, 4));
        tick.lineTo(c + QPointF(5.5, -3.5));
        p.setPen(QPen(withAlpha(QColor(Qt::white), k), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
    p.restore();
}

// --- exit

TodoExit::TodoExit(QWidget *child, bool leaving, std::function<void()> onGone, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
    , m_onGone(std::move(onGone))
    , m_anim(new QVariantAnimation(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    child->setParent(this);
    column->addWidget(child);
    column->setAlignment(child, Qt::AlignTop);
    m_anim->setDuration(durationMs);
    m_anim->setEasingCurve(QEasingCurve::InCubic);
    connect(m_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_value = v.toDouble();
        apply();
    });
    connect(m_anim, &QVariantAnimation::finished, this, [this] {
        if (m_leaving && m_onGone)
            m_onGone();
    });
    // Comes after the connections, so a row created as already leaving has its ticks applied and
    // its end reported.
    if (leaving)
        setLeaving(true);
}

// Leaving animates and coming back does not. A return stops the animation and restores full size
// at once; stopping before the end does not emit finished, so onGone is not called for an exit
// that was called off.
void TodoExit::setLeaving(bool leaving)
{
    if (leaving == m_leaving)
        return;
    m_leaving = leaving;
    if (leaving) {
        m_anim->stop();
        // Starts from the value currently shown, so nothing jumps.
        m_anim->setStartValue(m_value);
        m_anim->setEndValue(0.0);
        m_anim->start();
    } else {
        m_anim->stop();
        m_value = 1;
        apply();
    }
}

// Turns m_value into opacity and height together. The easing is slow at first: halfway through the
// time the value is 1 - 0.125 = 0.875, so a child with a height hint of 48 is limited to 42
// pixels.
void TodoExit::apply()
{
    if (m_value >= 1) {
        setMaximumHeight(QWIDGETSIZE_MAX);
        // Passing null makes Qt delete the effect, so a row at rest is painted directly again. The
        // height cap must go as well, or the child could not grow later.
        m_child->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_child->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(m_child);
        // The child takes ownership of the effect, and later ticks find and reuse it through
        // graphicsEffect.
        m_child->setGraphicsEffect(effect);
    }
    effect->setOpacity(m_value);
    setMaximumHeight(int(m_child->sizeHint().height() * m_value));
}

// --- list icon

TodoListIcon::TodoListIcon(const QString &icon, int size, QWidget *parent)
    : QWidget(parent)
    , m_asset(TodoListIcons::assetFor(icon))
    , m_size(size)
{
    setFixedSize(size, size);
    setAccessibleName(QString());
}

void TodoListIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Icons::paintPicture(p, QRectF(0, 0, m_size, m_size), m_asset);
}

// --- focus dot

FocusTaskDot::FocusTaskDot(const QString &title, int size, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_size(size)
    , m_blink(new AnimationController(this, 900))
    , m_loops(new IdlePausableLoops(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_blink->setValue(1);
    connect(m_blink, &AnimationController::valueChanged, this, [this] { update(); });
    // The focus feature may be absent. The dot then never gets a change signal, and looksByTitle
    // yields an empty hash.
    if (FocusProvider *focus = AppState::find<FocusProvider>())
        connect(focus, &FocusProvider::changed, this, [this] { reread(); });
    reread();
}

// Maps each timer name to its look, counting only pomodoro timers that are running or paused.
// Names are trimmed and case-folded, so a timer called " Read Mail " matches the task "read mail";
// lookIn has to build its key in the same way.
QHash<QString, FocusTaskDot::Look> FocusTaskDot::looksByTitle()
{
    QHash<QString, Look> out;
    FocusProvider *focus = AppState::find<FocusProvider>();
    if (!focus)
        return out;
    for (const FocusTimer &timer : focus->timers()) {
        if (timer.kind != FocusKind::pomodoro || (timer.state != FocusState::running && timer.state != FocusState::paused))
            continue;
        const QString key = timer.name.trimmed().toCaseFolded();
        // The first timer of a name decides, as the panel lists them.
        if (!out.contains(key))
            out.insert(key, timer.state == FocusState::running ? Look::running : Look::paused);
    }
    return out;
}

// Works on a hash built beforehand, so one hash can serve many titles, whereas lookFor gathers the
// timers anew on each call.
FocusTaskDot::Look FocusTaskDot::lookIn(const QHash<QString, Look> &looks, const QString &title)
{
    return looks.isEmpty() ? Look::none : looks.value(title.trimmed().toCaseFolded(), Look::none);
}

FocusTaskDot::Look FocusTaskDot::lookFor(const QString &title)
{
    return lookIn(looksByTitle(), title);
}

bool FocusTaskDot::blinking() const
{
    return m_look == Look::running && !ReduceMotion::isOn();
}

void FocusTaskDot::reread()
{
    const Look look = lookFor(m_title);
    // An unchanged look needs no work, with one exception: a visible dot whose look is none still
    // goes on, so that it gets hidden.
    if (look == m_look && !(look == Look::none && isVisible()))
        return;
    m_look = look;
    setVisible(look != Look::none);
    if (blinking()) {
        // A blink already under way is left alone instead of being started over.
        if (!m_blink->isAnimating())
            m_loops->idleLoop(m_blink, [this] { m_blink->repeat(true); }, 1.0);
    } else {
        // The looping is called off before the controller is stopped. Value 1 then gives a running
        // timer under reduced motion a steady dot with its full halo.
        m_loops->cancelIdleLoop(m_blink);
        m_blink->stop();
        m_blink->setValue(1);
    }
    // The size hint depends on the look and is empty for none, so the surrounding layout has to
    // ask again.
    updateGeometry();
    update();
}

QSize FocusTaskDot::sizeHint() const
{
    return m_look == Look::none ? QSize(0, 0) : QSize(m_size * 3 + 6, m_size * 3);
}

void FocusTaskDot::paintEvent(QPaintEvent *)
{
    if (m_look == Look::none)
        return;
    QPainter p(this);
    const double x = layoutDirection() == Qt::RightToLeft ? width() - 6 - m_size * 2 : 6 + m_size;
    paintDot(p, QPointF(x, height() / 2.0), m_size, m_look, m_blink->value());
}

// Draws a paused timer as a plain solid dot and ignores blink for it. For a running one, blink 0
// gives alpha 0.3 and no halo, 0.5 gives 0.65 with a halo at 0.15, and 1 gives full colour with a
// halo at 0.3.
void FocusTaskDot::paintDot(QPainter &p, QPointF centre, int size, Look look, double blink)
{
    if (look == Look::none)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const bool running = look == Look::running;
    const double t = running ? QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(blink) : 0;
    QColor c = QColor::fromRgba(running ? TodoPalette::done : TodoPalette::paused);
    const double glow = running ? t : 0;
    if (glow > 0) {
        QColor halo = c;
        halo.setAlphaF(float(0.6 * glow * 0.5));
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(centre, size * 0.9, size * 0.9);
    }
    if (running)
        c.setAlphaF(float(0.3 + 0.7 * t));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(centre, size / 2.0, size / 2.0);
    p.restore();
}

// --- meta row

TodoMetaRow::TodoMetaRow(const TodoItem &task, const TodoPalette &palette, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("todoMetaRow"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Read once, so that the day count, which sets the colour, and the label cannot fall on
    // different sides of midnight.
    const QDateTime now = Clock::instance().now();
    if (task.dueDate) {
        // Without a day count for the due date, no chip is added.
        if (const std::optional<int> days = TodoDue::inDays(*task.dueDate, now)) {
            m_due = TodoDue::label(CurrentTexts::of(parent), todoLanguageCode(), *task.dueDate, now);
            // Checked in order: a completed task is dim even when overdue. Otherwise -2 days gives
            // red, 0 gives amber and 3 gives dim.
            m_dueColor = task.isCompleted ? palette.dim() : *days < 0 ? palette.red() : *days == 0 ? palette.amber() : palette.dim();
            auto *chip = new QLabel(this);
            chip->setObjectName(QStringLiteral("todoDueChip"));
            chip->setTextFormat(Qt::RichText);
            const QString icon = Icons::resourcePath(QStringLiteral(":/assets/icons/todo/event.svg"));
            Q_UNUSED(icon);
            // The label is in rich text mode, so the text is escaped to keep characters such as <
            // or & from being read as markup.
            chip->setText(m_due.toHtmlEscaped());
            chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            QColor back = m_dueColor;
            back.setAlphaF(0.12f);
            chip->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 1px 6px;"
                                               " font-size: 11px; font-weight: 600; }")
                                    .arg(rgba(m_dueColor), rgba(back)));
            row->addWidget(chip);
        }
    }
    // Priorities 1, 2 and 3 give a blue, amber or red flag; any other value leaves m_flag unset
    // and adds none.
    if (task.priority >= 1 && task.priority <= 3) {
        m_flag = task.priority == 1 ? palette.blue() : task.priority == 2 ? palette.amber() : palette.red();
        auto *flag = new QLabel(this);
        flag->setObjectName(QStringLiteral("todoPriorityFlag"));
        flag->setPixmap(Icons::pixmap(QStringLiteral(":/assets/icons/todo/flag.svg"), QSizeF(14, 14), *m_flag,
                                      devicePixelRatioF()));
        row->addWidget(flag);
    }
    row->addStretch();
}

// --- pill

TodoPill::TodoPill(const TodoPalette &palette, const QString &label, QWidget *parent)
    : QAbstractButton(parent)
    , m_palette(palette)
{
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TodoPill::setIcon(const QString &icon, std::optional<QColor> color)
{
    m_icon = icon;
    m_listIcon = false;
    m_iconColor = color;
    updateGeometry();
    update();
}

void TodoPill::setListIcon(const QString &key)
{
    m_icon = TodoListIcons::assetFor(key);
    m_listIcon = true;
    updateGeometry();
    update();
}

// An empty colour does not remove the mark but draws it as a hollow ring. Once set, the mark takes
// the place of any icon in paintEvent.
void TodoPill::setMark(std::optional<QColor> color)
{
    m_hasMark = true;
    m_mark = color;
    updateGeometry();
    update();
}

void TodoPill::setCount(std::optional<int> count)
{
    if (count == m_count)
        return;
    m_count = count;
    updateGeometry();
    update();
}

QSize TodoPill::sizeHint() const
{
    QFont f = font();
    f.setPixelSize(m_fontSize);
    // Measured in bold even when unchecked, though paintEvent uses a lighter weight then, so
    // checking a pill does not change its width or move its neighbours.
    f.setWeight(QFont::Bold);
    const QFontMetrics fm(f);
    // With a 60 pixel label and a plain icon this comes to 24 + 60 + 14 + 6 = 104, and a count 20
    // pixels wide adds 28 for 132. The gaps here have to keep pace with the steps in paintEvent.
    int w = 24 + qMin(m_maxLabel, fm.horizontalAdvance(text()));
    if (!m_icon.isEmpty() || m_hasMark)
        w += (m_listIcon ? 18 : 14) + 6;
    if (m_count)
        w += fm.horizontalAdvance(QString::number(*m_count)) + 8;
    if (m_edit)
        w += 18;
    return {w, qMax(32, fm.height() + 14)};
}

void TodoPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    // Half a pixel of inset centres the 1 pixel border on the pixel grid and keeps it inside the
    // widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor back = on ? m_palette.brand() : m_palette.field();
    if (on)
        back.setAlphaF(m_palette.paper ? 0.16f : 0.22f);
    QColor border = on ? m_palette.brand() : m_palette.tileBorder();
    if (on)
        border.setAlphaF(0.6f);
    p.setPen(QPen(border, 1));
    p.setBrush(back);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // x is the distance from the leading edge, not a screen position. place turns it into a left
    // coordinate and moves x on: in a 100 pixel wide right-to-left pill, a 14 pixel item at x = 12
    // lands at 74 and x becomes 26. Since each call advances x, parts must be placed once and in
    // reading order.
    int x = 12;
    auto place = [&](int w) {
        const int at = rtl ? width() - x - w : x;
        x += w;
        return at;
    };
    if (m_hasMark) {
        const int at = place(10);
        const QRectF dot(at, height() / 2.0 - 5, 10, 10);
        if (m_mark) {
            p.setPen(Qt::NoPen);
            p.setBrush(*m_mark);
        } else {
            p.setPen(QPen(m_palette.faint(), 1.5));
            p.setBrush(Qt::NoBrush);
        }
        p.drawEllipse(dot);
        x += 6;
    } else if (!m_icon.isEmpty()) {
        const int s = m_listIcon ? 18 : 14;
        const int at = place(s);
        const QRectF box(at, (height() - s) / 2.0, s, s);
        // List icons are pictures that keep their own colours, while other icons are tinted with
        // the given colour or, without one, by the checked state.
        if (m_listIcon)
            Icons::paintPicture(p, box, m_icon);
        else
            Icons::paint(p, box, m_icon, m_iconColor.value_or(on ? m_palette.brand() : m_palette.dim()));
        x += 6;
    }
    QFont f = font();
    f.setPixelSize(m_fontSize);
    f.setWeight(on ? QFont::Bold : QFont::Medium);
    p.setFont(f);
    const QFontMetrics fm(f);
    // Elided to the same limit that sizeHint puts on the label's width.
    const QString label = fm.elidedText(text(), Qt::ElideRight, m_maxLabel);
    const int lw = fm.horizontalAdvance(label);
    p.setPen(on ? m_palette.text() : m_palette.dim());
    p.drawText(QRect(place(lw), 0, lw + 1, height()), Qt::AlignCenter, label);
    if (m_count) {
        x += 8;
        const QString n = QString::number(*m_count);
        const int nw = fm.horizontalAdvance(n);
        p.setPen(on ? m_palette.brand() : m_palette.faint());
        p.drawText(QRect(place(nw), 0, nw + 1, height()), Qt::AlignCenter, n);
    }
    if (m_edit) {
        // The 4 pixel gap and the 14 pixel icon make up the 18 that sizeHint adds for an editable
        // pill.
        x += 4;
        Icons::paint(p, QRectF(place(14), height() / 2.0 - 7, 14, 14), QStringLiteral("round/edit"),
                     on ? m_palette.brand() : m_palette.dim());
    }
}
