/*
 * Hosts one deck module, chosen by the type text, under an optional title bar. The constructor
 * builds the frame, then the body, and then starts a title lookup that runs on its own. The module
 * is first made with an empty title and gets its arguments again, through NamedModules::update,
 * once the lookup ends. Closing has two separate halves, running the caller's onClose and closing
 * the route: the back button does both, while a module is handed each as its own callback. Theme
 * and language changes come in through reread, which also refreshes the titles.
 */
#include "features/decks/ui/dialog_handler_box.h"

#include "features/decks/deck_host_title.h"
#include "features/decks/ui/deck_look.h"
#include "features/decks/ui/deck_module_stand_ins.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "platform/haptics.h"
#include "services/database.h"
#include "toolkit/animation_controller.h"
#include "toolkit/appearance.h"
#include "toolkit/back_request.h"
#include "toolkit/icons.h"
#include "toolkit/named_modules.h"
#include "toolkit/named_routes.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "toolkit/route_context.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[DialogHandlerBox] ");

// A missing, invalid or null entry gives nullopt, so callers can tell "not given" from a text that
// is present but empty.
std::optional<QString> optionalText(const QVariantMap &args, const QString &key)
{
    const auto it = args.constFind(key);
    if (it == args.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    return it->toString();
}

// The "ai" module's place: a notice that it is still being built.
class ComingSoonNotice : public QWidget
{
public:
    explicit ComingSoonNotice(QString type, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_type(std::move(type))
    {
        auto *column = new QVBoxLayout(this);
        column->addStretch(1);
        // Only holds the icon's place in the layout; the notice paints the icon itself, at this
        // widget's position.
        auto *icon = new QWidget;
        icon->setFixedSize(80, 80);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        m_icon = icon;
        column->addSpacing(16);
        m_headline = new DeckText;
        m_headline->setAlignment(Qt::AlignHCenter);
        column->addWidget(m_headline);
        column->addSpacing(8);
        m_detail = new DeckText;
        m_detail->setAlignment(Qt::AlignHCenter);
        column->addWidget(m_detail);
        column->addStretch(1);
        column->setContentsMargins(24, 0, 24, 0);
        Appearance::follow(this, [this] { reread(); });
        reread();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // geometry() is in the parent's coordinates, which are the ones this painter uses.
        Icons::paint(p, QRectF(m_icon->geometry()), QStringLiteral("round/construction"), QColor(0xFFFFC107));
    }

private:
    void reread()
    {
        const AppLocalizations &t = CurrentTexts::of(this);
        m_headline->setText(t.dialogFeatureUnderDevelopment());
        m_headline->setTextFont(DeckLook::font(18, QFont::DemiBold));
        m_headline->setColor(Qt::white);
        m_detail->setText(t.dialogModuleAvailableSoon(m_type));
        m_detail->setTextFont(DeckLook::font(14));
        m_detail->setColor(Colors::withOpacity(Qt::white, 0.7));
    }

    QString m_type;
    QWidget *m_icon;
    DeckText *m_headline;
    DeckText *m_detail;
};

} // namespace

// The small turning ring that stands in the title bar while the title is looked up.
class DialogHandlerBox::Spinner : public QWidget
{
public:
    explicit Spinner(QWidget *parent)
        : QWidget(parent)
        , m_turn(new AnimationController(this, 900))
    {
        setFixedSize(22, 22);
        connect(m_turn, &AnimationController::valueChanged, this, [this] { update(); });
        m_turn->repeat();
    }
    QColor color = Qt::white;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, 2.5, Qt::SolidLine, Qt::RoundCap));
        // The ring is 16 by 16 inside the 22 by 22 widget; the inset of 3 leaves room for the 1.25
        // by which the stroke reaches past the line.
        const QRectF ring = QRectF(rect()).adjusted(3, 3, -3, -3);
        // Qt counts arcs in sixteenths of a degree, counter-clockwise, so the minus sign makes the
        // ring turn clockwise. A value of 0.25 starts it at -1440, which is -90 degrees; the span
        // of 270 degrees leaves a quarter open.
        p.drawArc(ring, qRound(-m_turn->value() * 360 * 16), 270 * 16);
    }

private:
    AnimationController *m_turn;
};

