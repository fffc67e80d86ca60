/*
 * Edits one side of a card: its text, its picture and the buttons that fill them. The text and
 * picture belong to the CardEditorState, held by reference, so the state has to outlive these
 * widgets. Typing is written to the state at once, and textsReset brings text back the other way
 * with the field's signals blocked. Pasted and dropped pictures go to the state too, while a tap
 * on the pick button is only passed on through pickRequested. sync() then reads the busy flags and
 * the picture back and rebuilds the image box when its content has changed.
 */
#include "features/card_editing/ui/card_side_area.h"

#include "features/card_editing/ui/card_editing_look.h"
#include "features/card_editing/ui/card_entry.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/drop_target.h"
#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "toolkit/route.h"
#include "utils/ai_markdown.h"
#include "utils/detached.h"
#include "widgets/common/paper_lines_painter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[AddEditCards] ");

// The tinted cover with an add-photo mark while a drag with files is over the side.
class DropOverlay : public QWidget
{
public:
    DropOverlay(bool papercraft, QWidget *parent)
        : QWidget(parent)
        , m_color(papercraft ? CardEditingLook::paperBrown : QColor(0xFF42D0F4))
    {
        setObjectName(QStringLiteral("drop_overlay"));
        // Mouse events pass through to the field and buttons below, so the cover never takes a
        // click.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_color;
        fill.setAlpha(60);
        p.setPen(QPen(m_color, 2, Qt::DashLine));
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()).adjusted(4, 4, -4, -4), 14, 14);
        const QPixmap icon = Icons::pixmap(QStringLiteral("round/add_photo_alternate"), QSizeF(48, 48), m_color, devicePixelRatioF());
        // Centres the 48-pixel mark: in a side 200 wide it starts at x = (200 - 48) / 2 = 76.
        p.drawPixmap(QPointF((width() - 48) / 2.0, (height() - 48) / 2.0), icon);
    }

private:
    QColor m_color;
};

} // namespace

