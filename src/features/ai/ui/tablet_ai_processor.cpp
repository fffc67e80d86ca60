/*
 * Shows the wizard as one card with two panels: step list, progress and buttons on the leading
 * side, the current step on the other. Clicks act on the shared AiWizardState, whose changed
 * signal runs sync(); that rebuilds the step page if the step moved and refreshes the list and
 * buttons. Each new page gets its own opacity effect, while one reused animation drives its fade
 * and slide through setEntrance(). Icons, titles and summaries are arrays indexed by step, so
 * their order and length must follow the step count.
 */
#include "features/ai/ui/tablet_ai_processor.h"

#include "features/ai/ai_processor_constants.h"
#include "features/ai/ai_wizard_state.h"
#include "features/ai/ui/ai_source_step.h"
#include "features/ai/ui/ai_step_views.h"
#include "features/ai/ui/ai_wizard_pieces.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "platform/haptics.h"
#include "toolkit/icons.h"
#include "utils/colors.h"
#include "widgets/common/elided_label.h"
#include "widgets/common/toast_clearance.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace {

// The filled share of the progress bar.
class ProgressBar : public QWidget
{
public:
    explicit ProgressBar(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(6);
    }
    // Expects a share from 0 to 1 and repaints. sync() passes the current step as already counted,
    // so with five steps the first one shows 0.2.
    void setShare(double share)
    {
        m_share = share;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const AiWizardLook look = AiWizardLook::current();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(look.tint(0.15));
        p.drawRoundedRect(QRectF(rect()), 3, 3);
        QRectF filled(0, 0, width() * m_share, height());
        // The rectangle is built from the left edge; in a right-to-left layout it is moved so that
        // the bar fills from the right. At a share of 0.4 a bar 200 wide is filled from 120 to
        // 200.
        if (layoutDirection() == Qt::RightToLeft)
            filled.moveRight(width());
        p.setBrush(look.mainGradient(filled));
        p.drawRoundedRect(filled, 3, 3);
    }

private:
    double m_share = 0;
};

// Indexed by step number in buildLeftPanel(), in the same order as the titles there.
const char *kStepIcons[] = {"round/category", "round/upload_file", "round/language", "round/format_list_numbered",
                            "round/center_focus_strong"};

} // namespace

AiStepItem::AiStepItem(int index, QString icon, QString title, QWidget *parent)
    : QWidget(parent)
    , m_index(index)
    , m_icon(std::move(icon))
    , m_title(std::move(title))
{
    setObjectName(QStringLiteral("stepItem") + QString::number(index));
    setMinimumHeight(64);
    setCursor(Qt::PointingHandCursor);
}

// Stores what the next paint needs. The item compares its own index with currentStep, so the owner
// passes the same number to every item.
void AiStepItem::setState(int currentStep, const QString &summary)
{
    m_current = currentStep;
    m_summary = summary;
    update();
}

void AiStepItem::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the item cancels the click. The signal is sent for any step, and the
    // receiver decides whether that step may be opened.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit activated(m_index);
}

