/*
 * Builds the two playlist dialogs and the coroutines that callers await to get their answers. A
 * dialog never returns a value itself: its confirm or cancel closes the route it sits in with a
 * QVariant, and the awaiting coroutine turns that into an optional. A variant of any other type
 * counts as no answer.
 */
#include "features/cloud_files/ui/playlist_dialogs.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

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
    // Set before the text, so a longer initial name is cut to the limit as well.
    m_field->setMaxLength(kMaxLength);
    m_field->setText(initial);
    m_field->setFont(palette().font(15, QFont::Normal));
    m_field->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(fieldStyle()));
    fields()->addWidget(m_field);
    requireText(m_field);
    // Enter arrives here whatever the state of the OK button, so confirm() tests for blank text
    // itself.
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
    // Focus waits for the show, so typing can start at once.
    CloudDialog::showEvent(event);
    m_field->setFocus();
}

PlaylistDeleteDialog::PlaylistDeleteDialog(bool isPapercraft, QWidget *parent)
    : CloudDialog(isPapercraft, CurrentTexts::of(parent).playlistDelete(), CurrentTexts::of(parent).commonDelete(), parent)
{
    setObjectName(QLatin1String(kRouteName));
    confirmButton()->setObjectName(QStringLiteral("delete"));
    setDestructive();
    auto *text = new QLabel(CurrentTexts::of(parent).playlistDeleteConfirm(), this);
    text->setObjectName(QStringLiteral("message"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(palette().font(14, QFont::Normal));
    text->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(palette().muted)));
    fields()->addWidget(text);
}

void PlaylistDeleteDialog::confirm()
{
    closeWith(this, true);
}

// Answering false keeps a pressed Cancel apart from a dismissal, which carries no bool.
void PlaylistDeleteDialog::cancel()
{
    closeWith(this, false);
}

QCoro::Task<std::optional<QString>> promptPlaylistName(QWidget *context, bool isPapercraft, QString initial)
{
    DialogOptions options;
    options.name = QLatin1String(PlaylistNameDialog::kRouteName);
    const QVariant answer = co_await showAppDialog(context, new PlaylistNameDialog(isPapercraft, initial), options);
    // The type decides, not the content: " Jazz " comes back with its spaces, a dismissed dialog
    // as nullopt.
    if (answer.typeId() != QMetaType::QString)
        co_return std::nullopt;
    co_return answer.toString();
}

QCoro::Task<std::optional<bool>> confirmPlaylistDelete(QWidget *context, bool isPapercraft)
{
    DialogOptions options;
    options.name = QLatin1String(PlaylistDeleteDialog::kRouteName);
    const QVariant answer = co_await showAppDialog(context, new PlaylistDeleteDialog(isPapercraft), options);
    // Three outcomes: true for Delete, false for Cancel, nullopt for a route closed without a
    // bool.
    if (answer.typeId() != QMetaType::Bool)
        co_return std::nullopt;
    co_return answer.toBool();
}
