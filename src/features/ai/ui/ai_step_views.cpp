/*
 * Builds the choosing steps of the wizard as widgets over the shared state: grids of tiles for
 * type, language and focus, and a slider with a circle for the number of cards. A click or a
 * slider move writes to the state, and the state's changed signal then updates the marked tile or
 * the number in the circle, so what is shown follows the state and not the input. The tiles
 * themselves are made once, when a grid is built. The widgets keep plain pointers to the state,
 * which has to outlive them.
 */
#include "features/ai/ui/ai_step_views.h"

#include "features/ai/ai_processor_constants.h"
#include "features/ai/ai_wizard_state.h"
#include "features/ai/ui/ai_wizard_look.h"
#include "features/ai/ui/ai_wizard_pieces.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "utils/colors.h"
#include "widgets/common/fill_slider.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// One tile to be made. The value is what gets written to the state and compared with it, the label
// is what is shown. The callers fill either the icon or the badge and leave the other empty.
struct TileSpec
{
    QString value;
    QString label;
    QString icon;
    QString badge;
};

// A grid of tiles whose chosen one follows a field of the state.
class TileGrid : public QScrollArea
{
public:
    // The grid doesn't know which field it edits: chosen reads it and choose writes it. That lets
    // one class serve all three steps.
    TileGrid(AiWizardState &state, AiChoiceTile::Style style, const QList<TileSpec> &tiles, AiStepViews::GridLook look,
             std::function<QString()> chosen, std::function<void(const QString &)> choose, bool lightTap, QWidget *parent)
        : QScrollArea(parent)
        , m_look(look)
        , m_chosen(std::move(chosen))
    {
        setWidgetResizable(true);
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The page's own background shows through.
        QPalette clear = palette();
        clear.setColor(QPalette::Base, Qt::transparent);
        clear.setColor(QPalette::Window, Qt::transparent);
        setPalette(clear);
        viewport()->setPalette(clear);
        viewport()->setAutoFillBackground(false);
        auto *inner = new QWidget(this);
        inner->setPalette(clear);
        inner->setAutoFillBackground(false);
        auto *grid = new QGridLayout(inner);
        // The 4 pixels on the right keep the tiles off the edge; resizeEvent subtracts the same 4
        // when it works out the column width, so the two must change together.
        grid->setContentsMargins(0, 0, 4, 0);
        grid->setHorizontalSpacing(look.spacing);
        grid->setVerticalSpacing(look.spacing);
        int i = 0;
        for (const TileSpec &spec : tiles) {
            auto *tile = new AiChoiceTile(style, spec.value, spec.label, inner);
            // The general tile has an empty value, so it gets a readable object name of its own,
            // "tile_general".
            tile->setObjectName(QStringLiteral("tile_") + (spec.value.isEmpty() ? QStringLiteral("general") : spec.value));
            tile->setIconName(spec.icon);
            tile->setBadgeText(spec.badge);
            tile->setCompact(look.compact);
            // Choose and the value are captured by copy because the parameter and the loop
            // variable are gone by the time of a click. The click doesn't mark the tile; sync does
            // that once the state has changed.
            QObject::connect(tile, &QAbstractButton::clicked, tile, [choose, lightTap, value = spec.value] {
                if (lightTap)
                    Haptics::lightImpact();
                choose(value);
            });
            // Fills row by row: with two columns, the tile at index 3 lands in row 1, column 1.
            // The number of columns must be at least 1, as it is a divisor here.
            grid->addWidget(tile, i / look.columns, i % look.columns);
            tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            tile->setFixedHeight(look.compact ? 88 : 118);
            m_tiles << tile;
            ++i;
        }
        for (int c = 0; c < look.columns; ++c)
            grid->setColumnStretch(c, 1);
        // The row after the last tile takes all spare height, so a short grid stays at the top
        // instead of spreading out.
        grid->setRowStretch(grid->rowCount(), 1);
        setWidget(inner);
        QObject::connect(&state, &AiWizardState::changed, this, [this] { sync(); });
        // Marks the current choice at once, since the signal only tells of later changes.
        sync();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QScrollArea::resizeEvent(event);
        // Without an aspect the tiles keep the fixed heights set in the constructor, 88 or 118.
        if (m_look.aspect <= 0)
            return;
        // Tablet cards keep their shape: as wide as the column, high by the given ratio.
        const int w = (viewport()->width() - 4 - m_look.spacing * (m_look.columns - 1)) / m_look.columns;
        // Shorter when that lets every row show at once.
        const int rows = (int(m_tiles.size()) + m_look.columns - 1) / m_look.columns;
        // The height each row could have if all of them shared the visible area, less the gaps
        // between them. The qMax avoids a division by zero when there are no tiles.
        const int fit = (height() - m_look.spacing * (rows - 1)) / qMax(1, rows);
        // Say w is 324, the aspect 1.5 and there are 3 rows with spacing 12. The shape asks for
        // 216; a height of 600 allows (600 - 24) / 3 = 192, so the tiles get 192 and all rows
        // show. A height of 200 allows only 58, below the minimum of 80, so they keep 216 and the
        // grid scrolls.
        const int h = qMax(80, qMin(int(w / m_look.aspect), fit >= 80 ? fit : int(w / m_look.aspect)));
        for (AiChoiceTile *t : m_tiles)
            t->setFixedHeight(h);
    }

private:
    // Compares every tile with the state's value, which also clears the previous choice. If no
    // tile has that value, none is marked.
    void sync()
    {
        const QString v = m_chosen();
        for (AiChoiceTile *t : m_tiles)
            t->setChosen(t->value() == v);
    }