// m_type is read from m_args, not from the moved-from parameter, which works because m_args is
// declared first in the class and so is initialised first.
DialogHandlerBox::DialogHandlerBox(Args args, QWidget *parent)
    : QWidget(parent)
    , m_args(std::move(args))
    , m_type(m_args.type)
{
    setObjectName(QStringLiteral("dialog_handler_box"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (hasFrame())
        buildFrame();
    // moduleArgs runs inside this call, before the lookup has started, so the module begins with
    // an empty title.
    m_body = makeBody();
    column->addWidget(m_body, 1);
    // reread uses the title bar's widgets without checking them, so it may run only when
    // buildFrame has made them.
    if (hasFrame()) {
        Appearance::follow(this, [this] { reread(); });
        reread();
    }
    // Comes last because the lookup's end uses both the title widgets and m_body.
    Detached::start(loadBoxTitle(), kTag);
}

Route *DialogHandlerBox::route(Args args)
{
    return new PageRoute(new DialogHandlerBox(std::move(args)), QString::fromLatin1(kRouteName));
}

// The push is started without waiting for its result. With no navigator the arguments are dropped
// and onClose is not run.
void DialogHandlerBox::open(QWidget *context, Args args)
{
    Navigator *navigator = Navigator::of(context);
    if (!navigator) {
        Diag::line(kTag + QStringLiteral("no screen to open the module on"));
        return;
    }
    Detached::start(navigator->push(route(std::move(args))), kTag);
}

void DialogHandlerBox::install()
{
    // Absent plain fields become empty texts and an absent onClose an empty function, which
    // runOnClose skips; the optional fields keep the difference between absent and empty.
    NamedRoutes::add(QString::fromLatin1(kRouteName), [](const NamedRoutes::Request &request) {
        const QVariantMap &a = request.args;
        Args args;
        args.type = a.value(QStringLiteral("type")).toString();
        args.mainButtonLevel = optionalText(a, QStringLiteral("mainButtonLevel"));
        args.boxUgid = a.value(QStringLiteral("boxUgid")).toString();
        args.boxTheme = a.value(QStringLiteral("boxTheme")).toString();
        args.onClose = a.value(QStringLiteral("onClose")).value<std::function<void()>>();
        args.cardTop = optionalText(a, QStringLiteral("cardTop"));
        args.cardBottom = optionalText(a, QStringLiteral("cardBottom"));
        args.cardUgid = optionalText(a, QStringLiteral("cardUgid"));
        return route(std::move(args));
    });
    DeckModuleStandIns::add();
}

// Runs only when hasFrame() holds. For "review" the back button, spinner and both texts stay null,
// so other methods must check before using them.
void DialogHandlerBox::buildFrame()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("title_bar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 16, 8);
    row->setSpacing(4);
    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("back"));
    m_back->setAutoRaise(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFixedSize(48, 48);
    m_back->setIconSize(QSize(24, 24));
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(m_back, &QToolButton::clicked, this, [this] {
        Haptics::lightImpact();
        // A module may hold the way out (the card editor asks before typed text is lost).
        if (BackRequest::request(m_back, BackRequest::Trigger::programmatic))
            return;
        closeHost();
    });
    row->addWidget(m_back, 0, Qt::AlignVCenter);
    auto *titleArea = new QWidget(bar);
    auto *titles = new QVBoxLayout(titleArea);
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(2);
    // Spinner, title and subtitle sit in the same column; showTitle decides which of them are
    // visible.
    m_spinner = new Spinner(titleArea);
    titles->addWidget(m_spinner, 0, Qt::AlignLeading | Qt::AlignVCenter);
    m_title = new DeckText(QString(), titleArea);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setSingleLine(true);
    titles->addWidget(m_title);
    m_subtitle = new DeckText(QString(), titleArea);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    m_subtitle->setSingleLine(true);
    titles->addWidget(m_subtitle);
    row->addWidget(titleArea, 1);
    qobject_cast<QVBoxLayout *>(layout())->addWidget(bar);
}

// Called once to make the module and again after the lookup, so both calls send the same keys. Two
// names change on the way: boxTheme goes out as "theme" and mainButtonLevel as "mode". Optional
// values that were not given are left out altogether, not sent as empty texts.
QVariantMap DialogHandlerBox::moduleArgs() const
{
    QVariantMap a{
        {QStringLiteral("type"), m_type},
        {QStringLiteral("boxUgid"), m_args.boxUgid},
        {QStringLiteral("theme"), m_args.boxTheme},
        {QStringLiteral("title"), m_boxTitle},
    };
    if (m_args.mainButtonLevel)
        a.insert(QStringLiteral("mode"), *m_args.mainButtonLevel);
    if (m_args.cardTop)
        a.insert(QStringLiteral("cardTop"), *m_args.cardTop);
    if (m_args.cardBottom)
        a.insert(QStringLiteral("cardBottom"), *m_args.cardBottom);
    if (m_args.cardUgid)
        a.insert(QStringLiteral("cardUgid"), *m_args.cardUgid);
    return a;
}

QWidget *DialogHandlerBox::makeBody()
{
    if (m_type == QLatin1String("ai"))
        return new ComingSoonNotice(m_type, this);
    // The module may keep these callbacks longer than the host lives, so they hold a guarded
    // pointer and do nothing once the host is gone.
    QPointer<DialogHandlerBox> self(this);
    NamedModules::Request request;
    request.host = this;
    request.args = moduleArgs();
    // Runs the caller's callback but leaves the page open; a module that wants both effects must
    // call closeHost as well.
    request.onClose = [self] {
        if (self)
            self->runOnClose();
    };
    // Closes the page without running onClose.
    request.closeHost = [self] {
        if (self)
            self->closeRoute();
    };
    QWidget *body = NamedModules::make(m_type, request);
    // A type for which no module is made gets an empty widget, so m_body is not null and the
    // layout has something to hold.
    if (!body)
        body = new QWidget;
    body->setParent(this);
    if (m_type == QLatin1String("manage"))
        body->setObjectName(QStringLiteral("manage_") + m_args.boxUgid);
    return body;
}

// The flag is set before the call, so a callback that leads back here does not run a second time.
void DialogHandlerBox::runOnClose()
{
    if (m_onCloseRan)
        return;
    m_onCloseRan = true;
    if (m_args.onClose)
        m_args.onClose();
}

void DialogHandlerBox::closeRoute()
{
    closeOwnRoute(this);
}

// The callback may destroy this host, so the guarded pointer is checked before the route is
// closed.
void DialogHandlerBox::closeHost()
{
    QPointer<DialogHandlerBox> self(this);
    runOnClose();
    if (self)
        closeRoute();
}

// isVisibleTo asks whether the title would show if the host did, so the answer is also right
// before the page is on screen. The null check covers "review".
QString DialogHandlerBox::shownTitle() const
{
    return m_title && m_title->isVisibleTo(this) ? m_title->text() : QString();
}

QString DialogHandlerBox::shownSubtitle() const
{
    return m_subtitle && m_subtitle->isVisibleTo(this) ? m_subtitle->text() : QString();
}

// While loading, only the spinner shows. The texts are set even then, but stay hidden until the
// lookup ends. "ai_pdf" has a fixed title with the deck's name below it; the other types get one
// line, built from type, level, card and deck title.
void DialogHandlerBox::showTitle()
{
    if (!hasFrame())
        return;
    const AppLocalizations &t = CurrentTexts::of(this);
    m_spinner->setVisible(m_loadingTitle);
    m_title->setVisible(!m_loadingTitle);
    const bool twoLines = m_type == QLatin1String("ai_pdf");
    m_subtitle->setVisible(!m_loadingTitle && twoLines);
    if (twoLines) {
        m_title->setText(t.dialogCreateFlashcards());
        m_subtitle->setText(m_boxTitle);
    } else {
        m_title->setText(DeckHostTitle::formatted(t, m_type, m_args.mainButtonLevel, m_args.cardTop.has_value(), m_boxTitle));
    }
}

void DialogHandlerBox::reread()
{
    const bool paper = DeckLook::papercraft();
    const QColor ink = paper ? DeckLook::paperBrown : QColor(Qt::white);
    setLayoutDirection(DeckLook::direction());
    // The pixmap is made for the screen's pixel ratio, so the arrow stays sharp on dense displays.
    const QPixmap arrow = Icons::pixmap(QStringLiteral("round/arrow_back"), QSizeF(24, 24), ink, devicePixelRatioF());
    // The back arrow points to where the reading starts.
    m_back->setIcon(QIcon(DeckLook::rtl() ? arrow.transformed(QTransform().scale(-1, 1)) : arrow));
    m_spinner->color = ink;
    m_spinner->update();
    m_title->setTextFont(DeckLook::font(18, QFont::DemiBold));
    m_title->setColor(ink);
    m_subtitle->setTextFont(DeckLook::font(13, QFont::DemiBold));
    m_subtitle->setColor(Colors::withOpacity(ink, 0.7));
    // The texts depend on the language as well, so they are set again along with the colours.
    showTitle();
    update();
}

void DialogHandlerBox::paintEvent(QPaintEvent *)
{
    // Without a frame nothing is painted here, and the background is left to the body.
    if (!hasFrame())
        return;
    QPainter p(this);
    const bool paper = DeckLook::papercraft();
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, paper ? QColor(0xFFFFF8E1) : QColor(0xFF00123E));
    g.setColorAt(1, paper ? QColor(0xFFFFFAF0) : QColor(0xFF011A53));
    p.fillRect(rect(), g);
}

// A text is taken as it is, and a missing deck, a missing field or a null counts as an empty
// title. A value of another type or an exception is logged and leaves m_boxTitle unchanged. In all
// these cases loading ends, so the spinner does not turn for ever.
QCoro::Task<> DialogHandlerBox::loadBoxTitle()
{
    QPointer<DialogHandlerBox> self(this);
    // A local copy, which stays valid if the host is destroyed during the wait.
    const QString ugid = m_args.boxUgid;
    std::optional<QString> title;
    try {
        const std::optional<QJsonObject> box = co_await DatabaseService::instance().getBox(ugid);
        const QJsonValue value = box ? box->value(QStringLiteral("box_title")) : QJsonValue();
        if (value.isString())
            title = value.toString();
        else if (value.isUndefined() || value.isNull())
            title = QString();
        else
            Diag::line(kTag + QStringLiteral("the deck's title is not a text"));
    } catch (const std::exception &e) {
        Diag::line(kTag + QStringLiteral("title lookup failed: ") + QString::fromUtf8(e.what()));
    }
    // The host may have been closed while the lookup ran; no member may be touched before this
    // check.
    if (!self)
        co_return;
    if (title)
        m_boxTitle = *title;
    m_loadingTitle = false;
    showTitle();
    // Sends the whole set of arguments again, now with the title that was found.
    NamedModules::update(m_type, m_body, moduleArgs());
}