CardTextField::CardTextField(CardEditorState &state, CardEditorState::Side side, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_state(state)
    , m_side(side)
{
    // Each side reads in the direction of its own script, whatever the app's language; the
    // plain layout only places a line on the right when told so outright.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        const Qt::LayoutDirection direction = AiMarkdown::resolveDirection(toPlainText(), Qt::LeftToRight);
        QTextOption option = document()->defaultTextOption();
        // AlignAbsolute doubles as the sign that this handler has already set the option. A fresh
        // document lacks it, so the first change goes through even when the direction already
        // matches; after that, a key press that keeps the direction skips laying out the whole
        // text again.
        if (option.textDirection() == direction && (option.alignment() & Qt::AlignAbsolute))
            return;
        option.setTextDirection(direction);
        // Without AlignAbsolute Qt mirrors left and right in right-to-left text, and AlignRight
        // would then put the line on the left.
        option.setAlignment((direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
        document()->setDefaultTextOption(option);
        document()->markContentsDirty(0, document()->characterCount());
    });
}

// Qt asks this before it accepts a drag or offers to paste. It has to say yes to the same pictures
// that insertFromMimeData() takes, so both go by pasteSource(); plain text falls through to the
// base class.
bool CardTextField::canInsertFromMimeData(const QMimeData *source) const
{
    return CardEditorState::pasteSource(source).kind != CardEditorState::PasteSource::none
        || QPlainTextEdit::canInsertFromMimeData(source);
}

void CardTextField::insertFromMimeData(const QMimeData *source)
{
    // When a picture is found it wins: any text in the same mime data is not inserted.
    const CardEditorState::PasteSource found = CardEditorState::pasteSource(source);
    switch (found.kind) {
    case CardEditorState::PasteSource::none:
        QPlainTextEdit::insertFromMimeData(source);
        return;
    // A picture is handled here even when a save or another picture holds it back.
    case CardEditorState::PasteSource::file:
        m_state.attachFile(m_side, found.path);
        return;
    case CardEditorState::PasteSource::data:
        m_state.attachBytes(m_side, found.bytes);
        return;
    }
}

CardSideArea::CardSideArea(CardEditorState &state, CardEditorState::Side side, bool papercraft, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_side(side)
    , m_papercraft(papercraft)
{
    const bool front = side == CardEditorState::Side::front;
    setObjectName(front ? QStringLiteral("front") : QStringLiteral("back"));
    // The paper sheet keeps its margin on the left in every language; the text keeps its own direction.
    if (papercraft)
        setLayoutDirection(Qt::LeftToRight);
    const AppLocalizations &t = CurrentTexts::of(parent);
    const QColor ink = papercraft ? QColor(0xFF3E2723) : QColor(Qt::white);
    const QColor accent = papercraft ? CardEditingLook::paperBrown : (front ? CardEditingLook::cyan : CardEditingLook::blue);

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(papercraft ? 12 : 14, 10, 10, 10);
    col->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    auto *dot = new QLabel(QStringLiteral("●"), this);
    dot->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(accent.name()));
    dot->setFont(CardEditingLook::font(10));
    top->addWidget(dot, 0, Qt::AlignTop);
    const QString caption = papercraft ? (front ? QStringLiteral("FRONT") : QStringLiteral("BACK"))
                                       : (front ? t.cardFrontOfCard() : t.cardBackOfCard());
    auto *label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("label"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(CardEditingLook::font(12, QFont::Bold));
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(accent.name()));
    // Ignored lets the caption shrink below its natural width, so a long translation cannot widen
    // the side or push the buttons out. The stretch of 1 gives it whatever room is left.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    top->addWidget(label, 1, Qt::AlignTop);
    // Papercraft: a column at the top right over the paper; standard: a row in the top line.
    m_buttons = papercraft ? new QWidget(this) : nullptr;
    // The cast gives both branches one type. The papercraft column is installed on m_buttons,
    // which sits in no layout of this widget and is placed by resizeEvent(); the standard row has
    // no owner until it is added to the top line below.
    auto *buttons = papercraft ? static_cast<QBoxLayout *>(new QVBoxLayout(m_buttons)) : new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->setContentsMargins(0, 0, 0, 0);
    // The two AI buttons exist on the front only, so code shared by both sides has to test for
    // them, as sync() does.
    if (front) {
        m_aiAnswer = sideButton(QStringLiteral("ai_answer"), QStringLiteral("round/auto_awesome"), QColor(0xFFE873F5));
        m_aiImage = sideButton(QStringLiteral("ai_image"), QStringLiteral("round/image"), QColor(0xFF42D0F4));
        buttons->addWidget(m_aiAnswer);
        buttons->addWidget(m_aiImage);
        connect(m_aiAnswer, &QToolButton::clicked, this, [this] { Detached::start(m_state.generateAnswer(), kTag); });
        connect(m_aiImage, &QToolButton::clicked, this, [this] { Detached::start(m_state.generateImage(), kTag); });
    }
    m_pick = sideButton(QStringLiteral("pick_image"), QStringLiteral("round/photo_camera"), QColor(0xFF9F7DFF));
    buttons->addWidget(m_pick);
    connect(m_pick, &QToolButton::clicked, this, &CardSideArea::pickRequested);
    if (!papercraft)
        top->addLayout(buttons);

    m_field = new CardTextField(state, side, this);
    m_field->setObjectName(QStringLiteral("field"));
    m_field->setFrameShape(QFrame::NoFrame);
    m_field->setPlaceholderText(papercraft ? (front ? t.cardHintTypeHere() : t.cardHintTypeAnswer()) : t.cardTypeHere());
    m_field->setFont(papercraft ? CardEditingLook::font(18) : CardEditingLook::cardFont(17));
    m_field->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; background: transparent; border: none; }").arg(ink.name()));
    // The text is loaded before the connection below is made, so filling the field does not write
    // back to the state. The field's own direction handler is connected in its constructor and
    // does run for this text.
    m_field->setPlainText(state.text(side));
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] { m_state.setText(m_side, m_field->toPlainText()); });

    m_imageHolder = new QWidget(this);
    m_imageHolder->setObjectName(QStringLiteral("image_holder"));
    auto *holder = new QVBoxLayout(m_imageHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    if (papercraft) {
        // The paper look: header, the field right of the margin, the picture strip at the bottom.
        col->addLayout(top);
        auto *body = new QHBoxLayout;
        // The right margin keeps the text clear of the floating buttons: with the outer 10 the
        // field ends 50 from the edge, while the 34-wide buttons cover 10 to 44, leaving a gap of
        // 6. On the left, the outer 12 less 8 starts the field 4 past kLeft.
        body->setContentsMargins(int(PaperLinesPainter::kLeft) - 8, 0, 40, 0);
        body->addWidget(m_field, 1);
        col->addLayout(body, 1);
        m_imageHolder->setFixedHeight(132);
        col->addWidget(m_imageHolder);
    } else {
        col->addLayout(top);
        auto *body = new QHBoxLayout;
        body->setSpacing(10);
        m_imageHolder->setFixedWidth(150);
        body->addWidget(m_imageHolder);
        body->addWidget(m_field, 1);
        col->addLayout(body, 1);
    }
    m_overlay = new DropOverlay(papercraft, this);

    DropTarget::Callbacks callbacks;
    callbacks.onFiles = [this](const QStringList &files) { dropFiles(files); };
    callbacks.onHover = [this](bool on) { setDropHover(on); };
    new DropTarget(this, callbacks);
    connect(&m_state, &CardEditorState::textsReset, this, [this] {
        // Without the blocker, setPlainText() would send the text just read from the state
        // straight back through setText().
        const QSignalBlocker block(m_field);
        m_field->setPlainText(m_state.text(m_side));
    });
    // Comes last because it needs the buttons and the image holder to exist.
    sync();
}

