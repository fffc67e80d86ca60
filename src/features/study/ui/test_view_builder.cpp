/*
 * Builds the widgets of the test screen from plain values and callbacks. A scrolling column of
 * picture and text becomes the content of a card face, which adds the frame, the answer header and
 * the expand buttons. The page builder receives a ready card area and stacks it between the
 * toolbar and either a list of options with a reveal button or the two answer buttons. Whether the
 * papercraft look applies is mostly fixed when a widget is built, and callbacks may be empty. The
 * builders return widgets without a parent, so the caller has to place or delete them.
 */
#include "features/study/ui/test_view_builder.h"

#include "config/text_style.h"
#include "features/study/image_cache_utils.h"
#include "features/study/tts_utils.h"
#include "features/study/ui/card_text.h"
#include "features/study/ui/jelly_button.h"
#include "features/study/ui/stable_image_widget.h"
#include "features/study/ui/study_look.h"
#include "features/study/ui/study_toolbar.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/icons.h"
#include "toolkit/paint_effects.h"
#include "widgets/common/ai_markdown_text.h"
#include "widgets/common/paper_lines_painter.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Replaces the colour's alpha with a, from 0 to 1, rather than scaling it. The colour comes by
// value, so the caller's own stays as it was.
QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

// Wraps content in a frameless, vertical-only scroll area that lets whatever lies behind show
// through. The scroll area takes ownership of content, whose layout must already be set when it is
// handed over.
QScrollArea *bareScroll(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so text wraps instead of running off sideways
    // where no scroll bar would reach it. It is also stretched to at least the viewport's height,
    // which gives the stretches in its layout room to work.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The second selector goes from the scroll area through its viewport to the content, so both
    // leave the card's gradient visible.
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;} QScrollArea>QWidget>QWidget{background:transparent;}"));
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    return scroll;
}

// The answer header's label chip and gradient line.
class AnswerHeader : public QWidget
{
public:
    AnswerHeader(const QString &label, bool papercraft, QWidget *parent)
        : QWidget(parent)
        , m_label(label)
        , m_color(papercraft ? QColor(0xFF795548) : QColor(0xFF4ECDC4))
    {
        setObjectName(QStringLiteral("answerHeader"));
        m_font = StudyLook::font(11, 700);
        m_font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
        m_font = TextStyle::spacedFor(m_font, m_label);
        // Adds up what paintEvent draws: the 2 high line, a gap of 10, the text and 6 of chip
        // padding. With text 14 high that is 32, and the chip spans 12 to 32. The font must have
        // its final spacing and size before this is measured.
        setFixedHeight(2 + 10 + QFontMetrics(m_font).height() + 6);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient line(0, 0, width(), 0);
        line.setColorAt(0, alpha(m_color, 0));
        line.setColorAt(0.5, alpha(m_color, 0.9));
        line.setColorAt(1, alpha(m_color, 0));
        p.fillRect(QRectF(0, 0, width(), 2), line);
        const QFontMetricsF m(m_font);
        // The chip is 10 wider than its text on either side and 3 higher above and below; the next
        // line centres it across the header.
        const QSizeF chip(m.horizontalAdvance(m_label) + 20, m.height() + 6);
        const QRectF r((width() - chip.width()) / 2, 12, chip.width(), chip.height());
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(m_color, 0.14));
        p.drawRoundedRect(r, 10, 10);
        p.setFont(m_font);
        p.setPen(m_color);
        p.drawText(r, Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    QColor m_color;
    QFont m_font;
};

// The test screen's diagonal background.
class TestBackground : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(rect().topLeft(), rect().bottomRight());
        // Read at each paint, so a repaint picks up a changed look, whereas the card face keeps
        // the one it was built with.
        const bool paper = StudyLook::papercraft();
        g.setColorAt(0, paper ? QColor(0xFFF5F5DC) : QColor(0xFF00123E));
        g.setColorAt(1, paper ? QColor(0xFFE8E3D3) : QColor(0xFF011A53));
        p.fillRect(rect(), g);
    }
};

} // namespace

ExpandIconButton::ExpandIconButton(QString icon, bool papercraft, QWidget *parent)
    : QAbstractButton(parent)
    , m_icon(std::move(icon))
    , m_papercraft(papercraft)
{
    setFixedSize(52, 52);
    setCursor(Qt::PointingHandCursor);
}

void ExpandIconButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 44 wide circle sits in the 52 wide button with 4 free at the left and right, 2 above and
    // 6 below. The larger space below makes room for the shadow, which is moved down by 2.
    const QRectF c(4, 2, 44, 44);
    PaintEffects::paintShadow(p, c, 22, BoxShadow{alpha(Qt::black, 0.2), QPointF(0, 2), 4, 0});
    p.setBrush(alpha(m_papercraft ? QColor(0xFFEFEBE9) : QColor(0xFF1E293B), 0.95));
    p.setPen(QPen(m_papercraft ? QColor(0xFFA1887F) : alpha(QColor(0xFF4ECDC4), 0.5), 1.5));
    // Drawn in by half the 1.5 wide pen, so the outline's outer edge stays on the 44 circle
    // instead of growing past it.
    p.drawEllipse(c.adjusted(0.75, 0.75, -0.75, -0.75));
    Icons::paint(p, QRectF(c.center() - QPointF(11, 11), QSizeF(22, 22)), m_icon, m_papercraft ? QColor(0xFF6D4C41) : QColor(0xFF4ECDC4));
}

// Stacks the answer header (back only), the row of expand buttons (if there is long text or a
// picture) and the content, which may be null. The margin of 1 keeps the children off the painted
// border.
TestCardFace::TestCardFace(QWidget *content, bool hasImage, bool longText, bool isBack, std::function<void()> onExpandImage,
                           std::function<void()> onExpandText, QWidget *parent)
    : QWidget(parent)
    , m_isBack(isBack)
    , m_papercraft(StudyLook::papercraft())
{
    setObjectName(isBack ? QStringLiteral("backFace") : QStringLiteral("frontFace"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    if (isBack)
        column->addWidget(new AnswerHeader(CurrentTexts::of(this).reviewAnswerLabel(), m_papercraft, this));
    if (longText || hasImage) {
        auto *row = new QHBoxLayout;
        // The buttons are larger than their circles, with 4 empty on each side. A spacing of 4
        // thus puts 4 + 4 + 4 = 12 between two circles. The top margin works the same way: 14 plus
        // the 2 above the circle makes 16.
        row->setSpacing(12 - 8);
        // At the top, under the answer header on the back: the swipe hint's band holds the bottom.
        row->setContentsMargins(0, 16 - 2, 0, 0);
        row->addStretch();
        if (longText) {
            auto *b = new ExpandIconButton(QStringLiteral("round/visibility"), m_papercraft, this);
            b->setObjectName(QStringLiteral("expandText"));
            // The callback is copied into the connection, since it is called long after the
            // constructor has returned. An empty one makes the click do nothing.
            connect(b, &QAbstractButton::clicked, this, [onExpandText] {
                if (onExpandText)
                    onExpandText();
            });
            row->addWidget(b);
            m_expandText = b;
        }
        if (hasImage) {
            auto *b = new ExpandIconButton(QStringLiteral("round/image"), m_papercraft, this);
            b->setObjectName(QStringLiteral("expandImage"));
            connect(b, &QAbstractButton::clicked, this, [onExpandImage] {
                if (onExpandImage)
                    onExpandImage();
            });
            row->addWidget(b);
            m_expandImage = b;
        }
        row->addStretch();
        column->addLayout(row);
    }
    if (content) {
        content->setParent(this);
        // The stretch factor gives the content all height left under the header and buttons.
        column->addWidget(content, 1);
    }
}

void TestCardFace::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(r, 24, 24);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, m_papercraft ? QColor(0xFFFFFDF8) : QColor(0xFF1E293B));
    g.setColorAt(1, m_papercraft ? QColor(0xFFFFFAF0) : QColor(0xFF0F172A));
    p.fillPath(shape, g);
    if (m_papercraft) {
        p.save();
        QPainterPath inner;
        // One in from the edge on all sides, so the radius drops from 24 to 23 to stay parallel to
        // the outer corner. The clip is set before the translation because its path is in the
        // face's own coordinates; restore then drops both.
        inner.addRoundedRect(r.adjusted(1, 1, -1, -1), 23, 23);
        p.setClipPath(inner);
        p.translate(1, 1);
        PaperLinesPainter().paint(p, r.adjusted(1, 1, -1, -1).size());
        p.restore();
    } else {
        p.setPen(QPen(alpha(Qt::white, 0.14), 1));
        p.setBrush(Qt::NoBrush);
        // Half a pixel in, so the 1 wide stroke falls wholly inside the widget and is not cut at
        // its edges.
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
    }
}

