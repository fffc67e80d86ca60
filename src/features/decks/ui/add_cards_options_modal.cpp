/*
 * Puts up a bottom sheet with two ways of adding cards to a deck and passes the chosen one to the
 * dialog host. The static entry builds the sheet and starts the modal as a detached task, so the
 * caller never waits for it. The constructor lays everything out once, with the look in force at
 * that moment. A tap hands a type string to the handler, which gathers what the host needs, closes
 * the sheet's route and only then opens the host over the calling widget.
 */
#include "features/decks/ui/add_cards_options_modal.h"

#include "features/decks/ui/deck_look.h"
#include "features/decks/ui/dialog_handler_box.h"
#include "features/decks/ui/fancy_option_button.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "utils/detached.h"

#include <QVBoxLayout>

void AddCardsOptionsModal::show(QJsonObject boxData, QJsonObject boxInfo, QWidget *context, std::function<void()> onRefresh)
{
    // The sheet gets no parent here; `context` is only remembered, as the place where the host
    // will open later.
    auto *sheet = new AddCardsOptionsModal(std::move(boxData), std::move(boxInfo), context, std::move(onRefresh));
    SheetOptions options;
    options.backgroundColor = QColor(Qt::transparent);
    options.isScrollControlled = true;
    options.name = QString::fromLatin1(kRouteName);
    Detached::start(showModalBottomSheet(context, sheet, options), QStringLiteral("[AddCards] "));
}

AddCardsOptionsModal::AddCardsOptionsModal(QJsonObject boxData, QJsonObject boxInfo, QWidget *context,
                                           std::function<void()> onRefresh, QWidget *parent)
    : QWidget(parent)
    , m_boxData(std::move(boxData))
    , m_boxInfo(std::move(boxInfo))
    , m_context(context)
    , m_onRefresh(std::move(onRefresh))
{
    const bool paper = DeckLook::papercraft();
    // The texts are looked up through `context`, because a sheet made by show() has no parent
    // while it is being built.
    const AppLocalizations &t = CurrentTexts::of(context);
    setLayoutDirection(DeckLook::direction());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = paper ? new DeckSheetCard(DeckLook::paperCream, Colors::withOpacity(DeckLook::paperPeru, 0.6), 2, this)
                       : new DeckSheetCard(DeckLook::navyCard, Colors::withOpacity(DeckLook::navyBorder, 0.3), 1, this);
    outer->addWidget(card);
    QVBoxLayout *body = card->body();
    body->addSpacing(16);
    auto *title = new DeckText(t.addFlashcards());
    title->setObjectName(QStringLiteral("title"));
    title->setTextFont(DeckLook::font(17, QFont::DemiBold));
    title->setColor(paper ? DeckLook::paperBrown : QColor(Qt::white));
    title->setAlignment(Qt::AlignHCenter);
    body->addWidget(title);
    body->addSpacing(4);
    auto *subtitle = new DeckText(t.addCardsChooseMethod());
    subtitle->setTextFont(DeckLook::font(12));
    subtitle->setColor(paper ? Colors::withOpacity(DeckLook::paperBrown, 0.7) : Colors::withOpacity(Qt::white, 0.5));
    subtitle->setAlignment(Qt::AlignHCenter);
    body->addWidget(subtitle);
    body->addSpacing(16);
    auto *options = new QVBoxLayout;
    options->setContentsMargins(20, 0, 20, 0);
    options->setSpacing(0);
    auto *manual = new FancyOptionButton(QStringLiteral("round/edit_note"), t.addManually(),
                                         {QColor(0xFFE873F5), QColor(0xFFB39CD0)}, [this] { choose(QStringLiteral("addedit")); });
    // The object name repeats the type string that the button passes to choose(); the file option
    // below does the same.
    manual->setObjectName(QStringLiteral("addedit"));
    auto *file = new FancyOptionButton(QStringLiteral("round/insert_drive_file"), t.generateFromFile(),
                                       {QColor(0xFF42D0F4), QColor(0xFF3B82F6)}, [this] { choose(QStringLiteral("ai_pdf")); });
    file->setObjectName(QStringLiteral("ai_pdf"));
    options->addWidget(manual);
    options->addWidget(file);
    body->addLayout(options);
    body->addSpacing(12);
}

void AddCardsOptionsModal::choose(const QString &type)
{
    // The arguments are copied out of the members while the sheet still exists. A key missing from
    // either JSON object gives an empty string.
    DialogHandlerBox::Args args;
    args.type = type;
    args.boxUgid = m_boxData.value(QStringLiteral("box_ugid")).toString();
    args.boxTheme = m_boxInfo.value(QStringLiteral("boxTheme")).toString();
    args.onClose = m_onRefresh;
    // A guarded local copy: it turns null if the deck's screen is deleted during the close, and
    // then no host is opened.
    const QPointer<QWidget> context = m_context;
    // The sheet goes first, so the host opens over the deck's screen and not over the sheet;
    // closing may take the sheet with it, so nothing of it is used after.
    if (Route *route = Route::of(this))
        route->close();
    if (context)
        DialogHandlerBox::open(context, std::move(args));
}
