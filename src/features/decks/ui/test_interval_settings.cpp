/*
 * Builds a sheet with a start button, one checkable option per interval and a cancel and save row,
 * and runs the two requests behind it. A click changes a member first, and refresh() then carries
 * the members over to the buttons. Save and start each set their own busy flag and launch a
 * detached coroutine; both end in finish(), which waits for the outcome, reports it and closes the
 * sheet. The sheet may be destroyed during that wait, so finish() checks for it before touching a
 * member.
 */
#include "features/decks/ui/test_interval_settings.h"

#include "features/decks/test_countdown.h"
#include "features/decks/test_interval_requests.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "services/toast.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"
#include "toolkit/route_context.h"
#include "utils/detached.h"
#include "widgets/common/theme_look.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[TestInterval] ");

QColor alpha(QColor c, qreal a)
{
    c.setAlphaF(a);
    return c;
}

// One of the three intervals: an icon tile and its label.
class IntervalOption : public QAbstractButton
{
public:
    IntervalOption(int hours, const QString &label, const DeckSheetLook &look, QWidget *parent)
        : QAbstractButton(parent)
        , m_hours(hours)
        , m_look(look)
    {
        setText(label);
        // A click toggles a checkable button before clicked is emitted, so a tap on the chosen
        // option unchecks it for a moment; refresh() then checks it again.
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(60);
    }
    QSize sizeHint() const override { return {300, 60}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool on = isChecked();
        const bool paper = m_look.papercraft;
        // The margin inside the widget leaves room for the border and the shadow, which would be
        // clipped at its edge.
        const QRectF r = QRectF(rect()).adjusted(1, 3, -1, -3);
        if (on && paper)
            PaintEffects::paintShadow(p, r, 12, BoxShadow{alpha(QColor(0x8B7355), 0.2), QPointF(1, 2), 4, 0});
        p.setBrush(on ? (paper ? alpha(QColor(0xCD853F), 0.15) : alpha(QColor(0x42EAD8), 0.1))
                      : (paper ? alpha(QColor(0xF5F5DC), 0.8) : alpha(QColor(0x0A1628), 0.3)));
        p.setPen(on ? QPen(paper ? alpha(QColor(0xCD853F), 0.8) : alpha(QColor(0x42EAD8), 0.5), 1.5)
                    : QPen(paper ? alpha(QColor(0x8B7355), 0.3) : alpha(QColor(0x1E3A5F), 0.2), 0.5));
        p.drawRoundedRect(r, 12, 12);

        struct Tile {
            QString icon;
            QRgb paperFrom, paperTo, from, to;
        };
        // Built once and shared by the options. An hour count without an entry gets a default
        // Tile, with an empty icon name and black colours, so a new interval needs its row here.
        static const QMap<int, Tile> tiles{
            {12, {QStringLiteral("round/local_fire_department"), 0xDEB887, 0xCD853F, 0xFF6B6B, 0xFFE66D}},
            {18, {QStringLiteral("round/timer"), 0xA0826D, 0x8B7355, 0x845EC2, 0xB39CD0}},
            {24, {QStringLiteral("round/rocket_launch"), 0x8B4513, 0x654321, 0x845EC2, 0xC493FF}},
        };
        const Tile tile = tiles.value(m_hours);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF box(rtl ? r.right() - 12 - 36 : r.left() + 12, r.center().y() - 18, 36, 36);
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, alpha(QColor(paper ? tile.paperFrom : tile.from), 0.9));
        g.setColorAt(1, alpha(QColor(paper ? tile.paperTo : tile.to), 0.9));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(box, 10, 10);
        Icons::paint(p, box.adjusted(8, 8, -8, -8), tile.icon, paper ? QColor(0xFFF8E1) : QColor(Qt::white));
        p.setFont(ThemeLooks::labelFont(paper ? ThemeLook::papercraft : ThemeLook::standard, 15,
                                        on ? QFont::Medium : QFont::Normal));
        p.setPen(paper ? alpha(QColor(0x8B4513), 0.95) : alpha(Qt::white, 0.95));
        // The label stops 40 short of the far edge: 12 margin, 20 check mark, 8 gap. At a width of
        // 300 the tile spans 13 to 49, the label 61 to 259 and the mark 267 to 287. The room is
        // kept while unchecked too, so choosing an option does not move its label.
        const QRectF text = rtl ? QRectF(r.left() + 40, r.top(), box.left() - r.left() - 52, r.height())
                                : QRectF(box.right() + 12, r.top(), r.right() - box.right() - 52, r.height());
        p.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), this->text());
        if (on)
            Icons::paint(p, QRectF(rtl ? r.left() + 12 : r.right() - 32, r.center().y() - 10, 20, 20),
                         QStringLiteral("round/check_circle"), m_look.accent);
    }

