/*
 * Shows the library tab by building a whole page of widgets from LibraryState and throwing it away
 * when the state changes. The widget's size picks a phone, portrait or landscape face. Taps are
 * passed to the state, whose changed signal queues the next rebuild, while its animated signal
 * only moves and fades layers of the page already there. A tapped deck starts a coroutine that
 * shows a waiting view, fetches the details and opens them; from there a second one copies the
 * deck and starts a fresh home screen.
 */
#include "features/library/ui/library_widget.h"

#include "features/library/library_rules.h"
#include "features/library/library_state.h"
#include "features/library/ui/library_details_view.h"
#include "features/library/ui/library_look.h"
#include "features/library/ui/library_pieces.h"
#include "features/study/speech_engine.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "toolkit/sideways_wheel.h"
#include "toolkit/window_device_helper.h"
#include "utils/detached.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[Library] ");

QLabel *textLabel(const QString &text, const QFont &font, const QColor &colour, Qt::Alignment align, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setAlignment(align);
    label->setWordWrap(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

// Wraps inner in a frameless scroll area that takes ownership of it. The area has no parent yet,
// so the caller must put it in a layout.
QScrollArea *scroller(QWidget *inner, Qt::Orientation orientation)
{
    auto *area = new QScrollArea;
    area->setWidget(inner);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    if (orientation == Qt::Vertical) {
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff), area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The chips past the edge are reached with a plain mouse wheel too.
        SidewaysWheel::install(area);
    }
    // The second selector matches the content widget, a child of the viewport, and reaches no
    // deeper, so chips and tiles inside keep their own look.
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return area;
}

// A tablet column: a faint vertical gradient, cream under papercraft, behind its content
// 20 from the top and 12 from the bottom.
class LibraryPanelBox : public QWidget
{
public:
    LibraryPanelBox(const QString &name, int sides, int spacing, const LibraryLook &look)
        : m_look(look)
        , m_column(new QVBoxLayout(this))
    {
        setObjectName(name);
        m_column->setContentsMargins(sides, 20, sides, 12);
        m_column->setSpacing(spacing);
    }
    QVBoxLayout *column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(rect().topLeft(), rect().bottomLeft());
        if (m_look.paper()) {
            g.setColorAt(0, QColor(0xFFF8E7));
            g.setColorAt(1, QColor(0xF7ECD5));
        } else {
            g.setColorAt(0, QColor(255, 255, 255, 18));
            g.setColorAt(1, QColor(255, 255, 255, 6));
        }
        p.fillRect(rect(), g);
    }

private:
    LibraryLook m_look;
    QVBoxLayout *m_column;
};

// An icon on the accent gradient, then a title.
QWidget *iconHeader(const QString &icon, const QString &title, qreal px, const LibraryLook &look, bool boxed)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(10);
    auto *pic = new QLabel(row);
    const int side = boxed ? 34 : 22;
    // The pixmap is sized in device pixels while painting stays in logical ones: a side of 34 on a
    // screen with ratio 2 gives 68 by 68 pixels, drawn with coordinates from 0 to 34.
    QPixmap pm(QSize(side, side) * row->devicePixelRatioF());
    pm.setDevicePixelRatio(row->devicePixelRatioF());
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(0, 0, side, side);
        if (boxed) {
            p.setBrush(look.accentGradient(r));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(r, 10, 10);
            Icons::paint(p, r.adjusted(7, 7, -7, -7), icon, Qt::white);
        } else {
            Icons::paint(p, r, icon, look.text());
        }
    }
    pic->setPixmap(pm);
    h->addWidget(pic);
    QLabel *label = textLabel(title, look.font(px, QFont::Bold), look.text(), Qt::AlignVCenter);
    // A title on one line would make its full text width the panel's minimum. With the Ignored
    // policy the label takes the width that is left, and a long title is cut off instead.
    label->setWordWrap(false);
    label->setObjectName(QStringLiteral("libraryPanelTitle"));
    label->setMinimumWidth(10);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    h->addWidget(label, 1);
    return row;
}

} // namespace

