/*
 * Shows how far a deck has come: a row of six stars above a chart of its sections, or an
 * empty-deck panel in their place. New inputs, appearance changes and resizes all lead to
 * MainContentWidget::rebuild(), which picks the chart by theme and device, then compares a key to
 * choose between updating the present chart and building a new one. On phones with the fantasy or
 * anime look the pie lies over ArtStack, which layers a glow, a framed video clip and a
 * short-lived ArtFade beneath it. The stack survives a change of subject and swaps only its clip.
 */
#include "features/decks/ui/main_content_widget.h"

#include "features/decks/field_box_theme_utils.h"
#include "features/decks/subjects_data.h"
#include "features/decks/ui/empty_box_state.h"
#include "features/decks/ui/papercraft_chart_widget.h"
#include "features/decks/ui/pie_chart_painter.h"
#include "providers/theme.h"
#include "toolkit/animation_controller.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"
#include "toolkit/route.h"
#include "toolkit/window_device_helper.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"
#include "widgets/common/theme_video_player.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRegion>
#include <QVBoxLayout>

namespace {

QString themeName()
{
    return AppState::isDeclared<ThemeProvider>() ? AppState::get<ThemeProvider>().currentTheme() : QStringLiteral("default");
}

constexpr int kCrossFadeMs = 300;

// The last picture of the clip that is going, fading out over the new one; gone at the end.
class ArtFade : public QWidget
{
public:
    ArtFade(QPixmap picture, QWidget *parent)
        : QWidget(parent)
        , m_picture(std::move(picture))
        , m_fade(new AnimationController(this, kCrossFadeMs))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_fade->setValue(1.0);
        // Set by hand because the connection that mirrors the fade into this dynamic property is
        // made only afterwards.
        setProperty("opacity", 1.0);
        connect(m_fade, &AnimationController::valueChanged, this, [this](double v) {
            setProperty("opacity", v);
            update();
        });
        // The widget removes itself once faded; the stack holds it through a QPointer, which then
        // turns null.
        connect(m_fade, &AnimationController::completed, this, &QObject::deleteLater);
    }
    void run(int ms) { m_fade->animateTo(0.0, ms, QEasingCurve::Linear); }
    double opacity() const { return m_fade->value(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setOpacity(m_fade->value());
        p.drawPixmap(0, 0, m_picture);
    }

private:
    QPixmap m_picture;
    AnimationController *m_fade;
};

// The glow and the framed clip behind the chart on phone fantasy and anime.
class ArtStack : public QWidget
{
public:
    ArtStack(const QString &subject, const QString &themeMode, bool anime, int chart, QWidget *parent)
        : QWidget(parent)
        , m_anime(anime)
        , m_chart(chart)
        , m_art(qRound((anime ? 0.5641 : 1.0482) * chart))
        , m_glow(FieldBoxThemeUtils::getThemeGlowColor(themeMode, anime))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        setObjectName(QStringLiteral("clip_") + subject);
        // Must be set before makePlayer(), which takes the clip's name from it.
        m_subject = subject;
        makePlayer();
    }

    QWidget *player() const { return m_player; }
    int artSide() const { return m_art; }
    QString subject() const { return m_subject; }

    // A new subject fades in over 300 ms: the old clip's last picture lies over the new
    // player and fades away, so the two cross without an effect on the live clip.
    void setSubject(const QString &subject, QWidget *pie)
    {
        if (subject == m_subject)
            return;
        // The pixmap is sized in device pixels and then given the ratio, so the clip is painted in
        // logical coordinates and stays sharp on dense screens.
        QPixmap last(QSize(m_art, m_art) * devicePixelRatioF());
        last.setDevicePixelRatio(devicePixelRatioF());
        // The frame's own background colour, so a stack without a player fades from the empty
        // frame.
        last.fill(QColor(0xFF0A1628));
        if (m_player) {
            QPainter p(&last);
            m_player->render(&p);
        }
        // Only now may the old player go, as its last picture has just been taken from it.
        delete m_player;
        m_player = nullptr;
        // Ends a fade still running from an earlier change. The QPointer is null if that fade has
        // already removed itself, and deleting null does nothing.
        delete m_fade;
        m_subject = subject;
        setObjectName(QStringLiteral("clip_") + subject);
        makePlayer();
        auto *fade = new ArtFade(last, this);
        fade->setObjectName(QStringLiteral("clipFade"));
        m_fade = fade;
        // Gives the new player and the fade their geometry, which neither has yet, and puts the
        // pie back on top.
        place(pie);
        fade->show();
        fade->run(Route::animationsEnabled() ? kCrossFadeMs : 0);
    }