void AiStepItem::paintEvent(QPaintEvent *)
{
    const AiWizardLook look = AiWizardLook::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Earlier steps are done, later ones are drawn at half strength: with step 2 current, items 0
    // and 1 carry a check mark and item 3 is dimmed.
    const bool current = m_index == m_current;
    const bool done = m_index < m_current;
    const double dim = current || done ? 1.0 : 0.5;
    // Half of the 2 wide outline falls outside the rectangle it is drawn on, so the inset keeps it
    // from being cut off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(1, 2, -1, -2);
    if (current) {
        p.setBrush(Colors::withOpacity(look.papercraft ? look.ink : look.accent, 0.18));
        p.setPen(QPen(Colors::withOpacity(look.papercraft ? look.ink : look.accent.lighter(130), 0.7), 2));
        p.drawRoundedRect(r, 14, 14);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal d = 40;
    // Coordinates in a paint event are not mirrored by the layout direction, so the circle is
    // placed at the right edge by hand for right-to-left, and the icon at the left.
    QRectF circle(rtl ? r.right() - 10 - d : r.left() + 10, r.center().y() - d / 2, d, d);
    p.setPen(QPen(look.tint(0.4 * dim), 1.5));
    if (done)
        p.setBrush(look.mainGradient(circle));
    else
        p.setBrush(look.tint(current ? 0.15 : 0.05));
    p.drawEllipse(circle);
    if (done) {
        // Half of the 22 pixel mark is taken off the centre to find its top left corner. The
        // device pixel ratio is passed so the pixmap suits the screen's scale.
        p.drawPixmap(QPointF(circle.center().x() - 11, circle.center().y() - 11),
                     Icons::pixmap(QStringLiteral("round/check"), QSizeF(22, 22), Qt::white, devicePixelRatioF()));
    } else {
        p.setFont(look.font(15, QFont::Bold));
        p.setPen(look.tint(dim));
        // Steps count from 0 inside and from 1 on screen.
        p.drawText(circle, Qt::AlignCenter, localDigits(QString::number(m_index + 1)));
    }
    const qreal iconSize = 20;
    const QRectF icon(rtl ? r.left() + 10 : r.right() - 10 - iconSize, r.center().y() - iconSize / 2, iconSize, iconSize);
    p.drawPixmap(icon.topLeft(), Icons::pixmap(m_icon, QSizeF(iconSize, iconSize), look.tint(0.7 * dim), devicePixelRatioF()));
    // The text gets what is left between circle and icon. In a left-to-right item 300 wide, the
    // circle ends at 51 and the icon starts at 269, so the text runs from 63 to 261.
    const qreal textLeft = rtl ? icon.right() + 8 : circle.right() + 12;
    const qreal textRight = rtl ? circle.left() - 12 : icon.left() - 8;
    const qreal w = textRight - textLeft;
    const QFont titleFont = look.font(14, current ? QFont::Bold : QFont::DemiBold);
    const QFont sumFont = look.font(12);
    const QFontMetricsF tf(titleFont), sf(sumFont);
    const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    // Height of the title, plus the summary and a gap of 2 if there is one. Centring this sum puts
    // a lone title in the middle of the item and moves it up when a summary appears.
    const qreal total = tf.height() + (m_summary.isEmpty() ? 0 : sf.height() + 2);
    qreal y = r.center().y() - total / 2;
    p.setFont(titleFont);
    p.setPen(look.tint(dim));
    // Both texts are cut with an ellipsis at the width left, so a long title or file name cannot
    // run into the icon.
    p.drawText(QRectF(textLeft, y, w, tf.height()), align, tf.elidedText(m_title, Qt::ElideRight, w));
    if (!m_summary.isEmpty()) {
        y += tf.height() + 2;
        p.setFont(sumFont);
        p.setPen(look.tint(0.65 * dim));
        p.drawText(QRectF(textLeft, y, w, sf.height()), align, sf.elidedText(m_summary, Qt::ElideRight, w));
    }
}

// Builds the fixed parts once; only the page in the right slot is replaced later. The state is
// kept by reference and must outlive this widget.
TabletAiProcessor::TabletAiProcessor(AiWizardState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("tabletAiProcessor"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(24, 0, 24, 24);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_left = buildLeftPanel();
    row->addWidget(m_left);
    m_right = new QWidget(this);
    m_rightSlot = new QVBoxLayout(m_right);
    m_rightSlot->setContentsMargins(32, 32, 32, 32);
    // The stretch hands the right panel the width left over by the left one, whose width
    // resizeEvent() fixes.
    row->addWidget(m_right, 1);
    outer->addLayout(row);
    // One animation serves every step. It only produces a value from 0 to 1, which setEntrance()
    // turns into opacity and margins.
    m_entrance = new QVariantAnimation(this);
    m_entrance->setDuration(400);
    m_entrance->setStartValue(0.0);
    m_entrance->setEndValue(1.0);
    m_entrance->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_entrance, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { setEntrance(v.toDouble()); });
    connect(&m_state, &AiWizardState::changed, this, &TabletAiProcessor::sync);
    // Comes last because it writes to the labels and step items of the left panel, and showStep()
    // uses the right slot and the entrance animation.
    sync();
}

// Creates the left panel and sets the pointers that sync() later writes through. The box title,
// progress and percent labels start empty and get their text there. Fonts and colours of the look
// are read once, here, for the widgets styled directly.
QWidget *TabletAiProcessor::buildLeftPanel()
{
    const AppLocalizations &t = CurrentTexts::of(parentWidget());
    const AiWizardLook look = AiWizardLook::current();
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("leftPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(20, 24, 20, 20);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *spark = new AiIcon(QStringLiteral("round/auto_awesome"), 28, look.papercraft ? look.ink : look.accent.lighter(130), panel);
    header->addWidget(spark, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(AiPieces::label(t.aiGenerateCards(), 20, QFont::Bold, panel));
    m_boxTitle = new ElidedLabel(QString(), panel);
    m_boxTitle->setFont(look.font(13));
    QPalette titlePalette = m_boxTitle->palette();
    titlePalette.setColor(QPalette::WindowText, look.tint(0.7));
    m_boxTitle->setPalette(titlePalette);
    m_boxTitle->setObjectName(QStringLiteral("boxTitle"));
    // With such a small minimum the title can shrink inside the panel instead of a long one
    // forcing a larger width.
    m_boxTitle->setMinimumWidth(10);
    titles->addWidget(m_boxTitle);
    header->addLayout(titles, 1);
    column->addLayout(header);
    column->addSpacing(10);
    auto *progressRow = new QHBoxLayout;
    m_progress = AiPieces::label(QString(), 13, QFont::DemiBold, panel, 0.85);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_percent = AiPieces::label(QString(), 13, QFont::Bold, panel);
    m_percent->setObjectName(QStringLiteral("percent"));
    progressRow->addWidget(m_progress);
    progressRow->addStretch(1);
    progressRow->addWidget(m_percent);
    column->addLayout(progressRow);
    m_bar = new ProgressBar(panel);
    column->addWidget(m_bar);
    column->addSpacing(14);
    const QString titlesOf[] = {t.aiSelectContentType(), t.stepUploadContent(), t.aiSelectLanguage(), t.aiNumberOfCards(),
                                t.aiSelectFocusArea()};
    for (int i = 0; i < AiWizardState::kStepCount; ++i) {
        auto *item = new AiStepItem(i, QString::fromLatin1(kStepIcons[i]), titlesOf[i], panel);
        // Only a finished step can be gone back to; the list gives no feedback of its own.
        connect(item, &AiStepItem::activated, this, [this](int index) {
            if (index < m_state.currentStep())
                m_state.goToStep(index);
        });
        column->addWidget(item);
        // The position in m_items equals the step index, and sync() relies on that to pair each
        // item with its summary.
        m_items << item;
    }
    // Takes up the spare height, which pushes the divider and the buttons to the bottom of the
    // panel.
    column->addStretch(1);
    auto *line = new QWidget(panel);
    line->setFixedHeight(1);
    // A plain widget does not paint its palette's window colour by itself, so without this the
    // line would stay invisible.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, look.tint(0.15));
    line->setPalette(pal);
    column->addWidget(line);
    column->addSpacing(8);
    m_main = new AiMainButton(t.commonNext(), panel);
    m_main->setObjectName(QStringLiteral("main"));
    column->addWidget(m_main);
    m_back = new AiPlainButton(QStringLiteral("round/arrow_back"), t.aiBack(), false, panel);
    m_back->setObjectName(QStringLiteral("back"));
    // Hidden on the first step, Back keeps its room so the main button stays put when it appears.
    QSizePolicy backPolicy = m_back->sizePolicy();
    backPolicy.setRetainSizeWhenHidden(true);
    m_back->setSizePolicy(backPolicy);
    column->addWidget(m_back);
    connect(m_main, &QPushButton::clicked, this, [this] {
        // The enabled flag is only as recent as the last sync(), so the state is asked again
        // before anything happens.
        if (!m_state.canProceed())
            return;
        Haptics::mediumImpact();
        // On the last step the click asks the owner to generate; the wizard itself stays on that
        // step.
        if (m_state.currentStep() == AiWizardState::kStepCount - 1)
            emit generateRequested();
        else
            m_state.next();
    });
    connect(m_back, &QPushButton::clicked, this, [this] {
        Haptics::lightImpact();
        m_state.back();
    });
    return panel;
}

// Builds a page with an icon square, title and question on top and the body filling the rest. The
// page is a child of m_right but not yet in its layout; showStep() adds it.
QWidget *TabletAiProcessor::withHeader(const QString &icon, const QString &title, const QString &question, QWidget *body)
{
    const AiWizardLook look = AiWizardLook::current();
    auto *page = new QWidget(m_right);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->setSpacing(16);
    auto *square = new QWidget(page);
    square->setFixedSize(52, 52);
    auto *squareLayout = new QVBoxLayout(square);
    // Margins of 12 on each side leave 52 - 24 = 28, the size of the icon.
    squareLayout->setContentsMargins(12, 12, 12, 12);
    squareLayout->addWidget(new AiIcon(icon, 28, look.papercraft ? look.ink : look.accent.lighter(130), square));
    square->setAutoFillBackground(true);
    square->setStyleSheet(QStringLiteral("background: %1; border-radius: 14px;").arg(look.tint(0.1).name(QColor::HexArgb)));
    header->addWidget(square, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *titleLabel = AiPieces::label(title, 24, QFont::Bold, page);
    titleLabel->setObjectName(QStringLiteral("stepTitle"));
    ToastClearance::markTitle(titleLabel);
    texts->addWidget(titleLabel);
    auto *q = AiPieces::label(question, 14, QFont::Normal, page, 0.7);
    q->setObjectName(QStringLiteral("stepQuestion"));
    ToastClearance::markTitle(q);
    q->setWordWrap(true);
    texts->addWidget(q);
    header->addLayout(texts, 1);
    column->addLayout(header);
    column->addSpacing(28);
    // Under the page the body is deleted with it when the step changes.
    body->setParent(page);
    column->addWidget(body, 1);
    return page;
}

// Replaces the page in the right slot with the one for the state's current step and starts its
// entrance. m_shownStep is recorded first, so sync() can tell whether the page on screen still
// fits the state.
void TabletAiProcessor::showStep()
{
    m_shownStep = m_state.currentStep();
    if (m_content) {
        m_content->hide();
        // Deletion waits until control returns to the event loop, since the step change may come
        // from a handler inside the old page. Hiding it first frees its place in the layout at
        // once.
        m_content->deleteLater();
    }
    const AppLocalizations &t = CurrentTexts::of(this);
    switch (m_shownStep) {
    case 0:
        m_content = withHeader(QStringLiteral("round/category"), t.aiSelectContentType(), t.aiChooseContentMethod(),
                               AiStepViews::contentTypeGrid(m_state, {2, 24, false, true, 1.4}, m_right));
        break;
    case 1:
        m_content = new AiSourceStep(m_state, m_right);
        break;
    case 2:
        m_content = withHeader(QStringLiteral("round/language"), t.aiSelectLanguage(), t.aiLanguageQuestion(),
                               AiStepViews::languageGrid(m_state, {4, 16, true, true, 1.3}, m_right));
        break;
    // The braces end the scope of the locals; without them the jump to the default case would
    // cross their initialisation, which C++ rejects.
    case 3: {
        AiStepViews::CountLook count{160, 56, localDigits(t.aiCards(5)), localDigits(t.aiCards(50)), true};
        auto *centre = new QWidget(m_right);
        auto *h = new QHBoxLayout(centre);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(AiStepViews::countPicker(m_state, count, centre));
        m_content = withHeader(QStringLiteral("round/format_list_numbered"), t.aiNumberOfCards(), t.aiCardsQuestion(), centre);
        break;
    }
    // Takes the focus step and any higher number, so m_content is set on every path.
    default:
        m_content = withHeader(QStringLiteral("round/center_focus_strong"), t.aiSelectFocusArea(), t.aiFocusQuestion(),
                               AiStepViews::focusGrid(m_state, {3, 20, false, true, 1.2}, m_right));
        break;
    }
    m_content->setObjectName(QStringLiteral("step") + QString::number(m_shownStep));
    // The page takes ownership of its effect and deletes it along with itself, so each page needs
    // a new one, and m_fade is pointed at the newest.
    m_fade = new QGraphicsOpacityEffect(m_content);
    m_content->setGraphicsEffect(m_fade);
    m_rightSlot->addWidget(m_content);
    m_content->show();
    // Every step enters again from its start, forward or back.
    m_entrance->stop();
    // Sets the starting look directly, so the new page is already transparent and shifted before
    // the animation delivers its values.
    setEntrance(0);
    m_entrance->start();
}

// Maps 0..1 to opacity and to a shift of at most 5% of the right panel's width. At 0.5 on a panel
// 800 wide the page is half visible and 20 pixels off its place.
void TabletAiProcessor::setEntrance(double value)
{
    if (m_fade)
        m_fade->setOpacity(value);
    const int shift = int((1 - value) * 0.05 * m_right->width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The shift widens the margin next to the left panel's side, mirrored for right-to-left, so
    // the page slides towards that panel. At value 1 the shift is 0 and all four margins are back
    // at 32.
    m_rightSlot->setContentsMargins(32 + (rtl ? 0 : shift), 32, 32 + (rtl ? shift : 0), 32);
}

QString TabletAiProcessor::progressText() const
{
    return m_progress->text();
}

QString TabletAiProcessor::percentText() const
{
    return m_percent->text();
}

// Empty until a content type is chosen, which leaves the item without a summary line.
QString TabletAiProcessor::_getContentTypeLabel() const
{
    return m_state.contentType().isEmpty() ? QString() : AiStepViews::contentTypeLabel(this, m_state.contentType());
}

// A selected file takes precedence over typed text. Only the part after the last slash is shown,
// so "docs/unit1/notes.pdf" becomes "notes.pdf", and a name without a slash stays whole.
QString TabletAiProcessor::_getUploadLabel() const
{
    if (const std::optional<QString> &file = m_state.selectedFile())
        return file->section(u'/', -1);
    if (!m_state.textContent().isEmpty())
        return localDigits(CurrentTexts::of(this).aiTextCharacters(int(m_state.textContent().size())));
    return QString();
}

QString TabletAiProcessor::_getLanguageLabel() const
{
    // The lookup yields null when it finds no language, and the summary then stays empty.
    const GenerationLanguage *l = AiProcessorConstants::findLanguage(m_state.cardLanguage());
    return l ? l->code + u' ' + l->label : QString();
}

// No focus means general coverage and has its own text. Otherwise the stored id is looked up among
// the options for the deck's theme and the card language; an id not among them gives an empty
// summary.
QString TabletAiProcessor::_getFocusLabel() const
{
    const AppLocalizations &t = CurrentTexts::of(this);
    if (m_state.focus().isEmpty())
        return t.aiGeneralCoverage();
    for (const QVariantMap &o : NavigationUtils::getTopicSpecificOptions(m_state.deck().boxTheme, m_state.cardLanguage()))
        if (o.value(QStringLiteral("id")).toString() == m_state.focus())
            return o.value(QStringLiteral("label")).toString();
    return QString();
}

// Brings the whole view in line with the state after each change. The page is rebuilt only if the
// step differs, so a choice within a step keeps its widgets and does not replay the entrance.
void TabletAiProcessor::sync()
{
    if (m_state.currentStep() != m_shownStep)
        showStep();
    const AppLocalizations &t = CurrentTexts::of(this);
    const int step = m_state.currentStep();
    m_boxTitle->setFullText(m_state.deck().boxTitle);
    m_progress->setText(t.aiStep(step + 1, AiWizardState::kStepCount));
    // Multiplying before the integer division matters: for the second of five steps 100 * 2 / 5 is
    // 40, while 2 / 5 alone would already be 0.
    m_percent->setText(localDigits(QString::number(100 * (step + 1) / AiWizardState::kStepCount) + u'%'));
    // The cast holds because buildLeftPanel() creates m_bar as a ProgressBar, a type known only in
    // this source file.
    static_cast<ProgressBar *>(m_bar)->setShare(double(step + 1) / AiWizardState::kStepCount);
    // One entry per step, in step order. Entries for steps ahead are filled from the state too, so
    // an item can show its summary before its step is reached.
    const QString summaries[] = {_getContentTypeLabel(), _getUploadLabel(), _getLanguageLabel(),
                                 localDigits(t.aiCards(m_state.cardCount())), _getFocusLabel()};
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setState(step, summaries[i]);
    const bool last = step == AiWizardState::kStepCount - 1;
    m_main->setText(last ? t.aiGenerateCards() : t.commonNext());
    m_main->setTrailingIcon(last ? QStringLiteral("round/auto_awesome") : QStringLiteral("round/arrow_forward"));
    m_main->setEnabled(m_state.canProceed());
    m_back->setVisible(step > 0);
}

void TabletAiProcessor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Follows the window's width, not this widget's: a window 1280 wide gives 358. The right panel
    // receives the remainder through its stretch.
    m_left->setFixedWidth(int(window()->width() * 0.28));
}

void TabletAiProcessor::paintEvent(QPaintEvent *)
{
    const AiWizardLook look = AiWizardLook::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Uses the same margins as the outer layout, so the painted card lies exactly behind the two
    // panels.
    const QRectF card = QRectF(rect()).adjusted(24, 0, -24, -24);
    p.setBrush(look.papercraft ? QColor(255, 250, 240, 200) : QColor(255, 255, 255, 18));
    p.setPen(QPen(look.tint(0.14), 1));
    p.drawRoundedRect(card, 24, 24);
    // The line between the two panels.
    const qreal x = layoutDirection() == Qt::RightToLeft ? m_left->geometry().left() : m_left->geometry().right();
    p.setPen(QPen(look.tint(0.12), 1));
    p.drawLine(QPointF(x + 0.5, card.top() + 16), QPointF(x + 0.5, card.bottom() - 16));
}