// Papercraft ignores the given colour and draws a cream icon on a brown disc, where the radius of
// 17 is half the button's 34. The standard look uses the colour for the icon and, at alpha 120,
// for the border.
QToolButton *CardSideArea::sideButton(const QString &name, const QString &icon, const QColor &color)
{
    auto *b = new QToolButton(this);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    // The field keeps its focus when a side button is tapped.
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(34, 34);
    b->setIconSize(QSize(18, 18));
    const QColor ink = m_papercraft ? QColor(0xFFFFF8E1) : color;
    b->setIcon(QIcon(Icons::pixmap(icon, QSizeF(18, 18), ink, devicePixelRatioF())));
    b->setStyleSheet(m_papercraft ? QStringLiteral("QToolButton { border: none; border-radius: 17px; background: #8B4513; }"
                                                   "QToolButton:disabled { background: #C9A27E; }")
                                  : QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 8px; background: %2; }"
                                                   "QToolButton:disabled { border-color: #33475F; }")
                                        .arg(QColor(color.red(), color.green(), color.blue(), 120).name(QColor::HexArgb),
                                             CardEditingLook::cardBackground().name()));
    return b;
}

void CardSideArea::dropFiles(const QStringList &paths)
{
    // The cover goes away first, so it does not stay up when the drop is turned down below.
    setDropHover(false);
    // Only the topmost screen takes a drop.
    const Route *route = Route::of(this);
    const Navigator *navigator = Navigator::of(this);
    // A drop is refused only when a route and a navigator are both found and another route is
    // current; without either it goes through.
    if (route && navigator && !navigator->isCurrent(route))
        return;
    // At most one file is attached, however many were dropped, and none when firstDroppable()
    // finds nothing usable.
    if (const std::optional<QString> path = CardEditorState::firstDroppable(paths))
        m_state.attachFile(m_side, *path);
}

void CardSideArea::setDropHover(bool on)
{
    m_hover = on;
    // The cover is in no layout, so its size is set here and in resizeEvent(), and it is raised
    // above the field, the picture and the buttons.
    m_overlay->setGeometry(rect());
    m_overlay->setVisible(on);
    m_overlay->raise();
}

void CardSideArea::sync()
{
    // Picking is held back only by a picture being prepared on this very side, whereas the AI
    // flags are asked for without a side.
    const bool preparingHere = m_state.preparing() == m_side;
    if (m_aiAnswer) {
        m_aiAnswer->setEnabled(!m_state.aiAnswerBusy());
        m_aiImage->setEnabled(!m_state.aiImageBusy());
    }
    m_pick->setEnabled(!preparingHere);
    rebuildImage();
}