private:
    int m_hours;
    DeckSheetLook m_look;
};

// The toast that tells how a request ended; `success` is the saved one's.
void tellOutcome(QObject *context, TestIntervalRequests::Outcome outcome, const QString &success)
{
    const AppLocalizations &l = CurrentTexts::of(context);
    // There is no default case, so the compiler can warn when an Outcome is added without a toast.
    switch (outcome) {
    case TestIntervalRequests::Outcome::saved:
        ToastService::showSuccess(context, success);
        break;
    case TestIntervalRequests::Outcome::mayHaveSaved:
        ToastService::showError(context, l.testIntervalMayUpdated());
        break;
    case TestIntervalRequests::Outcome::notSaved:
        ToastService::showError(context, l.balanceCardsError());
        break;
    }
}

} // namespace

// The look is made from m_themeName, not from the parameter, which has been moved from by then.
// This relies on m_themeName being declared before m_look, since members are initialised in the
// order of their declaration.
TestIntervalSettings::TestIntervalSettings(QString boxUgid, int currentInterval, QString themeName,
                                           std::function<void()> onIntervalChanged, QWidget *parent)
    : QWidget(parent)
    , m_boxUgid(std::move(boxUgid))
    , m_themeName(std::move(themeName))
    , m_onIntervalChanged(std::move(onIntervalChanged))
    , m_look(DeckSheetLook::of(m_themeName))
    , m_selectedInterval(TestIntervalRequests::initialSelection(currentInterval))
{
    const AppLocalizations &l = CurrentTexts::of(this);
    const QString language = LocaleProvider::currentLanguageCode();
    const bool persian = TestCountdown::writesPersianDigits(language);
    // Child widgets inherit the direction, and each option reads it when painting to pick the side
    // of its tile and check mark.
    if (LocaleProvider::isRtlLanguage(language))
        setLayoutDirection(Qt::RightToLeft);
    const ThemeLook look = m_look.papercraft ? ThemeLook::papercraft : ThemeLook::standard;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 22, 20, 20);
    column->setSpacing(10);
    auto *title = new QLabel(l.testIntervalSettings(), this);
    title->setFont(ThemeLooks::labelFont(look, 17, QFont::DemiBold));
    auto *subtitle = new QLabel(l.testSelectInterval(), this);
    subtitle->setFont(ThemeLooks::labelFont(look, 12, QFont::Normal));
    subtitle->setWordWrap(true);
    for (QLabel *label : {title, subtitle}) {
        label->setAlignment(Qt::AlignCenter);
        // Plain text keeps characters such as < in a translation from being read as markup.
        label->setTextFormat(Qt::PlainText);
    }
    // HexArgb writes the alpha into the style sheet; the default name() would drop it and make a
    // translucent colour opaque.
    title->setStyleSheet(QStringLiteral("color: %1").arg(m_look.title.name(QColor::HexArgb)));
    subtitle->setStyleSheet(QStringLiteral("color: %1").arg(m_look.subtitle.name(QColor::HexArgb)));
    column->addWidget(title);
    column->addWidget(subtitle);
    column->addSpacing(6);

    m_start = new GradientButton(QColor(0x4CAF50), m_look.papercraft ? QColor(0x2E7D32) : QColor(0x81C784), this);
    m_start->setShadow(alpha(QColor(0x4CAF50), 0.3));
    m_start->setIconName(QStringLiteral("round/play_arrow"));
    m_start->setText(l.examNow());
    m_start->setFont(ThemeLooks::labelFont(look, 16, QFont::DemiBold));
    m_start->setMinimumHeight(52);
    connect(m_start, &QAbstractButton::clicked, this, &TestIntervalSettings::startNow);
    column->addWidget(m_start);
    column->addSpacing(6);

    for (int hours : TestIntervalRequests::kOptions) {
        QString label = l.testEveryHours(hours);
        // Converted after the text is built, because the number only becomes part of the label in
        // testEveryHours().
        if (persian)
            label = TestCountdown::toPersianNumbers(label);
        auto *option = new IntervalOption(hours, label, m_look, this);
        connect(option, &QAbstractButton::clicked, this, [this, hours] { select(hours); });
        // The key is what refresh() compares with the selection to decide which option is checked.
        m_options.insert(hours, option);
        column->addWidget(option);
    }
    column->addSpacing(8);

    const SheetButtonRow buttons = SheetButtonRow::add(column, m_look, this);
    m_cancel = buttons.cancel;
    m_save = buttons.save;
    connect(m_save, &QAbstractButton::clicked, this, &TestIntervalSettings::save);
    // Comes last, since refresh() uses m_start and m_save, which hold no valid pointer before the
    // lines above.
    refresh();
}