LibraryWidget::LibraryWidget(QWidget *parent)
    : QWidget(parent)
    , m_state(new LibraryState(this, this))
{
    setObjectName(QStringLiteral("library"));
    connect(m_state, &LibraryState::changed, this, &LibraryWidget::scheduleRebuild);
    connect(m_state, &LibraryState::animated, this, &LibraryWidget::animate);
    // The pieces keep the LibraryLook they are made with, so a new appearance needs new widgets,
    // not just a repaint.
    Appearance::follow(this, [this] { rebuild(); });
    // rebuild() chooses its page by m_face, so the face must be set first. The size here is the
    // one before any layout, and resizeEvent() corrects the face later.
    m_face = faceFor(size());
    rebuild();
}

LibraryWidget::~LibraryWidget()
{
    // Leaving the tab for good ends a reading in progress.
    m_state->tts().stop();
}

LibraryDetailsPanel *LibraryWidget::details() const
{
    return m_details;
}

// Among sizes that count as a tablet, 1200 by 800 is landscape and 800 by 1200 is portrait; a
// square is portrait too, as the comparison is strict.
LibraryWidget::Face LibraryWidget::faceFor(QSize size) const
{
    if (!DeviceHelper::isTablet(QSizeF(size)))
        return Face::phone;
    return size.width() > size.height() ? Face::landscape : Face::portrait;
}

void LibraryWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const Face face = faceFor(size());
    if (face != m_face) {
        m_face = face;
        rebuild();
    }
}

void LibraryWidget::paintEvent(QPaintEvent *)
{
    const LibraryLook look = LibraryLook::current();
    if (!look.paintsBackground())
        return;
    QPainter p(this);
    p.fillRect(rect(), look.background(rect()));
}

// Folds several changes into one rebuild: if the state signals three times before the event loop
// runs again, the first call queues and the other two return. The delay also lets a button's click
// handler finish before rebuild() hides and discards the page that button sits on.
void LibraryWidget::scheduleRebuild()
{
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        // A direct rebuild(), after a resize for example, clears the flag, and the queued call
        // then has nothing left to do. If this widget is deleted first, the call is dropped, since
        // the widget is its context object.
        if (m_rebuildQueued)
            rebuild();
    }, Qt::QueuedConnection);
}

// Replaces the page with one made from the current state. The order matters: the scroll position
// is read while the old page is still known, the new page is built and shown, and only then are
// the scroll position and the animation values applied to it.
void LibraryWidget::rebuild()
{
    m_rebuildQueued = false;
    // While no browsing page exists, as on a phone's deck page, the stored value is left alone, so
    // returning from the decks finds the old position again.
    if (m_browseScroll)
        m_browseScrollValue = m_browseScroll->verticalScrollBar()->value();
    if (m_body) {
        // Hidden at once so that it takes no room beside the new page, but deleted later, since
        // one of its own widgets may still be handling the event that led here.
        m_body->hide();
        m_body->deleteLater();
    }
    setLayoutDirection(LibraryLook::current().rtl ? Qt::RightToLeft : Qt::LeftToRight);
    m_body = m_face == Face::phone ? buildPhone() : buildTablet(m_face == Face::landscape);
    m_body->setParent(this);
    if (!layout()) {
        auto *l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
    }
    layout()->addWidget(m_body);
    m_body->show();
    // Comes after show(), which lets the layouts run: a scroll bar clamps its value to its range,
    // and the range follows from the size of the laid-out page.
    if (m_browseScroll)
        m_browseScroll->verticalScrollBar()->setValue(m_browseScrollValue);
    // New opacity effects start at 0.7 and new layers without the animated margin, so the current
    // progress is applied before the first paint.
    animate();
    update();
}

