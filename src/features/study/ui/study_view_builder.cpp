/*
 * Lays out the study screen for one card: a toolbar, the card with its rising answer panel, and
 * three round buttons on a paper ground. The faces are built beforehand from a side's JSON and
 * handed in as finished widgets. The panel controller's slide value is the state the parts share:
 * drags on the panel or the hint go to the controller, and its valueChanged signal comes back to
 * place the panel, the question and the hint and to relabel the middle button. Card index and card
 * count are captured while building, so another card needs another view.
 */
#include "features/study/ui/study_view_builder.h"

#include "config/text_style.h"
#include "features/study/image_cache_utils.h"
#include "features/study/panel_rules.h"
#include "features/study/tts_utils.h"
#include "features/study/ui/answer_pull_handoff.h"
#include "features/study/ui/card_text.h"
#include "features/study/ui/stable_image_widget.h"
#include "features/study/ui/study_look.h"
#include "features/study/ui/study_panel.h"
#include "features/study/ui/study_toolbar.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"
#include "widgets/common/ai_markdown_text.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

// Replaces the alpha outright instead of scaling it, and works on a copy, so the caller's colour
// keeps its own.
QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

// How far a held pointer must move up or down before the press turns into a drag. The test is
// strict, so a move of exactly 6 still ends as a tap.
constexpr double kSlop = 6;

// The strip along the bottom edge that says the answer waits below.
class RevealHint : public QWidget
{
public:
    // The ease is only prepared here; it first runs when comeIntoView() is called.
    explicit RevealHint(bool papercraft, QWidget *parent)
        : QWidget(parent)
        , m_papercraft(papercraft)
        , m_ease(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("reveal_hint"));
        setCursor(Qt::PointingHandCursor);
        m_ease->setStartValue(0.0);
        m_ease->setEndValue(1.0);
        m_ease->setDuration(1500);
        m_ease->setEasingCurve(QEasingCurve::OutCubic);
        // QWidget::update has several overloads, so the one without arguments is picked by name;
        // each step of the ease then repaints the strip.
        connect(m_ease, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }
    void comeIntoView()
    {
        // start() does nothing on a running animation, so it is stopped first and a hint that
        // returns in mid-ease begins again from 0.
        m_ease->stop();
        m_ease->start();
    }
    bool drawn() const { return m_drawn; }
    // Out of sight but still there: a drag that began on the hint keeps its pointer.
    void setDrawn(bool drawn)
    {
        // relayout() calls this on every step of the slide; only a real change is worth a repaint.
        if (drawn != m_drawn) {
            m_drawn = drawn;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_drawn)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, Qt::transparent);
        g.setColorAt(0.4, m_papercraft ? alpha(QColor(0xFFFAF8F3), 0.8) : alpha(QColor(0xFF0F2346), 0.9));
        g.setColorAt(1, m_papercraft ? QColor(0xFFE8E3D3) : QColor(0xFF1E293B));
        p.fillRect(rect(), g);
        // Outside the ease the settled look is used, so t is 1 before the first run as well as
        // after the last.
        const double t = m_ease->state() == QAbstractAnimation::Running ? m_ease->currentValue().toDouble() : 1.0;
        const QColor ink = m_papercraft ? QColor(0xFF6D4C41) : alpha(Qt::white, 0.7);
        p.setOpacity(0.6 + 0.4 * t);
        // The arrow sinks by 4 as the ease runs: in a strip 48 high its top goes from 3 at t = 0
        // to 7 at t = 1.
        const double arrowTop = height() - 10 - 5 - 28 + 2 - 4 * (1 - t);
        Icons::paint(p, QRectF(width() / 2.0 - 14, arrowTop, 28, 28), QStringLiteral("round/keyboard_arrow_up"), ink);
        p.setOpacity(1);
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(ink, 0.5));
        p.drawRoundedRect(QRectF(width() / 2.0 - 24, height() - 10 - 5, 48, 5), 2.5, 2.5);
    }

private:
    bool m_papercraft;
    bool m_drawn = true;
    QVariantAnimation *m_ease;
};

