#include "features/cloud_files/ui/playlist_dialogs.h"

#include "features/cloud_files/ui/media_sheet_look.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton *dialogButton(const QString &objectName, const QString &text, const QColor &color, const MediaLook &look, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setFont(look.font(15, QFont::DemiBold));
    b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { color: rgba(%1, %2, %3, 1); background: transparent; border: none;"
                                    " padding: 8px 14px; }"
                                    "QPushButton:hover { background: rgba(%1, %2, %3, 0.10); border-radius: 8px; }")
                         .arg(color.red())
                         .arg(color.green())
                         .arg(color.blue()));
    return b;
}

QLabel *dialogTitle(const QString &text, const MediaLook &look, QWidget *parent)
{
    auto *title = new QLabel(text, parent);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(look.font(18, QFont::DemiBold));
    title->setStyleSheet(look.inkCss(look.ink));
    return title;
}

void paintDialog(QWidget *w, bool papercraft)
{
    const MediaLook look = MediaLook::of(papercraft);
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(look.background);
    p.drawRoundedRect(QRectF(w->rect()), 20, 20);
}

void closeWith(QWidget *w, const QVariant &result)
{
    if (Route *route = Route::of(w))
        route->close(result);
}

} // namespace

// The confirm reads "OK" in every language.
PlaylistNameDialog::PlaylistNameDialog(bool isPapercraft, const QString &initial, QWidget *parent)
    : CloudDialog(isPapercraft, CurrentTexts::of(parent).playlistName(), QStringLiteral("OK"), parent)
    , m_field(new QLineEdit(this))
{
    setObjectName(QLatin1String(kRouteName));
    confirmButton()->setObjectName(QStringLiteral("ok"));
    m_field->setObjectName(QStringLiteral("name"));
    m_field->setMaxLength(kMaxLength);
    m_field->setText(initial);
    m_field->setFont(palette().font(15, QFont::Normal));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(fieldStyle()));
    fields()->addWidget(m_field);
    requireText(m_field);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { confirm(); });
}

void PlaylistNameDialog::confirm()
{
    if (m_field->text().trimmed().isEmpty())
        return;
    closeWith(this, m_field->text());
}

void PlaylistNameDialog::showEvent(QShowEvent *event)
{
    CloudDialog::showEvent(event);
    m_field->setFocus();
}

PlaylistDeleteDialog::PlaylistDeleteDialog(bool isPapercraft, QWidget *parent)
    : QWidget(parent)
    , m_papercraft(isPapercraft)
{
    setObjectName(QLatin1String(kRouteName));
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(mediaDirection());
    const MediaLook look = MediaLook::of(isPapercraft);
    const AppLocalizations &t = CurrentTexts::of(parent);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 18, 14);
    column->setSpacing(12);
    column->addWidget(dialogTitle(t.playlistDelete(), look, this));
    auto *text = new QLabel(t.playlistDeleteConfirm(), this);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(look.font(14));
    text->setStyleSheet(look.inkCss(look.muted()));
    column->addWidget(text);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = dialogButton(QStringLiteral("cancel"), t.commonCancel(), look.muted(), look, this);
    auto *remove = dialogButton(QStringLiteral("delete"), t.commonDelete(), QColor(MediaLook::kDanger), look, this);
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { closeWith(this, false); });
    connect(remove, &QPushButton::clicked, this, [this] { closeWith(this, true); });
}

void PlaylistDeleteDialog::paintEvent(QPaintEvent *)
{
    paintDialog(this, m_papercraft);
}

QCoro::Task<std::optional<QString>> promptPlaylistName(QWidget *context, bool isPapercraft, QString initial)
{
    DialogOptions options;
    options.name = QLatin1String(PlaylistNameDialog::kRouteName);
    const QVariant answer = co_await showAppDialog(context, new PlaylistNameDialog(isPapercraft, initial), options);
    if (answer.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return answer.toString();
}

QCoro::Task<std::optional<bool>> confirmPlaylistDelete(QWidget *context, bool isPapercraft)
{
    DialogOptions options;
    options.name = QLatin1String(PlaylistDeleteDialog::kRouteName);
    const QVariant answer = co_await showAppDialog(context, new PlaylistDeleteDialog(isPapercraft), options);
    if (answer.typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return answer.toBool();
}
