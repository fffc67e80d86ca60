/*
 * Shows the looks as tiles and turns a tap into applying a look, explaining its lock or asking for
 * its pack. ThemeSelection keeps the inputs handed to it; new inputs, a theme change or an
 * appearance change all lead to rebuild, which computes a ThemeTile for each view, presents it and
 * lays out the grid. Each ThemeTileView paints its picture and edge and reports taps by theme
 * name. tapped then works out the tile's state again from the same inputs, so the drawing and the
 * action follow one rule.
 */
#include "features/progress/ui/theme_selection.h"

#include "features/progress/theme_unlock.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/theme.h"
#include "services/theme_download.h"
#include "services/toast.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "utils/app_state.h"
#include "utils/detached.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

constexpr int kGlow = 6; // room around a tile for its glow
const QColor kGreen(0xFF4CAF50);
const QColor kOrange(0xFFFF9800);
const QColor kRed(0xFFF44336);

QLabel *plainLabel(QWidget *parent, const QString &name, const QString &style)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

// The look's preview: the app's own picture, else the one its pack brought.
QImage optionPicture(const QString &theme)
{
    QImage image(ThemeUnlock::optionAsset(theme));
    if (!image.isNull() || !ThemeUnlock::needsPack(theme))
        return image;
    // Gives a null image when the pack holds no such file; paintPicture then falls back to a
    // gradient and an icon.
    const std::optional<QString> packed = ThemeDownloadService::packFilePath(
        ThemeDownloadService::themeDirectoryPath(theme), theme + QStringLiteral("_option.png"));
    return packed ? QImage(*packed) : QImage();
}

// How a tile's state shows on its edge.
struct FrameStyle {
    QColor border;
    double width = 1;
    QColor glow; // transparent: none

    // Maps a tile's state to its edge. Only the current look gets the thick border, 3 or 3.5 on a
    // tablet; green means it is unlocked, orange that it is not.
    static FrameStyle of(ThemeTile::Frame frame, bool isTablet)
    {
        const double current = isTablet ? 3.5 : 3;
        switch (frame) {
        case ThemeTile::Frame::currentUnlocked: return {kGreen, current, kGreen};
        case ThemeTile::Frame::currentLocked: return {kOrange, current, kOrange};
        // The glow has alpha 0, which makes paintGlow skip it, yet it is still a valid colour that
        // between can blend from and to.
        case ThemeTile::Frame::unlocked: return {QColor(255, 255, 255, 77), 2, QColor(255, 255, 255, 0)};
        // Leaves the switch for the return below, which also covers a value outside the enum.
        case ThemeTile::Frame::locked: break;
        }
        return {QColor(kRed.red(), kRed.green(), kRed.blue(), 102), 1, QColor(kRed.red(), kRed.green(), kRed.blue(), 110)};
    }

    // Blends linearly: t = 0 gives a and t = 1 gives b. Going from a locked edge to a current one
    // on a phone, the width at t = 0.5 is 1 + (3 - 1) * 0.5 = 2.
    static FrameStyle between(const FrameStyle &a, const FrameStyle &b, double t)
    {
        auto mix = [t](const QColor &x, const QColor &y) {
            return QColor::fromRgbF(x.redF() + (y.redF() - x.redF()) * t, x.greenF() + (y.greenF() - x.greenF()) * t,
                                    x.blueF() + (y.blueF() - x.blueF()) * t, x.alphaF() + (y.alphaF() - x.alphaF()) * t);
        };
        return {mix(a.border, b.border), a.width + (b.width - a.width) * t, mix(a.glow, b.glow)};
    }
};

} // namespace

