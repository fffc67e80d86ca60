/*
 * Shows one text action in a bottom sheet, from the waiting spinner to a text that can be copied
 * or to card drafts that can be edited and saved. TextActionSheetState holds the phase, drafts and
 * decks; the widgets pass clicks and typing to it, and its changed signal runs refresh().
 * refresh() rebuilds the body only when its shape no longer fits, since a rebuild replaces the
 * draft editors and with them the cursor and focus; otherwise it updates the widgets in place.
 * fitBody() then sizes the scroll area and tells the route. One footer button serves all phases,
 * and ways of closing meet in closeWanted, which show() connects to the route.
 */
#include "features/text_actions/ui/text_action_sheet.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "toolkit/post_frame.h"
#include "toolkit/route_context.h"
#include "utils/clock.h"
#include "widgets/common/arc_spinner.h"
#include "widgets/common/icon_text_button.h"
#include "widgets/common/text_selection_actions.h"
#include "widgets/common/theme_look.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QCoreApplication>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

using Phase = TextActionSheetState::Phase;

// Limits both the sheet and its route, and stands in for the real width in fitBody() before the
// first layout.
constexpr int kMaxWidth = 560;
constexpr qint64 kCopiedMs = 1500;

// Decides by majority, so a foreign word does not turn the whole text round. Four Hebrew letters
// beside three Latin ones read right to left, beside five they do not. Digits, spaces and letters
// of other scripts count for neither side, and a tie or empty text stays left to right.
bool rightToLeftText(const QString &text)
{
    int rtl = 0, latin = 0;
    for (const QChar c : text) {
        if (c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
            ++rtl;
        else if (c.isLetter() && c.script() == QChar::Script_Latin)
            ++latin;
    }
    return rtl > latin;
}

QColor ink()
{
    return ThemeLooks::papercraft() ? ThemeLooks::brown800 : QColor(Qt::white);
}

QLabel *plainLabel(const QString &text, QWidget *parent, const QString &name, qreal size = 14, int weight = QFont::Normal)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Set before the text, so that markup in a user's text or in an answer is shown as typed and
    // not interpreted.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setWordWrap(true);
    label->setFont(ThemeLooks::font(size, weight));
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ink());
    label->setPalette(pal);
    // The direction follows the label's own text, not the app's language. The leading alignment
    // below goes with it: right-to-left text starts at the right edge.
    label->setLayoutDirection(rightToLeftText(text) ? Qt::RightToLeft : Qt::LeftToRight);
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    return label;
}

// A selectable result: copying is all its menu offers.
QLabel *selectableLabel(const QString &text, QWidget *parent, const QString &name, bool dim)
{
    QLabel *label = plainLabel(text, parent, name, dim ? 13 : 15);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    if (dim) {
        QPalette pal = label->palette();
        QColor c = ink();
        c.setAlphaF(0.7);
        pal.setColor(QPalette::WindowText, c);
        label->setPalette(pal);
    }
    return label;
}

QColor panelColour()
{
    return ThemeLooks::papercraft() ? QColor(0xFFFDF6E3) : QColor(0xFF16213E);
}

// Fields, lists and drop-downs in the sheet's look: white layers on the dark panel, paper on
// the papercraft one.
QPalette lookPalette(QPalette pal)
{
    const bool paper = ThemeLooks::papercraft();
    const QColor panel = panelColour();
    const QColor field = paper ? QColor(0xFFFFFBF2) : QColor(0xFF232F4C);
    const QColor text = ink();
    // Both groups get the same colours, so the fields do not change their look when the window
    // loses focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Window, panel);
        pal.setColor(group, QPalette::WindowText, text);
        pal.setColor(group, QPalette::Base, field);
        pal.setColor(group, QPalette::AlternateBase, field);
        pal.setColor(group, QPalette::Text, text);
        pal.setColor(group, QPalette::Button, field);
        pal.setColor(group, QPalette::ButtonText, text);
        pal.setColor(group, QPalette::Highlight, paper ? QColor(0xFF8D6E63) : QColor(0xFF2F80ED));
        pal.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
        pal.setColor(group, QPalette::PlaceholderText, paper ? QColor(0xFFA1887F) : QColor(255, 255, 255, 110));
        pal.setColor(group, QPalette::Light, paper ? QColor(0xFFE8DCC8) : QColor(0xFF34405E));
        pal.setColor(group, QPalette::Midlight, paper ? QColor(0xFFE0D2BA) : QColor(0xFF2C3856));
        pal.setColor(group, QPalette::Mid, paper ? QColor(0xFFCDB99B) : QColor(0xFF3A4766));
        pal.setColor(group, QPalette::Dark, paper ? QColor(0xFFB39C7D) : QColor(0xFF0E1630));
    }
    // Disabled widgets keep their backgrounds; only their text fades, to 45 % opacity.
    QColor dim = text;
    dim.setAlphaF(0.45);
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, dim);
    pal.setColor(QPalette::Disabled, QPalette::Base, field);
    pal.setColor(QPalette::Disabled, QPalette::Button, field);
    pal.setColor(QPalette::Disabled, QPalette::Window, panel);
    return pal;
}

