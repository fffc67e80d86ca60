/*
 * Runs the notebooks tab: a title bar that starts a new note, three rows of filter chips behind an
 * arrow button, and the list of notes with its actions. The notes' provider holds the notes,
 * folders and chosen filters; the widgets send it changes and redraw from its notices through
 * rebuild(). Chips are rebuilt only when the data they show changes, and otherwise just fade to
 * their new state. Dialogs and sheets are coroutines that await a choice and then call the
 * provider. They hold the page in a QPointer, because it may go away while they wait.
 */
#include "features/notebooks/ui/notebooks_main.h"

#include "features/notebooks/note.h"
#include "features/notebooks/note_folder_rules.h"
#include "features/notebooks/note_item_rules.h"
#include "features/notebooks/ui/add_note_wizard.h"
#include "features/notebooks/ui/note_folder_sheet.h"
#include "features/notebooks/ui/note_list.h"
#include "features/notebooks/ui/note_look.h"
#include "features/notebooks/ui/note_sections_screen.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/long_press.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "toolkit/post_frame.h"
#include "toolkit/pull_to_refresh.h"
#include "toolkit/route.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/delete_confirm_dialog.h"
#include "widgets/common/sheet_frame.h"
#include "widgets/common/transparent_scroll.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QString kTag = QStringLiteral("[NotebooksTab] ");
const QColor kRed{0xFFEF4444};
const QColor kOrange{0xFFF97316};

// Maps a stored type to its translated name. An unknown type gives an empty string, which callers
// must take as no label.
QString typeName(const AppLocalizations &t, const QString &type)
{
    if (type == QLatin1String("full_review"))
        return t.noteFullReview();
    if (type == QLatin1String("treemap"))
        return t.noteTreemap();
    if (type == QLatin1String("example_learning"))
        return t.noteExampleLearning();
    return QString();
}

// A chip of the filter rows: a pill with an optional dot, its label and, on a folder's chip,
// an edit button. A filter chip shows its choice by a violet outline (a sand fill on paper); a
// folder chip by its own colour.
class NoteChip : public QPushButton
{
public:
    enum class Style { filter, folder };

    // The chip keeps its own copy of the look, so after a theme change it has to be replaced, not
    // just repainted.
    NoteChip(const QString &label, std::optional<QColor> dot, QColor accent, Style style, const NoteLook &look, QWidget *parent)
        : QPushButton(label, parent), m_dot(dot), m_accent(accent), m_style(style), m_look(look)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFont(look.font(13));
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(200);
        // m_on runs from 0 (not selected) to 1 (selected), and paintEvent() mixes its colours by
        // it.
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_on = v.toReal();
            update();
        });
    }

    // A new chip takes its state at once; a kept one fades to it.
    void setSelected(bool selected, bool animate)
    {
        // Nothing to do if the chip is already in the wanted state and at rest there. This is the
        // usual case, since each notice of the provider passes over all the chips.
        if (selected == isChecked() && m_fade->state() != QAbstractAnimation::Running && m_on == (selected ? 1 : 0))
            return;
        setChecked(selected);
        m_fade->stop();
        // A chip that is not on the screen jumps to its state too, so no old fade plays when the
        // rows are opened.
        if (!animate || !Route::animationsEnabled() || !isVisible()) {
            m_on = selected ? 1 : 0;
            update();
            return;
        }
        // Starts from the present value, so a change of mind during a fade carries on from there:
        // at 0.4 it goes back from 0.4 to 0, with no jump to 1.
        m_fade->setStartValue(m_on);
        m_fade->setEndValue(selected ? 1.0 : 0.0);
        m_fade->start();
    }

    // Hides QAbstractButton::setIcon(), as the chip draws a named icon itself in its current ink.
    // The layout has to be told, because the icon widens sizeHint().
    void setIcon(const QString &icon) { m_iconName = icon; updateGeometry(); }

    // The pencil of a real folder's chip.
    QToolButton *addEditButton()
    {
        // The button is a child placed by resizeEvent(), not by a layout. sizeHint() grows once it
        // exists, hence the updateGeometry() below.
        m_edit = new QToolButton(this);
        m_edit->setObjectName(QStringLiteral("noteFolderEdit"));
        m_edit->setAutoRaise(true);
        m_edit->setCursor(Qt::PointingHandCursor);
        m_edit->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/edit"), QSizeF(14, 14), QColor(0xFFFFBF00), 2.0)));
        m_edit->setIconSize(QSize(14, 14));
        m_edit->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        updateGeometry();
        return m_edit;
    }

    std::function<void()> onSecondaryTap;

    // Must add up the same parts that paintEvent() lays out. The label is measured in bold
    // although an unselected chip uses the regular weight, so selecting a chip does not push its
    // neighbours aside. A 40 px label with a dot and a pencil gives 14 + 40 + 14 + 14 + 22 = 104.
    QSize sizeHint() const override
    {
        const QFontMetrics fm(boldFont());
        int w = 14 + fm.horizontalAdvance(text()) + 14;
        if (m_dot)
            w += 8 + 6;
        if (!m_iconName.isEmpty())
            w += 18 + (text().isEmpty() ? 0 : 4);
        if (m_edit)
            w += 22;
        return QSize(w, 34);
    }