// One look's tile: the picture painted, the texts as labels over its bottom edge.
class ThemeTileView : public QWidget
{
public:
    // Builds the labels and the fade but no content; the tile shows its look only after the first
    // present.
    ThemeTileView(const QString &theme, std::function<void(const QString &)> onTap, QWidget *parent)
        : QWidget(parent)
        , m_onTap(std::move(onTap))
        , m_name(plainLabel(this, QStringLiteral("name"), QString()))
        , m_badge(plainLabel(this, QStringLiteral("activeBadge"), QString()))
        , m_download(plainLabel(this, QStringLiteral("downloadSize"), QString()))
        , m_status(plainLabel(this, QStringLiteral("status"), QString()))
    {
        // Set before any present, because rebuild asks each view for its theme to learn which tile
        // to compute.
        m_tile.theme = theme;
        setObjectName(QStringLiteral("themeTile_") + theme);
        m_fade.setDuration(300);
        m_fade.setStartValue(0.0);
        m_fade.setEndValue(1.0);
        QObject::connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &t) {
            // m_drawn is what paintEvent uses; m_from and m_to stay fixed while a fade runs.
            m_drawn = FrameStyle::between(m_from, m_to, t.toDouble());
            update();
        });
        setCursor(Qt::PointingHandCursor);
        auto *column = new QVBoxLayout(this);
        // The glow's room is added to the inner margins, so the texts keep their distance from the
        // visible tile and not from the widget's edge.
        column->setContentsMargins(kGlow + 12, kGlow + 8, kGlow + 12, kGlow + 8);
        column->setSpacing(4);
        // Pushes the two rows of text down to the bottom edge, where the painted shade is darkest.
        column->addStretch();
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(m_name);
        row->addStretch();
        row->addWidget(m_badge);
        row->addWidget(m_download);
        column->addLayout(row);
        column->addWidget(m_status, 0, Qt::AlignLeading);
    }

    // Takes over a newly computed state: edge, picture, height and texts. rebuild calls it often
    // with nothing changed, so repeated calls with the same tile must not disturb a running fade.
    void present(const ThemeTile &tile, const AppLocalizations &texts, bool isTablet)
    {
        // A changed state moves the edge over 300 ms; the first one shows at once.
        const FrameStyle target = FrameStyle::of(tile.frame, isTablet);
        // The test compares with m_to, the goal, and not with the half-blended m_drawn, so
        // presenting the same state again does not restart the fade.
        if (!m_presented) {
            m_from = m_to = m_drawn = target;
        } else if (target.border != m_to.border || target.width != m_to.width) {
            // A change in mid-fade starts from the edge as it looks now, which avoids a jump.
            m_from = m_drawn;
            m_to = target;
            m_fade.stop();
            m_fade.start();
        }
        m_presented = true;
        m_tile = tile;
        m_isTablet = isTablet;
        // Loaded again each time, so a picture that arrived with a pack shows at the next rebuild.
        m_picture = optionPicture(tile.theme);
        // The visible tile is 110 or 90 high; the glow adds 6 above and below, which makes 122 or
        // 102.
        setFixedHeight((isTablet ? 110 : 90) + 2 * kGlow);
        m_name->setText(ThemeUnlock::displayName(texts, tile.theme));
        m_name->setStyleSheet(QStringLiteral("color: white; font-size: %1px; font-weight: %2;")
                                  .arg(isTablet ? 17 : 15)
                                  .arg(tile.current ? 800 : 600));
        m_badge->setVisible(tile.current);
        m_badge->setText(texts.themeActive());
        // The badge can sit on a look that is current but locked, and is then orange like its
        // edge.
        m_badge->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 8px; padding: 2px 8px;"
                                              " font-size: 10px; font-weight: 800;")
                                   .arg((tile.unlocked ? kGreen : kOrange).name()));
        m_download->setVisible(tile.offersDownload);
        m_download->setText(QStringLiteral("⤓ ") + texts.themeDownloadSize());
        m_download->setStyleSheet(QStringLiteral("color: white; font-size: 11px; font-weight: 600;"));
        m_status->setText(tile.unlocked ? texts.themeUnlocked() : ThemeUnlock::unlockText(texts, tile.theme));
        m_status->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 6px; padding: 1px 6px;"
                                               " font-size: 10px; font-weight: 700;")
                                    .arg(QColor(tile.unlocked ? kGreen : kRed).name()));
        update();
    }

    const ThemeTile &state() const { return m_tile; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Counts only if the button is let go over the tile, so dragging off it cancels the tap.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap(m_tile.theme);
    }

    // Paints from back to front: glow, picture, lock veil, shade, border. The labels are child
    // widgets and come on top of it all.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF box = QRectF(rect()).adjusted(kGlow, kGlow, -kGlow, -kGlow);
        const double radius = 16;
        paintGlow(p, box, radius);
        QPainterPath shape;
        shape.addRoundedRect(box, radius, radius);
        p.save();
        // The clip rounds the corners of the picture and cuts what reaches past the box. The glow
        // lies outside the box, so it is drawn before this.
        p.setClipPath(shape);
        paintPicture(p, box);
        if (!m_tile.unlocked) {
            p.fillRect(box, QColor(0, 0, 0, 102));
            // The lock spans from 22 above the centre to 6 below it, leaving the lower part to the
            // texts.
            Icons::paint(p, QRectF(box.center() - QPointF(14, 22), QSizeF(28, 28)), QStringLiteral("round/lock"),
                         QColor(255, 255, 255, 220));
        }
        // The shade starts a tenth of the height above the middle: on a box 90 high it is clear
        // down to 36 and darkens from there to the bottom.
        QLinearGradient shade(box.left(), box.center().y() - box.height() * 0.1, box.left(), box.bottom());
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 190));
        p.fillRect(box, shade);
        // Drops the clip before the border is drawn; otherwise the half of the stroke outside the
        // outline would be cut away.
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(m_drawn.border, m_drawn.width));
        p.drawRoundedRect(box, radius, radius);
    }