QIcon tinted(const QString &name, QColor color, qreal dpr)
{
    return QIcon(Icons::pixmap(name, QSizeF(18, 18), color, dpr));
}

} // namespace

// Builds the frame that stays for the sheet's whole life: header, scroll area, error line and
// footer. The body is filled by refresh(), which uses the scroll area, error label and button, so
// it can only be called once all of them exist.
TextActionSheet::TextActionSheet(const QString &action, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_state(new TextActionSheetState(action, text, this))
    , m_copyTimer(Clock::instance().createTimer(this))
{
    setObjectName(QStringLiteral("textActionSheet"));
    // paintEvent() draws a panel with rounded corners; what lies outside the curve has to stay
    // see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setMaximumWidth(kMaxWidth);
    setLayoutDirection(ThemeLooks::direction());
    setPalette(lookPalette(palette()));
    // The app's fields are drawn by its style sheet; here they take the sheet's look.
    const bool paper = ThemeLooks::papercraft();
    setStyleSheet(QStringLiteral("QPlainTextEdit, QComboBox { background-color: %1; color: %2; border: 1px solid %3; "
                                 "border-radius: 10px; padding: 4px 8px; }"
                                 "QPlainTextEdit:focus { border-color: %4; }")
                      .arg(paper ? QStringLiteral("#FFFBF2") : QStringLiteral("rgba(255,255,255,0.07)"), ink().name(),
                           paper ? QStringLiteral("rgba(205,133,63,0.45)") : QStringLiteral("rgba(255,255,255,0.16)"),
                           paper ? QStringLiteral("#8D6E63") : QStringLiteral("#2F80ED")));
    m_copyTimer->setSingleShot(true);
    // Ends the "copied" state that copy() began, and refresh() puts the usual label and icon back.
    connect(m_copyTimer, &ClockTimer::timeout, this, [this] {
        m_copied = false;
        refresh();
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 16, 20, 16);
    outer->setSpacing(12);
    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("actionIcon"));
    icon->setPixmap(Icons::pixmap(iconName(), QSizeF(22, 22), ink(), devicePixelRatioF()));
    header->addWidget(icon);
    m_title = plainLabel(TextSelectionActions::labelOf(this, action), this, QStringLiteral("title"), 17, QFont::DemiBold);
    // plainLabel() chose a direction from the title's letters; the header has to follow the app's
    // direction instead.
    m_title->setLayoutDirection(ThemeLooks::direction());
    header->addWidget(m_title, 1);
    auto *close = new QPushButton(this);
    close->setObjectName(QStringLiteral("close"));
    close->setFlat(true);
    close->setIcon(tinted(QStringLiteral("round/close"), ink(), devicePixelRatioF()));
    close->setToolTip(CurrentTexts::of(this).commonClose());
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &TextActionSheet::closeWanted);
    header->addWidget(close);
    outer->addLayout(header);

    auto *scroll = m_scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    m_bodyHost = new QWidget;
    m_body = new QVBoxLayout(m_bodyHost);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(10);
    // setWidget() takes ownership of the host and switches its background fill on, so the fill can
    // only be turned off after this line.
    scroll->setWidget(m_bodyHost);
    // The scroll area fills what it holds; the body shows the sheet's own panel through.
    m_bodyHost->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);

    m_saveError = plainLabel(QString(), this, QStringLiteral("saveError"), 13);
    QPalette red = m_saveError->palette();
    red.setColor(QPalette::WindowText, QColor(0xFFE53935));
    m_saveError->setPalette(red);
    outer->addWidget(m_saveError);
    m_button = new IconTextButton(QString(), this);
    m_button->setObjectName(QStringLiteral("footerButton"));
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setMinimumHeight(40);
    outer->addWidget(m_button);
    // Looks up the phase at the moment of the click, so one connection serves every phase. Loading
    // has no action, and refresh() hides the button then.
    connect(m_button, &QPushButton::clicked, this, [this] {
        switch (m_state->phase()) {
        case Phase::text:
            copy();
            break;
        case Phase::card:
        case Phase::cards:
            m_state->save();
            break;
        case Phase::failed:
            m_state->retry();
            break;
        case Phase::saved:
            Q_EMIT closeWanted();
            break;
        case Phase::loading:
            break;
        }
    });

    connect(m_state, &TextActionSheetState::changed, this, &TextActionSheet::refresh);
    // Only marks the body as out of date; the next refresh() rebuilds it. Without the mark, new
    // drafts in an unchanged phase would leave the old texts in the editors.
    connect(m_state, &TextActionSheetState::draftsReplaced, this, [this] { m_built = false; });
    connect(m_state, &TextActionSheetState::closeRequested, this, &TextActionSheet::closeWanted);
    connect(m_state, &TextActionSheetState::savedOk, this, [] { Haptics::lightImpact(); });
    refresh();
    // Once the sheet stands in its route, so that an answer that closes it finds the route.
    PostFrame::nextTurn(this, [this] { m_state->start(); });
}