QAbstractButton *TestIntervalSettings::startNowButton() const
{
    return m_start;
}

QAbstractButton *TestIntervalSettings::saveButton() const
{
    return m_save;
}

QAbstractButton *TestIntervalSettings::cancelButton() const
{
    return m_cancel;
}

// Changes the choice shown on the sheet only; nothing is sent before save().
void TestIntervalSettings::select(int hours)
{
    m_selectedInterval = hours;
    refresh();
}

// Brings the buttons in line with the members and may be called at any time after construction. It
// sets the options with setChecked(), which does not emit clicked, so select() is not entered
// again.
void TestIntervalSettings::refresh()
{
    for (auto it = m_options.cbegin(); it != m_options.cend(); ++it)
        it.value()->setChecked(it.key() == m_selectedInterval);
    m_save->setBusy(m_isSaving);
    m_save->setEnabled(!m_isSaving);
    // Unlike save, the start button is not disabled here; the check at the top of startNow() is
    // what drops a second click.
    m_start->setBusy(m_isStartingTest);
}

void TestIntervalSettings::save()
{
    if (m_isSaving)
        return;
    // Set before the request starts, because a QCoro task runs at once up to its first suspension
    // and finish() clears the flag at its end. Set afterwards, the flag could stay on after a
    // request that ended without suspending.
    m_isSaving = true;
    refresh();
    Detached::start(runSave(), kTag);
}

void TestIntervalSettings::startNow()
{
    if (m_isStartingTest)
        return;
    // Separate from m_isSaving, so a running save does not block a start, nor the other way round.
    m_isStartingTest = true;
    refresh();
    Detached::start(runStartNow(), kTag);
}

QCoro::Task<> TestIntervalSettings::runSave()
{
    // Not a coroutine itself: it passes on the task of finish(). The pointers to members tell
    // finish() which text to show and which flag to clear, so both requests share one ending.
    return finish(TestIntervalRequests::updateInterval(m_boxUgid, m_selectedInterval), &AppLocalizations::testIntervalUpdated,
                  &TestIntervalSettings::m_isSaving);
}

QCoro::Task<> TestIntervalSettings::runStartNow()
{
    return finish(TestIntervalRequests::subtractTimeAndStartTest(m_boxUgid), &AppLocalizations::testReady,
                  &TestIntervalSettings::m_isStartingTest);
}

QCoro::Task<> TestIntervalSettings::finish(QCoro::Task<TestIntervalRequests::Outcome> request,
                                           QString (AppLocalizations::*success)() const, bool TestIntervalSettings::*busy)
{
    // Destroying the sheet does not stop the coroutine, so after the wait `this` may be gone. In
    // that case neither the callback nor the toast follows, though the request has run to its end.
    QPointer<TestIntervalSettings> self(this);
    const TestIntervalRequests::Outcome outcome = co_await std::move(request);
    if (!self)
        co_return;
    // Called for each outcome, also for notSaved, and before the toast.
    if (m_onIntervalChanged)
        m_onIntervalChanged();
    // The callback runs the owner's code, which may have destroyed the sheet, so the check is
    // repeated.
    if (!self)
        co_return;
    // The text is looked up only now, so it follows the language in force when the request ends.
    tellOutcome(this, outcome, (CurrentTexts::of(this).*success)());
    this->*busy = false;
    refresh();
    // Stays the last step, since closing the route can lead to the sheet's destruction. A failed
    // request closes the sheet as well.
    closeOwnRoute(this);
}

void TestIntervalSettings::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    m_look.paintFrame(p, rect());
}