private:
    void paintGlow(QPainter &p, const QRectF &box, double radius)
    {
        if (m_drawn.glow.alpha() == 0)
            return;
        p.setPen(Qt::NoPen);
        // Draws filled shapes from the widest to the narrowest, so they overlap and the colour
        // grows denser towards the tile. For an opaque glow the alpha goes from 1 / 7 * 0.5, about
        // 0.07, at i = 6 to 6 / 7 * 0.5, about 0.43, at i = 1.
        for (int i = kGlow; i >= 1; --i) {
            QColor ring = m_drawn.glow;
            ring.setAlphaF(m_drawn.glow.alphaF() * (kGlow - i + 1) / (kGlow + 1) * 0.5);
            p.setBrush(ring);
            p.drawRoundedRect(box.adjusted(-i, -i, i, i), radius + i, radius + i);
        }
    }

    void paintPicture(QPainter &p, const QRectF &box)
    {
        if (!m_picture.isNull()) {
            // Cover: the picture fills the tile, cropped.
            const QSizeF scaled = QSizeF(m_picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
            // Centred, so both sides lose the same amount: a 400 x 200 picture on a 300 x 90 box
            // scales to 300 x 150 and loses 30 at the top and at the bottom. The cutting is done
            // by the clip from paintEvent.
            p.drawImage(QRectF(box.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), m_picture);
            return;
        }
        const auto [from, to] = ThemeUnlock::gradientColors(m_tile.theme);
        QLinearGradient g(box.topLeft(), box.bottomRight());
        g.setColorAt(0, from);
        g.setColorAt(1, to);
        p.fillRect(box, g);
        const double side = box.height() * 0.55;
        // At the far end from the name.
        const double x = layoutDirection() == Qt::RightToLeft ? box.left() + 18 : box.right() - side - 18;
        Icons::paint(p, QRectF(x, box.top() + (box.height() - side) / 2 - 8, side, side),
                     ThemeUnlock::fallbackIcon(m_tile.theme), QColor(255, 255, 255, 60));
    }

    std::function<void(const QString &)> m_onTap;
    ThemeTile m_tile;
    bool m_isTablet = false;
    bool m_presented = false;
    FrameStyle m_from, m_to, m_drawn;
    QVariantAnimation m_fade;
    QImage m_picture;
    QLabel *m_name;
    QLabel *m_badge;
    QLabel *m_download;
    QLabel *m_status;
};