    AiStepViews::GridLook m_look;
    QList<AiChoiceTile *> m_tiles;
    std::function<QString()> m_chosen;
};

} // namespace

namespace AiStepViews {

QString contentTypeLabel(const QWidget *context, const QString &type)
{
    const AppLocalizations &t = CurrentTexts::of(context);
    if (type == QLatin1String("pdf"))
        return t.contentTypePdf();
    if (type == QLatin1String("audio"))
        return t.contentTypeAudio();
    if (type == QLatin1String("image"))
        return t.contentTypeImage();
    if (type == QLatin1String("text"))
        return t.contentTypeText();
    // An unknown type is returned unchanged, so the label isn't empty.
    return type;
}

QWidget *contentTypeGrid(AiWizardState &state, GridLook look, QWidget *parent)
{
    QList<TileSpec> tiles;
    // The order here is the order of the tiles on screen.
    for (const char *type : {"pdf", "audio", "image", "text"}) {
        const QString v = QString::fromLatin1(type);
        tiles.append({v, contentTypeLabel(parent, v), AiWizardLook::typeIcon(v), QString()});
    }
    AiWizardState *s = &state;
    return new TileGrid(state, AiChoiceTile::Style::typeGradient, tiles, look, [s] { return s->contentType(); },
                        [s](const QString &v) { s->chooseContentType(v); }, true, parent);
}

QWidget *languageGrid(AiWizardState &state, GridLook look, QWidget *parent)
{
    QList<TileSpec> tiles;
    // The order depends on the app's language at the time of building. These tiles carry the
    // language code as a badge in place of an icon.
    for (const GenerationLanguage &l : AiProcessorConstants::getSortedLanguages(AppLanguage::current()))
        tiles.append({l.value, l.label, QString(), l.code});
    AiWizardState *s = &state;
    return new TileGrid(state, AiChoiceTile::Style::highlight, tiles, look, [s] { return s->cardLanguage(); },
                        [s](const QString &v) { s->setCardLanguage(v); }, look.tapFeedbackEverywhere, parent);
}

QWidget *focusGrid(AiWizardState &state, GridLook look, QWidget *parent)
{
    QList<TileSpec> tiles;
    // The empty value stands for no particular focus, so this tile is the marked one as long as
    // the state's focus is empty.
    tiles.append({QString(), CurrentTexts::of(parent).aiGeneralCoverage(), QStringLiteral("round/dashboard"), QString()});
    // The options depend on the deck's theme and on the card language, both read once here; after
    // a change of language the grid has to be built again to offer the matching ones.
    for (const QVariantMap &o : NavigationUtils::getTopicSpecificOptions(state.deck().boxTheme, state.cardLanguage())) {
        const QString id = o.value(QStringLiteral("id")).toString();
        tiles.append({id, o.value(QStringLiteral("label")).toString(), QStringLiteral("round/") + FocusIconUtils::getIconForFocus(id), QString()});
    }
    AiWizardState *s = &state;
    return new TileGrid(state, AiChoiceTile::Style::highlight, tiles, look, [s] { return s->focus(); },
                        [s](const QString &v) { s->setFocus(v); }, look.tapFeedbackEverywhere, parent);
}

QWidget *countPicker(AiWizardState &state, CountLook look, QWidget *parent)
{
    const AiWizardLook colours = AiWizardLook::current();
    auto *box = new QWidget(parent);
    box->setMaximumWidth(500);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    column->addStretch(1);
    auto *circle = new AiCountCircle(look.circle, look.digits, box);
    circle->setCount(state.cardCount());
    column->addWidget(circle, 0, Qt::AlignHCenter);
    auto *slider = new FillSlider(box);
    slider->setObjectName(QStringLiteral("cardCount"));
    // Nine steps of five: the slider stops only on 5, 10, …, 50.
    slider->setRange(1, 10);
    slider->setPageStep(1);
    // Turns the count into the nearest step: 23 / 5.0 is 4.6, which rounds to 5, whereas
    // whole-number division would give 4. The bounds keep counts outside 5 to 50 on the slider, so
    // 80 lands on step 10.
    slider->setValue(qBound(1, int(std::lround(state.cardCount() / 5.0)), 10));
    const QString accent = (colours.papercraft ? colours.ink : colours.accent).name();
    // The handle is higher than the groove, and the negative margins let it stand out on both
    // sides: 6 + 8 + 8 = 22.
    slider->setFillSheet(QStringLiteral("QSlider::groove:horizontal { height: 6px; border-radius: 3px; background: %1; }"
                                         "QSlider::sub-page:horizontal { height: 6px; border-radius: 3px; background: %2; }"
                                         "QSlider::handle:horizontal { width: 22px; height: 22px; margin: -8px 0; border-radius: 11px; background: %3; }")
                              .arg(colours.tint(0.2).name(QColor::HexArgb), accent, colours.papercraft ? colours.ink.name() : QStringLiteral("#ffffff")));
    slider->setMinimumHeight(32);
    AiWizardState *s = &state;
    // Connected after the starting value is set, so building the picker neither clicks nor writes
    // a rounded count to the state.
    QObject::connect(slider, &QSlider::valueChanged, box, [s, click = look.clickOnChange](int v) {
        if (click)
            Haptics::selectionClick();
        s->setCardCount(v * 5);
    });
    // The circle shows the state's count and not the slider's, so it is also right when the count
    // is changed elsewhere.
    QObject::connect(&state, &AiWizardState::changed, circle, [s, circle] { circle->setCount(s->cardCount()); });
    column->addWidget(slider);
    auto *ends = new QHBoxLayout;
    ends->addWidget(AiPieces::label(look.lowLabel, 13, QFont::Normal, box, 0.7));
    ends->addStretch(1);
    ends->addWidget(AiPieces::label(look.highLabel, 13, QFont::Normal, box, 0.7));
    column->addLayout(ends);
    // One part of the spare height goes above and two below, which puts the picker somewhat over
    // the middle.
    column->addStretch(2);
    return box;
}

} // namespace AiStepViews

// The digits parameter is the font size for the number, not how many digits it has.
AiCountCircle::AiCountCircle(int diameter, int digits, QWidget *parent)
    : QWidget(parent)
    , m_digits(digits)
{
    setObjectName(QStringLiteral("countCircle"));
    setFixedSize(diameter, diameter);
}

void AiCountCircle::setCount(int count)
{
    m_count = count;
    update();
}

void AiCountCircle::paintEvent(QPaintEvent *)
{
    const AiWizardLook look = AiWizardLook::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, Colors::withOpacity(look.gradientFrom, 0.45));
    g.setColorAt(1, Colors::withOpacity(look.gradientTo, 0.2));
    p.setBrush(g);
    // Papercraft outlines with its ink, the other looks with a lightened accent; the inset above
    // leaves room for the 2 pixel pen.
    p.setPen(QPen(Colors::withOpacity(look.papercraft ? look.ink : look.accent.lighter(130), 0.8), 2));
    p.drawEllipse(r);
    p.setFont(look.font(m_digits, QFont::Bold));
    p.setPen(look.ink);
    p.drawText(r, Qt::AlignCenter, localNumber(m_count));
}