    // Centres the layers and stacks them in the order clip, fade, pie. It needs the stack's final
    // geometry, so callers size the stack first.
    void place(QWidget *pie)
    {
        const QPoint c = rect().center();
        // The art may be larger than the stack and is then cut by its edges: in an area 300 px
        // high, an anime chart of 675 has art of 381, whose top lies at 149 - 190 = -41.
        const QRect art(c.x() - m_art / 2, c.y() - m_art / 2, m_art, m_art);
        QPainterPath shape;
        if (m_anime)
            shape.addRoundedRect(QRectF(0, 0, m_art, m_art), 25, 25);
        else
            shape.addEllipse(QRectF(0, 0, m_art, m_art));
        // The player and the fade paint their full square, so a mask cuts them to the frame's
        // shape.
        const QRegion mask(shape.toFillPolygon().toPolygon());
        if (m_player) {
            m_player->setGeometry(art);
            m_player->setMask(mask);
        }
        if (m_fade) {
            m_fade->setGeometry(art);
            m_fade->setMask(mask);
            m_fade->raise();
        }
        if (pie) {
            // The anime pie is confined to the art's square and its rounded corners; the fantasy
            // pie takes the full chart size and needs no mask.
            const int box = m_anime ? m_art : m_chart;
            pie->setGeometry(c.x() - box / 2, c.y() - box / 2, box, box);
            if (m_anime) {
                QPainterPath clip;
                clip.addRoundedRect(QRectF(0, 0, box, box), 25, 25);
                pie->setMask(QRegion(clip.toFillPolygon().toPolygon()));
            }
            pie->raise();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        const qreal glowSide = 1.15 * m_chart;
        const QRectF glow(c.x() - glowSide / 2, c.y() - glowSide / 2, glowSide, glowSide);
        QRadialGradient g(c, glowSide / 2);
        // Within 30 % of the radius the colour is constant; from there it thins out to nothing at
        // the rim.
        g.setColorAt(0.3, Colors::withOpacity(m_glow, m_anime ? 0.3 : 0.15));
        g.setColorAt(0.6, Colors::withOpacity(m_glow, m_anime ? 0.1 : 0.05));
        g.setColorAt(1.0, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        if (m_anime)
            p.drawRoundedRect(glow, 30, 30);
        else
            p.drawEllipse(glow);
        const QRectF art(c.x() - m_art / 2.0, c.y() - m_art / 2.0, m_art, m_art);
        // The frame's shadow, then its border.
        for (int i = 4; i >= 1; --i) {
            // The four outlines grow by 15, 12.5, 10 and 7.5 px, each at alpha 0.1, so the shadow
            // darkens towards the frame.
            const qreal grow = 5 + 20.0 * i / 8;
            p.setBrush(Colors::withOpacity(m_glow, 0.4 / 4));
            const QRectF r = art.adjusted(-grow, -grow, grow, grow);
            if (m_anime)
                p.drawRoundedRect(r, 25 + grow, 25 + grow);
            else
                p.drawEllipse(r);
        }
        p.setBrush(QColor(0xFF0A1628));
        // The pen is centred on the art's edge and the clip covers the inner half, so about 1 px
        // of border stays visible around it.
        p.setPen(QPen(Colors::withOpacity(m_glow, 0.5), 2));
        if (m_anime)
            p.drawRoundedRect(art, 25, 25);
        else
            p.drawEllipse(art);
    }

private:
    // Expects no live player: the constructor starts with none and setSubject() deletes the old
    // one first. For an unknown subject `m_player` stays null, which the other methods test for.
    void makePlayer()
    {
        // Only a known subject names a clip; anything else would reach into the pack by path.
        if (!SubjectsData::isSubjectKey(m_subject))
            return;
        m_player = new ThemeVideoPlayer(themeName(), m_subject + QStringLiteral(".mp4"), this);
        m_player->setObjectName(QStringLiteral("video_") + m_subject);
        m_player->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A child added to a parent that is already visible stays hidden until it's shown.
        m_player->show();
        if (m_fade)
            m_fade->raise();
    }

    bool m_anime;
    int m_chart;
    int m_art;
    QColor m_glow;
    QString m_subject;
    ThemeVideoPlayer *m_player = nullptr;
    // A QWidget pointer: it is read while the fade may be on its way out.
    QPointer<QWidget> m_fade;
};

} // namespace

StarsBox::StarsBox(QJsonObject sections, QWidget *parent)
    : QWidget(parent)
    , m_sections(std::move(sections))
{
    setFixedHeight(40);
    Appearance::follow(this, [this] { update(); });
}

void StarsBox::setSections(QJsonObject sections)
{
    m_sections = std::move(sections);
    update();
}

// The highest section holding cards decides, not how many sections do: cards in the first and
// fourth sections alone give 4 stars. Without cards in any section the result is 0.
int StarsBox::calculateFilledStars(const QJsonObject &sections)
{
    static const char *keys[] = {"section_one", "section_2", "section_3", "section_4", "section_5", "section_6"};
    for (int i = 5; i >= 0; --i) {
        const QJsonValue v = sections.value(QLatin1String(keys[i]));
        // Counts may come as numbers or strings; a missing value or text that isn't a number
        // counts as 0.
        const double n = v.isString() ? v.toString().toDouble() : v.toDouble();
        if (n > 0)
            return i + 1;
    }
    return 0;
}

void StarsBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeLook look = ThemeLooks::current();
    const int filled = filledStars();
    const qreal step = 33;
    // Six steps of 33 px make 198, so a width of 360 starts the row at 81.5. The half pixel
    // centres each 32 px star in its step.
    qreal x = (width() - 6 * step) / 2 + 0.5;
    for (int i = 1; i <= 6; ++i, x += step) {
        const QRectF r(x, (height() - 32) / 2.0, 32, 32);
        const bool on = i <= filled;
        if (look == ThemeLook::papercraft) {
            // Papercraft uses one picture for both states and dims the unearned stars. The painter
            // serves the whole loop, so the opacity is set back after each star.
            p.setOpacity(on ? 1.0 : 0.3);
            if (on)
                Icons::paintShadow(p, r, QStringLiteral(":/assets/images/theme/papercraft/star-origami-paper.svg"),
                                   BoxShadow{Colors::withOpacity(QColor(0xFF8B7355), 0.3), QPointF(1, 2), 3, 0});
            Icons::paintPicture(p, r, QStringLiteral(":/assets/images/theme/papercraft/star-origami-paper.svg"));
            p.setOpacity(1);
            continue;
        }
        const bool anime = look == ThemeLook::anime;
        if (!on) {
            Icons::paint(p, r, anime ? QStringLiteral("filled/catching_pokemon") : QStringLiteral("round/star_border"),
                         anime ? QColor::fromRgba(0x4D9F7DFF) : QColor::fromRgba(0xCC9F7DFF));
            continue;
        }
        // The filled star in its orange-to-gold gradient.
        QImage tinted(r.size().toSize() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
        // The star is built in an image of its own because the SourceIn step below would otherwise
        // work on what is already painted in the widget.
        tinted.setDevicePixelRatio(devicePixelRatioF());
        tinted.fill(Qt::transparent);
        {
            // The inner block ends this painter before the image is drawn.
            QPainter t(&tinted);
            t.setRenderHint(QPainter::Antialiasing);
            Icons::paint(t, QRectF(0, 0, 32, 32), anime ? QStringLiteral("filled/catching_pokemon") : QStringLiteral("round/star"),
                         Qt::white);
            // From here on paint lands only where the white star already is, so the gradient takes
            // the star's shape and soft edges.
            t.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QLinearGradient g(0, 0, 32, 32);
            g.setColorAt(0, QColor(0xFFFF8C00));
            g.setColorAt(0.5, QColor(0xFFFFB700));
            g.setColorAt(1, QColor(0xFFFFD700));
            t.fillRect(QRectF(0, 0, 32, 32), g);
        }
        p.drawImage(r.topLeft(), tinted);
    }
}

MainContentWidget::MainContentWidget(QJsonObject boxData, QJsonObject boxInfo, QJsonObject boxStatus, QWidget *parent)
    : QWidget(parent)
    , m_boxData(std::move(boxData))
    , m_boxInfo(std::move(boxInfo))
    , m_boxStatus(std::move(boxStatus))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_empty = new EmptyBoxState(this);
    column->addWidget(m_empty, 1);
    m_stars = new StarsBox({}, this);
    m_stars->setObjectName(QStringLiteral("stars"));
    column->addWidget(m_stars);
    column->addSpacing(10);
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("chart_area"));
    column->addWidget(m_area, 1);
    // The layout can resize the area without this widget changing its own size, for example when
    // the stars appear, so the area's resizes are watched separately.
    m_area->installEventFilter(this);
    column->addSpacing(10);
    Appearance::follow(this, [this] {
        // An appearance change may leave the key as it was; clearing it forces a new chart.
        m_builtKey.clear();
        rebuild();
    });
    // The area may not be laid out yet. chartSize() has a lower bound of 150, so a chart can be
    // built now and is sized again on the first resize.
    rebuild();
}

