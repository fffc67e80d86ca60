/*
 * Builds a small rename form, a name field with Cancel and Save, and runs the rename as a
 * coroutine. Control goes from show(), which makes the dialog and starts it as a modal route, to
 * the constructor's connections, and from Save or Return into save(). There the provider is
 * awaited; success closes the route with true, while any other outcome puts a message in the error
 * label and leaves the form usable. m_saving and the disabled Save button hold it to one rename at
 * a time.
 */
#include "features/cloud_files/ui/rename_file_dialog.h"

#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/ui/drive_palette.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "services/api.h"
#include "toolkit/modal_route.h"
#include "toolkit/route.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "utils/diag.h"
#include "utils/file_type_util.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// The extra 1 is the dot. With "holiday.mp4" and a known "mp4", 11 - 3 - 1 gives 7, which selects
// "holiday". An unknown suffix counts as part of the name, so the whole text is selected.
int RenameFileDialog::initialSelectionLength(const QString &name)
{
    const std::optional<QString> ext = FileTypeUtil::extOf(name);
    if (ext && FileTypeUtil::isKnownExtension(*ext))
        return int(name.size() - ext->size() - 1);
    return int(name.size());
}

void RenameFileDialog::show(QWidget *context, bool isPapercraft, CloudFilesProvider &provider, QString fileUgid, QString name)
{
    // A null context is allowed for the layout direction below, which then falls back to left to
    // right.
    DialogOptions options;
    options.name = QLatin1String(kRouteName);
    auto *dialog = new RenameFileDialog(isPapercraft, provider, std::move(fileUgid), std::move(name));
    // The direction the dialog opens in stays with it.
    dialog->setLayoutDirection(context ? context->layoutDirection() : Qt::LeftToRight);
    Detached::start(showAppDialog(context, dialog, options), QStringLiteral("[CloudFiles] "));
}

RenameFileDialog::RenameFileDialog(bool isPapercraft, CloudFilesProvider &provider, QString fileUgid, QString name, QWidget *parent)
    : QWidget(parent)
    , m_papercraft(isPapercraft)
    , m_provider(&provider)
    , m_fileUgid(std::move(fileUgid))
    , m_name(std::move(name))
{
    // The card drawn in paintEvent() has round corners; without this attribute the area outside
    // them would be filled with a background.
    setAttribute(Qt::WA_TranslucentBackground);
    const AppLocalizations &t = CurrentTexts::of(this);
    const DrivePalette palette = DrivePalette::of(isPapercraft);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 22, 24, 16);
    column->setSpacing(12);

    auto *title = new QLabel(t.filesRenameFile(), this);
    title->setObjectName(QStringLiteral("title"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(palette.font(18, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(palette.ink)));
    column->addWidget(title);

    m_field = new QLineEdit(m_name, this);
    m_field->setFont(palette.font(15, QFont::Normal));
    m_field->setMinimumHeight(42);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 10px;"
                                          " padding: 0 10px; }")
                               .arg(DrivePalette::css(palette.ink), DrivePalette::css(Colors::withOpacity(palette.ink, 0.06)),
                                    DrivePalette::css(palette.border)));
    // Typing straight away replaces just the selected base name and leaves a known extension
    // standing in the field.
    m_field->setSelection(0, initialSelectionLength(m_name));
    column->addWidget(m_field);
    // Focus given to the dialog as a whole lands in the text field.
    setFocusProxy(m_field);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("error"));
    // The text can come from the server, so any markup in it is shown as plain characters.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    m_error->setFont(palette.font(13, QFont::Normal));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(palette.danger)));
    m_error->hide();
    column->addWidget(m_error);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    actions->addStretch();
    m_cancel = new QPushButton(t.commonCancel(), this);
    m_save = new QPushButton(t.commonSave(), this);
    for (QPushButton *b : {m_cancel, m_save}) {
        b->setFont(palette.font(15, QFont::Medium));
        b->setCursor(Qt::PointingHandCursor);
        b->setMinimumHeight(40);
        actions->addWidget(b);
    }
    m_cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; padding: 0 14px; }")
                                .arg(DrivePalette::css(Colors::withOpacity(palette.ink, 0.8))));
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px;"
                                         " padding: 0 22px; min-width: 64px; }")
                              .arg(DrivePalette::css(palette.accent)));
    m_save->setDefault(true);
    column->addLayout(actions);

    // Closes without a result, unlike the success path in save(), which passes true.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (Route *route = Route::of(this))
            route->close();
    });
    connect(m_save, &QPushButton::clicked, this, [this] { Detached::start(save(), QStringLiteral("[CloudFiles] ")); });
    // click() does nothing on a disabled button, so Return cannot start a second rename while one
    // is running.
    connect(m_field, &QLineEdit::returnPressed, m_save, &QPushButton::click);
}

QCoro::Task<> RenameFileDialog::save()
{
    // A name of nothing but spaces counts as empty and is ignored without a message.
    const QString typed = m_field->text().trimmed();
    if (typed.isEmpty() || m_saving || !m_provider)
        co_return;
    m_saving = true;
    m_save->setEnabled(false);
    m_error->hide();
    // The dialog can be destroyed while the coroutine is suspended, so this guarded pointer has to
    // be tested after the await before any member is touched.
    QPointer<RenameFileDialog> self(this);
    QString problem;
    bool renamed = false;
    try {
        renamed = co_await m_provider->renameFile(m_fileUgid, FileTypeUtil::keepExtension(m_name, typed));
    } catch (const ApiException &e) {
        problem = e.message;
    } catch (...) {
        // The cause goes to the log only. The problem text stays empty, and the user gets the
        // general error message, just as when renameFile() answers false.
        Diag::line(QStringLiteral("[CloudFiles] rename failed: ") + Detached::describe(std::current_exception()));
    }
    if (!self)
        co_return;
    m_saving = false;
    m_save->setEnabled(true);
    if (renamed) {
        if (Route *route = Route::of(this))
            route->close(true);
        co_return;
    }
    // Refused or failed: the dialog stays, and says so.
    m_error->setText(problem.isEmpty() ? CurrentTexts::of(this).errorOccurred() : problem);
    m_error->show();
    // The error label took no room while hidden; the dialog has to grow to fit it.
    adjustSize();
}

QSize RenameFileDialog::sizeHint() const
{
    const int width = 380;
    // The error text wraps, so the height depends on the width and is asked for at the fixed 380.
    return QSize(width, layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : layout()->sizeHint().height());
}

void RenameFileDialog::paintEvent(QPaintEvent *)
{
    const DrivePalette palette = DrivePalette::of(m_papercraft);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette.border, 1));
    p.setBrush(palette.card);
    // The half-pixel inset centres the 1-pixel pen inside the widget: at 380 wide the outline runs
    // from 0.5 to 379.5 and is not cut off at the edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
}