protected:
    QFont boldFont() const
    {
        QFont f = font();
        f.setWeight(QFont::DemiBold);
        return f;
    }
    void nextCheckState() override {} // the notes' state decides what is selected

    void mousePressEvent(QMouseEvent *event) override
    {
        // The right button is handled on the press and kept from QPushButton, so it neither
        // presses the chip nor leads to a click.
        if (event->button() == Qt::RightButton) {
            if (onSecondaryTap)
                onSecondaryTap();
            event->accept();
            return;
        }
        QPushButton::mousePressEvent(event);
    }

    void resizeEvent(QResizeEvent *) override
    {
        if (m_edit) {
            const bool rtl = layoutDirection() == Qt::RightToLeft;
            // A square of 22 px that ends 6 px from the trailing edge: in a chip 104 px wide it
            // starts at 76, or at 6 when right-to-left.
            m_edit->setGeometry(rtl ? 6 : width() - 28, (height() - 22) / 2, 22, 22);
        }
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        // Half the height as radius gives the pill its round ends.
        const qreal radius = box.height() / 2;
        const QColor faint = m_look.papercraft ? Colors::atOpacity(QColor(0xFF8B6F47), 0.3) : Colors::atOpacity(Qt::white, 0.12);
        // The unselected colours. Each branch below mixes from these to its selected ones by m_on,
        // so a half-done fade needs no extra state.
        QColor fill = Qt::transparent, outline = faint, ink = m_look.dimText();
        if (m_style == Style::folder) {
            fill = Colors::atOpacity(m_accent, 0.15 * m_on);
            outline = Colors::lerp(faint, Colors::atOpacity(m_accent, 0.6), m_on);
            ink = Colors::lerp(m_look.dimText(), m_accent, m_on);
        } else if (m_look.papercraft) {
            fill = Colors::atOpacity(QColor(0xFFE6D5B8), m_on);
            ink = Colors::lerp(m_look.dimText(), m_look.text(), m_on);
        } else {
            outline = Colors::lerp(faint, QColor(0xFF9F7DFF), m_on);
            ink = Colors::lerp(m_look.dimText(), QColor(Qt::white), m_on);
        }
        // The thicker outline goes by the checked flag, so it changes at once while the colours
        // still fade.
        p.setPen(QPen(outline, isChecked() && m_style == Style::filter && !m_look.papercraft ? 1.5 : 1));
        p.setBrush(fill);
        p.drawRoundedRect(box, radius, radius);
        // x is a cursor that starts at the leading edge, and advance() hands out the next stretch
        // of the given width in the reading direction. In a chip 104 px wide it starts at 15, so
        // the dot takes 15 to 23; in right-to-left it starts at 89 and the dot takes 81 to 89. The
        // parts below must be taken in reading order.
        qreal x = rtl ? box.right() - 14 : box.left() + 14;
        auto advance = [&](qreal w) -> QRectF {
            const QRectF r(rtl ? x - w : x, box.top(), w, box.height());
            x += rtl ? -w : w;
            return r;
        };
        if (m_dot) {
            const QRectF r = advance(8);
            p.setPen(Qt::NoPen);
            p.setBrush(*m_dot);
            p.drawEllipse(QRectF(r.left(), r.center().y() - 4, 8, 8));
            advance(6);
        }
        if (!m_iconName.isEmpty()) {
            const QRectF r = advance(18);
            Icons::paint(p, QRectF(r.left(), r.center().y() - 9, 18, 18), m_iconName, ink);
            if (!text().isEmpty())
                advance(4);
        }
        const QFont f = isChecked() ? boldFont() : font();
        p.setFont(f);
        p.setPen(ink);
        const qreal w = QFontMetricsF(f).horizontalAdvance(text());
        p.drawText(advance(w + 1), Qt::AlignCenter, text());
    }

private:
    std::optional<QColor> m_dot;
    QColor m_accent;
    Style m_style;
    NoteLook m_look;
    QString m_iconName;
    QToolButton *m_edit = nullptr;
    QVariantAnimation *m_fade = nullptr;
    qreal m_on = 0;
};

// A row of a sheet: an icon or a colour dot, the label, and a check on the current choice.
class OptionRow : public QPushButton
{
public:
    // The public fields that follow are filled in by choiceSheet() before the row is first
    // painted; they have no setters, so a later change would need an update() as well.
    OptionRow(const QString &label, const NoteLook &look, QWidget *parent) : QPushButton(label, parent), m_look(look)
    {
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(48);
        setFont(look.forSheets().font(15, QFont::Medium));
    }
    QString icon;
    std::optional<QColor> dot;
    QColor ink;
    bool current = false;
    QSize sizeHint() const override { return QSize(280, 50); }
    QSize minimumSizeHint() const override { return QSize(160, 50); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF box = QRectF(rect()).adjusted(0, 2, 0, -2);
        if (underMouse() || current) {
            p.setPen(Qt::NoPen);
            p.setBrush(m_look.papercraft ? Colors::atOpacity(QColor(0xFF8B6F47), 0.08) : Colors::atOpacity(Qt::white, 0.05));
            p.drawRoundedRect(box, 12, 12);
        }
        // The square of 28 px stands 12 px from the leading edge; the 40 in the right-to-left case
        // is that gap plus the square's own width.
        const QRectF lead(rtl ? box.right() - 40 : box.left() + 12, box.center().y() - 14, 28, 28);
        if (!icon.isEmpty()) {
            p.setPen(Qt::NoPen);
            p.setBrush(Colors::atOpacity(ink, 0.12));
            p.drawRoundedRect(lead, 8, 8);
            Icons::paint(p, lead.adjusted(5, 5, -5, -5), icon, ink);
        } else if (dot) {
            p.setPen(Qt::NoPen);
            p.setBrush(*dot);
            p.drawEllipse(QRectF(lead.center() - QPointF(6, 6), QSizeF(12, 12)));
        }
        // Room for the check is kept free on all rows, so labels are cut at the same place whether
        // or not a row is the current one. The label ends 44 px before the trailing edge and the
        // check begins 34 px before it.
        const QRectF text = rtl ? QRectF(box.left() + 44, box.top(), box.width() - 96, box.height())
                                : QRectF(lead.right() + 12, box.top(), box.right() - lead.right() - 56, box.height());
        p.setFont(font());
        p.setPen(ink);
        p.drawText(text, Qt::AlignLeading | Qt::AlignVCenter,
                   QFontMetricsF(font()).elidedText(this->text(), Qt::ElideRight, text.width()));
        if (current)
            Icons::paint(p, QRectF(rtl ? box.left() + 14 : box.right() - 34, box.center().y() - 10, 20, 20),
                         QStringLiteral("round/check"), NoteLook::kAccent);
    }

private:
    NoteLook m_look;
};

// What one row needs. The value is what the sheet returns when the row is tapped and also the end
// of the row's object name. An invalid ink stands for the look's text colour.
struct SheetChoice {
    QString value;
    QString label;
    QString icon;
    std::optional<QColor> dot;
    QColor ink;
    bool current = false;
};

// A sheet of rows; it closes with the tapped row's value. A row marked current does nothing.
QWidget *choiceSheet(const QString &title, const QList<SheetChoice> &choices, const QString &name)
{
    // One look serves the whole sheet, which is short-lived and does not follow a theme change
    // while open.
    const NoteLook look = NoteLook::current();
    auto *sheet = new SheetFrame(look.sheetFrame(), false);
    sheet->setObjectName(name);
    sheet->setAttribute(Qt::WA_TranslucentBackground);
    sheet->setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QVBoxLayout *column = sheet->content();
    column->setContentsMargins(16, 4, 16, 16);
    column->setSpacing(2);
    if (!title.isEmpty()) {
        auto *heading = new QLabel(title, sheet);
        heading->setTextFormat(Qt::PlainText);
        heading->setFont(look.forSheets().font(17, QFont::DemiBold));
        heading->setAlignment(Qt::AlignCenter);
        QPalette pal = heading->palette();
        pal.setColor(QPalette::WindowText, look.text());
        heading->setPalette(pal);
        heading->setContentsMargins(0, 0, 0, 8);
        column->addWidget(heading);
    }
    for (const SheetChoice &c : choices) {
        auto *row = new OptionRow(c.label, look, sheet);
        row->setObjectName(name + QStringLiteral("_") + c.value);
        row->icon = c.icon;
        row->dot = c.dot;
        // A default QColor is invalid, so a choice that names no ink falls back to the text
        // colour.
        row->ink = c.ink.isValid() ? c.ink : look.text();
        row->current = c.current;
        row->setProperty("current", c.current);
        const QString chosen = c.value;
        // Rows with an icon give a light tap on the device; folder rows, which have a dot instead,
        // do not.
        const bool light = !c.icon.isEmpty();
        // The current row is left unconnected rather than disabled, so it keeps its normal look
        // and a tap on it leaves the sheet open.
        if (!c.current)
            QObject::connect(row, &QPushButton::clicked, sheet, [sheet, chosen, light] {
                if (light)
                    Haptics::lightImpact();
                // The popped value is what the coroutine awaiting the sheet receives. The
                // navigator is looked up at the click, when the sheet is part of a route.
                if (Navigator *nav = Navigator::of(sheet))
                    nav->pop(chosen);
            });
        column->addWidget(row);
    }
    return sheet;
}

