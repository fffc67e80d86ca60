#include "features/decks/ui/field_box.h"

#include "features/decks/ui/add_cards_options_modal.h"
#include "features/decks/ui/archive_box_modal.h"
#include "features/decks/ui/deck_look.h"
#include "features/decks/ui/dialog_handler_box.h"
#include "features/decks/ui/empty_box_action_buttons.h"
#include "features/decks/ui/empty_box_state.h"
#include "features/decks/ui/offline_layout.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "providers/connection.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/route.h"
#include "toolkit/route_context.h"
#include "toolkit/window_device_helper.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QAbstractButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

bool appOnline()
{
    if (!AppState::isDeclared<ConnectionProvider>())
        return true;
    return AppState::get<ConnectionProvider>().isOnline();
}

// The deck's picture until its art arrives.
class DeckArt : public QWidget
{
public:
    explicit DeckArt(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setMinimumHeight(96);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool paper = DeckLook::papercraft();
        const qreal side = qMin<qreal>(96, height());
        Icons::paint(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side), QStringLiteral("filled/style"),
                     paper ? Colors::withOpacity(ThemeLooks::brown800, 0.35) : Colors::withOpacity(Qt::white, 0.22));
    }
};

// "Add Cards" or "Study" on the deck's screen.
class DeckActionButton : public QAbstractButton
{
public:
    DeckActionButton(QString icon, const QString &text, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_icon(std::move(icon))
    {
        setText(text);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(56);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return QSize(140, 56); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool paper = DeckLook::papercraft();
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (paper) {
            p.setPen(QPen(Colors::withOpacity(DeckLook::paperPeru, 0.6), 2));
            p.setBrush(isDown() ? QColor(0xFFF5E6C8) : DeckLook::paperCream);
        } else {
            p.setPen(QPen(Colors::withOpacity(QColor(0xFF9F7DFF), 0.45), 1));
            p.setBrush(Colors::withOpacity(Qt::white, isDown() ? 0.18 : 0.10));
        }
        p.drawRoundedRect(box, 14, 14);
        const QColor ink = paper ? DeckLook::paperBrown : QColor(Qt::white);
        const QFont f = DeckLook::font(16, QFont::DemiBold);
        const QFontMetricsF metrics(f);
        const qreal textWidth = qMin(metrics.horizontalAdvance(text()), box.width() - 22 - 8 - 16);
        const qreal content = 22 + 8 + textWidth;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const qreal start = box.center().x() - content / 2;
        Icons::paint(p, QRectF(rtl ? start + content - 22 : start, box.center().y() - 11, 22, 22), m_icon, ink);
        p.setFont(f);
        p.setPen(ink);
        p.drawText(QRectF(rtl ? start : start + 30, box.top(), textWidth + 1, box.height()), Qt::AlignCenter | Qt::TextSingleLine,
                   metrics.elidedText(text(), Qt::ElideRight, textWidth + 1));
    }

private:
    QString m_icon;
};

} // namespace

FieldBox::FieldBox(QJsonObject deck, std::function<void()> onChanged, std::function<void()> onGone, QWidget *parent)
    : QWidget(parent)
    , m_deck(std::move(deck))
    , m_onChanged(std::move(onChanged))
    , m_onGone(std::move(onGone))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 16, 16, 24);
    m_column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setAutoRaise(true);
    m_back->setFixedSize(48, 48);
    m_back->setIconSize(QSize(28, 28));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    m_back->hide();
    connect(m_back, &QToolButton::clicked, this, [this] {
        Haptics::lightImpact();
        if (m_onChanged)
            m_onChanged();
        closeOwnRoute(this);
    });
    header->addWidget(m_back);
    m_title = new DeckText(m_deck.value(QStringLiteral("box_title")).toString(), this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setSingleLine(true);
    header->addWidget(m_title, 1);
    m_archive = new QToolButton(this);
    m_archive->setObjectName(QStringLiteral("archive"));
    m_archive->setAutoRaise(true);
    m_archive->setFixedSize(48, 48);
    m_archive->setIconSize(QSize(24, 24));
    m_archive->setCursor(Qt::PointingHandCursor);
    m_archive->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(m_archive, &QToolButton::clicked, this, [this] { archive(); });
    header->addWidget(m_archive);
    m_column->addLayout(header);
    m_art = new DeckArt(this);
    m_column->addWidget(m_art, 4);
    m_empty = new EmptyBoxState(this);
    m_column->addWidget(m_empty, 4);
    m_column->addSpacing(24);
    if (AppState::isDeclared<ConnectionProvider>())
        connect(&AppState::get<ConnectionProvider>(), &ConnectionProvider::changed, this, [this] { rebuild(); });
    Appearance::follow(this, [this] {
        reread();
        m_built = false;
        rebuild();
    });
    reread();
    rebuild();
}

QString FieldBox::title() const
{
    return m_title->text();
}

QJsonObject FieldBox::boxInfo() const
{
    return QJsonObject{
        {QStringLiteral("boxUgid"), m_deck.value(QStringLiteral("box_ugid"))},
        {QStringLiteral("boxTitle"), m_deck.value(QStringLiteral("box_title"))},
        {QStringLiteral("boxImage"), m_deck.value(QStringLiteral("box_image"))},
        {QStringLiteral("timeLastFinish"), m_deck.value(QStringLiteral("time_last_finish"))},
        {QStringLiteral("boxTestPositions"), m_deck.value(QStringLiteral("test_positions"))},
        {QStringLiteral("boxTheme"), m_deck.value(QStringLiteral("box_theme"))},
    };
}

