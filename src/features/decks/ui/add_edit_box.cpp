/*
 * Builds the full-page form that creates or edits a deck, as one column on phones and as two panes
 * on tablets. Input goes to AddEditBoxState, whose changed signal runs sync(), and sync() writes
 * the state back into the widgets. rebuild() deletes the whole widget tree and makes a new one
 * when the appearance or the tablet verdict changes, so whatever must survive lives in the state.
 * Saving runs as a coroutine that closes the route with a result map, and the functions at the end
 * turn that result into a bool for the caller.
 */
#include "features/decks/ui/add_edit_box.h"

#include "features/decks/subjects_data.h"
#include "features/decks/ui/busy_spinner.h"
#include "features/decks/ui/category_pills.h"
#include "features/decks/ui/deck_sheet_style.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/toast.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "toolkit/window_device_helper.h"
#include "utils/detached.h"
#include "widgets/common/theme_look.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// An event that changes a line edit's text: a typed character, a deletion, a paste or an
// input method's commit.
bool editsText(QEvent *event)
{
    // Text still being composed does not count: the commit string is empty until the input method
    // delivers something final.
    if (event->type() == QEvent::InputMethod)
        return !static_cast<QInputMethodEvent *>(event)->commitString().isEmpty();
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // A key such as Tab carries a control character, which isPrint() rejects. Paste and cut are
    // matched as key sequences, since their key text is not a printable character to rely on.
    return (!key->text().isEmpty() && key->text().at(0).isPrint()) || key->key() == Qt::Key_Backspace
        || key->key() == Qt::Key_Delete || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut);
}

const QString kTag = QStringLiteral("[AddEditBox] ");
constexpr int kPanelWidth = 380;

using DeckSheetStyle::rgba;

QColor withAlpha(QColor c, qreal alpha)
{
    // Replaces the alpha instead of scaling it, so a colour that was already translucent does not
    // get fainter by the product.
    c.setAlphaF(alpha);
    return c;
}

QFont editorFont(const DeckEditorPalette &palette, qreal size, int weight)
{
    return ThemeLooks::labelFont(palette.papercraft ? ThemeLook::papercraft : ThemeLook::standard, size, weight);
}

