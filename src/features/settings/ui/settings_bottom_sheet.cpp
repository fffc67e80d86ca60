/*
 * Shows a floating menu of four entries and replaces itself with the settings page behind the one
 * that was clicked. An entry is known only by its index, which ties together the kEntries table,
 * the label array in the constructor, the stored buttons and the switch in open(). A click runs
 * open(), which finds the navigator and the sheet's route, builds the page, closes the sheet and
 * then pushes the page. The look is read once at construction and used for both the widgets and
 * the painted panel. settingsBottomSheetRoute() wraps the widget in a route for a caller to show.
 */
#include "features/settings/ui/settings_bottom_sheet.h"

#include "features/settings/ui/settings_screens.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/navigator.h"
#include "toolkit/sheet_drag_handle.h"
#include "utils/colors.h"
#include "utils/detached.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The gap between the widget's edge and the painted panel. The layout margins add it to their own
// padding, so content starts 12 + 12 = 24 px from the side, which is 12 px inside the panel.
// Changing it moves both together.
constexpr int kMargin = 12;

struct EntryLook {
    const char *name;
    const char *icon;
    QRgb color;
};

// The order matters: position i goes with labels[i] in the constructor and with case i in open().
// A new or moved row needs the same change in both, and in the loop's bound of 4.
constexpr EntryLook kEntries[] = {
    {"aiEntry", "round/psychology", 0xFF818CF8},
    {"languageEntry", "round/language", 0xFF61E4DC},
    {"appSettingsEntry", "round/settings", 0xFFF97316},
    {"accountEntry", "round/person", 0xFFFBBF24},
};

// The rounded square an entry's icon stands in, tinted with the entry's colour.
class TintedIcon : public QWidget
{
public:
    TintedIcon(const QString &icon, QColor color, QWidget *parent)
        : QWidget(parent)
        , m_icon(icon)
        , m_color(color)
    {
        setFixedSize(40, 40);
        // The icon lies on top of its button, so it must let clicks and hover through to it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Colors::atOpacity(m_color, 0.15));
        p.drawRoundedRect(QRectF(rect()), 12, 12);
        // Insets of 9 px on each side leave a 22 px icon in the 40 px square.
        Icons::paint(p, QRectF(rect()).adjusted(9, 9, -9, -9), m_icon, m_color);
    }

private:
    QString m_icon;
    QColor m_color;
};

} // namespace

SettingsBottomSheet::SettingsBottomSheet(QWidget *context, QWidget *parent)
    : QWidget(parent)
    , m_look(SettingsLook::current())
{
    setObjectName(QStringLiteral("settingsSheet"));
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(m_look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const AppLocalizations &t = CurrentTexts::of(context);
    const QString labels[] = {t.settingsBottomSheetAI(), t.settingsBottomSheetLanguage(), t.settingsBottomSheetAppSettings(),
                              t.settingsBottomSheetAccount()};
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin + 12, kMargin + 4, kMargin + 12, kMargin + 20);
    column->setSpacing(6);
    column->addWidget(new SheetDragHandle(Colors::withOpacity(m_look.text, 0.3), this));
    for (int i = 0; i < 4; ++i) {
        QPushButton *entry = settingsButton(this, QLatin1String(kEntries[i].name));
        entry->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; border-radius: 14px; padding: 0; min-height: 60px; }"
                                            "QPushButton:hover { background: %1; }")
                                 .arg(SettingsLook::css(Colors::withOpacity(m_look.text, 0.06))));
        auto *row = new QHBoxLayout(entry);
        // Keeps the inner layout from imposing its own size limits on the button; the height comes
        // from setFixedHeight below.
        row->setSizeConstraint(QLayout::SetNoConstraint);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(14);
        row->addWidget(new TintedIcon(QLatin1String(kEntries[i].icon), QColor::fromRgba(kEntries[i].color), entry));
        QLabel *label = settingsLabel(labels[i], entry, QStringLiteral("label"));
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        styleLabel(label, m_look.text, m_look.font(16, QFont::Medium));
        row->addWidget(label, 1);
        // The icon name is swapped by hand for right-to-left, since the layout direction moves the
        // chevron to the other side but does not mirror its picture.
        auto *chevron = new SettingsIcon(m_look.rtl ? QStringLiteral("round/chevron_left") : QStringLiteral("round/chevron_right"), 20, entry);
        chevron->setColor(m_look.muted);
        row->addWidget(chevron);
        entry->setFixedHeight(60);
        // The index is captured by value, so each button keeps its own i after the loop has moved
        // on.
        connect(entry, &QPushButton::clicked, this, [this, i] { open(i); });
        column->addWidget(entry);
        m_entries.append(entry);
    }
}

QPushButton *SettingsBottomSheet::entry(int index) const
{
    // QList::value gives a null pointer for an index out of range instead of asserting.
    return m_entries.value(index);
}

QSize SettingsBottomSheet::sizeHint() const
{
    return QSize(480, layout()->sizeHint().height());
}

void SettingsBottomSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(m_look.cardBorder, 1));
    p.setBrush(m_look.papercraft ? QColor(0xFFFAF6F0) : QColor(0xFF1B2838));
    // The panel floats above the window's bottom edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin), 24, 24);
}

// Index 3 falls to the default case, as would any index outside 0 to 2. Only the app settings page
// gets a route name; the others are pushed with an empty one.
void SettingsBottomSheet::open(int index)
{
    // Both are looked up while the sheet is still on its route, because they are needed once it is
    // closing. The page is created only after this check, so an early return leaves no widget
    // without an owner.
    Navigator *navigator = Navigator::of(this);
    Route *own = Route::of(this);
    if (!navigator || !own)
        return;
    QWidget *screen = nullptr;
    QString name;
    switch (index) {
    case 0: screen = new AISettingsScreen; break;
    case 1: screen = new LanguageSettingsScreen; break;
    case 2:
        screen = new AppSettingsScreen(false);
        name = QLatin1String(AppSettingsScreen::kRouteName);
        break;
    default: screen = new AccountSettingsScreen; break;
    }
    // The sheet goes first; the page opens on the navigator that showed it.
    own->close();
    Detached::start(navigator->push(new PageRoute(screen, name)), QStringLiteral("[Settings] "));
}

Route *settingsBottomSheetRoute(QWidget *context)
{
    SheetOptions options;
    options.name = QStringLiteral("settings_sheet");
    // Transparent, so that the margin around the painted panel shows what lies behind and the
    // panel seems to float.
    options.backgroundColor = Qt::transparent;
    options.isScrollControlled = true;
    return new BottomSheetRoute(new SettingsBottomSheet(context), options);
}