bool FieldBox::ownsPage() const
{
    const Route *route = Route::of(this);
    return route && route->content() == this;
}

void FieldBox::reread()
{
    const bool paper = DeckLook::papercraft();
    const QColor ink = paper ? DeckLook::paperBrown : QColor(Qt::white);
    setLayoutDirection(DeckLook::direction());
    m_title->setTextFont(DeckLook::font(20, QFont::Medium));
    m_title->setColor(ink);
    const QPixmap arrow = Icons::pixmap(QStringLiteral("round/arrow_back"), QSizeF(28, 28), ink, 2.0);
    m_back->setIcon(QIcon(DeckLook::rtl() ? arrow.transformed(QTransform().scale(-1, 1)) : arrow));
    m_archive->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/archive"), QSizeF(24, 24), ink, 2.0)));
    m_archive->setToolTip(CurrentTexts::of(this).boxArchiveBox());
    update();
}

void FieldBox::rebuild()
{
    const DeckActionArea area = DeckActionAreas::of(m_deck, appOnline());
    if (m_built && area == m_area && m_actions) {
        if (auto *add = qobject_cast<EmptyBoxActionButtons *>(m_actions))
            add->setScreenWidth(width());
        if (auto *offline = qobject_cast<OfflineLayout *>(m_actions))
            offline->setButtonWidth(0.28 * width());
        return;
    }
    m_area = area;
    m_built = true;
    if (m_actions) {
        m_column->removeWidget(m_actions);
        m_actions->setObjectName(QString());
        m_actions->hide();
        m_actions->deleteLater();
    }
    const AppLocalizations &t = CurrentTexts::of(this);
    const bool empty = area == DeckActionArea::addFirstCard;
    m_art->setVisible(!empty);
    m_empty->setVisible(empty);
    switch (area) {
    case DeckActionArea::addFirstCard:
        m_actions = new EmptyBoxActionButtons(width(), [this] { openAddCards(); }, this);
        break;
    case DeckActionArea::offline: {
        auto *offline = new OfflineLayout(0.28 * width(), m_deck, boxInfo(), [this] { refresh(); }, this);
        offline->setMinimumHeight(220);
        m_actions = offline;
        break;
    }
    case DeckActionArea::actions: {
        auto *row = new QWidget(this);
        auto *buttons = new QHBoxLayout(row);
        buttons->setContentsMargins(8, 0, 8, 0);
        buttons->setSpacing(16);
        auto *add = new DeckActionButton(QStringLiteral("round/add"), t.boxAddCards(), row);
        add->setObjectName(QStringLiteral("add_cards"));
        connect(add, &QAbstractButton::clicked, this, [this] { openAddCards(); });
        auto *study = new DeckActionButton(QStringLiteral("round/school"), t.boxStudy(), row);
        study->setObjectName(QStringLiteral("study"));
        connect(study, &QAbstractButton::clicked, this, [this] { openStudy(); });
        buttons->addWidget(add);
        buttons->addWidget(study);
        m_actions = row;
        break;
    }
    }
    m_actions->setObjectName(QStringLiteral("action_area"));
    m_column->addWidget(m_actions);
}

void FieldBox::openAddCards()
{
    AddCardsOptionsModal::show(m_deck, boxInfo(), this, [this] { refresh(); });
}

void FieldBox::openStudy()
{
    DialogHandlerBox::Args args;
    args.type = QStringLiteral("main");
    const QJsonValue level = m_deck.value(QStringLiteral("boxStatus")).toObject().value(QStringLiteral("mainButtonLevel"));
    if (level.isString())
        args.mainButtonLevel = level.toString();
    args.boxUgid = m_deck.value(QStringLiteral("box_ugid")).toString();
    args.boxTheme = m_deck.value(QStringLiteral("box_theme")).toString();
    args.onClose = [this] { refresh(); };
    DialogHandlerBox::open(this, std::move(args));
}

void FieldBox::refresh()
{
    // The deck's own refresh arrives with the deck screen; until then its opener reloads.
    if (m_onChanged)
        m_onChanged();
}

void FieldBox::archive()
{
    QPointer<FieldBox> self(this);
    auto archived = [self] {
        if (!self)
            return;
        const bool page = self->ownsPage();
        if (self->m_onChanged)
            self->m_onChanged();
        if (page)
            closeOwnRoute(self);
        else if (self->m_onGone)
            self->m_onGone();
    };
    Detached::start(ArchiveBoxModal::show(m_deck, boxInfo(), this, std::move(archived)), QStringLiteral("[FieldBox] "));
}

void FieldBox::paintEvent(QPaintEvent *)
{
    if (!ownsPage())
        return;
    // A page of its own has its background; beside the tablet's list the home's shows through.
    QPainter p(this);
    const bool paper = DeckLook::papercraft();
    QLinearGradient g(0, 0, 0, height());
    if (paper) {
        g.setColorAt(0, QColor(0xFFFFFBF0));
        g.setColorAt(0.5, QColor(0xFFF5F5DC));
        g.setColorAt(1, QColor(0xFFEDE7DA));
    } else {
        g.setColorAt(0, QColor(0xFF00123E));
        g.setColorAt(1, QColor(0xFF011A53));
    }
    p.fillRect(rect(), g);
}

void FieldBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

void FieldBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_back->setVisible(ownsPage());
}
