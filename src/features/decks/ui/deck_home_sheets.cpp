/*
 * Builds three modal bottom sheets for a deck and turns what the user taps into handler calls or a
 * typed result. All three take an empty card from sheetOn, fill its body, and then suspend on
 * showModalBottomSheet until the route closes. A tap travels back through closeRouteOf, whose
 * QVariant becomes the value that the co_await yields; an invalid QVariant means that nothing was
 * chosen. The options sheet has no result and reports through its handlers instead. Colours follow
 * the papercraft or navy look in force when a sheet is built, so a change of look needs a new
 * sheet.
 */
#include "features/decks/ui/deck_home_sheets.h"

#include "features/decks/deck_record.h"
#include "features/decks/ui/deck_look.h"
#include "features/decks/ui/fancy_option_button.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/colors.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace DeckHomeSheets {

namespace {

DeckSheetCard *card(QWidget *parent)
{
    return DeckLook::papercraft() ? new DeckSheetCard(DeckLook::paperCream, Colors::withOpacity(DeckLook::paperPeru, 0.6), 2, parent)
                                  : new DeckSheetCard(DeckLook::navyCard, Colors::withOpacity(DeckLook::navyBorder, 0.3), 1, parent);
}

// Returns the outer widget, which is what gets shown and closed, and hands the card back through
// `out` so the caller can fill its body. `out` must not be null.
QWidget *sheetOn(DeckSheetCard **out)
{
    auto *sheet = new QWidget;
    // Child widgets inherit this direction, and FolderOption reads it back in paintEvent to decide
    // whether to mirror itself.
    sheet->setLayoutDirection(DeckLook::direction());
    auto *outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(0, 0, 0, 0);
    *out = card(sheet);
    outer->addWidget(*out);
    return sheet;
}

// The text has no parent yet; it gets one when the layout it is added to belongs to a widget.
DeckText *text(const QString &value, qreal size, int weight, const QColor &colour, Qt::Alignment align)
{
    auto *t = new DeckText(value);
    t->setTextFont(DeckLook::font(size, weight));
    t->setColor(colour);
    t->setAlignment(align);
    return t;
}

SheetOptions sheetOptions(const char *name)
{
    SheetOptions options;
    // The card brings its own fill and border, so the route's background stays see-through around
    // it.
    options.backgroundColor = QColor(Qt::transparent);
    options.isScrollControlled = true;
    options.name = QString::fromLatin1(name);
    return options;
}

// Closes the route that holds `w`, and does nothing when there is none. Leaving out `result`
// closes with an invalid QVariant, which the sheets that return a choice read as none.
void closeRouteOf(QWidget *w, const QVariant &result = {})
{
    if (Route *route = Route::of(w))
        route->close(result);
}

// One entry of the move sheet: a tile with the icon in the entry's colour, the label, the deck
// count when above 0 and, on the current folder, its check mark.
class FolderOption : public QAbstractButton
{
public:
    // A count of 0 draws no badge, which is how the "remove from folder" entry uses this class.
    // The label goes into the button's own text, and paintEvent elides it from there.
    FolderOption(QString icon, QColor colour, QString label, qint64 count, bool current, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_icon(std::move(icon))
        , m_colour(colour)
        , m_count(count)
        , m_current(current)
        , m_font(DeckLook::font(14, current ? QFont::DemiBold : QFont::Normal))
    {
        setText(label);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(56);
    }
    bool isCurrent() const { return m_current; }
    qint64 count() const { return m_count; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool paper = DeckLook::papercraft();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // With 4 px cut from the top and bottom, a 56 px row paints a 48 px box, and stacked rows
        // show an 8 px gap although their layout has no spacing. The 1 px at the sides leaves room
        // for the outer half of the 2 px border.
        const QRectF box = QRectF(rect()).adjusted(1, 4, -1, -4);
        QColor fill, border;
        qreal borderWidth = 1;
        // The current folder is tinted with its own colour in either look, so this test has to
        // come before the one for the look.
        if (m_current) {
            fill = Colors::withOpacity(m_colour, 0.15);
            border = Colors::withOpacity(m_colour, 0.5);
            borderWidth = 2;
        } else if (paper) {
            fill = Colors::withOpacity(QColor(0xFFBEB5A0), 0.2);
            border = Colors::withOpacity(QColor(0xFFBEB5A0), 0.3);
        } else {
            fill = Colors::withOpacity(DeckLook::navyBorder, 0.3);
            border = Colors::withOpacity(DeckLook::navyBorder, 0.2);
        }
        p.setPen(QPen(border, borderWidth));
        p.setBrush(fill);
        p.drawRoundedRect(box, 12, 12);
        // Takes a left-to-right x and a width and mirrors them inside the box for right-to-left.
        // In a 300 px wide row the box runs from 1 to 299; the tile at x 11, 36 wide, moves to 299
        // - 10 - 36 = 253 and so keeps its 10 px margin on the other side.
        auto side = [&](qreal x, qreal w) { return rtl ? box.right() - (x - box.left()) - w : x; };
        const QRectF tile(side(box.left() + 10, 36), box.center().y() - 18, 36, 36);
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::withOpacity(m_colour, 0.2));
        p.drawRoundedRect(tile, 8, 8);
        p.drawPixmap(QRectF(tile.center() - QPointF(10, 10), QSizeF(20, 20)).toRect(),
                     Icons::pixmap(m_icon, QSizeF(20, 20), m_colour, devicePixelRatioF()));
        // Trailing edge of the space still free, in left-to-right coordinates. The check mark,
        // then the badge, each take their width plus an 8 px gap from it, and the label gets the
        // rest. In a 300 px row it starts at 289; a check mark leaves 261, a badge 40 px wide
        // leaves 213, and the label runs from 59 to 213.
        qreal end = box.right() - 10;
        if (m_current) {
            p.drawPixmap(QRectF(side(end - 20, 20), box.center().y() - 10, 20, 20).toRect(),
                         Icons::pixmap(QStringLiteral("round/check_circle"), QSizeF(20, 20), m_colour, devicePixelRatioF()));
            end -= 28;
        }
        if (m_count > 0) {
            const QFont badgeFont = DeckLook::font(12, QFont::Medium);
            // Measured after the number is in local digits, since their widths can differ from the
            // Latin ones.
            const QString n = localNumber(m_count);
            const qreal w = QFontMetricsF(badgeFont).horizontalAdvance(n) + 16;
            const QRectF badge(side(end - w, w), box.center().y() - 11, w, 22);
            p.setBrush(Colors::withOpacity(m_colour, 0.15));
            p.drawRoundedRect(badge, 8, 8);
            p.setFont(badgeFont);
            // The pen is off until here so that the tile and the badge have no outline; the digits
            // need it back.
            p.setPen(m_colour);
            p.drawText(badge, Qt::AlignCenter, n);
            end -= w + 8;
        }
        // Box edge, 10 px margin, 36 px tile and 12 px gap: the label starts 58 px into the box.
        const qreal x = box.left() + 10 + 36 + 12;
        const QRectF label(side(x, end - x), box.top(), end - x, box.height());
        p.setFont(m_font);
        p.setPen(paper ? DeckLook::paperBrown : Colors::withOpacity(Qt::white, 0.9));
        p.drawText(label, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                   QFontMetricsF(m_font).elidedText(text(), Qt::ElideRight, label.width()));
    }

private:
    QString m_icon;
    QColor m_colour;
    qint64 m_count;
    bool m_current;
    QFont m_font;
};

// A tappable row laid out by its own layout, as tall as its wrapped texts need.
class OptionRow : public QPushButton
{
public:
    using QPushButton::QPushButton;
    // QPushButton works out its hints from its own text and icon and ignores a layout set on it.
    // These overrides pass the layout's sizes on; without them a row with no text of its own would
    // be too small for its contents.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QPushButton::minimumSizeHint(); }
    bool hasHeightForWidth() const override { return layout() && layout()->hasHeightForWidth(); }
    // Lets the row grow when a narrow sheet makes its texts wrap. The -1 is Qt's answer for
    // "height does not depend on width".
    int heightForWidth(int width) const override { return layout() ? layout()->totalHeightForWidth(width) : -1; }
};

QPushButton *cancelButton(const AppLocalizations &t, QWidget *sheet)
{
    auto *cancel = new QPushButton(t.commonCancel());
    cancel->setObjectName(QStringLiteral("cancel"));
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setFlat(true);
    const bool paper = DeckLook::papercraft();
    cancel->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 12px; color: %1; %2 }")
                              .arg(paper ? DeckLook::paperBrown.name() : QStringLiteral("rgba(255,255,255,0.7)"),
                                   QStringLiteral("font-size: 14px;")));
    // Closes without a result, so Cancel ends as none. With `sheet` as the context object the
    // connection goes when the sheet does, and the captured pointer is not used after that.
    QObject::connect(cancel, &QPushButton::clicked, sheet, [sheet] { closeRouteOf(sheet); });
    return cancel;
}

} // namespace

