/*
 * Turns typed text into chips for matching labels, suggestions and a possible new label, and
 * reports the choice through picked or noneChosen. A change of text, focus state, suggestions,
 * swatch or busy flag goes through rebuild, which throws the rows away and reads the provider
 * afresh, so no chip is updated in place. create is the one path that makes a label, and m_busy
 * keeps it to one at a time. showFocusLabelPicker puts the widget on a sheet and translates the
 * value its route closes with into an optional choice.
 */
#include "features/productivity/focus/ui/focus_label_picker.h"

#include "features/productivity/focus/focus_labels.h"
#include "features/productivity/focus/focus_provider.h"
#include "features/productivity/focus/label_suggestions.h"
#include "features/productivity/focus/ui/focus_sheets.h"
#include "features/productivity/focus/ui/focus_views.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/icons.h"
#include "toolkit/route.h"
#include "toolkit/window_device_helper.h"
#include "utils/app_state.h"
#include "utils/detached.h"
#include "widgets/common/sheet_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QGuiApplication>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Focus] ");
constexpr int kCreateRowsHeight = 84;

FocusProvider &focusState() { return AppState::get<FocusProvider>(); }

QString hex(const QColor &c) { return c.name(QColor::HexArgb); }

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

// Drops every row, later rather than now: the chip that asked may be the sender.
void clearRows(QVBoxLayout *rows)
{
    // takeAt hands the item over to the caller, so each one is deleted here. Rows are nested one
    // level deep at most (chip rows and the swatch row), which is why a single inner loop is
    // enough.
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QLayout *inner = item->layout())
            while (QLayoutItem *x = inner->takeAt(0)) {
                if (QWidget *w = x->widget()) {
                    // Hidden at once, since deleteLater waits for the event loop and the old chip
                    // would stay visible among the new ones until then.
                    w->hide();
                    w->deleteLater();
                }
                delete x;
            }
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

// Chips three to a row.
void addWrapped(QVBoxLayout *rows, const QList<QWidget *> &chips)
{
    QHBoxLayout *row = nullptr;
    for (qsizetype i = 0; i < chips.size(); ++i) {
        // Indexes 0, 3 and 6 open a row, so seven chips make rows of three, three and one.
        if (i % 3 == 0) {
            row = new QHBoxLayout;
            row->setSpacing(8);
            rows->addLayout(row);
        }
        row->addWidget(chips.at(i));
    }
    // Only the last row is padded, which keeps one or two leftover chips at the start instead of
    // spread over the width. An empty list makes no row at all.
    if (row)
        row->addStretch();
}

} // namespace

FocusLabelPicker::FocusLabelPicker(const FocusPalette &palette, std::optional<QString> selectedId, bool withNone, QWidget *parent)
    : QWidget(parent)
    , m_palette(palette)
    , m_selectedId(std::move(selectedId))
    , m_withNone(withNone)
    , m_search(new QLineEdit(this))
    , m_body(new QWidget(this))
    , m_rows(new QVBoxLayout(m_body))
{
    setObjectName(QStringLiteral("focusLabelPicker"));
    const AppLocalizations &t = CurrentTexts::of(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_search->setObjectName(QStringLiteral("focus-pick-search"));
    m_search->setPlaceholderText(QStringLiteral("🔍 ") + t.focusLabelSearchHint());
    m_search->setMaxLength(120);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1.2px solid transparent; border-radius: 10px; padding: 9px; }"
                                           "QLineEdit:focus { border-color: %3; }")
                                .arg(hex(palette.text()), hex(palette.field()), hex(withAlpha(palette.brand(), 0.6))));
    column->addWidget(m_search);
    m_rows->setContentsMargins(0, 4, 0, 0);
    m_rows->setSpacing(8);
    column->addWidget(m_body);
    // The field follows the script being typed, so an Arabic name in an English interface is
    // edited from the right; a blank field goes back to the picker's own direction.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString trimmed = text.trimmed();
        m_search->setLayoutDirection(trimmed.isEmpty() ? layoutDirection() : (trimmed.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight));
        rebuild();
    });
    connect(m_search, &QLineEdit::returnPressed, this, [this] { submit(); });
    connect(&focusState(), &FocusProvider::changed, this, [this] { rebuild(); });
    connect(&LabelSuggestions::instance(), &LabelSuggestions::changed, this, [this] { rebuild(); });
    rebuild();
}