// A square surface button with one icon (Back, the view toggle).
class IconButton : public QAbstractButton
{
public:
    IconButton(QString icon, QColor back, QColor ink, int side, bool mirrorInRtl, QWidget *parent)
        : QAbstractButton(parent)
        , m_icon(std::move(icon))
        , m_back(std::move(back))
        , m_ink(std::move(ink))
        , m_mirror(mirrorInRtl)
    {
        setFixedSize(side, side);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    void setInk(const QColor &ink)
    {
        m_ink = ink;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The two view toggle buttons pass a transparent back and skip this plate, leaving the
        // toggle's shared background visible.
        if (m_back.alpha() > 0) {
            p.setPen(Qt::NoPen);
            p.setBrush(m_back);
            p.drawRoundedRect(QRectF(rect()), 12, 12);
        }
        // The icon takes 55% of the side and is centred: a 44 pixel button draws it 24.2 wide,
        // with 9.9 on each side.
        const qreal s = width() * 0.55;
        QRectF r((width() - s) / 2, (height() - s) / 2, s, s);
        // Moving the origin to the right edge and flipping x maps x to width - x, so in a 44 pixel
        // button x = 10 lands on 34. This turns the back arrow round for right-to-left languages.
        if (m_mirror && layoutDirection() == Qt::RightToLeft) {
            p.translate(width(), 0);
            p.scale(-1, 1);
        }
        Icons::paint(p, r, m_icon, m_ink);
    }

private:
    QString m_icon;
    QColor m_back;
    QColor m_ink;
    bool m_mirror;
};

// The gradient save button, its guide look and its busy look.
class EditorSaveButton : public QAbstractButton
{
public:
    EditorSaveButton(const DeckEditorPalette &palette, bool compact, QWidget *parent)
        : QAbstractButton(parent)
        , m_palette(palette)
        , m_spinner(new BusySpinner(Qt::white, 22, this))
    {
        setFixedHeight(compact ? 52 : 56);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        m_spinner->hide();
    }
    // The guide flag is kept even while busy, but busy wins in both the painting and guides().
    void setLook(bool guide, bool busy)
    {
        m_guide = guide;
        m_busy = busy;
        m_spinner->setVisible(busy);
        update();
    }
    bool guides() const { return m_guide && !m_busy; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The lower inset leaves room for the shadow, which is drawn 3 pixels down. At height 56
        // the button spans 2 to 52 and its shadow ends at 55, still inside the widget.
        const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -4);
        QColor from = m_guide ? QColor(0xFFFFB347) : m_palette.accent;
        QColor to = m_guide ? QColor(0xFFFF9500) : m_palette.primary;
        // Busy overrides the guide colours chosen above with half-transparent palette ones, and
        // drops the shadow.
        if (m_busy) {
            from = withAlpha(m_palette.accent, 0.5);
            to = withAlpha(m_palette.primary, 0.5);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(withAlpha(from, 0.25));
            p.drawRoundedRect(r.translated(0, 3), 16, 16);
        }
        QLinearGradient fill(r.topLeft(), r.topRight());
        fill.setColorAt(0, from);
        fill.setColorAt(1, to);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, 16, 16);
        // No caption while busy: the spinner is a child widget and shows on top of the fill in its
        // place.
        if (m_busy)
            return;
        const QFont font = editorFont(m_palette, 17, QFont::DemiBold);
        const QFontMetrics fm(font);
        const int textWidth = fm.horizontalAdvance(text());
        // The 26 pixels are a gap of 6 and an arrow of 20, and caption and arrow are centred as
        // one block. With a caption 100 wide the block starts 63 left of the centre: the text ends
        // at +37 and the arrow runs from +43 to +63. Right to left, the arrow comes first and the
        // text starts at -37.
        const int arrow = m_guide ? 26 : 0;
        const qreal left = r.center().x() - (textWidth + arrow) / 2.0;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(rtl ? left + arrow : left, r.top(), textWidth + 1, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
        if (m_guide)
            Icons::paint(p, QRectF(rtl ? left : left + textWidth + 6, r.center().y() - 10, 20, 20),
                         QStringLiteral("round/arrow_downward"), Qt::white);
    }

private:
    DeckEditorPalette m_palette;
    BusySpinner *m_spinner;
    bool m_guide = false;
    bool m_busy = false;
};

QLabel *heading(const QString &text, const DeckEditorPalette &palette, qreal size, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text, so that markup characters in a translation are shown as they are.
    label->setTextFormat(Qt::PlainText);
    label->setFont(editorFont(palette, size, QFont::DemiBold));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(rgba(palette.text)));
    // Aligned by the form's direction, not by the words' own (the untranslated "Preview").
    const bool rtl = parent && parent->layoutDirection() == Qt::RightToLeft;
    // AlignAbsolute stops Qt from swapping left and right again in a right-to-left layout. Without
    // a parent the heading goes to the left.
    label->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    return label;
}

QScrollArea *plainScroll(QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The second selector reaches through the viewport to the content widget, so that one gets a
    // transparent background too.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return scroll;
}

} // namespace

