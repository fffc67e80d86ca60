/*
 * Builds the view of one shared deck's details and the waiting view shown before it. The panel's
 * constructor assembles its content once from the deck details and the screen size; afterwards
 * only the speakers' playing state and the pictures change. A sample card holds two side views,
 * whose pictures are decoded on a worker thread and put in place on the UI thread. A tap on a
 * speaker goes to the shared LibraryState, whose speakingChanged comes back to followSpeech, so
 * the buttons mirror the state and don't decide it. Adding and closing are passed on as signals.
 */
#include "features/library/ui/library_details_view.h"

#include "features/library/library_rules.h"
#include "features/library/library_state.h"
#include "features/library/ui/library_pieces.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "l10n/local_digits.h"
#include "services/text.h"
#include "toolkit/drag_scroll.h"
#include "toolkit/icons.h"
#include "toolkit/sideways_wheel.h"
#include "utils/detached.h"
#include "utils/theme_translations.h"
#include "widgets/common/ai_markdown_text.h"

#include <QCoroFuture>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QtConcurrent/QtConcurrentRun>

#include <limits>

namespace {

const QString kTag = QStringLiteral("[Library] ");

QLabel *plainLabel(const QString &text, const QFont &font, const QColor &colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Titles, notes and sample texts come from deck data. Left to itself a QLabel guesses the
    // format and would render a text that looks like HTML; with PlainText the tags stay visible
    // characters.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

// The scroll area takes ownership of the inner widget, so callers may create it without a parent.
// As the area resizes it to the viewport's width, long texts wrap instead of running off sideways,
// which is why the horizontal bar can stay off.
QScrollArea *scrolling(QWidget *inner, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setWidget(inner);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The second selector steps through the viewport to the inner widget, so that what is painted
    // behind the area shows through.
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    return area;
}

class LibraryAddButton : public QAbstractButton
{
public:
    LibraryAddButton(const QString &text, const LibraryLook &look, QWidget *parent)
        : QAbstractButton(parent)
        , m_look(look)
    {
        setText(text);
        setFixedHeight(52);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("libraryAdd"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Icon then text, centred: placed by hand in either reading direction.
        p.setLayoutDirection(Qt::LeftToRight);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of one pixel keeps the antialiased edge inside the widget, where it isn't
        // clipped.
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        p.setBrush(m_look.accentGradient(r));
        p.setPen(Qt::NoPen);
        // Set before anything is drawn, the opacity dims the fill, the icon and the text together
        // while the button is held.
        if (isDown())
            p.setOpacity(0.85);
        p.drawRoundedRect(r, 16, 16);
        const QFont f = m_look.font(16, QFont::DemiBold, true);
        // The 30 is the 22 px icon and a gap of 8. A text 100 px wide gives w = 130: left to right
        // the icon takes 0 to 22 and the text 30 to 130; right to left the text takes 0 to 100 and
        // the icon 108 to 130.
        const qreal w = QFontMetricsF(f).horizontalAdvance(text()) + 30;
        const qreal x = r.center().x() - w / 2;
        // The icon leads on the reading side.
        const qreal iconX = m_look.rtl ? x + w - 22 : x;
        const qreal textX = m_look.rtl ? x : x + 30;
        Icons::paint(p, QRectF(iconX, r.center().y() - 11, 22, 22), QStringLiteral("round/add"), Qt::white);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(textX, r.top(), w - 30, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    LibraryLook m_look;
};

class LibraryCloseButton : public QAbstractButton
{
public:
    LibraryCloseButton(const LibraryLook &look, QWidget *parent)
        : QAbstractButton(parent)
        , m_look(look)
    {
        setFixedSize(36, 36);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("libraryClose"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(m_look.panel());
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(rect()));
        // Inset by 8 on a 36 px button, the icon is 20 px wide.
        Icons::paint(p, QRectF(rect()).adjusted(8, 8, -8, -8), QStringLiteral("round/close"), m_look.text());
    }

private:
    LibraryLook m_look;
};

// The details' own look: warm paper under papercraft, a dark blue everywhere else.
LibraryLook detailsLook()
{
    // Starting from the current look keeps its reading direction; just the theme is replaced, so
    // anime and fantasy count as standard here.
    LibraryLook look = LibraryLook::current();
    if (!look.paper())
        look.look = ThemeLook::standard;
    return look;
}

} // namespace

// Speaker ---------------------------------------------------------------------------------

LibrarySpeakerButton::LibrarySpeakerButton(int side, QWidget *parent)
    : QAbstractButton(parent)
    , m_pulse(new QVariantAnimation(this))
{
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("librarySpeaker"));
    m_pulse->setStartValue(0.9);
    m_pulse->setEndValue(1.1);
    m_pulse->setDuration(1000);
    // A loop count of -1 repeats until stop(). The value climbs from 0.9 to 1.1 in a second and
    // then jumps back to 0.9.
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

// The early return lets followSpeech call this on its whole list at each change: a button that
// goes on playing keeps its pulse running instead of starting it over.
void LibrarySpeakerButton::setPlaying(bool playing)
{
    if (m_playing == playing)
        return;
    m_playing = playing;
    if (playing)
        m_pulse->start();
    else
        m_pulse->stop();
    // Stopping the animation sends no further valueChanged, so without this update the button
    // would keep its last playing picture.
    update();
}

void LibrarySpeakerButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal scale = m_playing ? m_pulse->currentValue().toDouble() : 1.0;
    const QRectF full(rect());
    // The disc is capped at the button's size, since anything larger would be clipped. On a 36 px
    // button it grows from 32.4 px at 0.9 to 36 px at 1.0 and stays there up to 1.1.
    const QSizeF s = full.size() * qMin(1.0, scale);
    const QRectF disc(full.center() - QPointF(s.width() / 2, s.height() / 2), s);
    p.setBrush(m_playing ? QColor(0xBFDBFE) : QColor(255, 255, 255, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(disc);
    const qreal inset = full.width() * 0.24;
    Icons::paint(p, disc.adjusted(inset * scale, inset * scale, -inset * scale, -inset * scale),
                 m_playing ? QStringLiteral("round/graphic_eq") : QStringLiteral("round/volume_up"),
                 m_playing ? QColor(0x1D4ED8) : QColor(0xE0E7FF));
}

// Side ------------------------------------------------------------------------------------

LibrarySideView::LibrarySideView(const SampleSide &side, qreal px, int maxPictureHeight, const LibraryLook &look, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("librarySide"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(8);
    // This stretch and the one at the end share the spare height, which centres the content
    // vertically.
    column->addStretch();
    const QString &text = side.text;
    // The text row is left out just for a side that has a picture and no text. A side with neither
    // still gets an empty label.
    if (!text.isEmpty() || !side.hasImage()) {
        // One of the three signs is enough to choose the markdown renderer. A plain label would
        // show formulas and tags as raw characters.
        m_markup = TextService::hasLatex(text) || TextService::hasHtml(text) || LibraryRules::markupInPreview(text);
        if (m_markup) {
            TextStyle style;
            style.fontSize = px;
            style.color = look.text();
            style.fontFamily = look.font(px).family();
            column->addWidget(new AiMarkdownText(text, style, QColor(0xFF8B5CF6), std::nullopt, true, AiMarkup::conservative, this));
        } else {
            QLabel *label = plainLabel(text, look.font(px, QFont::Medium), look.text(), this);
            label->setAlignment(Qt::AlignCenter);
            // The direction is taken from the text itself, not from the app's language, because a
            // card may teach a language that runs the other way.
            label->setLayoutDirection(AiMarkdownText::resolveDirection(text));
            column->addWidget(label);
        }
    }
    if (side.hasImage()) {
        m_picture = new QLabel(this);
        m_picture->setObjectName(QStringLiteral("libraryPicture"));
        m_picture->setAlignment(Qt::AlignCenter);
        // The height is reserved before decoding ends, so the text above doesn't jump when the
        // picture arrives.
        m_picture->setFixedHeight(maxPictureHeight);
        column->addWidget(m_picture);
        // Started last, because decode() writes to m_picture.
        Detached::start(decode(side.image, maxPictureHeight), kTag);
    }
    column->addStretch();
}

// Both arguments are taken by value: the coroutine is suspended while the worker runs, and a
// reference to the caller's sample might be gone by then. Three results are told apart: no value
// for text that isn't base64, a null image for bytes that are no readable picture, and the fitted
// image.
QCoro::Task<> LibrarySideView::decode(QString base64, int maxHeight)
{
    // The view can be deleted while the worker runs. This pointer then turns null and is checked
    // after the wait, before a member is touched.
    QPointer<LibrarySideView> self(this);
    // Read here on the UI thread, because the job runs on another thread and must not touch the
    // widget. For the same reason the lambda captures copies and not this.
    const qreal dpr = devicePixelRatioF();
    auto job = [base64, maxHeight, dpr]() -> std::optional<QImage> {
        const auto bytes = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            return std::nullopt;
        QImage image;
        image.loadFromData(*bytes);
        // Fitted into its box whole, larger or smaller.
        if (!image.isNull())
            image = image.scaledToHeight(qRound(maxHeight * dpr), Qt::SmoothTransformation);
        return image;
    };
    // The wait leaves the UI thread free, and the coroutine resumes on it, so the label may be
    // changed below.
    const std::optional<QImage> image = co_await QtConcurrent::run(std::move(job));
    if (!self)
        co_return;
    // Set for each of the three results, a failed one included, and before pictureReady, so that a
    // receiver of the signal already finds it true.
    m_decoded = true;
    if (!image) {
        // Not base64: the side shows its text alone.
        m_picture->hide();
    } else if (!image->isNull()) {
        // Rounded corners of 8 on the fitted picture.
        QImage rounded(image->size(), QImage::Format_ARGB32_Premultiplied);
        rounded.fill(Qt::transparent);
        QPainter p(&rounded);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rounded.rect()), 8 * dpr, 8 * dpr);
        p.setClipPath(clip);
        p.drawImage(0, 0, *image);
        // The painter has to finish with the image before it is turned into a pixmap.
        p.end();
        QPixmap pm = QPixmap::fromImage(rounded);
        // The image was scaled in device pixels: a height of 60 at a ratio of 2 is 120 pixels.
        // Giving the pixmap the same ratio shows it 60 high again, and the corner radius of 8 *
        // dpr comes out as 8.
        pm.setDevicePixelRatio(dpr);
        m_picture->setPixmap(pm);
    }
    Q_EMIT pictureReady();
}

// Details ---------------------------------------------------------------------------------

LibraryDetailsPanel::LibraryDetailsPanel(LibraryState &state, DeckDetails details, bool tablet, QSize screen, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
    , m_details(std::move(details))
    , m_tablet(tablet)
    , m_look(detailsLook())
    , m_speaks(LibraryRules::isLanguageSubject(state.selectedCategory(), state.selectedSubject()))
{
    setObjectName(tablet ? QStringLiteral("libraryDetailsDialog") : QStringLiteral("libraryDetailsSheet"));
    setAttribute(Qt::WA_StyledBackground, false);
    // Child widgets inherit this direction, so the layouts below mirror themselves. Parts placed
    // by hand, such as the speaker, have to look at m_look.rtl.
    setLayoutDirection(m_look.rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const AppLocalizations &texts = CurrentTexts::of(&state);
    // On the tablet the smaller limit wins: a 1280 by 800 screen gives 700 by 680, while 600 by
    // 500 gives 480 by 420, where the 80 px margin is tighter than 85 percent.
    const int width = tablet ? qMin(700, screen.width() - 120) : screen.width();
    const int height = tablet ? qMin(int(screen.height() * 0.85), screen.height() - 80) : int(screen.height() * 0.9);
    setFixedSize(width, height);

    // The header and the add button sit directly in this layout and stay in view; the body between
    // them scrolls.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, tablet ? 20 : 10, 24, 20);
    outer->setSpacing(12);
    if (!tablet) {
        auto *handle = new QWidget(this);
        handle->setFixedSize(44, 5);
        handle->setAutoFillBackground(true);
        QPalette pal = handle->palette();
        pal.setColor(QPalette::Window, m_look.dimText());
        handle->setPalette(pal);
        outer->addWidget(handle, 0, Qt::AlignHCenter);
    }
    QString title = m_details.title;
    if (title.isEmpty())
        title = tablet ? texts.boxUntitledBox() : QStringLiteral("Untitled");
    auto *header = new QHBoxLayout;
    QLabel *titleLabel = plainLabel(title, m_look.font(tablet ? 22 : 20, QFont::Bold, true), m_look.text(), this);
    titleLabel->setObjectName(QStringLiteral("libraryDetailsTitle"));
    header->addWidget(titleLabel, 1);
    // On the phone m_close stays null, so callers of closeButton() have to expect that.
    if (tablet) {
        m_close = new LibraryCloseButton(m_look, this);
        m_close->setToolTip(texts.commonClose());
        connect(m_close, &QAbstractButton::clicked, this, &LibraryDetailsPanel::closeRequested);
        header->addWidget(m_close, 0, Qt::AlignTop);
    }
    outer->addLayout(header);

    // The body has no parent until scrolling() takes it over at the end, once its column is
    // filled.
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 14, 0);
    column->setSpacing(14);
    if (!m_details.note.isEmpty()) {
        auto *note = new QWidget(body);
        note->setObjectName(QStringLiteral("libraryNote"));
        auto *row = new QHBoxLayout(note);
        auto *icon = new QLabel(note);
        icon->setPixmap(Icons::pixmap(QStringLiteral("round/info"), QSizeF(20, 20), QColor(0x93C5FD), devicePixelRatioF()));
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addWidget(plainLabel(m_details.note, m_look.font(13), m_look.text(), note), 1);
        note->setAutoFillBackground(true);
        QPalette pal = note->palette();
        pal.setColor(QPalette::Window, m_look.paper() ? QColor(0xFFF3D6) : QColor(0x1E3A8A));
        note->setPalette(pal);
        column->addWidget(note);
    }
    // Cards and copies: a row on the phone, two chips on the tablet.
    auto *stats = new QHBoxLayout;
    auto stat = [&](const QString &icon, const QString &shown) {
        auto *box = new QWidget(body);
        box->setObjectName(QStringLiteral("libraryStat"));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(tablet ? 12 : 0, 8, 12, 8);
        auto *pic = new QLabel(box);
        pic->setPixmap(Icons::pixmap(icon, QSizeF(20, 20), m_look.text(), devicePixelRatioF()));
        row->addWidget(pic);
        QLabel *text = plainLabel(shown, m_look.font(14, QFont::DemiBold), m_look.text(), box);
        // plainLabel turns wrapping on; a count has to stay on one line.
        text->setWordWrap(false);
        row->addWidget(text);
        row->addStretch();
        if (tablet) {
            box->setAutoFillBackground(true);
            QPalette pal = box->palette();
            pal.setColor(QPalette::Window, m_look.panel());
            box->setPalette(pal);
        }
        // With a stretch of 1 the two tablet chips share the width equally. On the phone they keep
        // their own width, and the stretch added after them packs them to the reading side.
        stats->addWidget(box, tablet ? 1 : 0);
    };
    // A total the server did not send as a number counts as none.
    stat(QStringLiteral("filled/style"), localDigits(texts.libraryCards(m_details.cards.toInt())));
    // The count is 64-bit but this argument is an int, so it is clamped: 3,000,000,000 is passed
    // as 2,147,483,647 instead of wrapping round. The short number beside it is made from the full
    // count.
    stat(QStringLiteral("round/download"),
         localDigits(texts.libraryDownloadCount(int(std::min<qint64>(m_details.copies, std::numeric_limits<int>::max())), LibraryRules::shortNumber(m_details.copies))));
    if (!tablet)
        stats->addStretch();
    column->addLayout(stats);
    const QString subjectName = ThemeTranslations::getThemeName(m_details.subjectKey, AppLanguage::current());
    if (!subjectName.isEmpty()) {
        auto *pill = new LibraryPill(subjectName, LibraryPill::Style::phoneToggle, false, true, 13, m_look, body);
        pill->setObjectName(QStringLiteral("librarySubjectPill"));
        // The pill is a button by type and serves here as a label, so mouse events pass through
        // it.
        pill->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *row = new QHBoxLayout;
        row->addWidget(pill);
        row->addStretch();
        column->addLayout(row);
    }
    if (!m_details.samples.isEmpty()) {
        column->addWidget(plainLabel(texts.librarySampleCards(), m_look.font(17, QFont::Bold), m_look.text(), body));
        if (tablet) {
            auto *gridBox = new QWidget(body);
            auto *grid = new QGridLayout(gridBox);
            grid->setContentsMargins(0, 0, 0, 0);
            grid->setSpacing(16);
            // Taken off the panel's width are the outer margins (2 * 24), the grid's gap of 16 and
            // the column's margin of 14. A 700 px panel gives cells of 311 px, 239 px high. A
            // change to one of those margins has to be made here too.
            const int cell = (width - 48 - 16 - 14) / 2;
            const int n = std::min<qsizetype>(6, m_details.samples.size());
            for (int i = 0; i < n; ++i) {
                QWidget *card = sampleCard(m_details.samples[i], true, cell);
                card->setFixedSize(cell, qRound(cell / 1.3));
                // Two columns, filled row by row: sample 5 lands in row 2, column 1.
                grid->addWidget(card, i / 2, i % 2);
            }
            m_sampleCount = n;
            column->addWidget(gridBox);
        } else {
            auto *strip = new QWidget;
            auto *row = new QHBoxLayout(strip);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(14);
            // On a 400 px screen a card is 300 px wide. The carousel is 400 - 48 - 14 = 338 px, so
            // after the gap of 14 there are 24 px of the next card in sight.
            const int cardWidth = qRound(screen.width() * 0.75);
            for (const SampleCard &s : m_details.samples) {
                QWidget *card = sampleCard(s, false, cardWidth);
                card->setFixedSize(cardWidth, 280);
                row->addWidget(card);
            }
            m_sampleCount = m_details.samples.size();
            auto *carousel = new QScrollArea(body);
            carousel->setObjectName(QStringLiteral("libraryCarousel"));
            // The strip is handed over filled, because the area isn't set to resize it and takes
            // it at its size hint.
            carousel->setWidget(strip);
            carousel->setFrameShape(QFrame::NoFrame);
            carousel->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            carousel->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            // The 16 px beyond the cards' 280 are height that a horizontal bar can take.
            carousel->setFixedHeight(296);
            carousel->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
            // A plain mouse wheel reaches the samples past the edge too, and a mouse drag moves
            // them as a finger would.
            SidewaysWheel::install(carousel);
            DragScroll::install(carousel);
            column->addWidget(carousel);
        }
    }
    column->addStretch();
    outer->addWidget(scrolling(body, this), 1);

    m_add = new LibraryAddButton(texts.libraryAddToHome(), m_look, this);
    connect(m_add, &QAbstractButton::clicked, this, &LibraryDetailsPanel::addRequested);
    outer->addWidget(m_add);
    connect(&state, &LibraryState::speakingChanged, this, &LibraryDetailsPanel::followSpeech);
    // speakingChanged tells of changes alone. A side already being read when the panel opens is
    // picked up by this first call.
    followSpeech();
}

// Returns a card without a parent; the caller's layout adopts it. The width serves to place the
// speaker, so the caller has to fix the card to the same width.
QWidget *LibraryDetailsPanel::sampleCard(const SampleCard &card, bool tablet, int width)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("librarySampleCard"));
    box->setAutoFillBackground(true);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Window, m_look.paper() ? QColor(0xFFFBF0) : QColor(0x1E293B));
    box->setPalette(pal);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *front = new LibrarySideView(card.front, tablet ? 14 : 17, 60, m_look);
    auto *back = new LibrarySideView(card.back, tablet ? 13 : 15, 100, m_look);
    m_sides << front << back;
    QScrollArea *frontArea = scrolling(front, box);
    // Of the phone card's 280 px the front takes 120 and the rule 1, which leaves 159 for the
    // back. On the tablet both sides have a stretch of 1 and share the height.
    if (!tablet)
        frontArea->setFixedHeight(120);
    column->addWidget(frontArea, 1);
    column->addWidget(libraryRule(false, m_look, box));
    column->addWidget(scrolling(back, box), tablet ? 1 : 2);
    if (m_speaks) {
        auto *speaker = new LibrarySpeakerButton(tablet ? 28 : 36, box);
        // The speaker is in no layout, so it is mirrored by hand. Left to right on a 311 px card,
        // x is 311 - 28 - 8 = 275.
        const int x = m_look.rtl ? 8 : width - (tablet ? 28 : 36) - 8;
        speaker->move(x, 8);
        // It overlaps the front's scroll area and has to lie above it to be seen and tapped.
        speaker->raise();
        // The phone reads the raw side, the tablet the front's text; both are cleaned alike.
        const QString text = tablet ? card.front.text : card.front.raw;
        // The handler captures copies, as it runs long after this call and its card reference have
        // ended.
        const QString id = card.frontId;
        const QString subject = m_details.subjectKey;
        connect(speaker, &QAbstractButton::clicked, this, [this, text, id, subject] {
            Detached::start(m_state.speakText(text, id, subject), kTag);
        });
        // The two lists are parallel: followSpeech pairs them by index, so they must grow
        // together.
        m_speakers << speaker;
        m_speakerIds << card.frontId;
    }
    return box;
}

// With nothing being read the state's id has no value and equals none of the ids, so all speakers
// stop. Cards that share a front id pulse together.
void LibraryDetailsPanel::followSpeech()
{
    for (int i = 0; i < m_speakers.size(); ++i)
        m_speakers[i]->setPlaying(m_state.speakingCardId() == m_speakerIds[i]);
}

void LibraryDetailsPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(rect().topLeft(), rect().bottomLeft());
    if (m_look.paper()) {
        g.setColorAt(0, QColor(0xFFF8E7));
        g.setColorAt(1, QColor(0xF5E6C8));
    } else {
        g.setColorAt(0, QColor(0x1E293B));
        g.setColorAt(1, QColor(0x0F172A));
    }
    QPainterPath shape;
    const QRectF r(rect());
    // The phone's shape reaches 40 px below the widget. Its lower corners, with a radius of 35,
    // fall in that clipped part, so the sheet is rounded at the top alone.
    if (m_tablet)
        shape.addRoundedRect(r, 24, 24);
    else
        shape.addRoundedRect(r.adjusted(0, 0, 0, 40), 35, 35);
    p.fillPath(shape, g);
    if (m_look.paper()) {
        p.setPen(QPen(QColor(0xA1887F), 1.5));
        p.drawPath(shape);
    }
}

// Waiting ---------------------------------------------------------------------------------

LibraryWaitingPanel::LibraryWaitingPanel(bool tablet, QSize screen, QWidget *parent)
    : QWidget(parent)
    , m_tablet(tablet)
    , m_look(detailsLook())
{
    setObjectName(QStringLiteral("libraryWaiting"));
    // The phone's sheet takes 40 percent of the screen's height here and 90 percent once the
    // details are shown.
    if (tablet)
        setFixedSize(qMin(500, screen.width() - 80), 300);
    else
        setFixedSize(screen.width(), qRound(screen.height() * 0.4));
    auto *column = new QVBoxLayout(this);
    column->addWidget(new LibrarySpinner(m_look.paper() ? QColor(0x5D4037) : QColor(Qt::white), 40, this), 0, Qt::AlignCenter);
}

void LibraryWaitingPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    const QRectF r(rect());
    if (m_tablet)
        shape.addRoundedRect(r, 24, 24);
    else
        shape.addRoundedRect(r.adjusted(0, 0, 0, 40), 30, 30);
    // These are the colours the details panel's gradient starts with, so the top edge keeps its
    // colour when that panel follows.
    p.fillPath(shape, m_look.paper() ? QColor(0xFFF8E7) : QColor(0x1E293B));
}