// Applies the state's progress to the layers of the present page without rebuilding it. At a
// progress of 0.4 the chooser has opacity 0.6, the browsing layer 0.4 and a top margin of 30, so
// the browsing page rises by up to 50 pixels as it appears.
void LibraryWidget::animate()
{
    const double t = m_state->layoutProgress();
    // The chooser starts to fade only once a language has been chosen. The cast is unchecked
    // because buildPhone() puts no other kind of effect on this layer.
    if (m_chooserLayer && m_chooserLayer->graphicsEffect() && m_state->hasChosenLanguage())
        static_cast<QGraphicsOpacityEffect *>(m_chooserLayer->graphicsEffect())->setOpacity(1.0 - t);
    if (m_browseLayer) {
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_browseLayer->graphicsEffect()))
            effect->setOpacity(t);
        m_browseLayer->setContentsMargins(0, qRound((1.0 - t) * 50), 0, 0);
    }
    if (m_sections) {
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(m_sections->graphicsEffect()))
            effect->setOpacity(m_state->fade());
        m_sections->setContentsMargins(0, qRound(m_state->slide() * 120), 0, 0);
    }
}

// Phone -----------------------------------------------------------------------------------

QWidget *LibraryWidget::buildPhone()
{
    // These point into the old page, which is about to be deleted, and the views below set only
    // some of them again; one left over would have animate() and rebuild() use a dead widget.
    m_chooserLayer = nullptr;
    m_browseLayer = nullptr;
    m_sections = nullptr;
    m_browseScroll = nullptr;
    const LibraryState::PhoneView view = m_state->phoneView();
    if (view == LibraryState::PhoneView::deckList)
        return phoneDeckList();
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("libraryPhone"));
    auto *stack = new QStackedLayout(page);
    // All layers stay visible on top of each other; by default only the current one would be
    // shown, and no cross-fade could be seen.
    stack->setStackingMode(QStackedLayout::StackAll);
    // The two tests overlap: chooser builds the first layer only, browsing the second only, and
    // crossFade passes both and gets two layers with an opacity effect each.
    if (view != LibraryState::PhoneView::browsing) {
        auto *chooser = new QWidget;
        chooser->setObjectName(QStringLiteral("libraryChooser"));
        auto *column = new QVBoxLayout(chooser);
        column->addStretch();
        column->addWidget(phoneLanguageSection(true));
        column->addStretch();
        // An effect sends the whole layer through an offscreen pixmap, so only a page in
        // transition gets one.
        if (view == LibraryState::PhoneView::crossFade)
            chooser->setGraphicsEffect(new QGraphicsOpacityEffect(chooser));
        m_chooserLayer = chooser;
        stack->addWidget(chooser);
    }
    if (view != LibraryState::PhoneView::chooser) {
        QWidget *browse = phoneBrowsing();
        if (view == LibraryState::PhoneView::crossFade)
            browse->setGraphicsEffect(new QGraphicsOpacityEffect(browse));
        m_browseLayer = browse;
        stack->addWidget(browse);
        // The current widget is raised, so the browsing layer lies above the fading chooser and
        // gets the clicks.
        stack->setCurrentWidget(browse);
    }
    return page;
}

QWidget *LibraryWidget::phoneLanguageSection(bool large)
{
    const LibraryLook look = LibraryLook::current();
    const AppLocalizations &texts = CurrentTexts::of(this);
    auto *section = new QWidget;
    section->setObjectName(large ? QStringLiteral("libraryLanguagesLarge") : QStringLiteral("libraryLanguages"));
    auto *column = new QVBoxLayout(section);
    column->setSpacing(large ? 28 : 14);
    column->addWidget(textLabel(texts.libraryPrimaryLanguage(), look.font(large ? 28 : 24, QFont::Bold), look.text(), Qt::AlignCenter));
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(8, 0, 8, 0);
    h->setSpacing(10);
    h->addStretch();
    for (const LibraryRules::Language &language : LibraryRules::languages(AppLanguage::current())) {
        auto *chip = new LibraryPill(LibraryRules::languageName(texts, language.nameKey), LibraryPill::Style::phoneChip,
                                     language.nameKey == m_state->selectedLanguage(), language.enabled, 15, look);
        chip->setObjectName(QStringLiteral("libraryLanguage_") + language.nameKey);
        const QString key = language.nameKey;
        connect(chip, &QAbstractButton::clicked, this, [this, key] { tapLanguage(key); });
        h->addWidget(chip);
    }
    h->addStretch();
    QScrollArea *chips = scroller(row, Qt::Horizontal);
    chips->setFixedHeight(row->sizeHint().height() + 8);
    column->addWidget(chips);
    return section;
}

