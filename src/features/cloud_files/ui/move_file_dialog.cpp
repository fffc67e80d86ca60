/*
 * Builds the list of move targets and passes the chosen one to the caller's action. Each row is an
 * Option carrying an optional folder id, where no value stands for the top level. A click on a row
 * goes through the pick callback to select(), which stores the id and marks the matching row.
 * confirm() then runs the move action with the stored id, so m_selected is the single source for
 * both the highlight and the result.
 */
#include "features/cloud_files/ui/move_file_dialog.h"

#include "features/cloud_files/ui/folder_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/icons.h"
#include "utils/colors.h"
#include "utils/detached.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// This QColor constructor ignores the alpha byte and gives an opaque colour; translucent uses go
// through Colors::withOpacity.
const QColor kAccent(0xFF818CF8);

class Option : public QWidget
{
public:
    Option(std::optional<QString> id, QString icon, QColor iconColor, QString label, const DrivePalette &palette,
           std::function<void(std::optional<QString>)> pick, QWidget *parent)
        : QWidget(parent)
        , m_id(std::move(id))
        , m_icon(std::move(icon))
        , m_iconColor(iconColor)
        , m_label(std::move(label))
        , m_palette(palette)
        , m_pick(std::move(pick))
    {
        // The object name is the folder id, or "root" for the row without one, so a row can be
        // found by name.
        setObjectName(m_id.value_or(QStringLiteral("root")));
        setFixedHeight(44);
        setCursor(Qt::PointingHandCursor);
    }
    void setChosen(bool chosen)
    {
        m_chosen = chosen;
        update();
    }
    bool chosen() const { return m_chosen; }
    const std::optional<QString> &id() const { return m_id; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        if (m_chosen) {
            p.setPen(Qt::NoPen);
            p.setBrush(Colors::withOpacity(kAccent, 0.12));
            p.drawRoundedRect(QRectF(rect()), 10, 10);
        }
        // The layout is mirrored by hand for right-to-left. In a row 300 wide, left-to-right puts
        // the icon at 12 to 34, the text at 44 to 262 and the check at 270 to 288; right-to-left
        // puts the check at 12 to 30 and the text at 38 to 256.
        const QRectF icon(rtl ? width() - 12 - 22 : 12, (height() - 22) / 2.0, 22, 22);
        Icons::paint(p, icon, m_icon, m_iconColor);
        const QRectF check(rtl ? 12 : width() - 12 - 18, (height() - 18) / 2.0, 18, 18);
        if (m_chosen)
            Icons::paint(p, check, QStringLiteral("round/check"), kAccent);
        // The chosen row uses a heavier, usually wider font, so the label is elided with the
        // metrics of the same font it is drawn in.
        const QFont font = m_palette.font(14, m_chosen ? QFont::DemiBold : QFont::Normal);
        p.setFont(font);
        p.setPen(m_palette.ink);
        const QRectF text(rtl ? 12 + 18 + 8 : icon.right() + 10, 0, width() - (12 + 22 + 10) - (12 + 18 + 8), height());
        p.drawText(text, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                   QFontMetrics(font).elidedText(m_label, Qt::ElideRight, int(text.width())));
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a left release inside the row picks it; dragging off the row before letting go
        // changes nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_pick(m_id);
    }

private:
    std::optional<QString> m_id;
    QString m_icon;
    QColor m_iconColor;
    QString m_label;
    DrivePalette m_palette;
    std::function<void(std::optional<QString>)> m_pick;
    bool m_chosen = false;
};

} // namespace

MoveFileDialog::MoveFileDialog(bool isPapercraft, QList<FileFolder> folders, std::optional<QString> selected, Move move, QWidget *parent)
    : CloudDialog(isPapercraft, CurrentTexts::of(parent).filesMoveToFolder(), CurrentTexts::of(parent).filesMove(), parent)
    , m_move(std::move(move))
    , m_selected(std::move(selected))
{
    // Created without a parent because QScrollArea::setWidget() below takes ownership. The rows
    // are children of this widget and go with it.
    auto *list = new QWidget;
    list->setAttribute(Qt::WA_TranslucentBackground);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    const auto pick = [this](std::optional<QString> id) { select(std::move(id)); };
    m_options << new Option(std::nullopt, QStringLiteral("round/home"), kAccent, CurrentTexts::of(this).filesCloudRoot(), palette(), pick, list);
    // fromRgba keeps the alpha of the folder's colour, unlike the plain QColor constructor used
    // for the accent.
    for (const FileFolder &f : folders)
        m_options << new Option(f.folderUgid, QStringLiteral("round/folder"), QColor::fromRgba(FolderDialog::colorOf(f.folderColor)), f.folderName,
                                palette(), pick, list);
    for (QWidget *w : m_options)
        column->addWidget(w);
    column->addStretch(1);
    auto *area = new QScrollArea(this);
    area->setWidget(list);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // A row takes 46 pixels: 44 of its own height and 2 of spacing. Three rows ask for at least
    // 138, and from six rows on the minimum stays at 276, with the rest reached by scrolling.
    area->setMinimumHeight(int(std::min<qsizetype>(m_options.size(), 6) * 46));
    area->setMaximumHeight(320);
    fields()->addWidget(area);
    // Has to come after the rows exist, since select() marks them. An id that matches no row
    // leaves them all unmarked, while m_selected keeps it.
    select(m_selected);
}

void MoveFileDialog::select(std::optional<QString> folderUgid)
{
    m_selected = std::move(folderUgid);
    for (QWidget *w : m_options) {
        // The cast holds because the constructor puts nothing but Option objects in m_options. The
        // list is typed as QWidget because Option is local to this source.
        auto *o = static_cast<Option *>(w);
        o->setChosen(o->id() == m_selected);
    }
}

void MoveFileDialog::confirm()
{
    // The action and the target are copied into the lambda, so the running move does not read the
    // dialog's fields and a later click on another row cannot redirect it.
    Move move = m_move;
    const std::optional<QString> target = m_selected;
    Detached::start(runBusy([move, target]() { return move(target); }), QStringLiteral("[CloudFiles] "));
}

QCoro::Task<> MoveFileDialog::show(QWidget *context, bool isPapercraft, QList<FileFolder> folders, std::optional<QString> selected, Move move)
{
    // The folders, selection and action are taken by value, so the coroutine owns them until they
    // are moved into the dialog.
    co_await CloudDialog::open(context, new MoveFileDialog(isPapercraft, std::move(folders), std::move(selected), std::move(move), context),
                               QLatin1String(kRouteName));
}
