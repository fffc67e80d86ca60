/*
 * Keeps a floating bar in step with the provider's selection. Each changed signal leads to
 * reread(), which hides the bar when nothing is selected, and otherwise has the buttons rebuilt
 * where needed, sets the count, places the bar and shows it. An event filter on the parent and the
 * floating buttons calls place() again when either moves, resizes, shows or hides. A click on an
 * action passes its id on to CloudFilesBrowserActions.
 */
#include "features/cloud_files/ui/drive_selection_bar.h"

#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/ui/cloud_files_browser_actions.h"
#include "features/cloud_files/ui/cloud_tab_pieces.h"
#include "features/cloud_files/ui/drive_palette.h"
#include "features/cloud_files/ui/file_context_menu.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "toolkit/overlay_host.h"
#include "utils/colors.h"
#include "utils/detached.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

const QString kTag = QStringLiteral("[CloudFiles] ");
constexpr int kMargin = 16;
constexpr qreal kRadius = 16;

} // namespace

// `parent` must not be null, as its events are filtered here; `buttons` may be, and the bar then
// uses the parent's full width.
DriveSelectionBar::DriveSelectionBar(CloudFilesProvider &drive, QWidget *buttons, QWidget *parent)
    : QWidget(parent)
    , m_drive(&drive)
    , m_buttons(buttons)
    , m_row(new QHBoxLayout(this))
    , m_count(new QLabel(this))
    , m_clear(new QToolButton(this))
{
    setObjectName(QStringLiteral("selectionBar"));
    setAttribute(Qt::WA_TranslucentBackground);
    m_row->setContentsMargins(16, 6, 8, 6);
    m_row->setSpacing(4);
    m_count->setObjectName(QStringLiteral("selectionCount"));
    m_count->setTextFormat(Qt::PlainText);
    m_row->addWidget(m_count);
    m_row->addStretch(1);
    m_clear->setObjectName(QStringLiteral("clearSelection"));
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setAutoRaise(true);
    m_row->addWidget(m_clear);
    connect(m_clear, &QToolButton::clicked, this, [this] {
        if (m_drive)
            m_drive->clearSelection();
    });
    connect(&drive, &CloudFilesProvider::changed, this, &DriveSelectionBar::reread);
    parent->installEventFilter(this);
    if (buttons)
        buttons->installEventFilter(this);
    // The mini video keeps clear of it as of the buttons.
    OverlayHost::keepClear(this);
    // A new appearance can leave the key in m_builtFor unchanged, so it is cleared to force a
    // rebuild. With nothing selected, reread() returns early and the rebuild waits for the next
    // selection.
    Appearance::follow(this, [this] {
        m_builtFor.clear();
        reread();
    });
    hide();
    reread();
}

void DriveSelectionBar::reread()
{
    const QStringList selected = m_drive ? m_drive->selectedUgids() : QStringList();
    if (selected.isEmpty()) {
        hide();
        return;
    }
    bool anyAudio = false;
    // m_drive needs no check here: a provider that is gone gives an empty selection, which has
    // already returned. One audio file among the selected ones is enough to offer the playlist
    // action.
    for (const CloudFile &f : m_drive->files())
        anyAudio = anyAudio || (selected.contains(f.fileUgid) && f.fileCategory() == QLatin1String("audio"));
    rebuild(int(selected.size()), anyAudio);
    m_count->setText(CurrentTexts::of(this).filesSelectedCount(int(selected.size())));
    // Placed after the rebuild and the new count, since both change the size hint, and before
    // show(), so that the bar appears where it belongs.
    place();
    show();
}