// The rising panel: rounded top, a handle, the answer below it.
class AnswerPanelBox : public QWidget
{
public:
    // Takes the answer as a child, so it goes when the panel goes. A null answer leaves a panel
    // with just its ground and handle.
    AnswerPanelBox(QWidget *answer, bool papercraft, QWidget *parent)
        : QWidget(parent)
        , m_answer(answer)
        , m_papercraft(papercraft)
    {
        setObjectName(QStringLiteral("answer_panel"));
        // A face kept aside for a neighbouring card comes back hidden.
        if (m_answer) {
            m_answer->setParent(this);
            m_answer->show();
        }
        // The top strip takes the pointer for the panel, whatever the answer does below it.
        m_grip = new QWidget(this);
        m_grip->setObjectName(QStringLiteral("panelGrip"));
    }
    QWidget *answer() const { return m_answer; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The answer starts 12 below the top to leave the handle free. The max keeps its height
        // from going negative while the panel is lower than that.
        if (m_answer)
            m_answer->setGeometry(0, 12, width(), std::max(0, height() - 12));
        // The grip is taller than the handle's strip and covers the first 20 pixels of the answer,
        // so it has to be raised above it. It handles no mouse events itself: they pass on to this
        // panel, where the card area's filter picks them up.
        m_grip->setGeometry(0, 0, width(), 32);
        m_grip->raise();
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        const QRectF r(rect());
        // The outline runs one pixel past the bottom edge, which keeps that edge square and
        // unsoftened; just the top corners are rounded, each with the corner itself as the curve's
        // control point.
        shape.moveTo(r.left(), r.bottom() + 1);
        shape.lineTo(r.left(), r.top() + 16);
        shape.quadTo(r.topLeft(), QPointF(r.left() + 16, r.top()));
        shape.lineTo(r.right() - 16, r.top());
        shape.quadTo(r.topRight(), QPointF(r.right(), r.top() + 16));
        shape.lineTo(r.right(), r.bottom() + 1);
        shape.closeSubpath();
        p.fillPath(shape, m_papercraft ? QColor(0xFFE8E3D3) : QColor(0xFF142D55));
        // The hairline is inset by 16 at both ends, where the rounding of the corners stops.
        if (!m_papercraft) {
            p.setPen(QPen(alpha(QColor(0xFF1E3A5F), 0.3), 1));
            p.drawLine(QPointF(16, 0.5), QPointF(r.right() - 16, 0.5));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(m_papercraft ? QColor(0xFFA1887F) : alpha(Qt::white, 0.3));
        p.drawRoundedRect(QRectF(width() / 2.0 - 20, 4, 40, 4), 2, 2);
    }

private:
    QWidget *m_answer;
    QWidget *m_grip;
    bool m_papercraft;
};

// Stands in for a face that cannot be read. It is returned without a parent; whoever places it
// takes it over.
QWidget *errorFace(QWidget *context)
{
    auto *label = new QLabel(CurrentTexts::of(context).reviewErrorDisplaying());
    label->setObjectName(QStringLiteral("errorDisplaying"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color:white;background:transparent;"));
    return label;
}

// The column of one study face; null when the side cannot be read.
QWidget *faceColumn(QWidget *context, const QString &side, int cardIndex, const QString &boxUgid,
                    std::function<void(const QByteArray &)> onImageTap, bool question)
{
    // An empty side is not an error: both strings stay empty and the column ends up with the "no
    // content" widget.
    QString text;
    QString image;
    if (!side.isEmpty()) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(side.toUtf8(), &error);
        // Broken JSON, or JSON whose top level is not an object, makes the whole face unreadable,
        // and the callers turn the null into errorFace().
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return nullptr;
        const QJsonObject o = doc.object();
        const QJsonValue t = o.value(QStringLiteral("text"));
        const QJsonValue i = o.value(QStringLiteral("image"));
        // A missing or null entry counts as empty, but any other type than a string rejects the
        // side, even when the other entry is fine.
        if (!(t.isUndefined() || t.isNull() || t.isString()) || !(i.isUndefined() || i.isNull() || i.isString()))
            return nullptr;
        // toString() gives an empty string for the missing and null values let through above.
        text = t.toString();
        image = i.toString();
    }
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(0);
    if (!image.isEmpty()) {
        // The fetch may run after this function has returned, so it holds copies of the image name
        // and the box id. The tap callback is moved because nothing below uses it.
        auto *picture = new StableImageWidget(
            image, ImageCacheUtils::cached(image), question ? 280 : 250, question ? 200 : 180,
            [image, boxUgid] { return ImageCacheUtils::fetchImage(image, boxUgid); }, std::move(onImageTap));
        // Side, image and card index all go into the name, so the same picture on two cards, or on
        // both sides of one, can be told apart.
        picture->setObjectName((question ? QStringLiteral("study_q_") : QStringLiteral("study_a_")) + image + QLatin1Char('_')
                               + QString::number(cardIndex));
        layout->addWidget(picture, 0, Qt::AlignHCenter);
        layout->addSpacing(24);
    }
    // The "no content" widget appears only if text and image are both missing; a picture alone is
    // content enough.
    if (!text.isEmpty()) {
        layout->addWidget(CardText::make(text, true, QColor(0xFF4E342E)));
    } else if (image.isEmpty()) {
        layout->addWidget(CardText::noContent(context));
    }
    // Clear space after the content. In the scrolling question it lets the last lines be moved up
    // past the 48 pixels the reveal hint covers.
    layout->addSpacing(question ? 175 : 250);
    // Takes up whatever height is left, so short content stays at the top of the face.
    layout->addStretch();
    return column;
}

} // namespace

// The papercraft look is read once, here; a button keeps it for as long as it lives.
StudyControlButton::StudyControlButton(QString icon, QString label, bool highlight, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
    , m_highlight(highlight)
    , m_papercraft(StudyLook::papercraft())
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

void StudyControlButton::setLook(const QString &icon, const QString &label)
{
    // The slide calls this on each step while icon and caption change just once on the way, so
    // equal values return early.
    if (icon == m_icon && label == text())
        return;
    m_icon = icon;
    setText(label);
    update();
}

QSize StudyControlButton::sizeHint() const
{
    // From top to bottom: 8 clear, the circle of 64, a gap of 12, one caption line and 8 clear.
    // paintEvent() and hitButton() count on the circle starting at 8.
    return {96, 64 + 12 + QFontMetrics(StudyLook::font(13)).height() + 16};
}

bool StudyControlButton::hitButton(const QPoint &pos) const
{
    // Only the circle takes clicks. At width 96 its centre is (48, 40): a press at (48, 71) is 31
    // away and counts, while the caption, from 84 down, is at least 44 away and does not.
    return QLineF(QPointF(width() / 2.0, 8 + 32), pos).length() <= 32;
}

void StudyControlButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(width() / 2.0 - 32, 8, 64, 64);
    QColor ink;
    // The highlighted button is filled and casts a shadow; the plain one has a thin outline
    // instead. Each branch sets pen, brush and ink, all of which the drawing below relies on.
    if (m_highlight) {
        if (m_papercraft) {
            PaintEffects::paintShadow(p, circle, 32, BoxShadow{alpha(QColor(0xFFD2B48C), 0.5), QPointF(0, 4), 12, 0});
            p.setBrush(QColor(0xFFD2B48C));
            ink = QColor(0xFF4E342E);
        } else {
            PaintEffects::paintShadow(p, circle, 32, BoxShadow{alpha(QColor(0xFF4ECDC4), 0.45), QPointF(0, 4), 16, 0});
            QLinearGradient g(circle.topLeft(), circle.bottomRight());
            g.setColorAt(0, QColor(0xFF4ECDC4));
            g.setColorAt(1, QColor(0xFF44A08D));
            p.setBrush(g);
            ink = Qt::white;
        }
        p.setPen(Qt::NoPen);
    } else {
        p.setPen(QPen(m_papercraft ? QColor(0xFFA1887F) : alpha(Qt::white, 0.15), 1));
        p.setBrush(m_papercraft ? QColor(0xFFFAF8F3) : alpha(Qt::white, 0.1));
        ink = m_papercraft ? QColor(0xFF5D4037) : alpha(Qt::white, 0.9);
    }
    // Inset by half a pixel so that an outline one pixel wide stays within the circle's square.
    p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    Icons::paint(p, QRectF(circle.center() - QPointF(12, 12), QSizeF(24, 24)), m_icon, ink);
    QFont f = StudyLook::font(13, m_highlight ? 600 : 500);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    // The font is adjusted to the caption last, after the letter spacing is set, and the same font
    // is then used for measuring and drawing.
    f = TextStyle::spacedFor(f, text());
    p.setFont(f);
    p.setPen(m_papercraft ? QColor(0xFF4E342E) : alpha(Qt::white, 0.85));
    p.drawText(QRectF(0, circle.bottom() + 12, width(), QFontMetrics(f).height() + 4), Qt::AlignHCenter | Qt::AlignTop, text());
}

// Takes over the two faces as children but not the panel controller, which must outlive this
// widget. The hint is created after the panel so that it lies above it.
StudyCardArea::StudyCardArea(StudyPanelController *panel, QWidget *question, QWidget *answer, std::function<void()> onToggle,
                             QWidget *parent)
    : QWidget(parent)
    , m_panel(panel)
    , m_question(question)
    , m_onToggle(std::move(onToggle))
    , m_papercraft(StudyLook::papercraft())
{
    setObjectName(QStringLiteral("studyCardArea"));
    if (m_question) {
        m_question->setParent(this);
        m_question->show();
    }
    m_panelBox = new AnswerPanelBox(answer, m_papercraft, this);
    m_hint = new RevealHint(m_papercraft, this);
    // The filters sit on the two boxes and not on the faces: a press gets here only if no control
    // inside has accepted it, so such controls keep their taps.
    m_panelBox->installEventFilter(this);
    m_hint->installEventFilter(this);
    connect(m_panel->slide(), &AnimationController::valueChanged, this, [this](double) { relayout(); });
}

void StudyCardArea::resizeEvent(QResizeEvent *)
{
    // relayout() moves the panel by p times the height, so the full height is the way from value 0
    // to value 1. It is passed on before anything is placed.
    m_panel->setPanelTravel(height());
    relayout();
}

void StudyCardArea::relayout()
{
    // The value runs from open to closed: at 0 the panel covers the lower 80 percent, at 1 it is
    // below the card. With a height of 500 its top is at 100 for p = 0, at 350 for p = 0.5, at the
    // bottom edge for p = 0.8 and at 600 for p = 1.
    const double p = m_panel->value();
    const double h = height();
    if (m_question)
        m_question->setGeometry(1, 1, width() - 2, int(std::lround(PanelRules::questionHeight(p, h))) - 2);
    m_panelBox->setGeometry(0, int(std::lround(0.2 * h + p * h)), width(), int(std::lround(0.8 * h)));
    const bool hint = PanelRules::hintShown(p);
    auto *revealHint = static_cast<RevealHint *>(m_hint);
    // The ease starts only as the hint goes from unseen to seen. This runs on every step of the
    // slide, and without the check the ease would begin anew each time.
    if (hint && (m_hint->isHidden() || !revealHint->drawn()))
        revealHint->comeIntoView();
    revealHint->setDrawn(hint);
    // Hiding the widget under a held press would take the drag's pointer away from it, and the
    // panel would stop where the hint went out of sight.
    m_hint->setVisible(hint || (m_pressed && m_pressOn == m_hint));
    m_hint->setGeometry(0, height() - 48, width(), 48);
    m_hint->raise();
}

void StudyCardArea::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    // The picture's size is rounded before it is compared, since a fractional pixel ratio need not
    // give back whole units. A move to a screen with another ratio also makes it anew.
    if (m_ground.isNull() || m_ground.deviceIndependentSize().toSize() != size() || m_ground.devicePixelRatio() != dpr) {
        m_ground = QImage(size() * dpr, QImage::Format_ARGB32_Premultiplied);
        m_ground.setDevicePixelRatio(dpr);
        m_ground.fill(Qt::transparent);
        QPainter g(&m_ground);
        g.setRenderHint(QPainter::Antialiasing);
        // Half a pixel inwards puts the thin outline on whole pixels and inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        g.setPen(m_papercraft ? Qt::NoPen : QPen(alpha(QColor(0xFF1E3A5F), 0.3), 1));
        g.setBrush(m_papercraft ? QColor(0xFFFAF8F3) : QColor(0xFF0F2346));
        g.drawRoundedRect(r, 16, 16);
    }
    QPainter p(this);
    p.drawImage(QPointF(0, 0), m_ground);
}