// The state is created before anything is built, because rebuild() and sync() read it. As a child
// of the form it is deleted with it.
AddEditBox::AddEditBox(std::optional<QJsonObject> boxData, QWidget *parent)
    : QWidget(parent)
    , m_state(new AddEditBoxState(std::move(boxData), this))
{
    setObjectName(QStringLiteral("addEditBox"));
    connect(m_state, &AddEditBoxState::changed, this, [this] { sync(); });
    Appearance::follow(this, [this] {
        // Clearing the flag forces the rebuild: a theme change leaves the tablet verdict as it
        // was, and rebuild() would otherwise return early.
        m_built = false;
        rebuild();
    });
    // The form fades in through an opacity effect that is removed at the end, which also deletes
    // the effect, so later painting does not go through it. With animations off no effect is set
    // and the form is opaque from its first paint.
    if (Route::animationsEnabled()) {
        auto *fade = new QGraphicsOpacityEffect(this);
        fade->setOpacity(0);
        setGraphicsEffect(fade);
        auto *in = new QPropertyAnimation(fade, "opacity", this);
        in->setDuration(300);
        in->setStartValue(0.0);
        in->setEndValue(1.0);
        in->setEasingCurve(QEasingCurve::InCubic);
        connect(in, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
        in->start(QAbstractAnimation::DeleteWhenStopped);
    }
    // The form may not have its final size yet. resizeEvent() builds it again if the tablet
    // verdict differs by then.
    rebuild();
}

QString AddEditBox::saveButtonText() const
{
    return m_save ? m_save->text() : QString();
}

bool AddEditBox::saveButtonGuides() const
{
    // The cast relies on both builders storing an EditorSaveButton in m_save; any other button
    // type there would break this and sync().
    return m_save && static_cast<EditorSaveButton *>(m_save)->guides();
}

void AddEditBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show does this, so a page that is hidden and shown again does not pull the
    // focus away from the title.
    if (!m_shownOnce) {
        m_shownOnce = true;
        // The form takes the focus itself, so the title starts without the cursor; taps on
        // the buttons leave the focus where it is.
        setFocus(Qt::OtherFocusReason);
    }
}

void AddEditBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_palette.background);
}

void AddEditBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (DeviceHelper::isTablet(this) != m_tablet)
        rebuild();
    // m_body sits in no layout of the form, so its geometry has to follow the form by hand.
    if (m_body)
        m_body->setGeometry(rect());
}

void AddEditBox::rebuild()
{
    const bool tablet = DeviceHelper::isTablet(this);
    // Resizes that keep the same form stop here, which spares the title field its cursor and
    // focus.
    if (m_built && tablet == m_tablet)
        return;
    m_built = true;
    m_tablet = tablet;
    m_palette = DeckEditorPalette::forTheme(ThemeLooks::currentThemeName());
    // Set before the body is built, because heading() and the tablet panel's border read the
    // direction during construction.
    setLayoutDirection(AppLanguage::isRightToLeft(AppLanguage::current()) ? Qt::RightToLeft : Qt::LeftToRight);
    // The pointers are cleared before the old tree goes, so handlers that run meanwhile find null.
    // It also matters afterwards: the phone form makes no preview and edit mode makes no pills or
    // toggle, so those pointers would otherwise keep pointing at deleted widgets.
    m_gridToggle = m_listToggle = nullptr;
    m_back = m_save = nullptr;
    m_title = nullptr;
    m_titleHeading = m_subjectHeading = nullptr;
    m_pills = nullptr;
    m_picker = nullptr;
    m_pickerScroll = nullptr;
    m_preview = nullptr;
    delete m_body;
    // If this raises changed, sync() runs with no widgets in place, which its null checks allow
    // for.
    m_state->setTitleFocused(false); // the field that had it is gone
    // The new picker starts empty. With the old shape remembered, fillPicker() would take it for
    // filled and leave it so.
    m_pickerShape.clear();
    m_body = m_tablet ? buildTablet() : buildPhone();
    m_body->setGeometry(rect());
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    m_body->show();
    fillPicker();
    sync();
    update();
}

