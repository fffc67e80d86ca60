#include "features/decks/ui/deck_folder_sheet.h"

#include "features/decks/folder_service.h"
#include "features/decks/ui/busy_spinner.h"
#include "features/decks/ui/deck_sheet_style.h"
#include "l10n/app_language.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/icons.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/detached.h"
#include "widgets/common/theme_look.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

const QString kTag = QStringLiteral("[FolderService] ");
constexpr int kMargin = 12;
constexpr qreal kCardRadius = 24;
const QColor kPaperCard{0xFA, 0xF6, 0xF0};
const QColor kPaperText{0x5D, 0x4E, 0x37};
const QColor kNavyCard{0x0D, 0x1B, 0x2A};
const QColor kRed{0xEF, 0x44, 0x44};

bool isPapercraft()
{
    return ThemeLooks::current() == ThemeLook::papercraft;
}

bool isRtl()
{
    return AppLanguage::isRightToLeft(AppLanguage::current());
}

QFont sheetFont(bool papercraft, qreal size, int weight)
{
    if (papercraft)
        return ThemeLooks::labelFont(ThemeLook::papercraft, size, weight);
    QFont font;
    font.setPixelSize(qRound(size));
    font.setWeight(QFont::Weight(weight));
    return font;
}

using DeckSheetStyle::rgba;

// One colour of the palette: a circle that grows with a ring and a check when chosen.
class ColorCircle : public QAbstractButton
{
public:
    ColorCircle(QColor color, QColor ring, QWidget *parent)
        : QAbstractButton(parent)
        , m_color(std::move(color))
        , m_ring(std::move(ring))
        , m_grow(new QVariantAnimation(this))
    {
        setFixedSize(40, 44);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        m_grow->setDuration(180);
        connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_diameter = v.toReal();
            update();
        });
    }

    void setChosen(bool chosen)
    {
        if (chosen == m_chosen)
            return;
        m_chosen = chosen;
        m_grow->stop();
        m_grow->setStartValue(m_diameter);
        m_grow->setEndValue(chosen ? 32.0 : 26.0);
        if (Route::animationsEnabled()) {
            m_grow->start();
        } else {
            m_diameter = chosen ? 32.0 : 26.0;
            update();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF c = QRectF(rect()).center();
        const qreal r = m_diameter / 2;
        if (m_chosen) {
            for (int i = 3; i >= 1; --i) {
                QColor glow = m_color;
                glow.setAlphaF(0.12);
                p.setPen(Qt::NoPen);
                p.setBrush(glow);
                p.drawEllipse(c, r + 2 * i, r + 2 * i);
            }
        }
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        p.drawEllipse(c, r, r);
        if (m_chosen) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(m_ring, 2.5));
            p.drawEllipse(c, r - 1.25, r - 1.25);
            Icons::paint(p, QRectF(c - QPointF(8, 8), QSizeF(16, 16)), QStringLiteral("round/check"), Qt::white);
        }
    }

private:
    QColor m_color;
    QColor m_ring;
    QVariantAnimation *m_grow;
    bool m_chosen = false;
    qreal m_diameter = 26;
};

// The filled save button: the chosen colour, faint while the name is empty.
class SaveButton : public QAbstractButton
{
public:
    SaveButton(bool papercraft, QWidget *parent)
        : QAbstractButton(parent)
        , m_papercraft(papercraft)
        , m_spinner(new BusySpinner(Qt::white, 20, this))
    {
        setMinimumHeight(48);
        setCursor(Qt::PointingHandCursor);
        m_spinner->hide();
    }