// An action that is not named here gets the add-box icon.
QString TextActionSheet::iconName() const
{
    const QString a = m_state->action();
    if (a == QLatin1String("explain"))
        return QStringLiteral("round/lightbulb");
    if (a == QLatin1String("translate"))
        return QStringLiteral("round/translate");
    if (a == QLatin1String("makeCards"))
        return QStringLiteral("round/style");
    return QStringLiteral("round/add_box");
}

// Empties the body and fills it for the current phase. Values that change within a phase, such as
// the deck list, the select-all mark and the footer, are left to refresh(), which has to run on
// after this.
void TextActionSheet::rebuildBody()
{
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Out of sight at once: it goes only when the event loop comes round.
            w->hide();
            // Not deleted at once, because the rebuild may have been set off by a signal of one of
            // these very widgets, such as a click on the select-all button.
            w->deleteLater();
        }
        // takeAt() hands the layout item over to the caller, and deleting it does not delete its
        // widget.
        delete item;
    }
    // Both pointed into the body just cleared. refresh() tests them for null, and takes a missing
    // m_decks to mean that no deck picker is standing.
    m_decks = nullptr;
    m_selectAll = nullptr;
    const AppLocalizations &t = CurrentTexts::of(this);
    const Phase phase = m_state->phase();
    if (phase == Phase::loading || phase == Phase::text) {
        QString excerpt = m_state->text();
        // Line breaks become spaces so that a text of many short lines still shows as much as
        // possible in the three lines allowed below. With a line spacing of 17 the limit is 17 * 3
        // + 4 = 55 pixels, and the rest is cut off.
        excerpt.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QLabel *source = plainLabel(excerpt, m_bodyHost, QStringLiteral("source"), 13);
        source->setMaximumHeight(source->fontMetrics().lineSpacing() * 3 + 4);
        m_body->addWidget(source);
    }
    switch (phase) {
    case Phase::loading: {
        auto *row = new QHBoxLayout;
        row->addWidget(new ArcSpinner(ink(), 22, 2.5, 2, m_bodyHost));
        row->addWidget(plainLabel(t.textActionWorking(), m_bodyHost, QStringLiteral("working")), 1);
        auto *holder = new QWidget(m_bodyHost);
        holder->setLayout(row);
        m_body->addWidget(holder);
        break;
    }
    case Phase::text:
        m_body->addWidget(selectableLabel(m_state->resultText(), m_bodyHost, QStringLiteral("result"), false));
        if (!m_state->example().isEmpty()) {
            m_body->addWidget(plainLabel(t.textActionExample(), m_bodyHost, QStringLiteral("exampleCaption"), 13, QFont::DemiBold));
            m_body->addWidget(selectableLabel(m_state->example(), m_bodyHost, QStringLiteral("example"), true));
        }
        break;
    case Phase::card:
        // Needs at least one draft, as draftRow() reads the entry at index 0. A single card has no
        // check box, since there is nothing to choose between.
        m_body->addWidget(draftRow(0, false));
        m_body->addWidget(deckRow());
        break;
    case Phase::cards: {
        m_selectAll = new QPushButton(t.textActionSelectAll(), m_bodyHost);
        m_selectAll->setObjectName(QStringLiteral("selectAll"));
        m_selectAll->setCheckable(true);
        m_selectAll->setFlat(true);
        m_selectAll->setCursor(Qt::PointingHandCursor);
        // A toggle, not a filled button: a box ticked when every draft is.
        m_selectAll->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; padding: 4px 0; "
                                                  "text-align: left; font-weight: 600; }")
                                       .arg(ink().name()));
        // clicked comes from the user only; toggled would also fire when refresh() calls
        // setChecked() and would flip the selection again.
        connect(m_selectAll, &QPushButton::clicked, this, [this] { m_state->toggleAll(); });
        m_body->addWidget(m_selectAll);
        for (int i = 0; i < m_state->drafts().size(); ++i)
            m_body->addWidget(draftRow(i, true));
        m_body->addWidget(deckRow());
        break;
    }
    case Phase::failed: {
        // Known failure codes get an icon of their own, any other code the general error icon.
        const QString code = m_state->failureCode();
        const QString icon = code == QLatin1String("signedOut") ? QStringLiteral("round/person")
                             : code == QLatin1String("noBoxes") ? QStringLiteral("round/inventory_2")
                             : code == QLatin1String("offline") ? QStringLiteral("round/wifi_off")
                                                                : QStringLiteral("round/error_outline");
        auto *mark = new QLabel(m_bodyHost);
        // The part after the slash goes into the object name: "round/wifi_off" gives
        // "failureIcon_wifi_off".
        mark->setObjectName(QStringLiteral("failureIcon_") + icon.section(QLatin1Char('/'), 1));
        mark->setPixmap(Icons::pixmap(icon, QSizeF(40, 40), ink(), devicePixelRatioF()));
        mark->setAlignment(Qt::AlignCenter);
        m_body->addWidget(mark);
        const QString message = m_state->failureMessage().isEmpty() ? t.errorOccurred() : m_state->failureMessage();
        QLabel *label = plainLabel(message, m_bodyHost, QStringLiteral("failureMessage"));
        label->setAlignment(Qt::AlignCenter);
        m_body->addWidget(label);
        break;
    }
    case Phase::saved: {
        auto *mark = new QLabel(m_bodyHost);
        mark->setObjectName(QStringLiteral("savedIcon"));
        mark->setPixmap(Icons::pixmap(QStringLiteral("round/check_circle"), QSizeF(40, 40), QColor(0xFF43A047), devicePixelRatioF()));
        mark->setAlignment(Qt::AlignCenter);
        m_body->addWidget(mark);
        QLabel *label = plainLabel(m_state->savedMessage(), m_bodyHost, QStringLiteral("savedMessage"));
        label->setAlignment(Qt::AlignCenter);
        m_body->addWidget(label);
        break;
    }
    }
    // Takes up spare height, so that short content stays at the top instead of being spread out.
    m_body->addStretch(1);
    // A widget added to a shown layout shows only on the next turn, and until then the layout
    // counts it as empty: show them now, so the body is measured with its content.
    for (int i = 0; i < m_body->count(); ++i)
        if (QWidget *w = m_body->itemAt(i)->widget())
            w->show();
    // refresh() compares these two with the state to decide whether the body can stay.
    m_builtFor = phase;
    m_built = true;
    // The fields in draftRow() may already have called fitBody() while the body was half filled;
    // this call measures all of it.
    fitBody();
}

