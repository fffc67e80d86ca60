/*
 * Shows one look's download as a dialog that switches between two faces, the buttons and the
 * progress ring. ThemeDownloadDialogState holds the progress and the failure; its changed signal
 * leads to refresh, which derives all texts and visibility from it, so no other method switches
 * faces. getTheme waits for the state's download and closes the route with true on success, while
 * the later button closes it with false. StrikeWidget::showDownloadDialog reads that result.
 */
#include "features/progress/ui/theme_download_dialog.h"

#include "features/progress/theme_download_dialog_state.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/route.h"
#include "utils/detached.h"
#include "widgets/common/icon_text_button.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Plain text keeps characters such as < in a translated string from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// The ring of the running download with its three dots under it.
class ProgressRing : public QWidget
{
public:
    // Keeps a reference to the state, not a copy, so each repaint reads the present progress; the
    // state has to outlive every paint.
    ProgressRing(const ThemeDownloadDialogState &state, QWidget *parent)
        : QWidget(parent)
        , m_state(state)
    {
        // Room for the ring, which ends at 114 plus half its pen, and for the dots, which end at
        // 140.5.
        setFixedHeight(150);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeDownloadDialogState::Look look = ThemeDownloadDialogState::lookOf(m_state.theme());
        // The pen is 8 wide and centred on the outline, so a top of 4 puts the outer edge of the
        // stroke at 0.
        const QRectF ring(width() / 2.0 - 55, 4, 110, 110);
        p.setPen(QPen(QColor(255, 255, 255, 40), 8));
        p.drawEllipse(ring);
        QPen arc(look.accentLight, 8);
        arc.setCapStyle(Qt::RoundCap);
        p.setPen(arc);
        // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock. Starting
        // at 90 * 16 puts the beginning at the top, and the minus sign runs it clockwise: progress
        // 0.25 gives -1440, a quarter turn.
        p.drawArc(ring, 90 * 16, -int(360 * 16 * m_state.progress()));
        p.setPen(Qt::NoPen);
        for (int dot = 0; dot < 3; ++dot) {
            const bool bright = ThemeDownloadDialogState::isDotBright(m_state.progress(), dot);
            QColor colour = look.accentLight;
            colour.setAlpha(bright ? 255 : 70);
            p.setBrush(colour);
            // The dots sit 18 apart around the middle: dot 0 at -18, dot 1 at 0, dot 2 at +18.
            p.drawEllipse(QPointF(width() / 2.0 + (dot - 1) * 18, 136), 4.5, 4.5);
        }
    }

private:
    const ThemeDownloadDialogState &m_state;
};

} // namespace