QWidget *LibraryWidget::phoneBrowsing()
{
    const LibraryLook look = LibraryLook::current();
    const AppLocalizations &texts = CurrentTexts::of(this);
    // The holder takes the margin that animate() sets, so the scroll area moves as one block while
    // the content inside scrolls on its own.
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("libraryBrowsing"));
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QWidget;
    auto *column = new QVBoxLayout(inner);
    column->setContentsMargins(16, 24, 16, 0);
    column->setSpacing(18);
    column->addWidget(phoneLanguageSection(false));
    auto *sections = new QWidget;
    sections->setObjectName(QStringLiteral("librarySections"));
    auto *sectionColumn = new QVBoxLayout(sections);
    sectionColumn->setContentsMargins(0, 0, 0, 0);
    sectionColumn->setSpacing(18);
    if (m_state->isLoadingCategories()) {
        sectionColumn->addWidget(new LibrarySpinner(look.text(), 32), 0, Qt::AlignHCenter);
        sectionColumn->addWidget(textLabel(texts.libraryLoadingCategories(), look.font(15), look.dimText(), Qt::AlignCenter));
    } else if (!m_state->categories().isEmpty()) {
        sectionColumn->addWidget(textLabel(texts.libraryWhatToLearn(), look.font(20, QFont::Bold), look.text(), Qt::AlignCenter));
        auto *flow = new LibraryFlow(10, true);
        flow->setObjectName(QStringLiteral("libraryCategories"));
        for (const auto &[category, subjects] : m_state->categories()) {
            auto *button = new LibraryPill(category, LibraryPill::Style::phoneToggle, category == m_state->selectedCategory(), true, 14, look);
            const QString name = category;
            connect(button, &QAbstractButton::clicked, this, [this, name] { m_state->chooseCategory(name, false); });
            flow->add(button);
        }
        sectionColumn->addWidget(flow);
        // No value adds nothing under the categories, while an empty list gets the message that
        // there are no subjects. The tablet treats the two alike.
        if (const std::optional<QStringList> subjects = m_state->subjectsOfSelected()) {
            if (subjects->isEmpty()) {
                sectionColumn->addWidget(textLabel(texts.libraryNoSubjects(), look.font(15), look.dimText(), Qt::AlignCenter));
            } else {
                auto *gridBox = new QWidget;
                gridBox->setObjectName(QStringLiteral("librarySubjects"));
                auto *grid = new QGridLayout(gridBox);
                grid->setContentsMargins(0, 0, 0, 0);
                grid->setSpacing(12);
                for (int i = 0; i < subjects->size(); ++i) {
                    const QString subject = subjects->at(i);
                    auto *tile = new LibrarySubjectTile(subject, subject == m_state->selectedSubject(), 1.2, look);
                    connect(tile, &QAbstractButton::clicked, this, [this, subject] { tapSubject(subject); });
                    // Two columns filled row by row: the fifth subject, i = 4, goes to row 2,
                    // column 0.
                    grid->addWidget(tile, i / 2, i % 2);
                }
                sectionColumn->addWidget(gridBox);
            }
        }
        // Added only when a fade is already under way at build time; otherwise animate() finds no
        // effect and sets just the slide margin.
        if (m_state->fade() < 1.0)
            sections->setGraphicsEffect(new QGraphicsOpacityEffect(sections));
    }
    column->addWidget(sections);
    m_sections = sections;
    column->addSpacing(100);
    column->addStretch();
    QScrollArea *area = scroller(inner, Qt::Vertical);
    m_browseScroll = area;
    holderLayout->addWidget(area);
    return holder;
}