// The task completes when the sheet closes and carries no outcome; what was tapped is known only
// to the handlers. An unset handler is allowed: Edit, Reorder and Move then just close the sheet,
// while Archive and Delete leave it open.
QCoro::Task<> showBoxOptions(QWidget *context, QJsonObject deck, OptionHandlers handlers)
{
    // The reference is used only while the sheet is being built, before the coroutine suspends.
    const AppLocalizations &t = CurrentTexts::of(context);
    const bool paper = DeckLook::papercraft();
    DeckSheetCard *c = nullptr;
    QWidget *sheet = sheetOn(&c);
    QVBoxLayout *body = c->body();
    body->addSpacing(16);
    auto *title = text(DeckRecord::text(deck, "box_title"), 17, QFont::DemiBold, paper ? DeckLook::paperBrown : QColor(Qt::white),
                       Qt::AlignHCenter);
    title->setObjectName(QStringLiteral("title"));
    body->addWidget(title);
    body->addSpacing(4);
    body->addWidget(text(t.boxManageYourBox(), 12, QFont::Normal,
                         paper ? Colors::withOpacity(DeckLook::paperBrown, 0.7) : Colors::withOpacity(Qt::white, 0.5), Qt::AlignHCenter));
    body->addSpacing(16);
    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(20, 0, 20, 0);
    rows->setSpacing(0);
    // Archive and Delete pass closeSheet on to their handlers, which may keep it and call it late.
    // The guarded pointer turns null when the sheet is destroyed, so such a call finds nothing to
    // close.
    QPointer<QWidget> open(sheet);
    auto closeSheet = [open] {
        if (open)
            closeRouteOf(open);
    };
    // One row of the sheet; `name` becomes the button's object name and `act` runs on a tap.
    struct Row {
        const char *name;
        QString icon;
        QString label;
        QPair<QColor, QColor> colours;
        std::function<void()> act;
    };
    // The lambdas capture by value, so each holds its own copy of the deck, the handlers and
    // closeSheet and does not depend on this coroutine's locals.
    const Row entries[] = {
        {"edit", "round/edit", t.boxEditBox(), {QColor(0xFF9F7DFF), QColor(0xFF7B61FF)}, [=] {
             closeSheet();
             if (handlers.edit)
                 handlers.edit(deck);
         }},
        {"archive", "round/archive", t.boxArchiveBox(), {QColor(0xFF33C659), QColor(0xFF73F58D)}, [=] {
             if (handlers.archive)
                 handlers.archive(deck, closeSheet);
         }},
        {"reorder", "round/swap_vert", t.boxReorderBoxes(), {QColor(0xFF4A90D9), QColor(0xFF64B5F6)}, [=] {
             closeSheet();
             if (handlers.reorder)
                 handlers.reorder();
         }},
        {"move", "round/folder", t.folderMoveToFolder(), {QColor(0xFF6366F1), QColor(0xFF8B5CF6)}, [=] {
             closeSheet();
             if (handlers.move)
                 handlers.move(deck);
         }},
        {"delete", "round/delete", t.boxDeleteBox(), {QColor(0xFFFF3B30), QColor(0xFFFF6B6B)}, [=] {
             if (handlers.remove)
                 handlers.remove(deck, closeSheet);
         }},
    };
    for (const Row &r : entries) {
        auto *button = new FancyOptionButton(r.icon, r.label, r.colours, r.act);
        button->setObjectName(QLatin1String(r.name));
        rows->addWidget(button);
    }
    body->addLayout(rows);
    body->addSpacing(12);
    co_await showModalBottomSheet(context, sheet, sheetOptions(kOptionsRoute));
}