// The filter button's arrow: down, turned half a turn (up) while the rows are open.
class ArrowButton : public QToolButton
{
public:
    ArrowButton(QWidget *parent) : QToolButton(parent), m_turn(new QVariantAnimation(this))
    {
        m_turn->setDuration(300);
        m_turn->setEasingCurve(QEasingCurve::InOutCubic);
        // The value is in whole turns, not degrees, and is applied while painting.
        connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_turns = v.toReal();
            update();
        });
    }
    NoteLook look;
    qreal turns() const { return m_turns; }
    void turnTo(qreal target)
    {
        // Stopped first and started again from the angle reached, so quick taps swing the arrow
        // back from where it is. The target 0.5 stands for 180 degrees.
        m_turn->stop();
        if (!Route::animationsEnabled()) {
            m_turns = target;
            update();
            return;
        }
        m_turn->setStartValue(m_turns);
        m_turn->setEndValue(target);
        m_turn->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(look.blockBorder(), 1));
        p.setBrush(look.papercraft ? QColor(0xFFFAF6F0) : Colors::atOpacity(Qt::white, underMouse() ? 0.08 : 0.04));
        p.drawRoundedRect(box, 12, 12);
        // The origin moves to the centre first, as rotate() turns about the origin. This comes
        // after the box is drawn: the transform stays on the painter and would tilt anything
        // painted later.
        p.translate(box.center());
        p.rotate(360 * m_turns);
        Icons::paint(p, QRectF(-12, -12, 24, 24), QStringLiteral("round/expand_more"), look.text());
    }

private:
    QVariantAnimation *m_turn;
    qreal m_turns = 0;
};

// The title bar: a plus tile and the page title; a tap anywhere starts a new note.
class TitleBar : public QPushButton
{
public:
    using QPushButton::QPushButton;
    NoteLook look;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setPen(QPen(look.blockBorder(), 1));
        p.setBrush(look.papercraft ? QColor(0xFFFAF6F0) : Colors::atOpacity(Qt::white, underMouse() ? 0.08 : 0.04));
        p.drawRoundedRect(box, 14, 14);
        // The tile of 32 px stands 8 px from the leading edge, which makes the 40 of the
        // right-to-left case.
        const QRectF plus(rtl ? box.right() - 40 : box.left() + 8, box.center().y() - 16, 32, 32);
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::atOpacity(NoteLook::kAccent, look.papercraft ? 0.18 : 0.2));
        p.drawRoundedRect(plus, 10, 10);
        Icons::paint(p, plus.adjusted(6, 6, -6, -6), QStringLiteral("round/add"), look.papercraft ? look.text() : QColor(Qt::white));
        p.setPen(look.text());
        p.setFont(font());
        // The title runs from 10 px after the tile to 12 px before the trailing edge, so the 22
        // taken off the width is the sum of both gaps.
        const QRectF text = rtl ? QRectF(box.left() + 12, box.top(), plus.left() - box.left() - 22, box.height())
                                : QRectF(plus.right() + 10, box.top(), box.right() - plus.right() - 22, box.height());
        p.drawText(text, Qt::AlignLeading | Qt::AlignVCenter,
                   QFontMetricsF(font()).elidedText(this->text(), Qt::ElideRight, text.width()));
    }
};

// A horizontally scrolling row of chips.
QHBoxLayout *chipRow(QWidget *parent, QVBoxLayout *into, QScrollArea **scrollOut)
{
    // Neither scroll bar is shown, so the row moves by the wheel or by touch. The caller gets the
    // layout to fill and, through scrollOut, the area to show or hide as a whole.
    QScrollArea *scroll = transparentScroll(parent);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The chips' 34 px and the layout's margins of 2 px above and below make 38, so a chip fits
    // the row without being cut.
    scroll->setFixedHeight(40);
    auto *body = new QWidget;
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(8);
    scroll->setWidget(body);
    into->addWidget(scroll);
    *scrollOut = scroll;
    return row;
}

} // namespace