// Gives the scroll area the height of its content, within limits. With a maximum of 800 the cap is
// 630: content of 200 gives a body of 200 and a sheet minimum of 370, content of 900 gives 630 and
// scrolls.
void TextActionSheet::fitBody()
{
    const int width = m_scroll->viewport()->width() > 100 ? m_scroll->viewport()->width() : kMaxWidth - 40;
    // Wrapped labels grow taller as they get narrower, so the height has to be asked for at a
    // given width.
    const int content = m_body->hasHeightForWidth() ? m_body->totalHeightForWidth(width) : m_bodyHost->sizeHint().height();
    // Header, gaps and footer around the body.
    constexpr int kChrome = 170;
    // A widget without a maximum reports QWIDGETSIZE_MAX, which would be no cap at all; 520 is
    // used then.
    const int cap = maximumHeight() < QWIDGETSIZE_MAX ? maximumHeight() - kChrome : 520;
    // std::clamp needs its upper limit to be no less than the lower one. A maximum of 200 gives a
    // cap of 30, and the inner max lifts that to 60.
    const int body = std::clamp(content, 60, std::max(60, cap));
    // Ends the circle: a new height can lead to a new layout, which can make a field refit itself
    // and call this method again.
    if (m_scroll->minimumHeight() == body)
        return;
    m_scroll->setMinimumHeight(body);
    // The route sizes its panel by the sheet's own minimum.
    setMinimumHeight(std::min(body + kChrome, maximumHeight()));
    // The route places its panel by the content's size when it is resized: tell it the size changed.
    if (Route *route = Route::of(this)) {
        // Old and new size are the same on purpose, as only the route's resize handling is wanted.
        // sendEvent() delivers at once, so the event can live on the stack.
        QResizeEvent resized(route->size(), route->size());
        QCoreApplication::sendEvent(route, &resized);
    }
}