McqOptionRow::McqOptionRow(int index, const QString &text, Look look, bool tappable, bool papercraft, QWidget *parent)
    : QAbstractButton(parent)
    , m_index(index)
    , m_look(look)
    , m_tappable(tappable)
    , m_papercraft(papercraft)
{
    setObjectName(QStringLiteral("option_%1").arg(index));
    // A disabled button emits no clicked, so this is what makes an answered row deaf to taps.
    setEnabled(tappable);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    TextStyle style;
    style.color = QColor(Qt::white);
    style.fontSize = 15;
    style.height = 1.4;
    m_text = CardText::make(text, false, QColor(0xFF4E342E), style, this);
    // The text covers much of the row and would otherwise be the widget under the pointer; presses
    // on it now reach the row.
    m_text->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int McqOptionRow::heightForWidth(int width) const
{
    // Takes away 14 of padding on both sides, the 28 wide letter circle, the gap of 10 after it,
    // and 30 for the mark and its gap. A row 300 wide leaves 204 for text. The floor of 40 keeps a
    // very narrow row from asking for a zero or negative width.
    const int textWidth = std::max(40, width - 28 - 28 - 10 - 30);
    // The circle sets the least height: text 20 high gives 28 + 24 + 3 = 55, and text 42 high
    // gives 69.
    return std::max(28, m_text->heightForWidth(textWidth)) + 24 + 3;
}

QSize McqOptionRow::sizeHint() const
{
    return {300, heightForWidth(300)};
}

void McqOptionRow::resizeEvent(QResizeEvent *)
{
    // Must stay the same sum as in heightForWidth, or the text would wrap into a different number
    // of lines than the row's height was worked out for.
    const int textWidth = std::max(40, width() - 28 - 28 - 10 - 30);
    const int h = m_text->heightForWidth(textWidth);
    m_text->setGeometry(14 + 28 + 10, (height() - h) / 2, textWidth, h);
}

void McqOptionRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(rowOpacity());
    const QColor green(0xFF2FD080);
    const QColor red(0xFFFF5F6D);
    // Neutral and dimmed rows keep these colours; correct and wrong ones replace both below.
    QColor fill = m_papercraft ? QColor(0xFFF0EAD6) : QColor(0xFF263347);
    QColor border = m_papercraft ? QColor(0xFFA1887F) : alpha(Qt::white, 0.08);
    if (m_look == Look::correct) {
        fill = alpha(green, 0.25);
        border = green;
    } else if (m_look == Look::wrong) {
        fill = alpha(red, 0.25);
        border = red;
    }
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    p.setPen(QPen(border, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(r, 14, 14);
    const QRectF circle(14, (height() - 28) / 2.0, 28, 28);
    p.setPen(Qt::NoPen);
    p.setBrush(m_papercraft ? QColor(0xFFD7CCC8) : alpha(Qt::white, 0.1));
    p.drawEllipse(circle);
    p.setFont(StudyLook::font(13, 700));
    p.setPen(m_papercraft ? QColor(0xFF5D4037) : alpha(Qt::white, 0.7));
    p.drawText(circle, Qt::AlignCenter, letter());
    // At a width of 300 the mark spans 266 to 286 and the text ends at 256, which leaves the gap
    // of 10 that the text width reserves. The space is kept even when no mark is drawn, so text
    // does not rewrap once an answer is shown.
    const QRectF mark(width() - 14 - 20, (height() - 20) / 2.0, 20, 20);
    if (m_look == Look::correct)
        Icons::paint(p, mark, QStringLiteral("round/check_circle"), green);
    else if (m_look == Look::wrong)
        Icons::paint(p, mark, QStringLiteral("round/cancel"), red);
}

EyeButton::EyeButton(const QString &label, bool papercraft, QWidget *parent)
    : QAbstractButton(parent)
    , m_papercraft(papercraft)
{
    setObjectName(QStringLiteral("revealAnswer"));
    setText(label);
    setCursor(Qt::PointingHandCursor);
}

QSize EyeButton::sizeHint() const
{
    const QFontMetrics m(StudyLook::font(13));
    // Padding, icon, gap, text and padding, in the order paintEvent places them. Text 80 wide
    // gives 144: it starts at 44, ends at 124 and leaves 20 at the right. A change to one of these
    // numbers has to be made in both places.
    return {20 + 18 + 6 + m.horizontalAdvance(text()) + 20, std::max(18, m.height()) + 16};
}

void EyeButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = m_papercraft ? QColor(0xFF795548) : alpha(Qt::white, 0.54);
    p.setPen(QPen(m_papercraft ? QColor(0xFFA1887F) : alpha(Qt::white, 0.12), 1));
    p.setBrush(m_papercraft ? QColor(0xFFEFEBE9) : alpha(Qt::white, 0.07));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    Icons::paint(p, QRectF(20, (height() - 18) / 2.0, 18, 18), QStringLiteral("round/visibility"), ink);
    p.setFont(StudyLook::font(13));
    p.setPen(ink);
    p.drawText(QRectF(20 + 18 + 6, 0, width() - 44, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}

namespace ContentBuilder {

// Centres a picture, if there is one, and the text or a placeholder in a scrolling column. A
// missing image and an empty image string are treated alike.
QWidget *buildTestCardContent(QWidget *context, const QString &boxUgid, int cardIndex, const std::optional<QString> &image,
                              std::function<void(const QByteArray &)> onImageTap, const QString &text)
{
    auto *column = new QWidget;
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Equal stretches here and at the end centre a short card. They shrink to nothing when the
    // content is taller than the viewport, and the column then scrolls.
    layout->addStretch(1);
    if (image && !image->isEmpty()) {
        const QString value = *image;
        // The widget gets whatever the cache returns now and a function to fetch the picture with.
        // That function holds its own copies of the value and box id, as it may run after this
        // call has ended.
        auto *picture = new StableImageWidget(
            value, ImageCacheUtils::cached(value), 300, 250, [value, boxUgid] { return ImageCacheUtils::fetchImage(value, boxUgid); },
            std::move(onImageTap));
        // The card index keeps the names apart when two cards show the same picture.
        picture->setObjectName(QStringLiteral("test_") + value + QLatin1Char('_') + QString::number(cardIndex));
        auto *row = new QHBoxLayout;
        row->setContentsMargins(20, 20, 20, 0);
        row->addStretch();
        row->addWidget(picture);
        row->addStretch();
        layout->addLayout(row);
        layout->addSpacing(24);
    }
    QWidget *body;
    if (!text.isEmpty()) {
        body = CardText::make(text, true, QColor(0xFF4E342E));
    } else {
        body = CardText::noContent(context);
    }
    auto *textBox = new QVBoxLayout;
    textBox->setContentsMargins(20, 20, 20, 20);
    textBox->addWidget(body);
    layout->addLayout(textBox);
    // This space counts as content for the two stretches, so a short card's visible part sits 20
    // above the middle.
    layout->addSpacing(40);
    layout->addStretch(1);
    return bareScroll(column);
}

} // namespace ContentBuilder

namespace TestViewBuilder {

// Both indexes count from 0. The correct row is tested before the selected one, so a right pick
// shows as correct, and a wrong pick still reveals the right answer. With correct 2 and selected
// 0, row 0 is wrong, row 2 is correct and the rest are dimmed.
McqOptionRow::Look rowLook(int index, int correctIndex, std::optional<int> selected)
{
    if (!selected)
        return McqOptionRow::Look::neutral;
    if (index == correctIndex)
        return McqOptionRow::Look::correct;
    if (index == *selected)
        return McqOptionRow::Look::wrong;
    return McqOptionRow::Look::dimmed;
}

// Makes one row for each option and sizes the list to its rows, up to 38% of the window's height,
// beyond which it scrolls. correctOption counts from 1, while optionTap receives an index from 0.
QScrollArea *_buildMcqOptions(QWidget *context, int correctOption, bool papercraft, bool answered, std::function<void(int)> optionTap,
                              const QStringList &options, std::optional<int> selectedOption)
{
    auto *list = new QWidget;
    auto *layout = new QVBoxLayout(list);
    layout->setContentsMargins(16, 0, 16, 0);
    layout->setSpacing(8);
    for (int i = 0; i < options.size(); ++i) {
        const bool tappable = !selectedOption && !answered && optionTap;
        // Turns the 1-based option into the row index: option 3 is row 2. A value of 0 becomes -1,
        // which matches no row.
        auto *row = new McqOptionRow(i, options[i], rowLook(i, correctOption - 1, selectedOption), tappable, papercraft);
        QObject::connect(row, &QAbstractButton::clicked, row, [optionTap, i] {
            if (optionTap)
                optionTap(i);
        });
        layout->addWidget(row);
    }
    layout->addStretch();
    QScrollArea *scroll = bareScroll(list);
    scroll->setObjectName(QStringLiteral("mcqOptions"));
    // Without a context the window is taken to be 800 high, which caps the list at 304.
    const int screenHeight = context && context->window() ? context->window()->height() : 800;
    scroll->setMaximumHeight(int(0.38 * screenHeight));
    int wanted = 0;
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget *w = layout->itemAt(i)->widget())
            wanted += w->heightForWidth(std::max(200, (context ? context->width() : 390) - 32)) + 8;
    // Four rows of 55 want 252, which fits under the 342 of a window 900 high, so all are visible.
    // Seven want 441 and get 342. The minimum never exceeds the maximum set above.
    scroll->setMinimumHeight(std::min(wanted, int(0.38 * screenHeight)));
    return scroll;
}

QWidget *buildCardFace(QWidget *, QWidget *content, bool hasImage, bool longText, bool isBack, std::function<void()> onExpandImage,
                       std::function<void()> onExpandText)
{
    return new TestCardFace(content, hasImage, longText, isBack, std::move(onExpandImage), std::move(onExpandText));
}

QWidget *buildTestView(QWidget *context, int cardIndex, const QList<QJsonObject> &cards, const QString &boxTheme, QWidget *cardArea,
                       const Actions &actions, bool answered, const std::optional<QJsonObject> &mcq, std::optional<int> selectedOption)
{
    const bool paper = StudyLook::papercraft();
    auto *view = new TestBackground;
    view->setObjectName(QStringLiteral("testView"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(0);
    // An index outside the list, as with no cards at all, yields an empty object, and the failure
    // count then falls back to 0.
    const QJsonObject card = cardIndex >= 0 && cardIndex < cards.size() ? cards[cardIndex] : QJsonObject();
    const qint64 failed = card.value(QStringLiteral("test_failed_counter")).toInteger(0);
    // For an unsupported language the toolbar receives empty functions in place of the two speech
    // actions.
    const bool speech = TtsUtils::isLanguageSupported(boxTheme);
    column->addWidget(StudyToolbar::buildToolbar(boxTheme, context, cardIndex, failed, true, actions.aiTutor,
                                                 speech ? actions.speakBack : std::function<void()>(),
                                                 speech ? actions.speakFront : std::function<void()>(), int(cards.size())));
    auto *area = new QVBoxLayout;
    area->setContentsMargins(20, 20, 20, 20);
    if (cardArea)
        area->addWidget(cardArea);
    // The card area alone has a stretch factor, so it takes the height the toolbar and the bottom
    // controls leave, even when cardArea is null.
    column->addLayout(area, 1);
    if (mcq) {
        QStringList options;
        // An entry that is not a string becomes an empty option rather than being skipped;
        // dropping it would shift later rows away from the number in correct_option.
        for (const QJsonValue &v : mcq->value(QStringLiteral("options")).toArray())
            options << (v.isString() ? v.toString() : QString());
        // A missing or non-integer value counts as 1, the first option.
        const int correct = int(mcq->value(QStringLiteral("correct_option")).toInteger(1));
        column->addWidget(_buildMcqOptions(context, correct, paper, answered, actions.optionTap, options, selectedOption));
        column->addSpacing(8);
        auto *eye = new EyeButton(CurrentTexts::of(context).reviewAnswerLabel(), paper);
        // Copies the callback out of actions, which is a reference and may be gone by the time of
        // the click.
        QObject::connect(eye, &QAbstractButton::clicked, eye, [reveal = actions.reveal] {
            if (reveal)
                reveal();
        });
        // The alignment keeps the button at its hinted width; without it the column would stretch
        // it across the page.
        column->addWidget(eye, 0, Qt::AlignHCenter);
        column->addSpacing(4);
    } else {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("answerButtons"));
        // The answer row reads left to right in every language.
        row->setLayoutDirection(Qt::LeftToRight);
        auto *buttons = new QHBoxLayout(row);
        buttons->setContentsMargins(0, 0, 0, 0);
        buttons->setSpacing(60 - 48);
        buttons->addStretch();
        auto *no = new JellyButton(QStringLiteral("round/close"), QColor(0xFFFF5F6D), actions.dontKnow);
        no->setObjectName(QStringLiteral("dontKnowButton"));
        auto *yes = new JellyButton(QStringLiteral("round/check"), QColor(0xFF2FD080), actions.know);
        yes->setObjectName(QStringLiteral("knowButton"));
        buttons->addWidget(no);
        buttons->addWidget(yes);
        buttons->addStretch();
        column->addWidget(row);
    }
    column->addSpacing(20);
    return view;
}

} // namespace TestViewBuilder
