/*
 * Shows the coach's answer as a card and offers the button that asks for one. The card is put
 * together once, in its constructor, from the feedback and the set of suggestions already added;
 * it has no way to update itself, so a change in either needs a new card. Its paintEvent() draws
 * just the frame and the ground behind the child widgets. The button paints itself entirely, and
 * setBusy() drives the text, spinner and clicks through m_busy.
 */
#include "features/productivity/review/ui/review_coach_card.h"

#include "features/productivity/review/ui/review_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/icons.h"
#include "utils/colors.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// Empty parts of the feedback leave no heading behind. `onAdd` has to hold a function, because a
// click on a suggestion calls it without a test.
CoachCard::CoachCard(const CoachFeedback &feedback, const QSet<QString> &added, std::function<void(const QString &)> onAdd,
                     QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("review-coach-card"));
    const ReviewLook look = ReviewLook::current();
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(18, 16, 18, 16);
    col->setSpacing(10);
    auto *head = new QHBoxLayout;
    auto *badge = new QLabel;
    badge->setFixedSize(36, 36);
    // 72 device pixels at a ratio of 2 make 36 logical ones, so the drawing below uses coordinates
    // from 0 to 36.
    QPixmap pm(72, 72);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    {
        // The painter has a block of its own so that it has finished with the pixmap before the
        // label receives it.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient g(0, 0, 36, 0);
        g.setColorAt(0, kReviewIndigo);
        g.setColorAt(1, kReviewTeal);
        p.setBrush(g);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(0, 0, 36, 36));
        Icons::paint(p, QRectF(9, 9, 18, 18), QStringLiteral("round/auto_awesome"), Qt::white);
    }
    badge->setPixmap(pm);
    head->addWidget(badge);
    QLabel *coachName = look.label(t.reviewCoachName().toUpper(), 11, QFont::DemiBold, look.faint);
    coachName->setWordWrap(false);
    head->addWidget(coachName, 1);
    col->addLayout(head);
    if (!feedback.title.isEmpty()) {
        QLabel *title = look.label(feedback.title, 19, QFont::Black);
        title->setObjectName(QStringLiteral("review-coach-title"));
        col->addWidget(title);
    }

    // Headings beside their icon; paragraphs under them, indented, straight in the column so
    // their wrapped height is measured at the card's width.
    const auto section = [&](const QString &icon, const QColor &accent, const QString &heading, const QString &text) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(look.icon(icon, 18, accent));
        QLabel *h = look.label(heading, 12, QFont::Bold, accent);
        h->setWordWrap(false);
        row->addWidget(h, 1);
        col->addLayout(row);
        // The suggestions pass an empty text to get the heading alone, and then add their own
        // rows.
        if (!text.isEmpty()) {
            QLabel *paragraph = look.label(text, 14, QFont::Normal, Colors::withOpacity(look.text, 0.9));
            // 28 is the icon's 18 plus the row's spacing of 10, which puts the paragraph right
            // under the heading's text. The suggestion rows use the same indent.
            paragraph->setContentsMargins(28, 0, 0, 0);
            col->addWidget(paragraph);
        }
    };
    if (!feedback.status.isEmpty())
        section(QStringLiteral("round/insights"), kReviewBlue, t.reviewCoachStatus(), feedback.status);
    if (!feedback.feedback.isEmpty())
        section(QStringLiteral("round/favorite"), kReviewPink, t.reviewCoachFeedback(), feedback.feedback);
    if (!feedback.suggestions.isEmpty()) {
        section(QStringLiteral("round/tips_and_updates"), kReviewGreen, t.reviewCoachNext(), QString());
        for (const QString &s : feedback.suggestions) {
            auto *row = new QHBoxLayout;
            row->setContentsMargins(28, 0, 0, 0);
            QLabel *text = look.label(QStringLiteral("• ") + s, 14, QFont::Normal,
                                      Colors::withOpacity(look.paper ? ThemeLooks::brown800 : QColor(Qt::white), 0.88));
            row->addWidget(text, 1);
            // A suggestion is recognised by its exact text, so the set must hold the strings just
            // as `onAdd` received them. An added one shows a check mark and can't be added again
            // from this card.
            if (added.contains(s)) {
                QLabel *check = look.icon(QStringLiteral("round/check_circle"), 22, kReviewCheck);
                check->setObjectName(QStringLiteral("review-suggestion-added"));
                row->addWidget(check, 0, Qt::AlignTop);
            } else {
                auto *add = new QToolButton;
                add->setObjectName(QStringLiteral("review-suggestion-add"));
                add->setAutoRaise(true);
                add->setCursor(Qt::PointingHandCursor);
                add->setToolTip(t.reviewAddToNextWeek());
                add->setAccessibleName(t.reviewAddToNextWeek());
                add->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/playlist_add"), QSizeF(22, 22),
                                                 look.paper ? kReviewGold : kReviewBlue, 2.0)));
                add->setIconSize(QSize(22, 22));
                // Both are captured by value: the click comes long after the constructor's
                // references have ended.
                connect(add, &QToolButton::clicked, this, [onAdd, s] { onAdd(s); });
                row->addWidget(add, 0, Qt::AlignTop);
            }
            col->addLayout(row);
        }
    }
}

