/*
 * Builds one finished card in its constructor and then animates it in; nothing changes its data
 * afterwards. The two answer pairs are parsed first, the analysis is made from them, and the fact
 * is drawn from the analysis, before the widgets that show these results are laid out. The
 * entrance handler and paintEvent share the widget's top content margin: the handler shrinks it as
 * the animation runs, and the painted background follows it, so background and content move
 * together.
 */
#include "features/progress/ui/analytics_diagram.h"

#include "features/progress/analytics_service.h"
#include "features/progress/analytics_translations.h"
#include "features/progress/ui/animated_pie_chart.h"
#include "widgets/common/stretched_box.h"
#include "platform/haptics.h"
#include "toolkit/animation_controller.h"
#include "toolkit/curves.h"
#include "toolkit/icons.h"
#include "toolkit/route.h"
#include "utils/clock.h"
#include "utils/colors.h"
#include "widgets/common/wrapped_text.h"

#include <QBoxLayout>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kEntranceMs = 600;

QLabel *iconLabel(const QString &icon, const QColor &colour, int size, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setPixmap(Icons::pixmap(icon, QSizeF(size, size), colour, parent->devicePixelRatioF()));
    return label;
}

// Wrapped plain text in a colour and size, painted from one layout per width: the cards hold
// a dozen such texts, and word-wrapped labels would shape each again for every width asked.
WrappedText *textLabel(const QString &text, const QColor &colour, int pixelSize, QFont::Weight weight, QWidget *parent)
{
    auto *label = new WrappedText(text, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    label->setFont(f);
    label->setColor(colour);
    return label;
}

// A rounded box tinted in a colour, bordered in it.
class TintBox : public QWidget
{
public:
    TintBox(QColor tint, QWidget *parent)
        : QWidget(parent)
        , m_tint(tint)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The key includes the tint with its alpha because the drawing depends on it; boxes of
        // different tints must not share a key.
        StretchedBox::paint(p, rect(), QStringLiteral("analyticsTint:") + m_tint.name(QColor::HexArgb), 14, 14,
                            [tint = m_tint](QPainter &q, const QRect &area) {
                                q.setPen(QPen(Colors::withOpacity(tint, 0.3), 1));
                                q.setBrush(Colors::withOpacity(tint, 0.1));
                                // A 1 pixel pen is centred on its path, so the half pixel inset
                                // puts the border exactly on the outermost pixel row instead of
                                // spreading it over two.
                                q.drawRoundedRect(QRectF(area).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
                            });
    }

private:
    QColor m_tint;
};

// A tinted box with an icon beside its text.
QWidget *noteBox(const QString &name, const QString &icon, const QColor &tint, const QString &text, Qt::LayoutDirection direction,
                 QWidget *parent)
{
    auto *box = new TintBox(tint, parent);
    box->setObjectName(name);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    // Aligned to the top so the icon stays by the first line when the text wraps.
    row->addWidget(iconLabel(icon, tint, 20, box), 0, Qt::AlignTop);
    row->addWidget(textLabel(text, Colors::withOpacity(Qt::white, 0.85), 13, QFont::Normal, box), 1);
    box->setLayoutDirection(direction);
    return box;
}

} // namespace