void FocusLabelPicker::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show takes the focus and loads suggestions; showing the picker again leaves
    // both alone. The load is not awaited: its results reach the rows through the changed signal
    // connected in the constructor.
    if (m_loaded)
        return;
    m_loaded = true;
    m_search->setFocus();
    Detached::start(LabelSuggestions::instance().load(), kTag);
}

QPushButton *focusLabelChip(QWidget *parent, const FocusPalette &palette, const QString &key, const QString &text,
                            const QColor &color, bool selected, const QString &leadingIcon)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(key);
    b->setCursor(Qt::PointingHandCursor);
    b->setMaximumWidth(240);
    b->setMinimumHeight(34);
    // The dot (or the icon in its place) is painted at the start of the row: on the right in a
    // right-to-left language, as the button lays out its icon.
    const qreal dpr = b->devicePixelRatioF();
    QPixmap lead;
    if (leadingIcon.isEmpty()) {
        // Sized in device pixels but drawn in logical ones: at a ratio of 2 the pixmap is 20 by 20
        // and the circle below still measures 10.
        lead = QPixmap((QSizeF(10, 10) * dpr).toSize());
        lead.setDevicePixelRatio(dpr);
        lead.fill(Qt::transparent);
        QPainter p(&lead);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(0, 0, 10, 10));
    } else {
        lead = Icons::pixmap(leadingIcon, QSizeF(16, 16), color, dpr);
    }
    b->setIcon(QIcon(lead));
    b->setIconSize(leadingIcon.isEmpty() ? QSize(10, 10) : QSize(16, 16));
    // Style sheet padding names the right and the left side rather than start and end, so the
    // direction has to be known here. Without a parent the application's direction is used.
    const bool rtl = (parent ? parent->layoutDirection() : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
    const QString fill = selected ? hex(withAlpha(color, palette.paper ? 0.16 : 0.22)) : hex(palette.field());
    const QString border = selected ? hex(withAlpha(color, 0.75)) : hex(palette.tileBorder());
    // 10 at the start, 12 at the end, whichever side the start is.
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: %3px solid %4; border-radius: 17px;"
                                    " padding: 6px %7px 6px %8px; font-size: 13px; font-weight: %5; }"
                                    "QPushButton:disabled { color: %6; }")
                         .arg(hex(palette.text()), fill, selected ? QStringLiteral("1.4") : QStringLiteral("1"), border,
                              selected ? QStringLiteral("700") : QStringLiteral("500"), hex(palette.faint()),
                              rtl ? QStringLiteral("10") : QStringLiteral("12"), rtl ? QStringLiteral("12") : QStringLiteral("10")));
    return b;
}

QPushButton *FocusLabelPicker::chip(const QString &key, const QString &text, const QColor &color, bool selected, const QString &leadingIcon)
{
    return focusLabelChip(m_body, m_palette, key, text, color, selected, leadingIcon);
}