bool StudyCardArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_panelBox && watched != m_hint)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressed = true;
        m_moved = false;
        // Global coordinates are needed: the panel moves under the pointer while it is dragged, so
        // a position within it would shift along with the panel.
        m_pressY = mouse->globalPosition().y();
        m_pressOn = static_cast<QWidget *>(watched);
        m_lastY = m_pressY;
        m_lastMs = QDateTime::currentMSecsSinceEpoch();
        m_velocity = 0;
        return true;
    }
    case QEvent::MouseMove: {
        if (!m_pressed)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        const double y = mouse->globalPosition().y();
        // Until the slop is passed nothing moves. The drag is then started from the press point,
        // not from the current one, so the distance already covered is not lost.
        if (!m_moved && std::abs(y - m_pressY) > kSlop) {
            m_moved = true;
            m_panel->_onDragStart(m_pressY);
        }
        if (m_moved) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            // Velocity in pixels per second, positive downwards, from the last two moves: 12
            // pixels in 8 ms give 1500. Two moves within one millisecond keep the former value,
            // which avoids a division by zero.
            if (now > m_lastMs)
                m_velocity = (y - m_lastY) * 1000.0 / double(now - m_lastMs);
            m_lastMs = now;
            m_lastY = y;
            m_panel->_onDragUpdate(y);
        }
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_pressed)
            break;
        // Cleared before relayout(), which otherwise would still keep the hint visible for the
        // press.
        m_pressed = false;
        if (m_moved) {
            // The hint kept only for the drag goes now.
            relayout();
            m_panel->_onDragEnd(m_velocity);
        } else if (m_pressOn == m_hint && m_onToggle) {
            // A press without a drag toggles the panel if it began on the hint; on the panel
            // itself it does nothing.
            m_onToggle();
        }
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