// Besides returning the row, this sets m_back on every call, and m_titleHeading and the two toggle
// pointers when those parts are asked for. A caller that needs a second row must take care of
// m_back itself.
QWidget *AddEditBox::buildBackRow(QWidget *parent, bool withToggle, bool withHeading)
{
    const AppLocalizations &l10n = CurrentTexts::of(this);
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto *back = new IconButton(QStringLiteral("round/arrow_back"), m_palette.surface, m_palette.text, 44, true, row);
    back->setAccessibleName(QStringLiteral("back"));
    // Back works while a save runs too; the save's reply then finds no screen.
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (Route *route = Route::of(this))
            route->close();
    });
    m_back = back;
    line->addWidget(back);
    if (withHeading) {
        m_titleHeading = heading(m_state->isEditMode() ? l10n.boxTitleEdit() : l10n.boxTitle(), m_palette, 20, row);
        line->addWidget(m_titleHeading, 1);
    } else {
        line->addStretch();
    }
    // Edit mode gets no toggle, in line with fillPicker(), which uses the grid there whatever the
    // state's view setting says.
    if (withToggle && !m_state->isEditMode()) {
        auto *toggle = new QWidget(row);
        toggle->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(rgba(m_palette.surface)));
        auto *pair = new QHBoxLayout(toggle);
        pair->setContentsMargins(4, 4, 4, 4);
        pair->setSpacing(2);
        // These inks are only a start: sync() runs at the end of each rebuild and colours both
        // buttons from isGridView().
        auto *grid = new IconButton(QStringLiteral("round/grid_view"), QColor(Qt::transparent), m_palette.accent, 36, false, toggle);
        auto *list = new IconButton(QStringLiteral("round/view_list"), QColor(Qt::transparent), m_palette.secondaryText, 36, false, toggle);
        grid->setAccessibleName(QStringLiteral("grid"));
        list->setAccessibleName(QStringLiteral("list"));
        connect(grid, &QAbstractButton::clicked, this, [this] { m_state->setGridView(true); });
        connect(list, &QAbstractButton::clicked, this, [this] { m_state->setGridView(false); });
        pair->addWidget(grid);
        pair->addWidget(list);
        m_gridToggle = grid;
        m_listToggle = list;
        line->addWidget(toggle);
    }
    return row;
}

QWidget *AddEditBox::buildTitleField(QWidget *parent)
{
    const AppLocalizations &l10n = CurrentTexts::of(this);
    m_title = new QLineEdit(parent);
    m_title->setObjectName(QStringLiteral("deckTitle"));
    m_title->setPlaceholderText(m_state->isEditMode() ? l10n.boxTitleEditHint() : l10n.boxTitleHint());
    m_title->setFont(editorFont(m_palette, 16, QFont::Normal));
    m_title->setMinimumHeight(54);
    // The text is restored before textChanged is connected, so a rebuild does not send the title
    // back to the state as if it had been typed.
    m_title->setText(m_state->title());
    // On a panel of the field's own colour (papercraft's tablet form) it takes the screen's.
    const QColor fieldBack = m_tablet && m_palette.surface == m_palette.panel ? m_palette.background : m_palette.surface;
    // The border is 2 pixels wide even when transparent, so the text does not shift when focus
    // colours it.
    m_title->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: 2px solid transparent; border-radius: 14px;"
                                          " padding: 0 14px; %4} QLineEdit:focus { border-color: %3; }")
                               .arg(rgba(fieldBack), rgba(m_palette.text), rgba(m_palette.accent),
                                    DeckSheetStyle::font(m_title->font())));
    QPalette pal = m_title->palette();
    pal.setColor(QPalette::PlaceholderText, m_palette.secondaryText);
    m_title->setPalette(pal);
    // The filter lets the form see focus changes and key presses before the line edit handles
    // them.
    m_title->installEventFilter(this);
    connect(m_title, &QLineEdit::textChanged, this, [this](const QString &text) { m_state->setTitle(text); });
    return m_title;
}

QWidget *AddEditBox::buildPickerArea(QWidget *parent)
{
    // Made without a parent, because setWidget() below makes the scroll area its owner.
    m_picker = new SubjectPicker(m_palette);
    connect(m_picker, &SubjectPicker::tapped, this, [this](int position) {
        m_state->onIconSelected(position, CurrentTexts::of(this));
    });
    m_pickerScroll = plainScroll(parent);
    m_pickerScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area must not size the picker itself: its height is computed from its width by
    // heightFor(), in fillPicker() and again whenever the viewport is resized.
    m_pickerScroll->setWidgetResizable(false);
    m_pickerScroll->setWidget(m_picker);
    m_pickerScroll->viewport()->installEventFilter(this);
    return m_pickerScroll;
}

CategoryPills *AddEditBox::buildPills(QWidget *parent, bool tablet)
{
    const AppLocalizations &l10n = CurrentTexts::of(this);
    // The titles are built in the order of the keys, so both lists must keep the same length and
    // order. The pills report the key, which leaves the selection independent of the language.
    QStringList titles;
    for (const QString &key : SubjectsData::subjectCategoryKeys())
        titles << SubjectsData::getLocalizedCategory(l10n, key);
    // The tablet wraps its pills; the phone scrolls one row of them.
    m_pills = new CategoryPills(SubjectsData::subjectCategoryKeys(), titles, tablet, tablet ? 0.2 : 0.3, m_palette, parent);
    connect(m_pills, &CategoryPills::tapped, this, [this](const QString &key) { m_state->setSelectedCategory(key); });
    return m_pills;
}