// Lays the rows out in a fixed order: matching labels, the chip for no label, suggestions, then
// the create chip with its swatches. The search field is not among the rows, so its text, cursor
// and focus survive each rebuild.
void FocusLabelPicker::rebuild()
{
    clearRows(m_rows);
    const AppLocalizations &t = CurrentTexts::of(this);
    const QString query = m_search->text();
    const QList<FocusLabel> labels = focusState().labels();
    const QList<FocusLabel> matches = matchFocusLabels(labels, query);
    const QList<LabelSuggestion> offered = LabelSuggestions::instance().offered(labels, query);
    const std::optional<QString> clean = sanitizeLabelName(query);
    // A new label is offered when the text yields a usable name that no existing label has;
    // otherwise neither the create chip nor the swatches appear.
    const bool canCreate = clean && !findFocusLabelByName(labels, query);
    // A tapped swatch holds for the life of the picker. Until then the colour is worked out again
    // from the current labels on each rebuild.
    const QString createColor = m_chosenColor.value_or(nextFocusLabelColor(labels));

    QList<QWidget *> chips;
    for (const FocusLabel &l : matches) {
        QPushButton *c = chip(QStringLiteral("focus-pick-") + l.labelUgid, l.name, parseFocusColor(l.color).value_or(m_palette.dim()),
                              m_selectedId == l.labelUgid);
        // Copied because the click comes long after this loop, when the list that l refers to is
        // gone.
        const QString id = l.labelUgid;
        connect(c, &QPushButton::clicked, this, [this, id] {
            Haptics::selectionClick();
            Q_EMIT picked(id);
        });
        chips.append(c);
    }
    // Taking the label off makes sense only while one is set, and the chip is left out during a
    // search so that it does not mix with the matches.
    if (m_withNone && m_selectedId && query.trimmed().isEmpty()) {
        QPushButton *none = chip(QStringLiteral("focus-pick-none"), t.focusLabelNone(), m_palette.dim(), false,
                                 QStringLiteral("round/label_off"));
        connect(none, &QPushButton::clicked, this, [this] { Q_EMIT noneChosen(); });
        chips.append(none);
    }
    addWrapped(m_rows, chips);

    if (!offered.isEmpty()) {
        auto *caption = new QLabel(t.focusLabelFromYourContent(), m_body);
        caption->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(hex(m_palette.faint())));
        m_rows->addWidget(caption);
        QList<QWidget *> suggested;
        for (const LabelSuggestion &s : offered) {
            QPushButton *c = chip(QStringLiteral("focus-suggest-") + s.name, s.name, m_palette.dim(), false, QStringLiteral("round/add"));
            c->setEnabled(!m_busy);
            const QString name = s.name;
            connect(c, &QPushButton::clicked, this, [this, name] {
                // A suggestion takes the next colour even when a swatch was tapped, and works it
                // out at the click, as labels may have been added since the chip was built.
                Detached::start(create(name, nextFocusLabelColor(focusState().labels())), kTag);
            });
            suggested.append(c);
        }
        addWrapped(m_rows, suggested);
    }

    if (canCreate) {
        QPushButton *c = chip(QStringLiteral("focus-pick-create"), t.focusLabelCreate(*clean) + QStringLiteral("  +"),
                              parseFocusColor(createColor).value_or(m_palette.brand()), true);
        c->setEnabled(!m_busy);
        connect(c, &QPushButton::clicked, this, [this] {
            // The name and colour are read again at the click rather than captured, and a text
            // that no longer gives a name does nothing.
            if (const std::optional<QString> name = sanitizeLabelName(m_search->text()))
                Detached::start(create(*name, m_chosenColor.value_or(nextFocusLabelColor(focusState().labels()))), kTag);
        });
        m_rows->addWidget(c, 0, Qt::AlignLeading);
        auto *swatches = new QHBoxLayout;
        swatches->setSpacing(8);
        for (const QString &color : focusLabelColors()) {
            auto *s = new QToolButton(m_body);
            // mid(1) drops the leading hash sign, so a colour such as #12AB34 gives the name
            // focus-swatch-12AB34.
            s->setObjectName(QStringLiteral("focus-swatch-") + color.mid(1));
            s->setAccessibleName(color);
            s->setCheckable(true);
            s->setChecked(color == createColor);
            s->setFixedSize(26, 26);
            s->setCursor(Qt::PointingHandCursor);
            s->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 13px; border: 2px solid %2; }")
                                 .arg(color, color == createColor ? hex(m_palette.text()) : QStringLiteral("transparent")));
            connect(s, &QToolButton::clicked, this, [this, color] {
                Haptics::selectionClick();
                m_chosenColor = color;
                // This replaces the very swatch whose signal is being handled, which works because
                // clearRows defers the deletion.
                rebuild();
            });
            swatches->addWidget(s);
        }
        swatches->addStretch();
        m_rows->addLayout(swatches);
    }
    // Room for the create chip and its swatches from the start: a sheet keeps the height it
    // opened with, and the rows would be squeezed together once a search shows them.
    m_body->setMinimumHeight(std::max(m_rows->sizeHint().height(), kCreateRowsHeight));
    updateGeometry();
}

// Enter picks a label of exactly this name first, then the single match if there is just one, and
// otherwise creates a label. One match for the text is therefore picked, while none or two lead to
// a new label with the typed name.
void FocusLabelPicker::submit()
{
    const QString query = m_search->text();
    const QList<FocusLabel> labels = focusState().labels();
    if (const std::optional<FocusLabel> found = findFocusLabelByName(labels, query)) {
        Q_EMIT picked(found->labelUgid);
        return;
    }
    const std::optional<QString> clean = sanitizeLabelName(query);
    // Checked before the matches are counted, so text that gives no usable name cannot pick a
    // label even when only one is listed.
    if (!clean)
        return;
    const QList<FocusLabel> matches = matchFocusLabels(labels, query);
    if (matches.size() == 1) {
        Q_EMIT picked(matches.first().labelUgid);
        return;
    }
    Detached::start(create(*clean, m_chosenColor.value_or(nextFocusLabelColor(labels))), kTag);
}