// Builds the fixed frame once; all text, colours and chips are set by rebuild(). The provider is
// connected before the first rebuild and asked to load only after the first paint, so the page
// appears at once and the loaded notes arrive as an ordinary notice.
NotebooksMain::NotebooksMain(QWidget *parent)
    : QWidget(parent)
    , m_titleBar(new TitleBar(this))
    , m_filterButton(new ArrowButton(this))
    , m_list(new NoteList(this))
    , m_empty(new QLabel)
{
    setObjectName(QStringLiteral("notebooksTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    m_titleBar->setObjectName(QStringLiteral("notebooksAdd"));
    m_titleBar->setCursor(Qt::PointingHandCursor);
    m_titleBar->setMinimumHeight(52);
    connect(m_titleBar, &QPushButton::clicked, this, [this] { Detached::start(addNote(), kTag); });
    header->addWidget(m_titleBar, 1);
    m_filterButton->setObjectName(QStringLiteral("notebooksFilter"));
    m_filterButton->setCursor(Qt::PointingHandCursor);
    m_filterButton->setFixedSize(52, 52);
    connect(m_filterButton, &QAbstractButton::clicked, this, &NotebooksMain::toggleFilterMenu);
    header->addWidget(m_filterButton);
    column->addLayout(header);

    m_filters = new QWidget(this);
    m_filters->setObjectName(QStringLiteral("notebooksFilters"));
    auto *rows = new QVBoxLayout(m_filters);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    // Only the theme row is ever hidden by itself, so the scroll areas of the other two rows need
    // not be kept.
    QScrollArea *ignored = nullptr;
    m_themeRow = chipRow(m_filters, rows, &m_themeScroll);
    m_typeRow = chipRow(m_filters, rows, &ignored);
    m_folderRow = chipRow(m_filters, rows, &ignored);
    m_filters->hide();
    m_reveal = new QVariantAnimation(this);
    m_reveal->setDuration(300);
    m_reveal->setEasingCurve(QEasingCurve::InOutCubic);
    // The rows open and close by a moving height limit, which the column layout follows and so
    // pushes the list down or lets it up.
    connect(m_reveal, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { m_filters->setMaximumHeight(v.toInt()); });
    // Goes by the present wish in m_filtersOpen. The limit must be lifted at the end, or rows
    // rebuilt later with another height would stay cut to the old one.
    connect(m_reveal, &QVariantAnimation::finished, this, [this] {
        if (!m_filtersOpen)
            m_filters->hide();
        m_filters->setMaximumHeight(QWIDGETSIZE_MAX);
    });
    column->addWidget(m_filters);

    // The spinner and the empty state lie over the list, so both can be pulled down too.
    auto *over = new QVBoxLayout(m_list->viewport());
    // Keeps this overlay's layout from imposing its own minimum size on the viewport, whose size
    // belongs to the list.
    over->setSizeConstraint(QLayout::SetNoConstraint);
    over->setContentsMargins(0, 8, 0, 0);
    m_empty->setParent(m_list->viewport());
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setObjectName(QStringLiteral("notebooksEmpty"));
    // Lets presses through to the list beneath, so it can be pulled down by the empty message as
    // well.
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_loading = new ArcSpinner(NoteLook::kAccent, 36, 3, 2, m_list->viewport());
    m_loading->setObjectName(QStringLiteral("notebooksLoading"));
    over->addWidget(m_loading, 0, Qt::AlignHCenter);
    over->addWidget(m_empty, 1);
    column->addWidget(m_list, 1);
    connect(m_list, &NoteList::opened, this, &NotebooksMain::openNote);
    connect(m_list, &NoteList::actionsAsked, this, [this](const QString &id) { Detached::start(showActions(id), kTag); });
    // The callback returns the refresh task itself, so the pull indicator can tell when the
    // refresh has ended.
    m_pull = new PullToRefresh(m_list, [] { return AppState::get<NoteProvider>().refreshAll(); }, NoteLook::kAccent);

    NoteProvider &notes = AppState::get<NoteProvider>();
    connect(&notes, &NoteProvider::changed, this, &NotebooksMain::rebuild);
    Appearance::follow(this, [this] {
        // The chips' key holds only data, no colours, so after a change of appearance it would
        // still match and the old chips would stay. Clearing it forces rebuildFilters() to make
        // new ones.
        m_chipsBuiltFrom.clear();
        m_list->setLook(NoteLook::current());
        rebuild();
    });
    m_list->setLook(NoteLook::current());
    rebuild();
    // Started after the first paint, so loading does not delay the page's first appearance.
    PostFrame::afterNextPaint(this, [] { Detached::start(AppState::get<NoteProvider>().initialize(), kTag); });
}

void NotebooksMain::toggleFilterMenu()
{
    Haptics::lightImpact();
    m_filtersOpen = !m_filtersOpen;
    // Rows left stale while closed are built now, before revealFilters() measures their height;
    // measured earlier, they would open to the wrong size.
    if (m_filtersOpen && m_filtersStale) {
        m_filtersStale = false;
        rebuildFilters();
    }
    m_filterButton->setProperty("open", m_filtersOpen);
    // The cast holds because the constructor is the one place that sets this member, and it makes
    // an ArrowButton.
    static_cast<ArrowButton *>(m_filterButton)->turnTo(m_filtersOpen ? 0.5 : 0);
    revealFilters(m_filtersOpen);
}

void NotebooksMain::revealFilters(bool open)
{
    // stop() does not emit finished(), so an interrupted closing does not hide the rows that are
    // now to open.
    m_reveal->stop();
    // Shown before being measured and animated; when closing, the rows stay visible until the
    // finished handler hides them.
    if (open)
        m_filters->show();
    // Without animation the end state is set directly, including the lifted height limit that the
    // finished handler would otherwise restore.
    if (!Route::animationsEnabled()) {
        m_filters->setVisible(open);
        m_filters->setMaximumHeight(QWIDGETSIZE_MAX);
        return;
    }
    // With all three rows the full height is 3 * 40 plus two gaps of 4, that is 128; with the
    // theme row hidden it is 84.
    const int full = m_filters->sizeHint().height();
    // Closing starts from the height on the screen, so rows that were only half open do not jump
    // to full height first.
    const int from = open ? 0 : m_filters->height();
    m_filters->setMaximumHeight(from);
    m_reveal->setStartValue(from);
    m_reveal->setEndValue(open ? full : 0);
    m_reveal->start();
}

// Runs at each notice of the provider and at each change of appearance, so it sets everything anew
// from the current state and must not rely on what was there before. It should stay cheap: the
// costly part, the chips, is guarded by a key in rebuildFilters().
void NotebooksMain::rebuild()
{
    const NoteLook look = NoteLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto *title = static_cast<TitleBar *>(m_titleBar);
    title->look = look;
    title->setText(t.notePageTitle());
    title->setFont(look.font(22, QFont::Bold));
    title->setAccessibleName(t.notePageTitle());
    static_cast<ArrowButton *>(m_filterButton)->look = look;
    m_filterButton->setAccessibleName(t.noteFilterAll());
    m_filterButton->update();
    QPalette pal = m_empty->palette();
    pal.setColor(QPalette::WindowText, look.dimText());
    m_empty->setPalette(pal);
    m_empty->setFont(look.font(15));
    m_empty->setText(t.noteNoNotes() + u'\n' + t.noteCreateFirst());
    // Closed rows are built when they open.
    m_filtersStale = !m_filtersOpen && !m_filters->isVisible();
    if (!m_filtersStale)
        rebuildFilters();
    rebuildList();
    update();
}

// Turns the provider's filtered notes into cards for the list. Each card carries copies of its
// note and folder, so the list does not depend on the provider's own containers afterwards.
void NotebooksMain::rebuildList()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const NoteProvider &notes = AppState::get<NoteProvider>();
    const QList<Note> shown = notes.filteredNotes();
    const bool loading = notes.isLoading();
    // While loading, only the spinner shows; an empty list is not reported as having no notes
    // until the loading is over.
    m_empty->setVisible(!loading && shown.isEmpty());
    m_loading->setVisible(loading);
    // The names are looked up once per rebuild instead of once per note. The array is matched to
    // NoteItemRules::noteTypes() by position, so a type added or moved there must be added or
    // moved here too.
    const QString types[] = {typeName(t, QStringLiteral("full_review")), typeName(t, QStringLiteral("treemap")),
                             typeName(t, QStringLiteral("example_learning"))};
    auto typeLabel = [&types](const QString &guideLength) {
        for (qsizetype i = 0; i < NoteItemRules::noteTypes().size(); ++i)
            if (NoteItemRules::noteTypes().at(i).value == guideLength)
                return types[i];
        return QString();
    };
    // An index from folder id to folder, so each note finds its folder without a search through
    // all of them. It holds pointers and must not outlive this call; the cards below get copies.
    QHash<QString, const NoteFolder *> folders;
    for (const NoteFolder &f : notes.folders())
        if (!folders.contains(f.folderUgid))
            folders.insert(f.folderUgid, &f); // the first folder of an id wins
    QList<NoteCard> cards;
    cards.reserve(shown.size());
    for (const Note &n : shown) {
        NoteCard card;
        card.note = n;
        // A note without a folder id, or with the id of a folder the provider does not have, gets
        // a card without a folder.
        if (n.folderUgid && !n.folderUgid->isEmpty())
            if (const NoteFolder *f = folders.value(*n.folderUgid))
                card.folder = *f;
        const QString type = typeLabel(n.guideLength);
        card.badges = NoteItemRules::badgesFor(n, card.folder, type);
        // One string made of the card's visible fields, so two states of a card can be told apart
        // by a single comparison. The separator U+001F keeps neighbours apart: title ab with type
        // c does not equal title a with type bc. A new field shown on the card belongs in here as
        // well.
        card.signature = QStringList{n.title, type, n.status, n.noteTheme.value_or(QString()), n.iconUrl.value_or(QString()),
                                     card.folder ? card.folder->folderName + card.folder->folderColor : QString()}
                             .join(QChar(0x1F));
        cards.append(std::move(card));
    }
    m_list->setCards(std::move(cards));
}

// Has two ways through. If the chips' data is the same as last time, the existing chips are only
// asked for their selected state and fade to it. If it has changed, all three rows are emptied and
// filled again, with the new chips in their final state at once.
void NotebooksMain::rebuildFilters()
{
    const NoteLook look = NoteLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    NoteProvider &notes = AppState::get<NoteProvider>();
    const QStringList themes = notes.availableThemes();
    // The order of the entries matters below: the total comes first, then a theme and its count in
    // turn, then three entries for each folder.
    QStringList key{QString::number(notes.totalNotesCount())};
    for (const QString &theme : themes) {
        // Counted over all the notes, not the filtered ones, so the numbers on the chips do not
        // change as filters are chosen.
        qsizetype count = 0;
        for (const Note &n : notes.notes())
            count += n.noteTheme == theme ? 1 : 0;
        key << theme << QString::number(count);
    }
    for (const NoteFolder &f : notes.folders())
        key << f.folderUgid << f.folderName << f.folderColor;
    // The chosen filters are left out of the key on purpose of the split above: a tap on a chip
    // changes only the selection, which keeps the chips in place and lets them fade.
    const QString builtFrom = key.join(QChar(0x1F));
    if (builtFrom == m_chipsBuiltFrom) {
        // Each chip was stored with a function that reads its state from the provider, so no chip
        // needs to know about the others.
        for (const auto &[chip, selected] : std::as_const(m_chipSelected))
            static_cast<NoteChip *>(chip)->setSelected(selected(), true);
        return;
    }
    m_chipsBuiltFrom = builtFrom;
    // Emptied before the chips go, as it holds plain pointers to them.
    m_chipSelected.clear();
    for (QHBoxLayout *row : {m_themeRow, m_typeRow, m_folderRow}) {
        // takeAt() hands over the layout item, which has to be deleted here; the stretch at the
        // end of a row is an item without a widget. The widget is hidden at once and deleted
        // later, so old and new chips are not seen side by side and a chip still handling an event
        // is not destroyed under it.
        while (QLayoutItem *item = row->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
    }
    // Makes a chip, connects it and records how to read its state. It refers to the local look, so
    // it may be used only within this call; the two functions passed in are stored and outlive it.
    auto chip = [this, &look](QHBoxLayout *row, const QString &name, const QString &label, std::optional<QColor> dot,
                              QColor accent, NoteChip::Style style, std::function<bool()> selected,
                              std::function<void()> tap) {
        auto *button = new NoteChip(label, dot, accent, style, look, row->parentWidget());
        button->setObjectName(name);
        // The first state is set without a fade, so a rebuild does not make the selected chips
        // blink.
        button->setSelected(selected(), false);
        // The tap's change comes back as a notice that may rebuild the rows, this chip among
        // them: act after the click has left it.
        connect(button, &QPushButton::clicked, this, [this, tap = std::move(tap)] {
            Haptics::lightImpact();
            // The page is the timer's context, so a pending tap is dropped if the page is
            // destroyed first. The function is copied into the timer because its chip may be gone
            // by then.
            QTimer::singleShot(0, this, [tap] { tap(); });
        });
        m_chipSelected.append({button, std::move(selected)});
        row->addWidget(button);
        return button;
    };
    // The stored functions copy this pointer; they run long after the local reference has gone out
    // of scope.
    NoteProvider *state = &notes;
    const QColor violet(0xFF9F7DFF);
    // The whole scroll area is hidden, not just left empty, so the row takes no height when no
    // note has a theme.
    m_themeScroll->setVisible(!themes.isEmpty());
    if (!themes.isEmpty()) {
        chip(m_themeRow, QStringLiteral("noteThemeChip_all"), QStringLiteral("%1 (%2)").arg(t.noteFilterAll()).arg(notes.totalNotesCount()),
             std::nullopt, violet, NoteChip::Style::filter, [state] { return state->selectedTheme() == NoteProvider::kAll; },
             [state] { state->setThemeFilter(NoteProvider::kAll); });
        for (qsizetype i = 0; i < themes.size(); ++i) {
            const QString theme = themes.at(i);
            // Takes the count from the key instead of counting again: with the total at 0, theme 0
            // has its count at 2, theme 1 at 4, hence 2 + 2 * i. A new entry at the front of the
            // key would shift this.
            chip(m_themeRow, QStringLiteral("noteThemeChip_") + theme, QStringLiteral("%1 (%2)").arg(theme, key.at(2 + 2 * i)),
                 std::nullopt, violet, NoteChip::Style::filter, [state, theme] { return state->selectedTheme() == theme; },
                 [state, theme] { state->setThemeFilter(theme); });
        }
    }
    m_themeRow->addStretch(1);
    // The type chips carry no counts and come from a fixed list, so they are rebuilt with the
    // others but add nothing to the key.
    chip(m_typeRow, QStringLiteral("noteTypeChip_all"), t.noteFilterAll(), std::nullopt, violet, NoteChip::Style::filter,
         [state] { return state->selectedType() == NoteProvider::kAll; }, [state] { state->setTypeFilter(NoteProvider::kAll); });
    for (const NoteItemRules::NoteType &type : NoteItemRules::noteTypes()) {
        const QString value = type.value;
        chip(m_typeRow, QStringLiteral("noteTypeChip_") + value, typeName(t, value), type.color, violet, NoteChip::Style::filter,
             [state, value] { return state->selectedType() == value; }, [state, value] { state->setTypeFilter(value); });
    }
    m_typeRow->addStretch(1);

    // The label is shown only while there is no folder; after that the chip shrinks to its plus
    // sign, 14 + 18 + 14 = 46 px wide, and the name moves to the tooltip and the accessible name.
    // It is made without the helper because it is an action and has no selected state to follow.
    auto *add = new NoteChip(notes.folders().isEmpty() ? t.noteFolderNew() : QString(), std::nullopt, NoteLook::kAccent,
                             NoteChip::Style::folder, look, m_folderRow->parentWidget());
    add->setObjectName(QStringLiteral("noteFolderNew"));
    add->setIcon(QStringLiteral("round/add"));
    add->setAccessibleName(t.noteFolderNew());
    add->setToolTip(t.noteFolderNew());
    connect(add, &QPushButton::clicked, this, [this] {
        Haptics::lightImpact();
        Detached::start(editFolder(std::nullopt), kTag);
    });
    m_folderRow->addWidget(add);
    // Without folders there is nothing to choose between, so the chips for ungrouped and for all
    // notes are left out as well.
    if (!notes.folders().isEmpty()) {
        for (const NoteFolder &f : notes.folders()) {
            const QString id = f.folderUgid;
            NoteChip *c = chip(m_folderRow, QStringLiteral("noteFolderChip_") + id, f.folderName, f.color(), f.color(),
                               NoteChip::Style::folder, [state, id] { return state->selectedFolderUgid() == id; },
                               [state, id] { state->setFolderFilter(id); });
            // A copy for the handlers, which run later. It does not go stale: a changed id, name
            // or colour changes the key, and the chip is replaced along with its copy.
            const NoteFolder folder = f;
            connect(c->addEditButton(), &QToolButton::clicked, this, [this, folder] {
                Haptics::lightImpact();
                Detached::start(editFolder(folder), kTag);
            });
            // Editing can be reached by the pencil, a long press or the right mouse button, and
            // all three start the same coroutine.
            auto *hold = new LongPress(c);
            connect(hold, &LongPress::longPressed, this, [this, folder] {
                Haptics::mediumImpact();
                Detached::start(editFolder(folder), kTag);
            });
            c->onSecondaryTap = [this, folder] { Detached::start(editFolder(folder), kTag); };
        }
        chip(m_folderRow, QStringLiteral("noteFolderChip_ungrouped"), t.noteFolderUngrouped(), QColor(0xFF9E9E9E), QColor(0xFF9E9E9E),
             NoteChip::Style::folder, [state] { return state->selectedFolderUgid() == NoteProvider::kUngrouped; },
             [state] { state->setFolderFilter(NoteProvider::kUngrouped); });
        // No value in selectedFolderUgid() means that all folders are shown, which differs from
        // kUngrouped, a value of its own for notes outside any folder.
        chip(m_folderRow, QStringLiteral("noteFolderChip_all"), t.noteFolderShowAll(), std::nullopt, QColor(0xFF22C55E),
             NoteChip::Style::folder, [state] { return !state->selectedFolderUgid().has_value(); },
             [state] { state->setFolderFilter(std::nullopt); });
    }
    m_folderRow->addStretch(1);
}

// No folder means that a new one is to be made. The folder is taken by value, so it lives in the
// coroutine's frame while the sheet is open. Nothing is done afterwards, since a change shows up
// through the provider's notice.
QCoro::Task<> NotebooksMain::editFolder(std::optional<NoteFolder> folder)
{
    co_await NoteFolderSheet::show(this, NoteFolderOperations::ofNotes(), std::move(folder));
}

void NotebooksMain::keyPressEvent(QKeyEvent *event)
{
    // F5 starts the same refresh as pulling the list down; other keys go on to the base class.
    if (event->key() == Qt::Key_F5) {
        m_pull->trigger();
        return;
    }
    QWidget::keyPressEvent(event);
}

void NotebooksMain::openNote(const QString &noteUgid)
{
    // Outside a navigator the tap does nothing. The push is awaited by nobody here, so its task
    // runs detached.
    if (Navigator *nav = Navigator::of(this))
        Detached::start(nav->push(new PageRoute(new NoteSectionsScreen(noteUgid), QStringLiteral("noteSections"))), kTag);
}

namespace {

// A note type's card in the type sheet: its icon on a tint, title, description, depth bars
// (four, the first `depth` in the type's colour) and a chevron pointing away from the start.
class TypeCard : public QPushButton
{
public:
    TypeCard(const NoteItemRules::NoteType &type, QString title, QString description, QString icon, const NoteLook &look,
             QWidget *parent)
        : QPushButton(parent), m_type(type), m_title(std::move(title)), m_description(std::move(description)),
          m_icon(std::move(icon)), m_look(look)
    {
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(96);
        setAccessibleName(m_title);
        // paintEvent() draws m_title and not the button's text; the text is set so that the button
        // still has one for whoever asks it.
        setText(m_title);
    }
    int depth() const { return m_type.depth; }
    QSize sizeHint() const override { return QSize(320, 100); }
    QSize minimumSizeHint() const override { return QSize(240, 100); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // On paper all cards share one neutral fill; in the other themes the card is tinted with
        // the type's colour, a little stronger under the mouse.
        if (m_look.papercraft) {
            p.setPen(QPen(Colors::atOpacity(QColor(0xFFBEB5A0), 0.6), 1));
            p.setBrush(underMouse() ? QColor(0xFFF3ECDF) : QColor(0xFFFAF6F0));
        } else {
            p.setPen(QPen(Colors::atOpacity(m_type.color, 0.25), 1));
            p.setBrush(Colors::atOpacity(m_type.color, underMouse() ? 0.14 : 0.08));
        }
        p.drawRoundedRect(box, 16, 16);
        const QRectF tile(rtl ? box.right() - 16 - 44 : box.left() + 16, box.top() + 16, 44, 44);
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::atOpacity(m_type.color, 0.15));
        p.drawRoundedRect(tile, 12, 12);
        Icons::paint(p, tile.adjusted(10, 10, -10, -10), m_icon, m_type.color);
        const QRectF chevron(rtl ? box.left() + 12 : box.right() - 12 - 20, box.center().y() - 10, 20, 20);
        Icons::paint(p, chevron, rtl ? QStringLiteral("round/chevron_left") : QStringLiteral("round/chevron_right"), m_look.dimText());
        // The text fills the space between tile and chevron, with 12 px kept on the tile's side
        // and 8 px on the chevron's, which is the 20 taken off the width.
        const QRectF text = rtl ? QRectF(chevron.right() + 8, box.top() + 14, tile.left() - chevron.right() - 20, box.height() - 28)
                                : QRectF(tile.right() + 12, box.top() + 14, chevron.left() - tile.right() - 20, box.height() - 28);
        const Qt::Alignment edge = Qt::AlignLeading;
        const QFont titleFont = m_look.font(16, QFont::DemiBold);
        p.setFont(titleFont);
        p.setPen(m_look.text());
        p.drawText(QRectF(text.left(), text.top(), text.width(), 22), edge | Qt::AlignVCenter,
                   QFontMetricsF(titleFont).elidedText(m_title, Qt::ElideRight, text.width()));
        const QFont small = m_look.font(12);
        p.setFont(small);
        p.setPen(m_look.dimText());
        // Leaves 24 px above for the title and 12 below for the bars. In a card 100 px high the
        // box is 99, the text area 71 and the description gets 35.
        const QRectF desc(text.left(), text.top() + 24, text.width(), text.height() - 24 - 12);
        p.drawText(desc, edge | Qt::AlignTop | Qt::TextWordWrap, m_description);
        for (int i = 0; i < 4; ++i) {
            // Bars of 18 px with gaps of 4, so they begin 0, 22, 44 and 66 px from the leading
            // edge. A depth of 2 colours the first two and leaves the other two faint.
            const qreal x = rtl ? text.right() - 18 - i * 22 : text.left() + i * 22;
            p.setBrush(i < m_type.depth ? m_type.color : Colors::atOpacity(m_look.text(), 0.12));
            p.drawRoundedRect(QRectF(x, text.bottom() - 4, 18, 4), 2, 2);
        }
    }

private:
    NoteItemRules::NoteType m_type;
    QString m_title;
    QString m_description;
    QString m_icon;
    NoteLook m_look;
};

} // namespace

// Asks for the type in a sheet, then opens the wizard with it. The sheet returns the type's stored
// value rather than its position, so the order of the cards has no effect on the result.
QCoro::Task<> NotebooksMain::addNote()
{
    // Taken before the first await; the page may be gone when the sheet closes.
    QPointer<NotebooksMain> self(this);
    const AppLocalizations &t = CurrentTexts::of(this);
    const NoteLook look = NoteLook::current();
    auto *sheet = new SheetFrame(look.sheetFrame(), false);
    sheet->setObjectName(QStringLiteral("noteTypeSheet"));
    sheet->setAttribute(Qt::WA_TranslucentBackground);
    sheet->setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    QVBoxLayout *column = sheet->content();
    column->setContentsMargins(16, 4, 16, 12);
    column->setSpacing(10);
    auto *title = new QLabel(t.noteTypeSheetTitle(), sheet);
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setFont(look.font(18, QFont::DemiBold));
    QPalette pal = title->palette();
    pal.setColor(QPalette::WindowText, look.text());
    title->setPalette(pal);
    column->addWidget(title);
    // Icons and descriptions are matched to noteTypes() by position, with three entries each, so
    // the arrays and that list must be changed together.
    const QString icons[] = {QStringLiteral("round/menu_book"), QStringLiteral("round/account_tree"), QStringLiteral("round/lightbulb")};
    const QString descriptions[] = {t.noteFullReviewDesc(), t.noteTreemapDesc(), t.noteExampleLearningDesc()};
    for (qsizetype i = 0; i < NoteItemRules::noteTypes().size(); ++i) {
        const NoteItemRules::NoteType &type = NoteItemRules::noteTypes().at(i);
        auto *card = new TypeCard(type, typeName(t, type.value), descriptions[i], icons[i], look, sheet);
        card->setObjectName(QStringLiteral("noteType_") + type.value);
        // Copied for the click handler, which runs after this loop's variables are gone.
        const QString value = type.value;
        connect(card, &QPushButton::clicked, sheet, [sheet, value] {
            Haptics::lightImpact();
            if (Navigator *nav = Navigator::of(sheet))
                nav->pop(value);
        });
        column->addWidget(card);
    }
    SheetOptions options;
    options.name = QStringLiteral("noteTypeSheet");
    options.isScrollControlled = true;
    options.backgroundColor = QColor(Qt::transparent);
    const QVariant chosen = co_await showModalBottomSheet(this, sheet, options);
    // A dismissed sheet gives an empty QVariant, whose toString() is empty, so one test covers it.
    if (!self || chosen.toString().isEmpty())
        co_return; // dismissed without a choice
    if (Navigator *nav = Navigator::of(self))
        co_await nav->push(new PageRoute(new AddNoteWizard(chosen.toString()), QStringLiteral("addNoteWizard")));
}

// Shows the actions for one note and then runs the chosen one. The ids given to choiceSheet() are
// the ones compared below, so the two must be changed together. The note's id is taken by value,
// as it has to last until the sheet closes.
QCoro::Task<> NotebooksMain::showActions(QString noteUgid)
{
    QPointer<NotebooksMain> self(this);
    const AppLocalizations &t = CurrentTexts::of(this);
    const NoteLook look = NoteLook::current();
    SheetOptions options;
    options.name = QStringLiteral("noteActions");
    options.isScrollControlled = true;
    options.backgroundColor = QColor(Qt::transparent);
    QWidget *sheet = choiceSheet(QString(),
                                 {{QStringLiteral("rename"), t.noteRename(), QStringLiteral("round/edit"), std::nullopt, look.text()},
                                  {QStringLiteral("move"), t.noteFolderMove(), QStringLiteral("round/folder"), std::nullopt, look.text()},
                                  {QStringLiteral("delete"), t.noteDelete(), QStringLiteral("round/delete"), std::nullopt, kRed}},
                                 QStringLiteral("noteActions"));
    const QString chosen = (co_await showModalBottomSheet(this, sheet, options)).toString();
    // Must come before the calls below, which use this page as the parent of their own dialogs.
    if (!self)
        co_return;
    // A dismissed sheet gives an empty string, which matches no branch, so nothing happens.
    if (chosen == QLatin1String("rename"))
        co_await rename(noteUgid);
    else if (chosen == QLatin1String("move"))
        co_await move(noteUgid);
    else if (chosen == QLatin1String("delete"))
        co_await remove(noteUgid);
}

QCoro::Task<> NotebooksMain::rename(QString noteUgid)
{
    QPointer<NotebooksMain> self(this);
    NoteProvider &notes = AppState::get<NoteProvider>();
    // Stays empty if the note has meanwhile left the provider's list; the dialog then opens with
    // an empty field.
    QString current;
    for (const Note &n : notes.notes())
        if (n.noteUgid == noteUgid)
            current = n.title;
    const AppLocalizations &t = CurrentTexts::of(this);
    const NoteLook look = NoteLook::current();
    const NoteLook text = look.forSheets();
    auto *dialog = new SheetFrame(look.sheetFrame(), true);
    dialog->setObjectName(QStringLiteral("noteRenameDialog"));
    dialog->setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    dialog->setMinimumWidth(320);
    dialog->setMaximumWidth(440);
    QVBoxLayout *column = dialog->content();
    column->setContentsMargins(20, 8, 20, 16);
    column->setSpacing(12);
    auto *heading = new QLabel(t.noteRename(), dialog);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(text.font(17, QFont::DemiBold));
    QPalette pal = heading->palette();
    pal.setColor(QPalette::WindowText, look.text());
    heading->setPalette(pal);
    column->addWidget(heading);
    auto *field = new QLineEdit(current, dialog);
    field->setObjectName(QStringLiteral("noteRenameField"));
    field->setPlaceholderText(t.noteTitlePlaceholder());
    field->setFont(text.font(15));
    field->setMinimumHeight(44);
    field->setFrame(false);
    // The palette variable is reused, but starts again from the field's own palette, so none of
    // the heading's colours carry over.
    pal = field->palette();
    pal.setColor(QPalette::Base, look.papercraft ? QColor(139, 69, 19, 18) : QColor(255, 255, 255, 15));
    pal.setColor(QPalette::Text, look.text());
    pal.setColor(QPalette::PlaceholderText, look.dimText());
    field->setPalette(pal);
    field->setTextMargins(10, 0, 10, 0);
    column->addWidget(field);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(t.commonCancel(), dialog);
    cancel->setObjectName(QStringLiteral("noteRenameCancel"));
    auto *save = new QPushButton(t.commonSave(), dialog);
    save->setObjectName(QStringLiteral("noteRenameSave"));
    cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px 14px; }").arg(look.dimText().name(QColor::HexArgb)));
    save->setStyleSheet(QStringLiteral("QPushButton { color: white; background: #818CF8; border: none; border-radius: 12px; padding: 8px 18px; }"
                                       " QPushButton:disabled { background: rgba(129,140,248,0.5); }"));
    for (QPushButton *b : {cancel, save}) {
        b->setFont(text.font(14, QFont::DemiBold));
        b->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, dialog, [dialog] {
        if (Navigator *nav = Navigator::of(dialog))
            nav->pop();
    });
    // The dialog stays until its request has finished; a refused rename keeps the typed text.
    connect(save, &QPushButton::clicked, dialog, [dialog, field, save, current, noteUgid] {
        // No value means there is nothing to rename, and the dialog closes without a request. The
        // text is compared with the title read when the dialog was opened.
        const std::optional<QString> to = NoteFolderRules::renameTo(current, field->text());
        if (!to) {
            if (Navigator *nav = Navigator::of(dialog))
                nav->pop();
            return;
        }
        // Blocks a second click while the request runs; it is enabled again only if the rename
        // fails, since success closes the dialog.
        save->setEnabled(false);
        // The lambda captures nothing and takes everything as parameters. A coroutine's parameters
        // are copied into its frame, whereas captures live in the lambda object, which is
        // destroyed when this handler returns and would leave the coroutine reading dead memory
        // after its await. The widgets come as QPointers because the dialog can be closed while
        // the request is under way.
        auto run = [](QPointer<QWidget> dialog, QPointer<QPushButton> save, QString noteUgid, QString title) -> QCoro::Task<> {
            bool done = false;
            try {
                done = co_await AppState::get<NoteProvider>().renameNote(noteUgid, title);
            } catch (...) {
                done = false;
            }
            // If the dialog was closed in the meantime, both pointers are null and neither branch
            // runs; the rename itself still stands.
            if (done && dialog) {
                if (Navigator *nav = Navigator::of(dialog))
                    nav->pop();
            } else if (save) {
                save->setEnabled(true);
            }
        };
        Detached::start(run(dialog, save, noteUgid, *to), kTag);
    });
    // The field takes the keys as soon as the dialog shows.
    PostFrame::afterNextPaint(field, [field] { field->setFocus(Qt::OtherFocusReason); });
    DialogOptions options;
    options.name = QStringLiteral("noteRenameDialog");
    // Awaited so that this coroutine, and the action that called it, last as long as the dialog.
    co_await showAppDialog(this, dialog, options);
    Q_UNUSED(self);
}