// Members are initialised in the order the header declares them, and this list depends on it:
// m_state comes before the ring that refers to it, and m_buttons and m_progress before the
// children they are parents of.
ThemeDownloadDialog::ThemeDownloadDialog(const QString &theme, QWidget *parent)
    : QWidget(parent)
    , m_state(new ThemeDownloadDialogState(theme, this))
    , m_emoji(plainLabel(this, QStringLiteral("emoji")))
    , m_title(plainLabel(this, QStringLiteral("title")))
    , m_size(plainLabel(this, QStringLiteral("size")))
    , m_failure(plainLabel(this, QStringLiteral("failure")))
    , m_buttons(new QWidget(this))
    , m_get(new IconTextButton(QString(), m_buttons))
    , m_later(new QPushButton(m_buttons))
    , m_progress(new ProgressRing(*m_state, this))
    , m_percent(plainLabel(m_progress, QStringLiteral("percent")))
    , m_downloading(plainLabel(m_progress, QStringLiteral("downloading")))
{
    const ThemeDownloadDialogState::Look look = ThemeDownloadDialogState::lookOf(theme);
    setFixedWidth(320);
    // A side of 84 with a corner radius of 42 makes the badge a circle; change both together.
    m_emoji->setFixedSize(84, 84);
    m_emoji->setStyleSheet(QStringLiteral("font-size: 40px; border-radius: 42px; background: qlineargradient(x1:0, y1:0, "
                                          "x2:1, y2:1, stop:0 %1, stop:1 %2);")
                               .arg(look.accent.name(), look.accentLight.name()));
    m_emoji->setText(look.emoji);
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 22px; font-weight: 800;"));
    m_size->setStyleSheet(QStringLiteral("color: white; background: rgba(255,255,255,38); border-radius: 10px;"
                                         " padding: 3px 12px; font-size: 12px; font-weight: 600;"));
    m_failure->setObjectName(QStringLiteral("failure"));
    m_failure->setWordWrap(true);
    m_failure->setStyleSheet(QStringLiteral("color: #FF8A80; font-size: 13px; font-weight: 600;"));

    m_get->setObjectName(QStringLiteral("getTheme"));
    m_get->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/download"), QSizeF(20, 20), Qt::white, devicePixelRatioF())));
    m_get->setCursor(Qt::PointingHandCursor);
    m_get->setMinimumHeight(46);
    m_get->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 15px; font-weight: 700; border: none;"
                                        " border-radius: 14px; background: qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                        " stop:0 %1, stop:1 %2); }")
                             .arg(look.accent.name(), look.accentLight.name()));
    m_later->setObjectName(QStringLiteral("maybeLater"));
    m_later->setFlat(true);
    m_later->setCursor(Qt::PointingHandCursor);
    m_later->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255,255,255,170); border: none; font-size: 14px; }"));
    auto *buttons = new QVBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addWidget(m_get);
    buttons->addWidget(m_later);

    auto *ring = new QVBoxLayout(m_progress);
    // Of the fixed height of 150 these margins leave 30 to 106 for the two labels, which keeps
    // them inside the ring's 4 to 114 and clear of the dots.
    ring->setContentsMargins(0, 30, 0, 44);
    ring->setSpacing(0);
    m_percent->setStyleSheet(QStringLiteral("color: white; font-size: 24px; font-weight: 800;"));
    m_downloading->setStyleSheet(QStringLiteral("color: rgba(255,255,255,190); font-size: 11px;"));
    ring->addWidget(m_percent);
    ring->addWidget(m_downloading);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 28, 24, 20);
    column->setSpacing(12);
    column->addWidget(m_emoji, 0, Qt::AlignHCenter);
    column->addWidget(m_title);
    column->addWidget(m_size, 0, Qt::AlignHCenter);
    column->addWidget(m_failure);
    column->addWidget(m_buttons);
    column->addWidget(m_progress);

    connect(m_get, &QPushButton::clicked, this, &ThemeDownloadDialog::getTheme);
    connect(m_later, &QPushButton::clicked, this, [this] {
        // Without a route around the dialog there is nothing to close, and the tap has no effect.
        if (Route *route = Route::of(this))
            route->close(false);
    });
    connect(m_state, &ThemeDownloadDialogState::changed, this, &ThemeDownloadDialog::refresh);
    Appearance::follow(this, [this] { refresh(); });
    // Gives the labels their first texts and hides the ring; until this call the labels are empty.
    refresh();
}

// Sets everything from the state anew, so it can run at any time and in any number. It serves
// state changes, appearance changes and the first showing alike.
void ThemeDownloadDialog::refresh()
{
    const AppLocalizations &texts = CurrentTexts::of(this);
    m_title->setText(ThemeDownloadDialogState::title(texts, m_state->theme()));
    m_size->setText(texts.themeDownloadSize());
    m_get->setText(texts.strikeGetTheme());
    m_later->setText(texts.strikeMaybeLater());
    m_downloading->setText(texts.strikeDownloading());
    const bool downloading = m_state->isDownloading();
    m_buttons->setVisible(!downloading);
    m_progress->setVisible(downloading);
    m_percent->setText(ThemeDownloadDialogState::percentText(m_state->progress()));
    // A running download suppresses the text of an earlier failure.
    const QString failure = downloading ? QString() : ThemeDownloadDialogState::failureText(texts, m_state->failure());
    m_failure->setText(failure);
    // Hidden rather than left empty, so the column reserves neither a line nor spacing for it.
    m_failure->setVisible(!failure.isEmpty());
    // The ring draws from the state and has no signal of its own, so it must be told to repaint.
    m_progress->update();
    // The two faces and the failure line differ in height, so the dialog is fitted to what is
    // visible now.
    adjustSize();
}

void ThemeDownloadDialog::getTheme()
{
    // The lambda captures nothing and takes the pointer as a parameter: parameters are copied into
    // the coroutine's frame, while captures would die with the temporary lambda at the first wait.
    Detached::start(
        [](QPointer<ThemeDownloadDialog> self) -> QCoro::Task<> {
            const bool counted = co_await self->m_state->getTheme();
            // The dialog may be gone after the wait. If the pack did not count, it stays open for
            // another try.
            if (!self || !counted)
                co_return;
            if (Route *route = Route::of(self))
                route->close(true);
        }(QPointer<ThemeDownloadDialog>(this)),
        QStringLiteral("[Themes] "));
}

void ThemeDownloadDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeDownloadDialogState::Look look = ThemeDownloadDialogState::lookOf(m_state->theme());
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(0xFF1A1A2E));
    // A factor of 260 divides the colour's brightness by 2.6, so a value of 255 drops to about 98.
    g.setColorAt(1, look.accent.darker(260));
    p.setBrush(g);
    QColor border = look.accentLight;
    border.setAlpha(140);
    p.setPen(QPen(border, 1.5));
    // The 1.5 wide border reaches 0.75 beyond its path; the inset of 1 keeps it from being cut at
    // the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 24, 24);
}