// The parameters are taken by value because the coroutine outlives the call that started it, and
// references to the caller's strings would dangle after the wait.
QCoro::Task<> FocusLabelPicker::create(QString name, std::optional<QString> color)
{
    // submit does not look at m_busy itself, so this is what stops a second Enter while a label is
    // being made. The test and the set below have no wait between them.
    if (m_busy)
        co_return;
    // Taken before the wait, because the sheet may be closed and the picker deleted while the
    // provider works. After the co_await, members are reached through this pointer only.
    QPointer<FocusLabelPicker> self(this);
    m_busy = true;
    // Shows the suggestion and create chips disabled while the request is away.
    rebuild();
    const std::optional<FocusLabel> made = co_await focusState().createLabel(name, color);
    // A picker that is gone or no longer on show reports nothing, even if the label was made in
    // the meantime.
    if (!self || !self->isVisible())
        co_return;
    self->m_busy = false;
    self->rebuild();
    // When no label came back the picker stays open with its text and enabled chips, ready for
    // another try.
    if (made)
        Q_EMIT self->picked(made->labelUgid);
}

QCoro::Task<std::optional<FocusLabelChoice>> showFocusLabelPicker(QWidget *context, std::optional<QString> selectedId)
{
    QPointer<QWidget> view(context);
    const FocusPalette palette = focusPaletteOf();
    const AppLocalizations &t = CurrentTexts::of(context);
    auto *sheet = new SheetFrame({palette.sheetBackground(), palette.sheetBorder(), palette.faint()},
                                 DeviceHelper::isTablet(context), SheetFrame::Spacing{10, 10, 6});
    sheet->setObjectName(QStringLiteral("focusLabelPickerSheet"));
    focusWrap(sheet, palette);
    QVBoxLayout *column = sheet->content();
    column->setContentsMargins(20, 6, 20, 16);
    auto *title = new QLabel(t.focusLabelWhatFor(), sheet);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;").arg(hex(palette.text())));
    column->addWidget(title);
    auto *picker = new FocusLabelPicker(palette, selectedId, true, sheet);
    column->addWidget(picker);
    QObject::connect(picker, &FocusLabelPicker::picked, sheet, [sheet](const QString &id) {
        // The route's closing value is the answer awaited at the end of this function. The route
        // is looked up at the click, as the sheet has none yet when this is connected.
        if (Route *r = Route::of(sheet))
            r->close(id);
    });
    QObject::connect(picker, &FocusLabelPicker::noneChosen, sheet, [sheet] {
        // Closing with an empty string says that no label was chosen on purpose, which must stay
        // distinct from a dismissed sheet.
        if (Route *r = Route::of(sheet))
            r->close(QString());
    });
    // Decided once, when the sheet is built: with no labels there is nothing to manage.
    if (!focusState().labels().isEmpty()) {
        auto *manage = new QPushButton(QStringLiteral("✎ ") + t.focusLabelsEditDelete(), sheet);
        manage->setObjectName(QStringLiteral("focus-pick-manage"));
        manage->setFlat(true);
        manage->setCursor(Qt::PointingHandCursor);
        manage->setStyleSheet(QStringLiteral("color: %1; text-align: left; padding: 6px 0;").arg(hex(palette.brand())));
        // The manager is opened with the sheet as its context and is not awaited, so the picker
        // stays as it is and follows label changes through the provider's signal.
        QObject::connect(manage, &QPushButton::clicked, sheet, [sheet] { Detached::start(showFocusLabelManager(sheet), kTag); });
        column->addWidget(manage, 0, Qt::AlignLeading);
    }
    column->addStretch();
    const QVariant answer = co_await showFocusSheet(context, palette, sheet);
    // Three outcomes come out of one variant: invalid means dismissed and gives none, an empty id
    // gives a choice holding no label, and any other id gives a choice of that label. Callers have
    // to test the outer optional before the inner one.
    if (!answer.isValid())
        co_return std::nullopt;
    const QString id = answer.toString();
    co_return FocusLabelChoice{id.isEmpty() ? std::nullopt : std::optional<QString>(id)};
}
