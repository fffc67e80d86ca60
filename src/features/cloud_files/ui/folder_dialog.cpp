/*
 * Lets the user type a folder name and pick one of a fixed set of colours, then passes both to a
 * save callback. The swatches hold no choice of their own: a click goes to select(), which records
 * the colour and marks the matching swatch. Confirming trims the name, turns the colour into text
 * and runs the callback through the base dialog's busy handling. The same dialog serves new and
 * existing folders, depending on whether a folder is given.
 */
#include "features/cloud_files/ui/folder_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/icons.h"
#include "utils/detached.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>

namespace {

// One colour square. A click only reports the colour; the mark changes when the dialog calls
// setChosen(). The object name is the colour's hex text, which select() compares, so it must not
// be changed.
class Swatch : public QWidget
{
public:
    Swatch(QRgb color, std::function<void(QRgb)> pick, QWidget *parent)
        : QWidget(parent)
        , m_color(color)
        , m_pick(std::move(pick))
    {
        setObjectName(FolderDialog::colorToHex(color));
        setFixedSize(32, 32);
        setCursor(Qt::PointingHandCursor);
    }
    void setChosen(bool chosen)
    {
        m_chosen = chosen;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_chosen ? QPen(Qt::white, 2.5) : Qt::NoPen);
        p.setBrush(QColor::fromRgba(m_color));
        // The inset is half of the 2.5 pixel pen, so the outline is not cut off at the widget's
        // edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25), 8, 8);
        if (m_chosen)
            Icons::paint(p, QRectF(rect()).adjusted(7, 7, -7, -7), QStringLiteral("round/check"), Qt::white);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Letting go outside the square cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_pick(m_color);
    }

private:
    QRgb m_color;
    std::function<void(QRgb)> m_pick;
    bool m_chosen = false;
};

} // namespace

const QList<QRgb> &FolderDialog::colors()
{
    static const QList<QRgb> colors = {0xFF6366F1, 0xFF8B5CF6, 0xFFEC4899, 0xFFEF4444, 0xFFF97316,
                                       0xFFEAB308, 0xFF22C55E, 0xFF14B8A6, 0xFF06B6D4, 0xFF3B82F6};
    return colors;
}

// The mask drops the alpha byte and the zero padding keeps six digits: 0xFF06B6D4 becomes
// "#06b6d4".
QString FolderDialog::colorToHex(QRgb color)
{
    return QStringLiteral("#%1").arg(color & 0xFFFFFF, 6, 16, QLatin1Char('0')).toLower();
}

// Gives back an opaque colour: "#22C55E" becomes 0xFF22C55E. Text of another shape, such as
// "#abc", gives the same default as a new folder.
QRgb FolderDialog::colorOf(const QString &stored)
{
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    if (!hex.match(stored).hasMatch())
        return 0xFF6366F1;
    return 0xFF000000 | stored.mid(1).toUInt(nullptr, 16);
}

// The texts come from the parent because this object does not exist yet while its base is being
// built.
FolderDialog::FolderDialog(bool isPapercraft, std::optional<FileFolder> folder, Save save, QWidget *parent)
    : CloudDialog(isPapercraft, folder ? CurrentTexts::of(parent).filesEditFolder() : CurrentTexts::of(parent).filesNewFolder(),
                  CurrentTexts::of(parent).commonSave(), parent)
    , m_save(std::move(save))
    , m_name(new QLineEdit(this))
    , m_selected(folder ? colorOf(folder->folderColor) : 0xFF6366F1)
{
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(CurrentTexts::of(this).filesFolderName());
    m_name->setText(folder ? folder->folderName : QString());
    m_name->setFont(palette().font(15, QFont::Normal));
    m_name->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(fieldStyle()));
    fields()->addWidget(m_name);
    requireText(m_name);
    auto *grid = new QGridLayout;
    grid->setSpacing(10);
    int i = 0;
    for (QRgb color : FolderDialog::colors()) {
        auto *swatch = new Swatch(color, [this](QRgb c) { select(c); }, this);
        // Five to a row: the swatch with index 7 lands in row 1, column 2.
        grid->addWidget(swatch, i / 5, i % 5);
        m_swatches << swatch;
        ++i;
    }
    // Column 5 holds nothing and takes the spare width, which keeps the swatches together.
    grid->setColumnStretch(5, 1);
    fields()->addLayout(grid);
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        if (!isBusy())
            confirm();
    });
    // Needs the swatches made above. A stored colour that is not among them marks none, but stays
    // selected and is saved unchanged.
    select(m_selected);
}

void FolderDialog::showEvent(QShowEvent *event)
{
    CloudDialog::showEvent(event);
    // Focus is set once the show event has been dealt with. With the field as context, the call is
    // dropped if it is deleted first.
    QTimer::singleShot(0, m_name, [name = m_name] { name->setFocus(); });
}

void FolderDialog::select(QRgb color)
{
    m_selected = color;
    for (QWidget *w : m_swatches)
        static_cast<Swatch *>(w)->setChosen(w->objectName() == colorToHex(color));
}

void FolderDialog::confirm()
{
    const QString name = m_name->text().trimmed();
    if (name.isEmpty())
        return;
    const QString color = colorToHex(m_selected);
    // The callback and both values are copied into the lambda, so it reads nothing from the dialog
    // while saving.
    Save save = m_save;
    Detached::start(runBusy([save, name, color]() { return save(name, color); }), QStringLiteral("[CloudFiles] "));
}

QCoro::Task<> FolderDialog::show(QWidget *context, bool isPapercraft, std::optional<FileFolder> folder, Save save)
{
    co_await CloudDialog::open(context, new FolderDialog(isPapercraft, std::move(folder), std::move(save), context),
                               QLatin1String(kRouteName));
}