// The route carries one QVariant, so the three outcomes are encoded in it: invalid for no choice,
// an empty string for taking the deck out of its folder, and "folder:" plus the ugid for a move.
// The prefix keeps a move from looking like a removal whatever the ugid is. The code after the
// co_await decodes this, so both ends must change together.
QCoro::Task<MoveChoice> showMoveToFolder(QWidget *context, QJsonObject deck, QList<Folder> folders)
{
    const AppLocalizations &t = CurrentTexts::of(context);
    const bool paper = DeckLook::papercraft();
    const QString current = DeckRecord::text(deck, "folder_ugid");
    DeckSheetCard *c = nullptr;
    QWidget *sheet = sheetOn(&c);
    QVBoxLayout *body = c->body();
    body->setContentsMargins(20, 16, 20, 8);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    auto *icon = new QLabel;
    icon->setPixmap(Icons::pixmap(QStringLiteral("round/folder"), QSizeF(24, 24), paper ? DeckLook::paperBrown : QColor(0xFF6366F1),
                                  sheet->devicePixelRatioF()));
    header->addWidget(icon);
    header->addWidget(text(t.folderMoveToFolder(), 17, QFont::DemiBold, paper ? DeckLook::paperBrown : QColor(Qt::white),
                           Qt::AlignLeading),
                      1);
    body->addLayout(header);
    auto *deckTitle = text(DeckRecord::text(deck, "box_title"), 12, QFont::Normal,
                           paper ? Colors::withOpacity(DeckLook::paperBrown, 0.7) : Colors::withOpacity(Qt::white, 0.6), Qt::AlignLeading);
    deckTitle->setObjectName(QStringLiteral("deckTitle"));
    body->addWidget(deckTitle);
    body->addSpacing(12);

    auto *list = new QWidget;
    auto *entries = new QVBoxLayout(list);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(0);
    auto choose = [sheet](const QVariant &result) { closeRouteOf(sheet, result); };
    // A deck that is in no folder has nothing to be removed from, so the entry and its divider are
    // left out.
    if (!current.isEmpty()) {
        auto *remove = new FolderOption(QStringLiteral("round/folder_off"), QColor(0xFFEF4444), t.folderRemoveFromFolder(), 0, false);
        remove->setObjectName(QStringLiteral("removeFromFolder"));
        QObject::connect(remove, &QAbstractButton::clicked, sheet, [choose] { choose(QStringLiteral("")); });
        entries->addWidget(remove);
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("divider"));
        line->setFixedHeight(1);
        line->setStyleSheet(QStringLiteral("background: rgba(255,255,255,0.12);"));
        entries->addSpacing(6);
        entries->addWidget(line);
        entries->addSpacing(6);
    }
    // This can appear below the remove entry, when the deck names a folder but the list passed in
    // is empty.
    if (folders.isEmpty()) {
        auto *empty = new QLabel;
        empty->setObjectName(QStringLiteral("noFolders"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setPixmap(Icons::pixmap(QStringLiteral("round/folder_open"), QSizeF(48, 48),
                                       paper ? Colors::withOpacity(DeckLook::paperBrown, 0.5) : Colors::withOpacity(Qt::white, 0.4),
                                       sheet->devicePixelRatioF()));
        entries->addWidget(empty);
        auto *note = text(t.folderNoFolders(), 14, QFont::Normal,
                          paper ? Colors::withOpacity(DeckLook::paperBrown, 0.7) : Colors::withOpacity(Qt::white, 0.6), Qt::AlignHCenter);
        note->setObjectName(QStringLiteral("noFoldersText"));
        entries->addWidget(note);
    }
    for (const Folder &f : folders) {
        // If the deck's folder is not in the list, no entry gets the check mark.
        const bool isCurrent = f.folderUgid == current;
        auto *entry = new FolderOption(QStringLiteral("round/folder"), f.color(), f.folderName, f.boxesCount, isCurrent);
        entry->setObjectName(QStringLiteral("folder:") + f.folderUgid);
        // Copied so that the click handler does not hold on to the loop's reference.
        const QString ugid = f.folderUgid;
        QObject::connect(entry, &QAbstractButton::clicked, sheet, [choose, isCurrent, ugid] {
            // The folder it is in already: nothing to send.
            choose(isCurrent ? QVariant() : QVariant(QStringLiteral("folder:") + ugid));
        });
        entries->addWidget(entry);
    }
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("folderList"));
    // setWidget makes the scroll area the owner of the list and turns on its background fill,
    // which the style sheet below clears again so that the card shows through.
    scroll->setWidget(list);
    // The list takes the viewport's width, so long folder names are elided instead of reaching
    // past the edge, where no horizontal scroll bar would help.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The fallback height applies when there is no context widget to measure.
    const int screenHeight = context && context->window() ? context->window()->height() : 844;
    // The list may take 60% of the window less 160 px, but not under 120. A height of 844 gives
    // 506 - 160 = 346; a height of 400 gives 80, raised to 120.
    scroll->setMaximumHeight(std::max(120, int(screenHeight * 0.6) - 160));
    // Needs the finished list, because it measures the entries. Three folders alone need 168 px
    // and show in full; ten need 560, so with a maximum of 346 the list stops there and scrolls.
    scroll->setMinimumHeight(std::min(list->sizeHint().height(), scroll->maximumHeight()));
    body->addWidget(scroll);
    body->addWidget(cancelButton(t, sheet));

    const QVariant result = co_await showModalBottomSheet(context, sheet, sheetOptions(kMoveRoute));
    // Cancel and a tap on the current folder both end here, with the outer optional empty.
    if (!result.isValid())
        co_return MoveChoice{};
    const QString chosen = result.toString();
    // The outer optional is filled and the inner one empty, which callers must tell apart from the
    // empty outer one above.
    if (chosen.isEmpty())
        co_return MoveChoice{std::optional<QString>{}};
    // Drops the 7 characters of the prefix: "folder:abc" becomes "abc".
    co_return MoveChoice{std::optional<QString>{chosen.mid(int(qstrlen("folder:")))}};
}