QCoro::Task<> NotebooksMain::move(QString noteUgid)
{
    QPointer<NotebooksMain> self(this);
    NoteProvider &notes = AppState::get<NoteProvider>();
    // Stays without a value if the note is not found, in which case no folder row is marked as
    // current.
    std::optional<QString> folderOf;
    for (const Note &n : notes.notes())
        if (n.noteUgid == noteUgid)
            folderOf = n.folderUgid;
    const AppLocalizations &t = CurrentTexts::of(this);
    const NoteLook look = NoteLook::current();
    QList<SheetChoice> choices;
    // Taking the note out of its folder is offered only if it is in one.
    if (folderOf && !folderOf->isEmpty())
        choices.append({QStringLiteral("none"), t.noteFolderRemove(), QStringLiteral("round/folder_off"), std::nullopt, kOrange});
    // The folder the note is in now is marked current, and choiceSheet() leaves such a row without
    // a handler, so a move to the same folder is never sent.
    for (const NoteFolder &f : notes.folders())
        choices.append({f.folderUgid, f.folderName, QString(), f.color(), look.text(), folderOf == f.folderUgid});
    QWidget *sheet = choiceSheet(t.noteFolderMove(), choices, QStringLiteral("noteMove"));
    // Many folders scroll inside half the window.
    QScrollArea *scroll = transparentScroll(nullptr);
    scroll->setObjectName(QStringLiteral("noteMoveScroll"));
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the sheet, and only the scroll area is handed to the
    // modal route.
    scroll->setWidget(sheet);
    // Half the window but at least 240 px: a window 900 px high allows 450, one of 400 px still
    // gets 240.
    scroll->setMaximumHeight(qMax(240, window()->height() / 2));
    // Asks for as much height as the rows need, up to that limit. With a limit of 450, rows of 300
    // px are shown in full, while rows of 700 px get 450 and scroll.
    scroll->setMinimumHeight(qMin(sheet->sizeHint().height(), scroll->maximumHeight()));
    SheetOptions options;
    options.name = QStringLiteral("noteMove");
    options.backgroundColor = QColor(Qt::transparent);
    const QString chosen = (co_await showModalBottomSheet(this, scroll, options)).toString();
    // An empty string means that the sheet was dismissed.
    if (!self || chosen.isEmpty())
        co_return;
    // Made before the await: a conditional's temporary inside a co_await is destroyed twice by
    // this compiler.
    std::optional<QString> target;
    // The row for leaving the folder leaves target without a value, which tells the provider to
    // put the note in no folder.
    if (chosen != QLatin1String("none"))
        target = chosen;
    try {
        co_await AppState::get<NoteProvider>().moveNoteToFolder(noteUgid, target);
    } catch (...) {
        // The REST client has said why; the note stays where it was.
    }
}

// Nothing is sent until the dialog has been confirmed. The row is not removed here: the list
// changes when the provider gives notice that the note is gone.
QCoro::Task<> NotebooksMain::remove(QString noteUgid)
{
    QPointer<NotebooksMain> self(this);
    const bool yes = co_await DeleteConfirmDialog::show(this, NoteLook::current().papercraft,
                                                        CurrentTexts::of(this).noteDeleteMessage());
    // A closed page counts as a refusal, even if the answer was yes.
    if (!self || !yes)
        co_return;
    try {
        co_await AppState::get<NoteProvider>().deleteNote(noteUgid);
    } catch (...) {
        // A refused delete leaves the note in the list.
    }
}

void NotebooksMain::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Reads the look at paint time, so the update() in rebuild() is enough to bring in a new
    // theme's background.
    p.fillRect(rect(), NoteLook::current().page());
}