QWidget *AddEditBox::buildPhone()
{
    const AppLocalizations &l10n = CurrentTexts::of(this);
    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 20);
    column->setSpacing(12);
    column->addWidget(buildBackRow(body, true, false));
    m_titleHeading = heading(m_state->isEditMode() ? l10n.boxTitleEdit() : l10n.boxTitle(), m_palette, 18, body);
    column->addWidget(m_titleHeading);
    column->addWidget(buildTitleField(body));
    column->addSpacing(4);
    m_subjectHeading = heading(m_state->isEditMode() ? l10n.boxImageChange() : l10n.boxSubject(), m_palette, 18, body);
    column->addWidget(m_subjectHeading);
    if (!m_state->isEditMode()) {
        // No parent is needed here, as the scroll area takes the pills over in setWidget().
        buildPills(nullptr, false);
        auto *scroll = plainScroll(body);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setFixedHeight(38);
        scroll->setWidget(m_pills);
        // A scroll area that does not resize its content leaves the size to us. At its full hint
        // the row can be wider than the viewport and be scrolled, even with both scroll bars
        // hidden.
        m_pills->resize(m_pills->sizeHint());
        column->addWidget(scroll);
    }
    // The picker is the only stretching item, so it takes the spare height and the save button
    // stays at the bottom.
    column->addWidget(buildPickerArea(body), 1);
    auto *save = new EditorSaveButton(m_palette, false, body);
    save->setText(m_state->isEditMode() ? l10n.boxUpdateButton() : l10n.boxCreateButton());
    connect(save, &QAbstractButton::clicked, this, [this] { onSaveTapped(); });
    m_save = save;
    column->addWidget(save);
    return body;
}

QWidget *AddEditBox::buildTablet()
{
    const AppLocalizations &l10n = CurrentTexts::of(this);
    auto *body = new QWidget(this);
    auto *row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *panel = new QWidget(body);
    panel->setObjectName(QStringLiteral("deckFormPanel"));
    panel->setFixedWidth(kPanelWidth);
    // The line belongs on the side facing the subjects. The panel comes first in the row, so right
    // to left it stands on the right and its inner edge is the left one.
    const QString edge = layoutDirection() == Qt::RightToLeft ? QStringLiteral("left") : QStringLiteral("right");
    // The rule names the panel by its object name, so the border is not inherited by the widgets
    // inside it.
    panel->setStyleSheet(QStringLiteral("#deckFormPanel { background: %1; border-%2: 1px solid %3; }")
                             .arg(rgba(m_palette.panel), edge, rgba(m_palette.panelBorder)));
    panel->setAttribute(Qt::WA_StyledBackground);
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(24, 20, 24, 20);
    panelColumn->setSpacing(14);
    panelColumn->addWidget(buildBackRow(panel, false, true));
    auto *formScroll = plainScroll(panel);
    formScroll->setWidgetResizable(true);
    formScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *form = new QWidget;
    // The form has no parent yet and so inherits no direction; the headings below read it from the
    // form as they are made.
    form->setLayoutDirection(layoutDirection());
    auto *formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 8, 0, 0);
    formColumn->setSpacing(12);
    // Left in English in every language.
    auto *previewLabel = heading(QStringLiteral("Preview"), m_palette, 15, form);
    previewLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(rgba(m_palette.secondaryText)));
    formColumn->addWidget(previewLabel);
    m_preview = new DeckPreviewCard(m_palette, form);
    formColumn->addWidget(m_preview);
    formColumn->addSpacing(6);
    formColumn->addWidget(heading(l10n.boxTitle(), m_palette, 16, form));
    formColumn->addWidget(buildTitleField(form));
    auto *save = new EditorSaveButton(m_palette, true, form);
    save->setText(m_state->isEditMode() ? l10n.boxUpdateButton() : l10n.boxCreateButton());
    connect(save, &QAbstractButton::clicked, this, [this] { onSaveTapped(); });
    m_save = save;
    formColumn->addWidget(save);
    formColumn->addStretch();
    formScroll->setWidget(form);
    panelColumn->addWidget(formScroll, 1);
    row->addWidget(panel);

    auto *side = new QWidget(body);
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->setContentsMargins(28, 20, 28, 20);
    sideColumn->setSpacing(14);
    auto *headRow = new QHBoxLayout;
    m_subjectHeading = heading(m_state->isEditMode() ? l10n.boxImageChange() : l10n.boxSubject(), m_palette, 20, side);
    headRow->addWidget(m_subjectHeading, 1);
    if (!m_state->isEditMode()) {
        // The panel's back button is kept aside, because the next call puts a second one in
        // m_back. That one is hidden and the first is put back.
        QAbstractButton *panelBack = m_back;
        QWidget *toggleRow = buildBackRow(side, true, false);
        // Only the toggle of that row: the back button stays in the panel.
        m_back->hide();
        m_back = panelBack;
        headRow->addWidget(toggleRow, 0);
    }
    sideColumn->addLayout(headRow);
    if (!m_state->isEditMode()) {
        sideColumn->addWidget(buildPills(side, true));
    }
    sideColumn->addWidget(buildPickerArea(side), 1);
    row->addWidget(side, 1);
    return body;
}