// Builds the editors for one draft. The handlers keep the index, not the draft, so the row is
// valid only while the drafts keep their places; draftsReplaced marks the body for a rebuild when
// they are exchanged. Text goes from the state into the editors only here, later it flows the
// other way.
QWidget *TextActionSheet::draftRow(int index, bool withCheck)
{
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *row = new QWidget(m_bodyHost);
    row->setObjectName(QStringLiteral("draft%1").arg(index));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    if (withCheck) {
        auto *check = new QCheckBox(row);
        check->setObjectName(QStringLiteral("selected"));
        // Set before the connection is made, so that the starting value is not reported as a
        // choice by the user.
        check->setChecked(m_state->drafts().at(index).selected);
        connect(check, &QCheckBox::toggled, this, [this, index](bool on) { m_state->setSelected(index, on); });
        line->addWidget(check, 0, Qt::AlignTop);
    }
    auto *fields = new QVBoxLayout;
    // Captures by reference because it runs only within this call. The handlers made inside it
    // outlive the call and therefore copy what they need.
    const auto field = [&](const QString &label, const QString &text, const QString &name, bool front) {
        fields->addWidget(plainLabel(label, row, name + QStringLiteral("Label"), 12, QFont::Medium));
        auto *edit = new QPlainTextEdit(row);
        edit->setObjectName(name);
        // Filled before textChanged is connected, so the first text does not count as an edit.
        edit->setPlainText(text);
        // One to five lines, as many as the text takes.
        const auto fit = [this, edit] {
            // The layout of a plain text edit gives its document height in lines, not pixels.
            // Wrapped lines count too, so a long paragraph that wraps into seven lines is held at
            // five and scrolls.
            const int lines = std::clamp(int(std::ceil(edit->document()->documentLayout()->documentSize().height())), 1, 5);
            // What the frame and padding take around the text, as the field's style lays it out.
            edit->ensurePolished();
            const int chrome = std::max(10, edit->height() - edit->viewport()->height());
            // Three lines at a spacing of 17, with a document margin of 4 and a chrome of 10, make
            // 51 + 8 + 10 = 69 pixels.
            const int height = lines * edit->fontMetrics().lineSpacing() + 2 * int(std::ceil(edit->document()->documentMargin())) + chrome;
            edit->setVerticalScrollBarPolicy(lines < 5 ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
            // Setting the height can change the document's layout and bring the signal back here;
            // stopping at an unchanged height keeps that from going round.
            if (edit->minimumHeight() == height && edit->maximumHeight() == height)
                return;
            edit->setFixedHeight(height);
            fitBody();
        };
        // Typing, and wrapping anew at another width, both change the document size, so the field
        // follows either. The first fit is called by hand, as the text was set before this
        // connection.
        connect(edit->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, edit, fit);
        fit();
        // Sends the whole text on every change, so the state is up to date whenever the save
        // button is pressed.
        connect(edit, &QPlainTextEdit::textChanged, this, [this, edit, index, front] {
            if (front)
                m_state->setFront(index, edit->toPlainText());
            else
                m_state->setBack(index, edit->toPlainText());
        });
        fields->addWidget(edit);
    };
    field(t.textActionFront(), m_state->drafts().at(index).front, QStringLiteral("front"), true);
    field(t.textActionBack(), m_state->drafts().at(index).back, QStringLiteral("back"), false);
    line->addLayout(fields, 1);
    return row;
}

// Gives either a note that there are no boxes or a picker. The picker is left empty here and
// filled by refresh(). It also stands while the decks are still loading; once they turn out to be
// none, refresh() has the row rebuilt as the note.
QWidget *TextActionSheet::deckRow()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *row = new QWidget(m_bodyHost);
    row->setObjectName(QStringLiteral("deckRow"));
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 0);
    if (m_state->decksLoaded() && m_state->decks().isEmpty()) {
        line->addWidget(plainLabel(t.textActionNoBoxes(), row, QStringLiteral("noDecks")));
        return row;
    }
    auto *icon = new QLabel(row);
    icon->setPixmap(Icons::pixmap(QStringLiteral("round/inventory_2"), QSizeF(18, 18), ink(), devicePixelRatioF()));
    line->addWidget(icon);
    line->addWidget(plainLabel(t.textActionSaveTo(), row, QStringLiteral("saveToLabel")));
    m_decks = new QComboBox(row);
    m_decks->setObjectName(QStringLiteral("decks"));
    line->addWidget(m_decks, 1);
    // activated reports only choices made by the user, so the selection that refresh() sets does
    // not come back as a pick. Each item carries the deck's id as its data, because titles may
    // repeat.
    connect(m_decks, &QComboBox::activated, this, [this](int i) {
        if (m_decks && i >= 0)
            m_state->pickDeck(m_decks->itemData(i).toString());
    });
    return row;
}