QWidget *LibraryWidget::phoneDeckList()
{
    const LibraryLook look = LibraryLook::current();
    const AppLocalizations &texts = CurrentTexts::of(this);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("libraryDeckPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // True asks for the phone's banner, the one with the back button that is connected next. It
    // has no count line, hence no value.
    auto *banner = new LibraryBanner(m_state->selectedCategory(), m_state->selectedSubject(), std::nullopt, true, look);
    connect(banner->backButton(), &QAbstractButton::clicked, this, [this] { m_state->leaveDeckList(); });
    column->addWidget(banner);
    if (m_state->isLoadingBoxes()) {
        column->addStretch();
        column->addWidget(new LibrarySpinner(Qt::white, 36), 0, Qt::AlignCenter);
        column->addStretch();
    } else {
        auto *list = new LibraryDeckList(m_state->sharedBoxes(), LibraryDeckList::Kind::phone, texts.boxUntitledBox(), look);
        connect(list, &LibraryDeckList::deckClicked, this, [this](const QJsonObject &deck) {
            Detached::start(showDetails(deck), kTag);
        });
        column->addWidget(list, 1);
    }
    return page;
}

// Tablet ----------------------------------------------------------------------------------

QWidget *LibraryWidget::buildTablet(bool landscape)
{
    m_chooserLayer = nullptr;
    m_browseLayer = nullptr;
    m_sections = nullptr;
    m_browseScroll = nullptr;
    const LibraryLook look = LibraryLook::current();
    auto *page = new QWidget;
    page->setObjectName(landscape ? QStringLiteral("libraryLandscape") : QStringLiteral("libraryPortrait"));
    auto *row = new QHBoxLayout(page);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (landscape) {
        QWidget *left = tabletLeft(false);
        left->setFixedWidth(260);
        QWidget *middle = tabletMiddle();
        middle->setFixedWidth(320);
        row->addWidget(left);
        row->addWidget(libraryRule(true, look));
        row->addWidget(middle);
        row->addWidget(libraryRule(true, look));
        row->addWidget(tabletRight(), 1);
    } else {
        QWidget *left = tabletLeft(true);
        left->setFixedWidth(220);
        row->addWidget(left);
        row->addWidget(libraryRule(true, look));
        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        if (QWidget *strip = subjectStrip())
            column->addWidget(strip);
        if (!m_state->selectedCategory().isEmpty())
            column->addWidget(libraryRule(false, look));
        column->addWidget(tabletRight(), 1);
        row->addLayout(column, 1);
    }
    return page;
}

QWidget *LibraryWidget::tabletLeft(bool compact)
{
    const LibraryLook look = LibraryLook::current();
    const AppLocalizations &texts = CurrentTexts::of(this);
    auto *panel = new LibraryPanelBox(compact ? QStringLiteral("libraryLeftCompact") : QStringLiteral("libraryLeft"), 16, 12, look);
    QVBoxLayout *column = panel->column();
    column->addWidget(iconHeader(QStringLiteral("round/local_library"), texts.navLibrary(), compact ? 16 : 20, look, true));
    const qreal small = compact ? 11 : 13;
    // AlignLeading follows the layout direction, so the text starts at the right in a
    // right-to-left language.
    column->addWidget(textLabel(texts.libraryPrimaryLanguage(), look.font(small, QFont::DemiBold), look.dimText(), Qt::AlignLeading));
    auto *chips = new LibraryFlow(8, false);
    chips->setObjectName(QStringLiteral("libraryLanguages"));
    for (const LibraryRules::Language &language : LibraryRules::languages(AppLanguage::current())) {
        auto *chip = new LibraryPill(LibraryRules::languageName(texts, language.nameKey), LibraryPill::Style::tabletChip,
                                     language.nameKey == m_state->selectedLanguage(), language.enabled, small, look);
        chip->setObjectName(QStringLiteral("libraryLanguage_") + language.nameKey);
        const QString key = language.nameKey;
        connect(chip, &QAbstractButton::clicked, this, [this, key] { tapLanguage(key); });
        chips->add(chip);
    }
    column->addWidget(chips);
    column->addWidget(libraryRule(false, look));
    column->addWidget(textLabel(texts.libraryWhatToLearn(), look.font(small, QFont::DemiBold), look.dimText(), Qt::AlignLeading));
    if (m_state->isLoadingCategories()) {
        column->addWidget(new LibrarySpinner(look.text(), 24), 0, Qt::AlignHCenter);
        column->addStretch();
    } else if (m_state->categories().isEmpty()) {
        // An empty list has two meanings: nothing was found for the chosen language, or none is
        // chosen yet. Portrait asks hasChosenLanguage(), landscape whether a language is selected.
        const bool chosen = compact ? m_state->hasChosenLanguage() : !m_state->selectedLanguage().isEmpty();
        column->addWidget(libraryMessage(QString(), chosen ? texts.libraryNoCategories() : texts.librarySelectLanguageFirst(), look,
                                         compact ? 12 : 14, 0),
                          1);
    } else {
        QStringList names;
        for (const auto &[name, subjects] : m_state->categories())
            names << name;
        auto *list = new LibraryCategoryList(names, m_state->selectedCategory(), compact, look);
        connect(list, &LibraryCategoryList::categoryClicked, this, [this, compact](const QString &category) {
            m_state->chooseCategory(category, !compact);
        });
        column->addWidget(list, 1);
    }
    return panel;
}

// Builds the subjects column, which only landscape has. With no category it asks for one; a
// missing or empty subject list gives the message that there are none.
QWidget *LibraryWidget::tabletMiddle()
{
    const LibraryLook look = LibraryLook::current();
    const AppLocalizations &texts = CurrentTexts::of(this);
    auto *panel = new LibraryPanelBox(QStringLiteral("libraryMiddle"), 16, 12, look);
    QVBoxLayout *column = panel->column();
    const QString category = m_state->selectedCategory();
    column->addWidget(iconHeader(QStringLiteral("round/category"), category.isEmpty() ? texts.librarySelectCategory() : category, 17,
                                 look, false));
    column->addWidget(libraryRule(false, look));
    const std::optional<QStringList> subjects = m_state->subjectsOfSelected();
    if (category.isEmpty()) {
        column->addWidget(libraryMessage(QStringLiteral("round/touch_app"), texts.librarySelectCategoryFirst(), look, 14, 48), 1);
    } else if (!subjects || subjects->isEmpty()) {
        column->addWidget(libraryMessage(QString(), texts.libraryNoSubjects(), look, 14, 0), 1);
    } else {
        auto *gridBox = new QWidget;
        gridBox->setObjectName(QStringLiteral("librarySubjects"));
        auto *grid = new QGridLayout(gridBox);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(12);
        for (int i = 0; i < subjects->size(); ++i) {
            const QString subject = subjects->at(i);
            auto *tile = new LibrarySubjectTile(subject, subject == m_state->selectedSubject(), 1.1, look);
            connect(tile, &QAbstractButton::clicked, this, [this, subject] { tapSubject(subject); });
            grid->addWidget(tile, i / 2, i % 2);
        }
        // The first row after the tiles takes the spare height, which keeps the tiles together at
        // the top. Five subjects fill rows 0 to 2, and (5 + 1) / 2 gives row 3; four fill rows 0
        // and 1 and give row 2.
        grid->setRowStretch((subjects->size() + 1) / 2, 1);
        column->addWidget(scroller(gridBox, Qt::Vertical), 1);
    }
    return panel;
}

// Builds portrait's row of subject pills. It returns null when the chosen category has no
// subjects, so the caller must test the result; with no category it returns a strip that holds
// just a hint.
QWidget *LibraryWidget::subjectStrip()
{
    const LibraryLook look = LibraryLook::current();
    const AppLocalizations &texts = CurrentTexts::of(this);
    const QString category = m_state->selectedCategory();
    auto *strip = new QWidget;
    strip->setObjectName(QStringLiteral("librarySubjectStrip"));
    auto *column = new QVBoxLayout(strip);
    column->setContentsMargins(16, 16, 16, 12);
    column->setSpacing(10);
    if (category.isEmpty()) {
        column->addWidget(iconHeader(QStringLiteral("round/touch_app"), texts.librarySelectCategoryFirst(), 14, look, false));
        return strip;
    }
    const std::optional<QStringList> subjects = m_state->subjectsOfSelected();
    if (!subjects || subjects->isEmpty()) {
        delete strip;
        return nullptr;
    }
    column->addWidget(iconHeader(QStringLiteral("round/category"), category, 16, look, false));
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(8);
    for (const QString &subject : *subjects) {
        auto *pill = new LibraryPill(subject, LibraryPill::Style::tabletPill, subject == m_state->selectedSubject(), true, 13, look);
        connect(pill, &QAbstractButton::clicked, this, [this, subject] { tapSubject(subject); });
        h->addWidget(pill);
    }
    h->addStretch();
    QScrollArea *area = scroller(row, Qt::Horizontal);
    area->setFixedHeight(44);
    column->addWidget(area);
    return strip;
}

QWidget *LibraryWidget::tabletRight()
{
    const LibraryLook look = LibraryLook::current();
    const AppLocalizations &texts = CurrentTexts::of(this);
    auto *panel = new LibraryPanelBox(QStringLiteral("libraryRight"), 20, 14, look);
    QVBoxLayout *column = panel->column();
    const QString subject = m_state->selectedSubject();
    if (!subject.isEmpty()) {
        // The count is fixed when the banner is made, so a new number needs a rebuild. The digits
        // are localised after the number is put into the text.
        column->addWidget(new LibraryBanner(m_state->selectedCategory(), subject,
                                            localDigits(texts.libraryDecksAvailable(int(m_state->sharedBoxes().size()))),
                                            false, look));
    } else {
        column->addWidget(iconHeader(QStringLiteral("round/folder"), texts.libraryDecks(), 18, look, false));
    }
    // Loading is tested before emptiness, as the deck list can still be empty while loading and
    // would be reported as nothing found.
    if (subject.isEmpty()) {
        column->addWidget(libraryMessage(QStringLiteral("round/local_library"), texts.librarySelectSubjectToViewDecks(), look, 16, 72), 1);
    } else if (m_state->isLoadingBoxes()) {
        column->addStretch();
        column->addWidget(new LibrarySpinner(look.text(), 36), 0, Qt::AlignCenter);
        column->addStretch();
    } else if (m_state->sharedBoxes().isEmpty()) {
        column->addWidget(libraryMessage(QStringLiteral("round/inbox"), texts.libraryNoDecksFound(), look, 16, 56), 1);
    } else {
        auto *list = new LibraryDeckList(m_state->sharedBoxes(), LibraryDeckList::Kind::tablet, QStringLiteral("Untitled"), look);
        connect(list, &LibraryDeckList::deckClicked, this, [this](const QJsonObject &deck) {
            Detached::start(showDetails(deck), kTag);
        });
        column->addWidget(list, 1);
    }
    return panel;
}

// Taps ------------------------------------------------------------------------------------

void LibraryWidget::tapLanguage(const QString &nameKey)
{
    Detached::start(m_state->chooseLanguage(nameKey, m_face == Face::phone), kTag);
}

void LibraryWidget::tapSubject(const QString &subject)
{
    Detached::start(m_state->chooseSubject(subject), kTag);
}

// Fetches the details of a deck and opens them as a dialog on a tablet or a bottom sheet on a
// phone, with a waiting view in between. item is taken by value because the coroutine goes on
// after the click's reference has ended.
QCoro::Task<> LibraryWidget::showDetails(QJsonObject item)
{
    // Read before the first wait, so the waiting view and the details take the same form even if
    // the window changes its face meanwhile.
    const bool tablet = m_face != Face::phone;
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    const QSize screen = nav->size();
    // The widget or a route can be destroyed during the wait; these pointers then turn null
    // instead of dangling.
    QPointer<LibraryWidget> self(this);
    QPointer<Route> waiting;
    if (tablet) {
        DialogOptions options;
        options.barrierDismissible = false;
        options.name = QStringLiteral("libraryWaiting");
        waiting = new DialogRoute(new LibraryWaitingPanel(true, screen), options);
    } else {
        SheetOptions options;
        options.isScrollControlled = true;
        options.backgroundColor = QColor(Qt::transparent);
        options.maxWidth = screen.width();
        options.name = QStringLiteral("libraryWaiting");
        waiting = new BottomSheetRoute(new LibraryWaitingPanel(false, screen), options);
    }
    m_waiting = waiting;
    // Awaiting the push would hold the fetch back until the push task ends, so it runs on its own.
    Detached::start(nav->push(waiting), kTag);

    const std::optional<QJsonObject> data = co_await m_state->fetchDetails(item);
    // The waiting view closes once, and only while it is still open.
    if (waiting && waiting->isActive())
        waiting->close();
    if (!self || !data)
        co_return;
    auto *panel = new LibraryDetailsPanel(*m_state, DeckDetails::parse(item, *data), tablet, screen);
    QPointer<Route> route;
    if (tablet) {
        DialogOptions options;
        options.name = QStringLiteral("libraryDetails");
        route = new DialogRoute(panel, options);
    } else {
        SheetOptions options;
        options.isScrollControlled = true;
        options.backgroundColor = QColor(Qt::transparent);
        options.maxWidth = screen.width();
        options.name = QStringLiteral("libraryDetails");
        route = new BottomSheetRoute(panel, options);
    }
    m_details = panel;
    m_detailsRoute = route;
    const QJsonObject deck = DeckDetails::parse(item, *data).deck;
    // With the panel as context the connection ends when the panel does. The route is checked on
    // each request, so a second one does not close it twice.
    connect(panel, &LibraryDetailsPanel::closeRequested, panel, [route] {
        if (route && route->isActive())
            route->close();
    });
    // The panel is handed to a route and can outlive this widget, so self is checked before the
    // member call through this.
    connect(panel, &LibraryDetailsPanel::addRequested, panel, [this, self, item, deck, route] {
        if (self)
            Detached::start(addToHome(item, deck, route), kTag);
    });
    Detached::start(nav->push(route), kTag);
}

// Copies the deck behind a spinner and, on success, replaces the screen stack. The arguments are
// values, and the route a guarded pointer, because they must last across the wait.
QCoro::Task<> LibraryWidget::addToHome(QJsonObject item, QJsonObject info, QPointer<Route> detailsRoute)
{
    Navigator *nav = Navigator::of(this);
    if (!nav)
        co_return;
    QPointer<Navigator> navigator(nav);
    QPointer<LibraryWidget> self(this);
    DialogOptions options;
    options.barrierDismissible = false;
    options.name = QStringLiteral("libraryCopying");
    QPointer<Route> waiting = new DialogRoute(new LibrarySpinner(Qt::white, 44), options);
    Detached::start(nav->push(waiting), kTag);

    const LibraryState::CopyOutcome outcome = co_await m_state->addBoxToHome(item, info);
    if (waiting && waiting->isActive())
        waiting->close();
    // Anything but added leaves the details open, so the learner is back at the deck.
    if (outcome != LibraryState::CopyOutcome::added || !navigator)
        co_return;
    if (detailsRoute && detailsRoute->isActive())
        detailsRoute->close();
    // A fresh home screen on the learner's decks, alone on the stack.
    Route *home = NamedRoutes::make(QStringLiteral("home"), self ? static_cast<QWidget *>(self.data()) : nullptr,
                                    {{QStringLiteral("initialTab"), 3}});
    // Without a home route the present stack stays. The predicate refuses every route, so none is
    // kept beneath the new one. self may already be null by now, and home was then made without a
    // widget.
    if (home)
        Detached::start(navigator->pushAndRemoveUntil(home, [](const Route *) { return false; }), kTag);
}