void CardSideArea::rebuildImage()
{
    const CardEditorState::ImageData &data = m_state.image(m_side);
    const bool shows = !data.previewBytes.isEmpty() || data.image.has_value();
    m_imageHolder->setVisible(data.has());
    // With the same content the existing box stays, so a sync() for some other change does not
    // create a new SideImage and start loading the picture again.
    if (m_imageBox && data.previewBytes == m_shownBytes && data.image == m_shownValue)
        return;
    // deleteLater() keeps the old box and its remove button alive until control returns to the
    // event loop, so a rebuild reached from that button's click does not destroy it in the middle
    // of its signal.
    if (m_imageBox)
        m_imageBox->deleteLater();
    // Both pointers are cleared together, so resizeEvent() does not move a button whose box is
    // about to go.
    m_imageBox = nullptr;
    m_removeImage = nullptr;
    m_shownBytes = data.previewBytes;
    m_shownValue = data.image;
    if (!data.has())
        return;
    auto *box = new QWidget(m_imageHolder);
    m_imageBox = box;
    box->setObjectName(QStringLiteral("image_section"));
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    const int height = m_papercraft ? 120 : 150;
    if (shows) {
        // Preview bytes take precedence over the stored image value, which is dereferenced only
        // when there are no bytes; `shows` guarantees that it is then set.
        SideImage *image = !data.previewBytes.isEmpty() ? new SideImage(data.previewBytes, height, box)
                                                        : new SideImage(*data.image, m_state.params().boxUgid, height, box);
        image->setObjectName(QStringLiteral("image"));
        stack->addWidget(image);
        if (!m_papercraft) {
            // Beside the field, over the whole height of the side's body.
            image->setMinimumHeight(80);
            image->setMaximumHeight(QWIDGETSIZE_MAX);
            image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        }
    }
    // The button is in no layout, so it floats over the picture; raise() below keeps it on top and
    // resizeEvent() puts it in the corner.
    m_removeImage = new QToolButton(box);
    m_removeImage->setObjectName(QStringLiteral("remove_image"));
    m_removeImage->setCursor(Qt::PointingHandCursor);
    m_removeImage->setFixedSize(24, 24);
    m_removeImage->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/close"), QSizeF(14, 14), Qt::white, devicePixelRatioF())));
    m_removeImage->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 12px; background: rgba(0,0,0,150); }"));
    connect(m_removeImage, &QToolButton::clicked, this, [this] { m_state.removeImage(m_side); });
    m_imageHolder->layout()->addWidget(box);
    box->show();
    m_removeImage->raise();
    // The new box gets its size from the layout only later, so placing the button now would use a
    // stale width. The queued call runs from the event loop, and is dropped if this widget is
    // destroyed first. resizeEvent() ignores its argument, so null is fine.
    QMetaObject::invokeMethod(this, [this] { resizeEvent(nullptr); }, Qt::QueuedConnection);
}

void CardSideArea::resizeEvent(QResizeEvent *)
{
    if (m_overlay)
        m_overlay->setGeometry(rect());
    if (m_buttons) {
        m_buttons->adjustSize();
        // In a side 400 wide, a 34-wide column lands at x = 400 - 34 - 10 = 356.
        const int x = layoutDirection() == Qt::RightToLeft ? 10 : width() - m_buttons->width() - 10;
        m_buttons->move(x, 10);
        m_buttons->raise();
        // Raising the column has just put it above a visible drop cover, so the cover is raised
        // again.
        if (m_overlay && m_overlay->isVisible())
            m_overlay->raise();
    }
    if (m_removeImage && m_imageBox)
        m_removeImage->move(m_imageBox->width() - 28, 4);
}

void CardSideArea::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), CardEditingLook::cardBackground());
    if (!m_papercraft)
        return;
    PaperLinesPainter().paint(p, size());
    p.setPen(QPen(QColor(0x66E57373), 1.2));
    // The margin line lies 14 left of kLeft, about 18 before the field starts, and runs the full
    // height of the sheet.
    p.drawLine(QPointF(PaperLinesPainter::kLeft - 14, 0), QPointF(PaperLinesPainter::kLeft - 14, height()));
}