void AddEditBox::fillPicker()
{
    if (!m_picker)
        return;
    const bool grid = m_state->isEditMode() || m_state->isGridView();
    // The shape stands for everything that decides the tiles. On a phone, category "x" gives
    // "x|1|0" as a grid and "x|0|0" as a list, so switching refills the picker, while choosing a
    // subject or typing a title leaves the tiles alone.
    const QString shape = QStringLiteral("%1|%2|%3").arg(m_state->selectedCategory()).arg(grid).arg(m_tablet);
    if (shape == m_pickerShape)
        return;
    m_pickerShape = shape;
    const QStringList keys = m_state->getFilteredSubjects();
    // In edit mode the titles stay empty and the picker receives the keys alone.
    QStringList titles;
    if (!m_state->isEditMode()) {
        const AppLocalizations &l10n = CurrentTexts::of(this);
        for (const QString &key : keys)
            titles << SubjectsData::getLocalizedTitle(l10n, key);
    }
    SubjectPicker::Shape s;
    if (grid) {
        s.columns = m_tablet ? 4 : 2;
        s.aspect = m_tablet ? 1.4 : 1.6;
    } else if (m_tablet) {
        s = {2, 3.5, SubjectTile::Form::row, 0, 50};
    } else {
        s = {1, 1, SubjectTile::Form::row, 76, 60};
    }
    m_picker->setSubjects(keys, titles, s);
    // Right after a rebuild the layout may not have settled, so this width can be provisional;
    // eventFilter() corrects it when the viewport is resized.
    const int width = m_pickerScroll->viewport()->width();
    m_picker->resize(width, m_picker->heightFor(width));
}

bool AddEditBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_title && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_state->setTitleFocused(event->type() == QEvent::FocusIn);
    // The first edit of a subject's name replaces it: typing after "German" gives what was typed.
    if (watched == m_title && m_state->isTitleFromSubject() && editsText(event)) {
        // This runs before the line edit sees the event. sync() puts the state's new title into
        // the field at once, and the same event then goes on to the field, so the typed character
        // lands in the updated text.
        m_state->startTypingTitle();
        sync();
    }
    if (m_pickerScroll && m_picker && watched == m_pickerScroll->viewport() && event->type() == QEvent::Resize) {
        const int width = m_pickerScroll->viewport()->width();
        m_picker->resize(width, m_picker->heightFor(width));
    }
    // The events handled above are not swallowed; the fields still get them after the form has
    // taken note.
    return QWidget::eventFilter(watched, event);
}

