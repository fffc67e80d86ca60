/*
 * Offers the app's fonts in a bottom sheet and reports which one was tapped. pick() builds the
 * sheet, shows it and waits; a tapped tile closes the enclosing route with the name of its choice,
 * and pick() turns that name back into a choice. The sheet itself neither stores the choice nor
 * switches the app's font, which is left to the caller. nameOf() and fontOf() are static so that
 * other widgets can present a choice just as its tile does.
 */
#include "features/settings/ui/app_font_sheet.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/colors.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <algorithm>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The order of the tiles from top to bottom. A choice missing here gets no tile, and tile() then
// returns null for it.
constexpr AppFontChoice kChoices[] = {AppFontChoice::tavora, AppFontChoice::vazirmatn, AppFontChoice::system};

QColor sheetColor(const SettingsLook &look)
{
    return look.papercraft ? QColor(0xFFFFF8EE) : QColor(0xFF0B1A3A);
}

} // namespace

QString AppFontSheet::nameOf(const AppLocalizations &texts, AppFontChoice choice)
{
    switch (choice) {
    case AppFontChoice::tavora: return texts.appFontStandard();
    case AppFontChoice::vazirmatn: return texts.appFontVazirmatn();
    case AppFontChoice::system: return texts.appFontSystem();
    }
    return texts.appFontStandard();
}

// Picks the family by choice, direction and theme. Vazirmatn serves its own choice and also tavora
// in a right-to-left language; otherwise tavora gives LucidaGrande in the papercraft look and
// LexendDeca elsewhere. The system choice starts from the platform's general font and keeps its
// family. Size and weight are set last, so they hold for all of these.
QFont AppFontSheet::fontOf(const SettingsLook &look, AppFontChoice choice, qreal pixelSize, int weight)
{
    // Every bundled face is named here, whichever choice is in force.
    static const bool registered = (AppFonts::registerBundledFonts(), true);
    // The static's initialiser registers the bundled faces once, at the first call, before a
    // family is named. The stored true has no use of its own.
    Q_UNUSED(registered);
    QFont font = choice == AppFontChoice::system ? QFontDatabase::systemFont(QFontDatabase::GeneralFont) : QFont();
    if (choice == AppFontChoice::vazirmatn || (choice == AppFontChoice::tavora && look.rtl))
        font.setFamilies({QStringLiteral("Vazirmatn")});
    else if (choice == AppFontChoice::tavora)
        font.setFamilies({look.papercraft ? QStringLiteral("LucidaGrande") : QStringLiteral("LexendDeca")});
    // Qt takes whole pixels here, so the size is rounded: 15.5 becomes 16.
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(QFont::Weight(weight));
    return font;
}

// The look is copied because paintEvent() needs it later; the texts are read during construction
// alone.
AppFontSheet::AppFontSheet(const SettingsLook &look, const AppLocalizations &texts, AppFontChoice current, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
{
    // Lets what lies behind the sheet show through outside the rounded corners that paintEvent()
    // leaves unpainted.
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 22, 20, 28);
    column->setSpacing(8);
    QLabel *title = settingsLabel(texts.appSettingsFont(), this, QStringLiteral("sheetTitle"));
    styleLabel(title, look.text, look.font(19, QFont::Bold));
    QLabel *subtitle = settingsLabel(texts.appFontAllLanguages(), this, QStringLiteral("sheetSubtitle"));
    subtitle->setWordWrap(true);
    styleLabel(subtitle, look.muted, look.font(14));
    column->addWidget(title);
    column->addWidget(subtitle);
    column->addSpacing(8);

    for (const AppFontChoice choice : kChoices) {
        const bool marked = choice == current;
        // The object name is the key tile() searches by, so both must build it the same way.
        QPushButton *tile = settingsButton(this, QStringLiteral("app-font-") + AppFontChoices::name(choice));
        tile->setProperty("marked", marked);
        auto *row = new QHBoxLayout(tile);
        // The tile keeps the height it is given below.
        row->setSizeConstraint(QLayout::SetNoConstraint);
        row->setContentsMargins(14, 12, 14, 12);
        row->setSpacing(12);
        auto *radio = new SettingsIcon(marked ? QStringLiteral("round/radio_button_checked") : QStringLiteral("round/radio_button_unchecked"), 22, tile);
        radio->setColor(marked ? look.accent : look.muted);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(2);
        QLabel *name = settingsLabel(nameOf(texts, choice), tile, QStringLiteral("fontName"));
        QLabel *sample = settingsLabel(texts.appFontSample(), tile, QStringLiteral("fontSample"));
        // Presses on the two texts pass through to the tile, so that its whole face works as one
        // button.
        for (QLabel *l : {name, sample})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        styleLabel(name, look.text, fontOf(look, choice, 16, QFont::DemiBold));
        styleLabel(sample, look.muted, fontOf(look, choice, 14, QFont::Normal));
        lines->addWidget(name);
        lines->addWidget(sample);
        row->addWidget(radio, 0, Qt::AlignVCenter);
        row->addLayout(lines, 1);
        for (QLabel *l : {name, sample})
            alignToRow(l, look.rtl);
        // Measured after the labels have their fonts, since each tile previews a different face
        // and needs its own height. 60 is the least: a hint of 52 gives 60, one of 74 stays 74.
        // The style sheet below repeats the number as its minimum height, so the two have to
        // change together.
        const int height = std::max(60, row->sizeHint().height());
        tile->setFixedHeight(height);
        const QColor fill = marked ? Colors::withOpacity(look.accent, 0.14)
                                   : (look.papercraft ? Colors::withOpacity(QColor(0xFF795548), 0.05) : Colors::withOpacity(Qt::white, 0.06));
        tile->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 14px; padding: 0; min-height: %2px; }")
                                .arg(SettingsLook::css(fill))
                                .arg(height));
        connect(tile, &QPushButton::clicked, this, [this, choice] {
            // Outside a route there is nothing to close, and the tap has no effect. The result
            // travels as a string, which is the type pick() checks for.
            if (Route *route = Route::of(this))
                route->close(AppFontChoices::name(choice));
        });
        column->addWidget(tile);
    }
}

QCoro::Task<std::optional<AppFontChoice>> AppFontSheet::pick(QWidget *context, AppFontChoice current)
{
    SheetOptions options;
    options.name = QLatin1String(kRouteName);
    // The sheet paints its own background with round top corners; a coloured one behind it would
    // fill those corners.
    options.backgroundColor = Qt::transparent;
    auto *sheet = new AppFontSheet(SettingsLook::current(), CurrentTexts::of(context), current);
    const QVariant picked = co_await showModalBottomSheet(context, sheet, options);
    // A sheet closed without a tap on a tile brings no string, and that is told apart from a
    // choice here.
    if (picked.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return AppFontChoices::fromName(picked.toString());
}

QPushButton *AppFontSheet::tile(AppFontChoice choice) const
{
    return findChild<QPushButton *>(QStringLiteral("app-font-") + AppFontChoices::name(choice));
}

QSize AppFontSheet::sizeHint() const
{
    return QSize(480, layout()->sizeHint().height());
}

void AppFontSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The shape reaches 22 pixels below the widget, as far as the corner radius, so the lower
    // curves fall outside and are clipped. In a sheet 300 high the path ends at 322: the top
    // corners are round and the bottom edge is straight.
    path.addRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 22), 22, 22);
    p.fillPath(path, sheetColor(m_look));
}