    void setLook(QColor color, bool faint, bool busy, QString icon)
    {
        m_color = std::move(color);
        m_faint = faint;
        m_busy = busy;
        m_icon = std::move(icon);
        m_spinner->setVisible(busy);
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics fm(sheetFont(m_papercraft, 15, QFont::DemiBold));
        return {fm.horizontalAdvance(text()) + 72, 48};
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
        if (!m_faint && !m_busy) {
            QColor glow = m_color;
            glow.setAlphaF(0.25);
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawRoundedRect(r.adjusted(-3, -1, 3, 4), 22, 22);
        }
        QColor fill = m_color;
        if (m_faint)
            fill.setAlphaF(0.4);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(r, 20, 20);
        if (m_busy)
            return;
        const QColor ink = m_faint ? QColor(255, 255, 255, 128) : QColor(Qt::white);
        const QFont font = sheetFont(m_papercraft, 15, QFont::DemiBold);
        const QFontMetrics fm(font);
        const int textWidth = fm.horizontalAdvance(text());
        const qreal total = 20 + 6 + textWidth;
        qreal x = r.center().x() - total / 2;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QRectF iconRect(rtl ? x + textWidth + 6 : x, r.center().y() - 10, 20, 20);
        const QRectF textRect(rtl ? x : x + 26, r.top(), textWidth + 1, r.height());
        Icons::paint(p, iconRect, m_icon, ink);
        p.setFont(font);
        p.setPen(ink);
        p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    bool m_papercraft;
    BusySpinner *m_spinner;
    QColor m_color = FolderColors::kDefault;
    bool m_faint = true;
    bool m_busy = false;
    QString m_icon;
};

// The round red delete button; a spinner while the delete runs.
class DeleteButton : public QAbstractButton
{
public:
    explicit DeleteButton(QWidget *parent)
        : QAbstractButton(parent)
        , m_spinner(new BusySpinner(Qt::white, 18, this))
    {
        setFixedSize(48, 48);
        setCursor(Qt::PointingHandCursor);
        m_spinner->move(15, 15);
        m_spinner->hide();
    }
    void setBusy(bool busy)
    {
        m_busy = busy;
        m_spinner->setVisible(busy);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
        if (!m_busy)
            Icons::paint(p, QRectF(13, 13, 22, 22), QStringLiteral("round/delete"), Qt::white);
    }

private:
    BusySpinner *m_spinner;
    bool m_busy = false;
};

void paintCard(QWidget *w, const QRectF &card, const QColor &color, qreal radius)
{
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(card, radius, radius);
}

} // namespace

DeckFolderSheet::DeckFolderSheet(FolderSheetHandlers handlers, std::optional<Folder> folder, QWidget *parent)
    : QWidget(parent)
    , m_handlers(std::move(handlers))
    , m_folder(std::move(folder))
    , m_selectedColor(m_folder ? m_folder->color() : FolderColors::kDefault)
    , m_papercraft(isPapercraft())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(isRtl() ? Qt::RightToLeft : Qt::LeftToRight);
    const AppLocalizations &l10n = CurrentTexts::of(this);
    const QColor text = m_papercraft ? kPaperText : QColor(Qt::white);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(kMargin + 20, kMargin + 10, kMargin + 20, kMargin + 20);
    outer->setSpacing(16);

    auto *handle = new QWidget(this);
    handle->setFixedSize(40, 4);
    handle->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;").arg(rgba(QColor(text.red(), text.green(), text.blue(), 77))));
    outer->addWidget(handle, 0, Qt::AlignHCenter);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("folderName"));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setPlaceholderText(l10n.folderFolderNamePlaceholder());
    m_name->setFont(sheetFont(m_papercraft, 18, QFont::Medium));
    m_name->setMinimumHeight(48);
    const QColor fieldBack = m_papercraft ? QColor(0x8B, 0x45, 0x13, 18) : QColor(255, 255, 255, 15);
    m_name->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none; border-radius: 14px; padding: 6px 12px; %3}")
                              .arg(rgba(fieldBack), rgba(text), DeckSheetStyle::font(m_name->font())));
    QPalette pal = m_name->palette();
    pal.setColor(QPalette::PlaceholderText, QColor(text.red(), text.green(), text.blue(), 110));
    m_name->setPalette(pal);
    if (m_folder)
        m_name->setText(m_folder->folderName);
    connect(m_name, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_name, &QLineEdit::returnPressed, this, [this] { m_save->click(); });
    outer->addWidget(m_name);

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A thin bar under the circles that do not fit: the row scrolls sideways.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"
                                         "QScrollBar:horizontal { height: 4px; background: transparent; margin: 0; }"
                                         "QScrollBar::handle:horizontal { background: %1; border-radius: 2px; min-width: 24px; }"
                                         "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }"
                                         "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
                              .arg(rgba(QColor(text.red(), text.green(), text.blue(), 60))));
    scroll->setFixedHeight(50);
    auto *row = new QWidget;
    auto *circles = new QHBoxLayout(row);
    circles->setContentsMargins(0, 0, 0, 0);
    circles->setSpacing(0);
    circles->addStretch();
    const QColor ring = m_papercraft ? kPaperText : QColor(Qt::white);
    const QList<QColor> &palette = FolderColors::palette();
    for (int i = 0; i < palette.size(); ++i) {
        auto *circle = new ColorCircle(palette.at(i), ring, row);
        circle->setAccessibleName(FolderColors::colorToHex(palette.at(i)));
        connect(circle, &QAbstractButton::clicked, this, [this, i] { selectColor(i); });
        circles->addWidget(circle);
        m_circles << circle;
    }
    circles->addStretch();
    scroll->setWidget(row);
    outer->addWidget(scroll);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_cancel = new QPushButton(l10n.commonCancel(), this);
    m_cancel->setFont(sheetFont(m_papercraft, 15, QFont::Medium));
    m_cancel->setMinimumHeight(48);
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 20px; padding: 0 18px; min-height: 48px; %3}")
                                .arg(rgba(fieldBack), rgba(text), DeckSheetStyle::font(m_cancel->font())));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (Route *route = Route::of(this))
            route->close();
    });
    buttons->addWidget(m_cancel, 1);
    if (isEditMode()) {
        auto *del = new DeleteButton(this);
        del->setAccessibleName(l10n.folderDeleteFolder());
        connect(del, &QAbstractButton::clicked, this, [this] {
            if (!m_deleting)
                Detached::start(handleDelete(this), kTag);
        });
        m_delete = del;
        buttons->addWidget(del);
    }
    auto *save = new SaveButton(m_papercraft, this);
    save->setText(isEditMode() ? l10n.commonSave() : l10n.folderCreateFolder());
    connect(save, &QAbstractButton::clicked, this, [this] { Detached::start(handleSave(this), kTag); });
    m_save = save;
    buttons->addWidget(save, 2);
    outer->addLayout(buttons);

    refresh();
}