// Brings all widgets in line with the state, and can be called at any time and repeatedly. The
// rebuild has to come first, as it replaces the deck picker and the select-all button that are
// updated after it.
void TextActionSheet::refresh()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    const Phase phase = m_state->phase();
    const bool listShape = (phase == Phase::card || phase == Phase::cards);
    // Compares the row that is wanted with the one that stands: a null m_decks means the note is
    // showing. If loading ends without decks while the picker stands, true differs from false and
    // the body is rebuilt; with two decks and a picker both sides are false and it stays.
    const bool needsDeckRow = listShape && ((m_state->decksLoaded() && m_state->decks().isEmpty()) != (m_decks == nullptr));
    if (!m_built || m_builtFor != phase || needsDeckRow)
        rebuildBody();
    if (m_decks) {
        // Clearing and filling moves the current index several times; the blocker keeps these
        // steps from being signalled.
        QSignalBlocker quiet(m_decks);
        m_decks->clear();
        for (const auto &[id, title] : m_state->decks())
            m_decks->addItem(title, id);
        // findData() gives -1 when the chosen deck is not in the list, and the picker then shows
        // no selection.
        m_decks->setCurrentIndex(m_decks->findData(m_state->chosenDeck()));
        m_decks->setEnabled(!m_state->saving());
    }
    if (m_selectAll) {
        m_selectAll->setChecked(m_state->allSelected());
        m_selectAll->setIcon(tinted(m_state->allSelected() ? QStringLiteral("round/check_box") : QStringLiteral("round/check_box_outline_blank"),
                                    ink(), devicePixelRatioF()));
    }

    m_saveError->setVisible(m_state->saveError().has_value());
    m_saveError->setText(m_state->saveError().value_or(QString()));
    const qreal dpr = devicePixelRatioF();
    const QColor onButton = QColor(Qt::white);
    // An earlier phase may have hidden or disabled the button. Resetting both first lets each case
    // below state only where it differs.
    m_button->setVisible(true);
    m_button->setEnabled(true);
    switch (phase) {
    case Phase::loading:
        m_button->setVisible(false);
        break;
    case Phase::text:
        m_button->setText(m_copied ? t.textActionCopied() : t.commonCopy());
        m_button->setIcon(tinted(m_copied ? QStringLiteral("round/check") : QStringLiteral("round/content_copy"), onButton, dpr));
        break;
    case Phase::card:
    case Phase::cards:
        // Several cards show how many would be saved: with three drafts to save, "3" goes into the
        // label.
        m_button->setText(phase == Phase::card ? t.commonSave()
                                               : t.textActionSaveCount(QString::number(m_state->draftsToSave().size())));
        // The check mark disappears while saving is under way, and canSave() decides whether the
        // button can be pressed.
        m_button->setIcon(m_state->saving() ? QIcon() : tinted(QStringLiteral("round/check"), onButton, dpr));
        m_button->setEnabled(m_state->canSave());
        break;
    case Phase::failed:
        // Only a failure that the state allows to be repeated offers the button.
        m_button->setVisible(m_state->canRetry());
        m_button->setText(t.commonRetry());
        m_button->setIcon(tinted(QStringLiteral("round/refresh"), onButton, dpr));
        break;
    case Phase::saved:
        m_button->setText(t.commonDone());
        m_button->setIcon(tinted(QStringLiteral("round/check"), onButton, dpr));
        break;
    }
    const bool paper = ThemeLooks::papercraft();
    m_button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 12px; "
                                           "padding: 8px 16px; font-weight: 600; }"
                                           "QPushButton:disabled { background: %2; color: rgba(255,255,255,0.6); }")
                                .arg(paper ? QStringLiteral("#8D6E63") : QStringLiteral("#2F80ED"),
                                     paper ? QStringLiteral("#BCAAA4") : QStringLiteral("rgba(255,255,255,0.18)")));
    update();
}