void MainContentWidget::setInputs(QJsonObject boxData, QJsonObject boxInfo, QJsonObject boxStatus)
{
    m_boxData = std::move(boxData);
    m_boxInfo = std::move(boxInfo);
    m_boxStatus = std::move(boxStatus);
    rebuild();
}

// The share of the side depends on theme and device, then is clamped and cut to whole pixels. A
// side of 300 gives 285 by default, 224 for phone fantasy and 675 for phone anime; a side of 400
// reaches the caps of 300 for the default and 800 for phone anime.
int MainContentWidget::chartSize(qreal side, bool tablet, const QString &theme)
{
    double s = 0.95 * side;
    double high = 300;
    if (!tablet && theme == QLatin1String("anime")) {
        s = 2.25 * side;
        high = 800;
    } else if (!tablet && theme == QLatin1String("fantasy")) {
        s = 0.749 * side;
    }
    return int(std::clamp(s, 150.0, high));
}

void MainContentWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

bool MainContentWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The area already has its new size when this event arrives. The event is passed on, not
    // consumed.
    if (watched == m_area && event->type() == QEvent::Resize)
        rebuild();
    return QWidget::eventFilter(watched, event);
}

void MainContentWidget::rebuild()
{
    const bool empty = FieldBoxThemeUtils::safeParseInt(m_boxData.value(QStringLiteral("total_cards_count"))) == 0;
    m_empty->setVisible(empty);
    m_stars->setVisible(!empty);
    m_area->setVisible(!empty);
    const QJsonObject sections = m_boxData.value(QStringLiteral("sections")).toObject();
    m_stars->setSections(sections);
    if (empty) {
        m_content = Content::empty;
        delete m_chart;
        m_chart = nullptr;
        // With the key cleared, a deck that gets cards again builds its chart from scratch.
        m_builtKey.clear();
        return;
    }
    const QString theme = themeName();
    const ThemeLook look = ThemeLooks::of(theme);
    const bool tablet = DeviceHelper::isTablet(this);
    const QString mode = FieldBoxThemeUtils::getCurrentThemeMode(m_boxStatus);
    const qreal side = qMin(m_area->width(), m_area->height());
    const int size = chartSize(side, tablet, theme);
    // Papercraft has its own chart on all devices and the art stack is for phones only, so a
    // tablet with fantasy or anime gets the ordinary pie.
    Content content = Content::pieChart;
    if (look == ThemeLook::papercraft)
        content = Content::papercraftChart;
    else if (!tablet && (look == ThemeLook::fantasy || look == ThemeLook::anime))
        content = Content::artStack;
    const QString subject = m_boxInfo.value(QStringLiteral("boxImage")).toString();
    // The art stack keeps itself across a subject change and cross-fades to the new clip.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(int(content)).arg(size).arg(theme, content == Content::artStack ? QString() : subject);
    // The same kind, size, theme and subject mean that new numbers go into the existing widgets,
    // which spares the clip a restart at each refresh.
    if (key == m_builtKey && m_chart) {
        // ArtStack has no Q_OBJECT macro, so qobject_cast can't be used for it.
        if (auto *stack = dynamic_cast<ArtStack *>(m_chart))
            stack->setSubject(subject, stack->findChild<PieChartPainter *>());
        if (auto *paper = m_chart->findChild<PapercraftChartWidget *>())
            paper->setSections(sections);
        // findChild() doesn't consider the widget it's called on. This branch reaches the pie
        // inside a stack, and the qobject_cast below handles a pie that is itself the chart.
        if (auto *pie = m_chart->findChild<PieChartPainter *>())
            pie->setInputs(sections, mode, content == Content::artStack && look == ThemeLook::fantasy,
                           content == Content::artStack && look == ThemeLook::anime, size);
        if (auto *pie = qobject_cast<PieChartPainter *>(m_chart))
            pie->setInputs(sections, mode, false, false, size);
        if (auto *paper = qobject_cast<PapercraftChartWidget *>(m_chart))
            paper->setSections(sections);
        return;
    }
    m_builtKey = key;
    m_content = content;
    m_size = size;
    // Deleting a stack takes its pie, player and running fade with it, as they are its children.
    delete m_chart;
    QWidget *chart = nullptr;
    QWidget *placed = nullptr;
    switch (content) {
    case Content::papercraftChart:
        chart = placed = new PapercraftChartWidget(sections, size, m_area);
        placed->setFixedSize(size, size);
        break;
    case Content::pieChart:
        chart = placed = new PieChartPainter(sections, mode, false, false, size, m_area);
        placed->setFixedSize(size, size);
        break;
    case Content::artStack:
    // The empty case has already returned above and is listed here only to complete the switch.
    case Content::empty: {
        const bool anime = look == ThemeLook::anime;
        // The stack fills the chart area and no more: the anime chart is larger than the area.
        auto *stack = new ArtStack(subject, mode, anime, size, m_area);
        stack->setObjectName(QStringLiteral("clip_") + subject);
        // Comes before place(), which centres everything on the stack's rectangle.
        stack->setGeometry(m_area->rect());
        // As a child of the stack the pie is deleted with it, and the update branch above can find
        // it there.
        auto *pie = new PieChartPainter(sections, mode, !anime, anime, size, stack);
        // At 80 % as one picture: an opacity effect would draw the chart afresh whenever
        // anything over it repaints.
        pie->setPaintOpacity(0.8);
        stack->place(pie);
        chart = stack;
        break;
    }
    }
    m_chart = chart;
    // Only a chart standing directly in the area is centred here; a stack fills the area and
    // centres its own layers. If the area is smaller than the chart the offset is negative, as
    // with 100 px and a chart of 150, which gives -25.
    if (placed) {
        placed->move((m_area->width() - size) / 2, (m_area->height() - size) / 2);
    }
    m_chart->show();
}