void AddEditBox::sync()
{
    const AppLocalizations &l10n = CurrentTexts::of(this);
    // The comparison ends the loop between field and state. Typing "Bio" sets the state, which may
    // raise changed and come back here, where both texts are equal. Writing it anyway would move
    // the cursor to the end in the middle of an edit.
    if (m_title && m_title->text() != m_state->title())
        m_title->setText(m_state->title());
    if (m_pills)
        m_pills->setSelected(m_state->selectedCategory());
    // Both toggle buttons are made and cleared together, so checking one is enough.
    if (m_gridToggle) {
        static_cast<IconButton *>(m_gridToggle)->setInk(m_state->isGridView() ? m_palette.accent : m_palette.secondaryText);
        static_cast<IconButton *>(m_listToggle)->setInk(m_state->isGridView() ? m_palette.secondaryText : m_palette.accent);
    }
    // The tiles are refilled first, so that the selected key is applied to the list now shown.
    fillPicker();
    if (m_picker)
        m_picker->setSelectedKey(m_state->selectedSubject());
    if (m_save)
        static_cast<EditorSaveButton *>(m_save)->setLook(m_state->isGuideMode(m_tablet), m_state->isSaving());
    if (m_preview) {
        const std::optional<QString> subject = m_state->selectedSubject();
        // The condition reads as (title not empty, or no subject) ? title : subject's name. An
        // empty title with a subject chosen shows the subject's name; with neither, the caption is
        // empty.
        const QString caption = !m_state->title().isEmpty() || !subject ? m_state->title()
                                                                        : SubjectsData::getLocalizedTitle(l10n, *subject);
        m_preview->setContent(subject, caption, l10n.boxSelectSubject());
    }
}

void AddEditBox::onSaveTapped()
{
    // A second tap during a running save is dropped, so it starts no second coroutine.
    if (m_state->isSaving())
        return;
    if (m_state->isGuideMode(m_tablet)) {
        // Closes the keyboard and points at the subjects instead of refusing.
        m_title->clearFocus();
        // clearFocus() causes a focus-out event only if the field had the focus, so the state is
        // also told directly.
        m_state->setTitleFocused(false);
        ToastService::showSuccess(this, CurrentTexts::of(this).boxSelectSubject());
        return;
    }
    Detached::start(runSave(this), kTag);
}

// A static coroutine with a guarded pointer, because Back can close the form while the save is
// awaited. After the await no member may be used until `self` has been checked.
QCoro::Task<> AddEditBox::runSave(QPointer<AddEditBox> self)
{
    const AddEditBoxState::SaveOutcome outcome = co_await AddEditBoxState::save(self->m_state);
    if (!self)
        co_return;
    const AppLocalizations &l10n = CurrentTexts::of(self);
    using O = AddEditBoxState::SaveOutcome;
    switch (outcome) {
    case O::saved:
        // Only a successful save closes the page. The other outcomes leave the form open with its
        // input, so the user can try again.
        if (Route *route = Route::of(self))
            route->close(self->m_state->resultMap());
        break;
    case O::emptyTitle:
        ToastService::showError(self, l10n.boxEnterName());
        break;
    case O::noSubject:
        ToastService::showError(self, l10n.boxSelectSubject());
        break;
    case O::failed:
        ToastService::showError(self, l10n.boxFailedToSave());
        break;
    case O::failedQuietly: // the client's own connection or time-out toast is up already
    case O::busy:
    case O::gone:
        break;
    }
}

namespace DeckEditor {

namespace {

// Waits until the page is closed. The map passed by runSave() makes a valid variant and so gives
// true; a page that closes without a result gives false.
QCoro::Task<bool> open(QWidget *context, std::optional<QJsonObject> box)
{
    Navigator *navigator = Navigator::of(context);
    // Checked before the form is created, so without a navigator nothing is built and the caller
    // gets false.
    if (!navigator)
        co_return false;
    const QVariant result = co_await navigator->push(new PageRoute(new AddEditBox(std::move(box)), QStringLiteral("addEditBox")));
    co_return result.isValid();
}

} // namespace

QCoro::Task<bool> showCreate(QWidget *context)
{
    // The missing box is what tells the form to create a deck instead of editing one.
    return open(context, std::nullopt);
}

QCoro::Task<bool> showEdit(QWidget *context, QJsonObject box)
{
    // The box is moved into the coroutine's own parameter, so it stays valid after this function
    // has returned its task.
    return open(context, std::move(box));
}

} // namespace DeckEditor