namespace CardContentBuilder {

QWidget *buildStudyQuestionContent(QWidget *context, const QString &side, int cardIndex, const QString &boxUgid,
                                   std::function<void(const QByteArray &)> onImageTap)
{
    // The column comes back null for an unreadable side, and the error label then stands alone,
    // without a scroll area.
    QWidget *column = faceColumn(context, side, cardIndex, boxUgid, std::move(onImageTap), true);
    if (!column)
        return errorFace(context);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("questionScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The column follows the viewport's width, so content scrolls up and down only.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport and the column inside it are made transparent too, or they would cover the
    // card's ground painted by StudyCardArea.
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;} QScrollArea>QWidget>QWidget{background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    column->setAutoFillBackground(false);
    // The scroll area owns the column from here on.
    scroll->setWidget(column);
    return scroll;
}

QWidget *buildStudyAnswerContent(QWidget *context, const QString &side, int cardIndex, const QString &boxUgid,
                                 std::function<void(const QByteArray &)> onImageTap)
{
    // Unlike the question, the answer column is returned bare, without a scroll area around it.
    QWidget *column = faceColumn(context, side, cardIndex, boxUgid, std::move(onImageTap), false);
    return column ? column : errorFace(context);
}

} // namespace CardContentBuilder

namespace StudyViewBuilder {

QStringList _cardColors(const QJsonObject &card)
{
    // Anything but an array gives an empty list. Entries that are not strings are skipped; order
    // and duplicates are kept.
    const QJsonValue v = card.value(QStringLiteral("cardColor"));
    QStringList out;
    if (!v.isArray())
        return out;
    for (const QJsonValue &e : v.toArray())
        if (e.isString())
            out << e.toString();
    return out;
}

// Returns the view without a parent. The panel controller and the faces come from the caller, and
// each callback in the actions may be empty.
QWidget *buildStudyView(QWidget *context, StudyPanelController *panel, int cardIndex, const QList<QJsonObject> &cards,
                        const QString &boxTheme, QWidget *questionFace, QWidget *answerFace, const Actions &actions)
{
    const AppLocalizations &t = CurrentTexts::of(context);
    auto *view = new StudyPaperBackground;
    view->setObjectName(QStringLiteral("studyView"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(0);
    // An index outside the list gives an empty card, so the toolbar falls back to no colours,
    // empty texts and a counter of 0.
    const QJsonObject card = cardIndex >= 0 && cardIndex < cards.size() ? cards[cardIndex] : QJsonObject();
    const bool speech = TtsUtils::isLanguageSupported(boxTheme);
    StudyToolbar::Options options;
    options.currentCardColors = _cardColors(card);
    options.onColorsChanged = actions.colorsChanged;
    const QString top = card.value(QStringLiteral("card_top")).toString();
    const QString bottom = card.value(QStringLiteral("card_bottom")).toString();
    // Both texts are copied, so the edit action receives them as they were when the view was
    // built.
    options.onEditTap = [edit = actions.edit, top, bottom] {
        if (edit)
            edit(top, bottom);
    };
    // A box whose language has no speech gets empty functions in place of the two speak actions.
    column->addWidget(StudyToolbar::buildToolbar(boxTheme, context, cardIndex, card.value(QStringLiteral("test_failed_counter")).toInteger(0),
                                                 false, actions.aiTutor, speech ? actions.speakBack : std::function<void()>(),
                                                 speech ? actions.speakFront : std::function<void()>(), int(cards.size()), options));
    auto *area = new QVBoxLayout;
    area->setContentsMargins(20, 0, 20, 20);
    area->addWidget(new StudyCardArea(panel, questionFace, answerFace, actions.toggle));
    // The stretch of 1 gives the card all the height that toolbar and buttons leave over.
    column->addLayout(area, 1);

    const int n = int(cards.size());
    auto *controls = new QHBoxLayout;
    // The buttons already hold 8 clear pixels above their circle, so a margin of 16 shows as a gap
    // of 24.
    controls->setContentsMargins(0, 24 - 8, 0, 24 - 16);
    auto *previous = new StudyControlButton(Icons::forReading(QStringLiteral("round/arrow_back"), StudyLook::direction()), t.studyPrevious(), false);
    previous->setObjectName(QStringLiteral("studyPrevious"));
    // Adding n before taking 1 away keeps the remainder from going negative: on card 0 of 5 this
    // gives 4. The test for n also keeps an empty list from dividing by zero.
    QObject::connect(previous, &QAbstractButton::clicked, previous, [set = actions.setIndex, cardIndex, n] {
        if (set && n > 0)
            set((cardIndex + n - 1) % n);
    });
    // Created without icon and caption; look() fills both in before the view is returned.
    auto *toggle = new StudyControlButton(QString(), QString(), true);
    toggle->setObjectName(QStringLiteral("studyToggle"));
    auto look = [toggle, panel, hide = t.studyHide(), show = t.studyShow()] {
        // The button names what a tap does: a hidden answer is shown, a shown one hidden.
        const bool hidden = PanelRules::answerHidden(panel->value());
        toggle->setLook(hidden ? QStringLiteral("round/visibility") : QStringLiteral("round/visibility_off"), hidden ? show : hide);
    };
    // Called once by hand, because the signal below comes only when the value changes.
    look();
    // The button is the connection's context: the slide can outlive this view, and the link ends
    // with the button.
    QObject::connect(panel->slide(), &AnimationController::valueChanged, toggle, look);
    QObject::connect(toggle, &QAbstractButton::clicked, toggle, [toggleAction = actions.toggle] {
        if (toggleAction)
            toggleAction();
    });
    auto *next = new StudyControlButton(Icons::forReading(QStringLiteral("round/arrow_forward"), StudyLook::direction()), t.studyNext(), false);
    next->setObjectName(QStringLiteral("studyNext"));
    // Wraps the other way: from card 4 of 5 the remainder leads back to 0.
    QObject::connect(next, &QAbstractButton::clicked, next, [set = actions.setIndex, cardIndex, n] {
        if (set && n > 0)
            set((cardIndex + 1) % n);
    });
    controls->addStretch();
    controls->addWidget(previous);
    controls->addStretch();
    controls->addWidget(toggle);
    controls->addStretch();
    controls->addWidget(next);
    controls->addStretch();
    column->addLayout(controls);
    return view;
}

} // namespace StudyViewBuilder