void CoachCard::paintEvent(QPaintEvent *)
{
    const ReviewLook look = ReviewLook::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is 2 wide and runs centred on the outline, so without the inset of 1 its outer half
    // would be cut off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QLinearGradient frame(r.topLeft(), r.topRight());
    frame.setColorAt(0, kReviewSparkle);
    frame.setColorAt(1, QColor(0xFF2DD4BF));
    p.setPen(QPen(QBrush(frame), 2));
    p.setBrush(look.paper ? QColor(0xFFFFFBF5) : QColor(0xFF0B1B44));
    p.drawRoundedRect(r, 18, 18);
}

CoachButton::CoachButton(QString label, QString busyLabel, QWidget *parent)
    : QAbstractButton(parent)
    , m_label(std::move(label))
    , m_busyLabel(std::move(busyLabel))
{
    setCursor(Qt::PointingHandCursor);
    // The parameters have been moved from by now, so only the members still hold the texts.
    setText(m_label);
    setAccessibleName(m_label);
    setMinimumHeight(44);
    setFont(ThemeLooks::font(14, QFont::Bold));
}

void CoachButton::setBusy(bool busy)
{
    m_busy = busy;
    setText(busy ? m_busyLabel : m_label);
    if (busy) {
        auto *timer = new QTimer(this);
        // The timer isn't stopped by setBusy(false); it removes itself at the next tick that finds
        // the button no longer busy.
        connect(timer, &QTimer::timeout, this, [this, timer] {
            if (!m_busy) {
                timer->deleteLater();
                return;
            }
            // One timer takes 12 steps of 30 degrees for a turn, at 80 ms each 960 ms.
            m_angle = (m_angle + 30) % 360;
            update();
        });
        timer->start(80);
    }
    update();
}

QSize CoachButton::sizeHint() const
{
    // The 64 are the icon's 18, the gap of 8 and 19 free on either side. paintEvent() cuts the
    // text at the same allowance, so at this width it fits whole.
    return QSize(fontMetrics().horizontalAdvance(text()) + 64, 44);
}

void CoachButton::mousePressEvent(QMouseEvent *event)
{
    // Returning before the base class sees the press keeps it from starting a click, and accepting
    // it keeps it from going on to the parent widget.
    if (m_busy || !isEnabled()) {
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void CoachButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, kReviewIndigo);
    g.setColorAt(1, kReviewTeal);
    // A busy button keeps its full colour even when it is disabled too; only an idle disabled one
    // fades.
    p.setOpacity(isEnabled() || m_busy ? 1.0 : 0.45);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(rect()), 14, 14);
    const QFontMetrics fm(font());
    const QString shown = fm.elidedText(text(), Qt::ElideRight, width() - 64);
    // Icon, gap and text are centred as one group. At 300 wide with a text of 150, the group is
    // 176, the icon starts at 62 and the text at 62 + 26 = 88.
    const int w = 18 + 8 + fm.horizontalAdvance(shown);
    const int x = (width() - w) / 2;
    const QRectF iconRect(x, (height() - 18) / 2.0, 18, 18);
    if (m_busy) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree and counterclockwise, hence the factor 16, and
        // the minus sign that makes the spinner turn clockwise.
        p.drawArc(iconRect.adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
    } else {
        Icons::paint(p, iconRect, QStringLiteral("round/auto_awesome"), Qt::white);
    }
    p.setPen(Qt::white);
    p.setFont(font());
    p.drawText(QRectF(x + 26, 0, width() - x - 26, height()), Qt::AlignVCenter | Qt::AlignLeft, shown);
}