QSize DeckFolderSheet::sizeHint() const
{
    return {480, layout()->sizeHint().height()};
}

void DeckFolderSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a new folder wants its name typed at once.
    if (!isEditMode())
        m_name->setFocus();
    else
        setFocus(Qt::OtherFocusReason);
}

void DeckFolderSheet::paintEvent(QPaintEvent *)
{
    paintCard(this, QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin), m_papercraft ? kPaperCard : kNavyCard,
              kCardRadius);
}

void DeckFolderSheet::selectColor(int index)
{
    m_selectedColor = FolderColors::palette().value(index, FolderColors::kDefault);
    refresh();
}

void DeckFolderSheet::refresh()
{
    const bool empty = m_name->text().trimmed().isEmpty();
    for (int i = 0; i < m_circles.size(); ++i)
        static_cast<ColorCircle *>(m_circles.at(i))->setChosen(FolderColors::palette().at(i).rgb() == m_selectedColor.rgb());
    static_cast<SaveButton *>(m_save)->setLook(m_selectedColor, empty, m_saving,
                                               isEditMode() ? QStringLiteral("round/check") : QStringLiteral("round/add"));
    m_save->setEnabled(!empty && !m_saving);
    if (m_delete)
        static_cast<DeleteButton *>(m_delete)->setBusy(m_deleting);
}

QCoro::Task<> DeckFolderSheet::handleSave(QPointer<DeckFolderSheet> self)
{
    const QString name = self->m_name->text().trimmed();
    if (name.isEmpty() || self->m_saving)
        co_return;
    self->m_saving = true;
    self->refresh();
    const QString color = FolderColors::colorToHex(self->m_selectedColor);
    std::optional<Folder> closeWith;
    try {
        if (!self->isEditMode()) {
            // The handler's copy lives in this frame, so a sheet closed meanwhile frees nothing it uses.
            auto create = self->m_handlers.create;
            auto task = create(name, color);
            closeWith = co_await std::move(task);
        } else {
            const Folder folder = *self->m_folder;
            auto update = self->m_handlers.update;
            auto task = update(folder.folderUgid, name, color);
            const bool updated = co_await std::move(task);
            if (updated)
                closeWith = folder.copyWith(color, name);
        }
    } catch (...) {
        if (self) {
            self->m_saving = false;
            self->refresh();
        }
        throw;
    }
    if (!self)
        co_return;
    if (closeWith) {
        if (Route *route = Route::of(self))
            route->close(QVariant::fromValue(*closeWith));
        co_return;
    }
    self->m_saving = false;
    self->refresh();
}