void TextActionSheet::paintEvent(QPaintEvent *)
{
    // The sheet draws its own panel: rounded at the top, in the look's colours.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool paper = ThemeLooks::papercraft();
    QPainterPath path;
    // The shape reaches 24 pixels below the widget, as far as its corner radius. In a sheet 400
    // high it ends at 424, so the lower curves begin at 400 and are cut off: only the top looks
    // rounded, and no line is drawn along the bottom.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 24), 24, 24);
    p.fillPath(path, panelColour());
    p.setPen(QPen(paper ? QColor(0x80CD853F) : QColor(0x33FFFFFF), 1));
    p.drawPath(path);
}

void TextActionSheet::copy()
{
    QGuiApplication::clipboard()->setText(m_state->copyText());
    m_copied = true;
    // Started afresh, so that a second press within the 1.5 seconds gets the full time again.
    m_copyTimer->stop();
    m_copyTimer->start(kCopiedMs);
    refresh();
}

// Takes action and text by value, since a coroutine can outlive the caller's strings.
QCoro::Task<> TextActionSheet::show(QWidget *context, QString action, QString text)
{
    // The constructor already measures the body once, still without a maximum. The limit set next
    // applies from the following fitBody() on: a window 1000 high allows 850 for the sheet and 680
    // for the body.
    auto *sheet = new TextActionSheet(action, text);
    // At most 85 % of the screen's height; the body scrolls within it.
    if (const QWidget *screen = context ? context->window() : Navigator::root())
        sheet->setMaximumHeight(int(screen->height() * 0.85));
    SheetOptions options;
    options.isScrollControlled = true;
    // The sheet paints its own panel; a coloured route background would show behind the rounded
    // corners.
    options.backgroundColor = QColor(Qt::transparent);
    options.maxWidth = kMaxWidth;
    options.name = QStringLiteral("textActionSheet");
    QPointer<TextActionSheet> guard(sheet);
    // The close button, the state's closeRequested and the footer button after saving all arrive
    // here. The guard is empty once the sheet is gone.
    QObject::connect(sheet, &TextActionSheet::closeWanted, sheet, [guard] {
        if (guard)
            closeOwnRoute(guard);
    });
    co_await showModalBottomSheet(context, sheet, options);
}