AnalyticsDiagram::AnalyticsDiagram(AnalyticsDiagrams::Kind kind, const QString &firstPair, const QString &secondPair,
                                   QString languageCode, bool isTablet, QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_languageCode(std::move(languageCode))
    , m_pies(nullptr)
    , m_entrance(new AnimationController(this, kEntranceMs))
{
    const AnalyticsDiagrams::Info &info = AnalyticsDiagrams::of(kind);
    setObjectName(QStringLiteral("diagram:") + info.identifier);
    // The languageCode parameter has been moved into the member by now, so this lambda and the
    // code below read m_languageCode.
    const auto tr = [this](const QString &key) { return AnalyticsTranslations::get(m_languageCode, key); };
    // Taken from the card's language and not from the surrounding layout; the header, the section
    // and the rings each get it separately.
    const Qt::LayoutDirection direction = AnalyticsTranslations::isRTL(m_languageCode) ? Qt::RightToLeft : Qt::LeftToRight;
    const QList<int> a = AnalyticsService::parseAnalyticsData(firstPair);
    const QList<int> b = AnalyticsService::parseAnalyticsData(secondPair);
    // Both parsed lists must hold at least two values, since at() requires a valid index.
    m_analysis = AnalyticsDiagrams::analyzePerformance(kind, a.at(0), a.at(1), b.at(0), b.at(1), m_languageCode);
    // Depends on the performance type, so the analysis has to be done before.
    m_fact = m_draw.factFor(info.factsKind, m_analysis.performanceType, m_languageCode);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    headerRow->addWidget(iconLabel(info.icon, info.accent, 26, header));
    auto *title = textLabel(tr(info.titleKey), Qt::white, 18, QFont::Bold, header);
    title->setObjectName(QStringLiteral("title"));
    headerRow->addWidget(title, 1);
    header->setLayoutDirection(direction);
    column->addWidget(header);

    m_pies = new DualPieChart({a.at(0), a.at(1), tr(info.firstPieKey)}, {b.at(0), b.at(1), tr(info.secondPieKey)},
                              tr(QStringLiteral("correct")), tr(QStringLiteral("incorrect")), direction == Qt::RightToLeft, isTablet, this);
    column->addWidget(m_pies);

    auto *section = new QWidget(this);
    auto *sectionColumn = new QVBoxLayout(section);
    sectionColumn->setContentsMargins(0, 0, 0, 0);
    sectionColumn->setSpacing(12);
    auto *heading = new QWidget(section);
    auto *headingRow = new QHBoxLayout(heading);
    headingRow->setContentsMargins(0, 0, 0, 0);
    headingRow->setSpacing(8);
    headingRow->addWidget(iconLabel(QStringLiteral("round/insights"), info.accent, 20, heading));
    headingRow->addWidget(textLabel(tr(QStringLiteral("comparativeAnalysis")), info.accent, 15, QFont::DemiBold, heading),
                          1);
    sectionColumn->addWidget(heading);
    auto *verdict = textLabel(m_analysis.analysis, Colors::withOpacity(Qt::white, 0.9), 14, QFont::Normal, section);
    verdict->setObjectName(QStringLiteral("verdict"));
    sectionColumn->addWidget(verdict);
    // An empty fact, like an empty recommendation below, adds no box and so leaves no gap in the
    // column.
    if (!m_fact.isEmpty()) {
        sectionColumn->addWidget(noteBox(QStringLiteral("fact"), QStringLiteral("round/lightbulb"), QColor(0xFF4CAF50), m_fact, direction, section));
    }
    if (!m_analysis.recommendation.isEmpty()) {
        sectionColumn->addWidget(
            noteBox(QStringLiteral("tip"), QStringLiteral("round/tips_and_updates"), info.accent, m_analysis.recommendation, direction, section));
    }
    section->setLayoutDirection(direction);
    column->addWidget(section);

    // Opacity 0 keeps the card invisible through its start delay as well.
    auto *fade = new QGraphicsOpacityEffect(this);
    fade->setOpacity(0);
    setGraphicsEffect(fade);
    connect(m_entrance, &AnimationController::valueChanged, this, [this, fade](double t) {
        fade->setOpacity(QEasingCurve(QEasingCurve::OutQuad).valueForProgress(t));
        // Up from a tenth of its height below.
        const double slide = 1.0 - Curves::easeOutCubic().valueForProgress(t);
        // The margin pushes the laid out children down. At a height of 400 it is 40 pixels while
        // slide is 1, and 0 once slide reaches 0.
        setContentsMargins(0, int(height() * 0.1 * slide), 0, 0);
        // Dropping the effect ends the extra offscreen drawing it costs on a repaint. Qt deletes
        // it at this point while the handler still holds the pointer, so the entrance must not be
        // run again after it has reached 1.
        if (t >= 1.0)
            setGraphicsEffect(nullptr);
    });
    // With animations off the duration is 0, but animateTo is still called, because the handler
    // above is what lifts the opacity from 0.
    const int duration = Route::animationsEnabled() ? kEntranceMs : 0;
    // A delayed card uses the duration decided here, even if the animation setting changes while
    // it waits.
    if (info.entranceDelayMs == 0)
        m_entrance->animateTo(1.0, duration);
    else
        ClockUtil::singleShot(info.entranceDelayMs, this, [this, duration] { m_entrance->animateTo(1.0, duration); });
}

double AnalyticsDiagram::entrance() const
{
    return m_entrance->value();
}

void AnalyticsDiagram::mousePressEvent(QMouseEvent *event)
{
    // The verdict area answers a tap with a tap, nothing more.
    Haptics::lightImpact();
    // An accepted press stays with the card and does not travel on to its parents.
    event->accept();
}

void AnalyticsDiagram::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor accent = AnalyticsDiagrams::of(m_kind).accent;
    // The accent's glow over the top 90 pixels is mixed into the card's colour, so the card is
    // one fill: it is the largest area of the sheet.
    StretchedBox::paint(p, rect().adjusted(0, contentsMargins().top(), 0, 0), QStringLiteral("analyticsCard:") + accent.name(), 27, 92,
                        [accent](QPainter &q, const QRect &area) {
                            const QColor base(0xFF14142B);
                            // Blends the accent into the base by the share a. For a red channel of
                            // 20 in the base and 255 in the accent, a = 0.18 gives 20 * 0.82 + 255
                            // * 0.18, about 62.
                            const auto mix = [&](double a) {
                                return QColor::fromRgbF(float(base.redF() * (1 - a) + accent.redF() * a),
                                                        float(base.greenF() * (1 - a) + accent.greenF() * a),
                                                        float(base.blueF() * (1 - a) + accent.blueF() * a));
                            };
                            // The 1.5 pixel pen reaches 0.75 beyond its path, so an inset of 1
                            // keeps the border inside the area.
                            const QRectF card = QRectF(area).adjusted(1, 1, -1, -1);
                            // Below its 90 pixels the gradient continues in its last colour, so
                            // the rest of the card is plain base. With the inset it ends 91 pixels
                            // below the top, within the 92 passed to StretchedBox.
                            QLinearGradient fill(card.topLeft(), card.topLeft() + QPointF(0, 90));
                            fill.setColorAt(0, mix(0.18));
                            fill.setColorAt(1, base);
                            q.setPen(QPen(Colors::withOpacity(accent, 0.5), 1.5));
                            q.setBrush(fill);
                            q.drawRoundedRect(card, 24, 24);
                        });
}