QCoro::Task<> DeckFolderSheet::handleDelete(QPointer<DeckFolderSheet> self)
{
    const QVariant answer = co_await showAppDialog(self, new DeckFolderDeleteDialog, DialogOptions{});
    if (!self || answer.toBool() != true)
        co_return;
    self->m_deleting = true;
    self->refresh();
    bool deleted = false;
    try {
        auto remove = self->m_handlers.remove;
        auto task = remove(self->m_folder->folderUgid);
        deleted = co_await std::move(task);
    } catch (...) {
        if (self) {
            self->m_deleting = false;
            self->refresh();
        }
        throw;
    }
    if (!self)
        co_return;
    if (deleted) {
        if (Route *route = Route::of(self))
            route->close();
        co_return;
    }
    self->m_deleting = false;
    self->refresh();
}

DeckFolderDeleteDialog::DeckFolderDeleteDialog(QWidget *parent)
    : QWidget(parent)
    , m_papercraft(isPapercraft())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(isRtl() ? Qt::RightToLeft : Qt::LeftToRight);
    const AppLocalizations &l10n = CurrentTexts::of(this);
    const QColor text = m_papercraft ? kPaperText : QColor(Qt::white);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 14);
    column->setSpacing(12);
    auto *title = new QLabel(l10n.folderDeleteFolder(), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(sheetFont(m_papercraft, 19, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(text)));
    column->addWidget(title);
    auto *message = new QLabel(l10n.folderDeleteConfirmMessage(), this);
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setFont(sheetFont(m_papercraft, 14, QFont::Normal));
    message->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(QColor(text.red(), text.green(), text.blue(), 200))));
    column->addWidget(message);
    auto *actions = new QHBoxLayout;
    actions->addStretch();
    m_cancel = new QPushButton(l10n.commonCancel(), this);
    m_confirm = new QPushButton(l10n.commonDelete(), this);
    for (QPushButton *b : {m_cancel, m_confirm}) {
        b->setFont(sheetFont(m_papercraft, 15, QFont::Medium));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(40);
        actions->addWidget(b);
    }
    const QString plain = QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 0 12px; min-height: 40px; %2}");
    m_cancel->setStyleSheet(plain.arg(rgba(text), DeckSheetStyle::font(m_cancel->font())));
    m_confirm->setStyleSheet(plain.arg(rgba(kRed), DeckSheetStyle::font(m_confirm->font())));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (Route *route = Route::of(this))
            route->close(false);
    });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (Route *route = Route::of(this))
            route->close(true);
    });
    column->addLayout(actions);
}

void DeckFolderDeleteDialog::paintEvent(QPaintEvent *)
{
    paintCard(this, rect(), m_papercraft ? QColor(0xFF, 0xF8, 0xE1) : QColor(0x0A, 0x16, 0x28), 16);
}

namespace DeckFolders {

QCoro::Task<std::optional<Folder>> showFolderDialog(QWidget *context, FolderSheetHandlers handlers, std::optional<Folder> folder)
{
    SheetOptions options;
    options.isScrollControlled = true;
    options.backgroundColor = QColor(Qt::transparent);
    options.name = QStringLiteral("deckFolderSheet");
    auto *sheet = new DeckFolderSheet(std::move(handlers), std::move(folder));
    const QVariant result = co_await showModalBottomSheet(context, sheet, std::move(options));
    if (result.canConvert<Folder>() && result.metaType() == QMetaType::fromType<Folder>())
        co_return result.value<Folder>();
    co_return std::nullopt;
}

FolderSheetHandlers serviceHandlers()
{
    FolderSheetHandlers h;
    h.create = [](QString name, QString color) -> QCoro::Task<std::optional<Folder>> {
        try {
            co_return co_await FolderService::createFolder(name, color);
        } catch (const std::exception &) {
            co_return std::nullopt;
        }
    };
    h.remove = [](QString folderUgid) -> QCoro::Task<bool> {
        try {
            co_return co_await FolderService::deleteFolder(folderUgid);
        } catch (const std::exception &) {
            co_return false;
        }
    };
    h.update = [](QString folderUgid, QString name, QString color) -> QCoro::Task<bool> {
        try {
            co_return co_await FolderService::updateFolder(folderUgid, name, color);
        } catch (const std::exception &) {
            co_return false;
        }
    };
    return h;
}

} // namespace DeckFolders