// The tiles are made once and live as long as the widget; later changes only present new states to
// them. rebuild comes last because it needs the tiles, the title and the outer layout.
ThemeSelection::ThemeSelection(Inputs inputs, DownloadNeeded onDownloadNeeded, QWidget *parent)
    : QWidget(parent)
    , m_inputs(inputs)
    , m_onDownloadNeeded(std::move(onDownloadNeeded))
    , m_title(plainLabel(this, QStringLiteral("title"), QString()))
    , m_grid(new QGridLayout)
{
    auto *header = new QHBoxLayout;
    auto *palette = new QLabel(this);
    palette->setPixmap(Icons::pixmap(QStringLiteral("round/palette"), QSizeF(22, 22), QColor(0xFF9F7DFF), devicePixelRatioF()));
    header->addWidget(palette);
    header->addWidget(m_title);
    header->addStretch();
    auto *column = new QVBoxLayout(this);
    column->addLayout(header);
    column->addLayout(m_grid);
    for (const QString &theme : ThemeUnlock::themes())
        m_tiles << new ThemeTileView(theme, [this](const QString &t) { tapped(t); }, this);
    connect(&AppState::get<ThemeProvider>(), &ThemeProvider::changed, this, &ThemeSelection::rebuild);
    Appearance::follow(this, [this] { rebuild(); });
    rebuild();
}

void ThemeSelection::setInputs(const Inputs &inputs)
{
    m_inputs = inputs;
    rebuild();
}

// Gives null for a theme that has no tile.
QWidget *ThemeSelection::tile(const QString &theme) const
{
    for (ThemeTileView *view : m_tiles)
        if (view->state().theme == theme)
            return view;
    return nullptr;
}

// Answers from the flags of the last setInputs, without touching the disk; a look other than these
// three gives false.
bool ThemeSelection::packOnDisk(const QString &theme) const
{
    if (theme == QLatin1String("fantasy"))
        return m_inputs.fantasyDownloaded;
    if (theme == QLatin1String("anime"))
        return m_inputs.animeDownloaded;
    if (theme == QLatin1String("papercraft"))
        return m_inputs.papercraftDownloaded;
    return false;
}

// Refreshes the heading and every tile from m_inputs and the current theme, so m_inputs has to be
// stored before the call.
void ThemeSelection::rebuild()
{
    const AppLocalizations &texts = CurrentTexts::of(this);
    m_title->setText(texts.themeSelection());
    const QString current = AppState::get<ThemeProvider>().currentTheme();
    // The paper look's page is light: its heading is brown.
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 18px; font-weight: 700;")
                               .arg(current == QLatin1String("papercraft") ? QStringLiteral("#5D4E37") : QStringLiteral("white")));
    for (ThemeTileView *view : m_tiles) {
        const QString &theme = view->state().theme;
        view->present(ThemeTile::of(theme, current, m_inputs.stars, m_inputs.longestStreak, packOnDisk(theme)), texts,
                   m_inputs.isTablet);
    }
    layOut();
}

void ThemeSelection::layOut()
{
    // Tablet: two by two; phone: one under another.
    for (ThemeTileView *view : m_tiles)
        m_grid->removeWidget(view);
    // The tiles' glow margins make the gap between them.
    m_grid->setSpacing(std::max(0, 12 - 2 * kGlow));
    for (int i = 0; i < m_tiles.size(); ++i) {
        if (m_inputs.isTablet)
            m_grid->addWidget(m_tiles[i], i / 2, i % 2);
        else
            m_grid->addWidget(m_tiles[i], i, 0);
    }
    layout()->setContentsMargins(0, m_inputs.isTablet ? 0 : 16, 0, 0);
}

// Works from the theme and inputs of this moment and not from the state stored in the view.
void ThemeSelection::tapped(const QString &theme)
{
    const ThemeTile tile = ThemeTile::of(theme, AppState::get<ThemeProvider>().currentTheme(), m_inputs.stars,
                                         m_inputs.longestStreak, packOnDisk(theme));
    switch (tile.tap) {
    case ThemeTile::Tap::explainLock:
        ToastService::showError(this, CurrentTexts::of(this).themeUnlockWith(ThemeUnlock::unlockText(CurrentTexts::of(this), theme)),
                                3000);
        break;
    case ThemeTile::Tap::apply:
        // Tapping the look already in use does nothing. Otherwise ThemeProvider::changed leads
        // back to rebuild, which moves the frame to the new tile.
        if (theme != AppState::get<ThemeProvider>().currentTheme())
            Detached::start(AppState::get<ThemeProvider>().setTheme(theme), QStringLiteral("[Themes] "));
        break;
    case ThemeTile::Tap::download:
        // The callback may be empty, and calling an empty std::function throws.
        if (m_onDownloadNeeded)
            m_onDownloadNeeded(this, theme);
        break;
    }
}
