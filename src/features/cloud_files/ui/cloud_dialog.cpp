/*
 * The common frame of the drive's dialogs: a heading, a column for fields that starts empty, and a
 * cancel and a confirm button. A confirm click goes to confirm(), and work passed to runBusy()
 * shows a spinner until it ends, then either closes the route with true or reports the failure and
 * leaves the dialog up. m_busy links the two, turning away confirm clicks while an action runs.
 */
#include "features/cloud_files/ui/cloud_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "services/api.h"
#include "services/server_error_localizer.h"
#include "services/toast.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "widgets/common/arc_spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor kAccent(0xFF818CF8);
const QColor kDanger(0xFFEF4444);
} // namespace

CloudDialog::CloudDialog(bool isPapercraft, const QString &title, const QString &confirmText, QWidget *parent)
    : QWidget(parent)
    , m_palette(DrivePalette::of(isPapercraft))
    , m_confirmText(confirmText)
{
    // The rounded shape in paintEvent() leaves the corners unpainted, and they show what is behind
    // only with a translucent background.
    setAttribute(Qt::WA_TranslucentBackground);
    setLayoutDirection(LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode()) ? Qt::RightToLeft : Qt::LeftToRight);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 18);
    column->setSpacing(16);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(m_palette.font(18, QFont::Bold));
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(m_palette.ink)));
    column->addWidget(heading);
    m_fields = new QVBoxLayout;
    m_fields->setSpacing(12);
    column->addLayout(m_fields);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(CurrentTexts::of(this).commonCancel(), this);
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_cancel->setFont(m_palette.font(14, QFont::Medium));
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; padding: 8px 14px; }"
                                           "QPushButton:disabled { color: %2; }")
                                .arg(DrivePalette::css(m_palette.muted), DrivePalette::css(Colors::withOpacity(m_palette.muted, 0.4))));
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    m_confirm = new QPushButton(confirmText, this);
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_confirm->setCursor(Qt::PointingHandCursor);
    // The minimum width keeps room for the spinner when setBusy() empties the label.
    m_confirm->setMinimumSize(92, 38);
    m_confirm->setFont(m_palette.font(14, QFont::DemiBold));
    styleConfirm(kAccent);
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        // setBusy() does not itself disable the button, so the m_busy test is what drops a second
        // click during an action.
        if (!m_busy && m_confirm->isEnabled())
            confirm();
    });
    // A child of the button, so setBusy() places it in the button's own coordinates.
    m_spinner = new ArcSpinner(Qt::white, 18, 2, 1, m_confirm);
    m_spinner->hide();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_confirm);
    column->addLayout(buttons);
}

// Replaces the button's whole style sheet, which is why the disabled look is given again with
// every fill.
void CloudDialog::styleConfirm(const QColor &fill)
{
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 10px; padding: 0 18px; }"
                                            "QPushButton:disabled { color: %2; background: %3; }")
                                 .arg(DrivePalette::css(fill), DrivePalette::css(Colors::withOpacity(m_palette.ink, 0.35)),
                                      DrivePalette::css(Colors::withOpacity(m_palette.ink, 0.08))));
}

void CloudDialog::setDestructive()
{
    styleConfirm(kDanger);
}

// Closes without a result, unlike the true that runBusy() gives on success.
void CloudDialog::cancel()
{
    if (Route *route = Route::of(this))
        route->close();
}

// Ties the confirm button to one field. The check also runs at once, so a field that starts empty
// disables the button before anything is typed.
void CloudDialog::requireText(QLineEdit *field)
{
    m_required = field;
    connect(field, &QLineEdit::textChanged, this, [this] { refreshConfirm(); });
    refreshConfirm();
}

void CloudDialog::refreshConfirm()
{
    // With no required field the button is enabled. Spaces alone do not count: "  " trims to
    // nothing and disables it, " a " enables it. The field's text is left untrimmed.
    m_confirm->setEnabled(!m_required || !m_required->text().trimmed().isEmpty());
}

QSize CloudDialog::sizeHint() const
{
    return QSize(380, layout()->sizeHint().height());
}

// Bare declarations without a selector, ready to be set directly as one field's style sheet.
QString CloudDialog::fieldStyle() const
{
    return QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 8px 10px;")
        .arg(DrivePalette::css(m_palette.ink), DrivePalette::css(Colors::withOpacity(m_palette.ink, 0.06)),
             DrivePalette::css(Colors::withOpacity(m_palette.ink, 0.15)));
}

// The label gives way to the spinner and comes back from m_confirmText. An 18 px spinner in a 92
// by 38 button lands at (37, 10). busyChanged() comes last, so it sees the new state in place.
void CloudDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_confirm->setText(busy ? QString() : m_confirmText);
    m_spinner->setVisible(busy);
    m_spinner->move((m_confirm->width() - m_spinner->width()) / 2, (m_confirm->height() - m_spinner->height()) / 2);
    busyChanged();
}

// The action is taken by value and so lives in the coroutine's frame; a lambda's captures stay
// valid until the awaited task ends.
QCoro::Task<> CloudDialog::runBusy(std::function<QCoro::Task<>()> action)
{
    QPointer<CloudDialog> self(this);
    setBusy(true);
    std::exception_ptr error;
    try {
        co_await action();
    } catch (...) {
        // Kept rather than handled here, so success and failure both pass the check on self and
        // the return from busy below.
        error = std::current_exception();
    }
    // The dialog may have been destroyed during the wait; from here on members are touched only if
    // it still exists.
    if (!self)
        co_return;
    setBusy(false);
    if (error) {
        showFailure(error);
        co_return;
    }
    if (Route *route = Route::of(this))
        route->close(true);
}

// Needs a non-null error, as rethrowing is how its type is found. The log line is written in every
// case; an ApiException with a status code then stops short of the toast, while one without a
// code, or any other exception, goes on to it.
void CloudDialog::showFailure(std::exception_ptr error)
{
    Diag::line(QStringLiteral("[CloudFiles] dialog action failed: ") + Detached::describe(error));
    try {
        std::rethrow_exception(error);
    } catch (const ApiException &e) {
        // The REST client told the server's refusal already.
        if (e.statusCode)
            return;
    } catch (...) {
    }
    ToastService::show(this, localizeServerError(CurrentTexts::of(this), error), ToastIcon::error, 5000);
}

// Completes when the dialog has closed and drops the route's result, so a caller learns nothing
// here about confirm or cancel.
QCoro::Task<> CloudDialog::open(QWidget *context, CloudDialog *dialog, const QString &routeName)
{
    DialogOptions options;
    options.name = routeName;
    co_await showAppDialog(context, dialog, options);
}

void CloudDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset puts the 1 px outline on pixel centres and keeps it inside the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
    p.fillPath(shape, m_palette.papercraft ? QColor(0xFFFAF6F0) : QColor(0xFF1B2838));
    p.setPen(QPen(m_palette.papercraft ? QColor(0x33795548) : QColor(0x22FFFFFF), 1));
    p.drawPath(shape);
}