// This sheet has no Cancel button; leaving it without tapping a row gives AddChoice::none.
QCoro::Task<AddChoice> showAddOptions(QWidget *context)
{
    const AppLocalizations &t = CurrentTexts::of(context);
    DeckSheetCard *c = nullptr;
    QWidget *sheet = sheetOn(&c);
    QVBoxLayout *body = c->body();
    body->setContentsMargins(16, 16, 16, 16);
    struct Option {
        const char *name;
        QString icon;
        QString title;
        QString subtitle;
        QPair<QColor, QColor> colours;
        AddChoice choice;
    };
    const Option options[] = {
        {"newDeck", "round/add_box", t.newDeckTitle(), t.newDeckSubtitle(), {QColor(0xFF34D399), QColor(0xFF059669)}, AddChoice::newDeck},
        {"readyDecks", "round/cloud_download", t.readyDecksTitle(), t.readyDecksSubtitle(), {QColor(0xFF42D0F4), QColor(0xFF3B82F6)},
         AddChoice::library},
    };
    const bool paper = DeckLook::papercraft();
    for (const Option &o : options) {
        auto *row = new OptionRow;
        row->setObjectName(QLatin1String(o.name));
        row->setCursor(Qt::PointingHandCursor);
        row->setFlat(true);
        row->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; text-align: left; }"));
        // Becomes the row's own layout, the one OptionRow takes its sizes from. The 40 px tile and
        // the 10 px margins above and below keep a row at least 60 px tall.
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(8, 10, 8, 10);
        line->setSpacing(12);
        auto *tile = new QLabel;
        tile->setFixedSize(40, 40);
        tile->setAlignment(Qt::AlignCenter);
        tile->setPixmap(Icons::pixmap(o.icon, QSizeF(22, 22), Qt::white, sheet->devicePixelRatioF()));
        tile->setStyleSheet(QStringLiteral("QLabel { border-radius: 10px; background: qlineargradient(x1:0, y1:0, x2:1, y2:1, "
                                           "stop:0 %1, stop:1 %2); }")
                                .arg(o.colours.first.name(), o.colours.second.name()));
        line->addWidget(tile);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *title = text(o.title, 15, QFont::DemiBold, paper ? DeckLook::paperBrown : QColor(Qt::white), Qt::AlignLeading);
        // Mouse events pass through the texts, tile and chevron to the row, so a press anywhere on
        // it counts as a press on the button.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *subtitle = text(o.subtitle, 12, QFont::Normal,
                              paper ? Colors::withOpacity(DeckLook::paperBrown, 0.6) : Colors::withOpacity(Qt::white, 0.45), Qt::AlignLeading);
        subtitle->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        auto *chevron = new QLabel;
        // A pixmap is not mirrored along with the layout, so the arrow for the reading direction
        // is picked here.
        chevron->setPixmap(Icons::pixmap(DeckLook::rtl() ? QStringLiteral("round/chevron_left") : QStringLiteral("round/chevron_right"),
                                         QSizeF(20, 20), paper ? DeckLook::paperBrown : Colors::withOpacity(Qt::white, 0.5),
                                         sheet->devicePixelRatioF()));
        line->addWidget(chevron);
        for (QWidget *w : {static_cast<QWidget *>(tile), static_cast<QWidget *>(chevron)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        // QPushButton's default policy would not let the row get narrower than its hint or taller
        // than it. Preferred across lets it shrink until the texts wrap, and Minimum down lets it
        // grow to fit them.
        row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        // The enum travels through the QVariant as an int and is cast back after the co_await.
        const int choice = int(o.choice);
        QObject::connect(row, &QPushButton::clicked, sheet, [sheet, choice] { closeRouteOf(sheet, choice); });
        body->addWidget(row);
    }
    const QVariant result = co_await showModalBottomSheet(context, sheet, sheetOptions(kAddRoute));
    co_return result.isValid() ? AddChoice(result.toInt()) : AddChoice::none;
}

} // namespace DeckHomeSheets