// Makes the action buttons anew, but only when something they depend on has changed; the
// provider's signal may come for other reasons.
void DriveSelectionBar::rebuild(int count, bool anyAudio)
{
    const bool papercraft = driveIsPapercraft();
    const bool rtl = LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode());
    // The labels carry the count's plural form, so the count is part of what they were built for.
    const QString key = QStringLiteral("%1%2%3%4/%5").arg(papercraft).arg(anyAudio).arg(rtl).arg(LocaleProvider::currentLanguageCode()).arg(count);
    // For example, a dark look with audio, left to right, in "en" with 3 selected gives "010en/3";
    // selecting a fourth file gives "010en/4" and so a rebuild.
    if (key == m_builtFor)
        return;
    m_builtFor = key;
    // Kept for paintEvent(), so that the background matches the look the buttons were made for.
    m_papercraft = papercraft;
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const DrivePalette palette = DrivePalette::of(papercraft);
    const AppLocalizations &t = CurrentTexts::of(this);
    m_count->setFont(palette.font(14, QFont::DemiBold));
    m_count->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(palette.ink)));

    // Deleted widgets leave the layout at once, so the index of the clear button must be read
    // after this.
    qDeleteAll(m_actions);
    m_actions.clear();
    const QString css = QStringLiteral("QToolButton { color: %1; border: none; border-radius: 10px; padding: 4px 8px; }"
                                       "QToolButton:hover { background: %2; }");
    // The actions go in front of the clear button: with the count at 0, the stretch at 1 and the
    // clear button at 2, two actions take 2 and 3 and push it to 4.
    int at = m_row->indexOf(m_clear);
    for (const FileContextMenu::Item &item : FileContextMenu::itemsForSelection(this, count, anyAudio)) {
        auto *button = new QToolButton(this);
        button->setObjectName(item.id);
        button->setText(item.label);
        button->setToolTip(item.label);
        button->setAccessibleName(item.label);
        button->setIcon(QIcon(Icons::pixmap(item.icon, QSizeF(18, 18), item.color, devicePixelRatioF())));
        button->setIconSize(QSize(18, 18));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(palette.font(13, QFont::DemiBold));
        const QColor ink = item.destructive ? palette.danger : palette.ink;
        button->setStyleSheet(css.arg(DrivePalette::css(ink), DrivePalette::css(Colors::withOpacity(palette.ink, 0.08))));
        // The handler takes its own copy of the id, because `item` ends with the loop.
        const QString id = item.id;
        connect(button, &QToolButton::clicked, this, [this, id] {
            if (m_drive && parentWidget())
                Detached::start(CloudFilesBrowserActions::onBulkAction(parentWidget(), *m_drive, id), kTag);
        });
        m_row->insertWidget(at++, button);
        m_actions << button;
    }
    m_clear->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/close"), QSizeF(18, 18), palette.muted, devicePixelRatioF())));
    m_clear->setIconSize(QSize(18, 18));
    m_clear->setToolTip(t.filesClearSelection());
    m_clear->setAccessibleName(t.filesClearSelection());
    m_clear->setStyleSheet(css.arg(DrivePalette::css(palette.muted), DrivePalette::css(Colors::withOpacity(palette.ink, 0.08))));
    update();
}

// Fits the bar between the parent's edge and the floating buttons. In a parent 800 wide with the
// buttons' visible left side at 700, the span runs from 16 to 688, so there is room for 672.
void DriveSelectionBar::place()
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The span from the tab's edge to the floating buttons, and the buttons' visible bottom.
    int start = kMargin;
    int end = parent->width() - kMargin;
    int bottom = parent->height() - 90;
    if (m_buttons && m_buttons->isVisibleTo(parent)) {
        // The geometry is read as coordinates of the bar's parent, so `buttons` has to be its
        // direct child. The glow margin is taken off to reach the visible edge.
        const QRect b = m_buttons->geometry().adjusted(GlassFab::kGlow, GlassFab::kGlow, -GlassFab::kGlow, -GlassFab::kGlow);
        if (rtl)
            start = b.right() + 1 + 12;
        else
            end = b.left() - 12;
        bottom = b.bottom() + 1;
    }
    const int room = std::max(0, end - start);
    // Labels beside the icons where they fit, else the icons alone with their tooltips.
    for (QToolButton *b : std::as_const(m_actions))
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The labels were just switched back on, so this measures the full width each time and they
    // return once there is room again.
    if (sizeHint().width() > room) {
        for (QToolButton *b : std::as_const(m_actions))
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    // At least 260 wide, unless the room itself is smaller.
    const int width = std::min(room, std::max(sizeHint().width(), 260));
    // Centred on the tab where that leaves the buttons free, else against the far edge.
    int x = (parent->width() - width) / 2;
    // In the 800 wide example a bar of 400 stays centred at 200, while one of 600 would end at
    // 700, past 688, and so moves to 16.
    if (x < start || x + width > end)
        x = rtl ? end - width : start;
    setGeometry(x, bottom - kHeight, width, kHeight);
}

bool DriveSelectionBar::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A hidden bar is left alone, as reread() places it before showing it.
    if (isVisible() && (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show || type == QEvent::Hide))
        place();
    // The event is only observed here and goes on to the widget it was meant for.
    return QWidget::eventFilter(watched, event);
}

void DriveSelectionBar::paintEvent(QPaintEvent *)
{
    const DrivePalette palette = DrivePalette::of(m_papercraft);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that the one pixel border falls on whole pixels and stays inside
    // the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    p.fillPath(path, palette.card);
    p.setPen(QPen(palette.border, 1));
    p.drawPath(path);
}
