/*
 * Builds a dialog with a file name field and a text area, and hands both to the provider as a new
 * text file. show() opens it, confirm() reads the fields and starts the upload through runBusy(),
 * and busyChanged() keeps the cancel button in step with that work. The upload runs detached, so
 * it holds copies of the texts and a guarded pointer to the provider rather than anything of the
 * dialog.
 */
#include "features/cloud_files/ui/create_text_file_dialog.h"

#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/cloud_tile_rules.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "utils/detached.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

CreateTextFileDialog::CreateTextFileDialog(bool isPapercraft, CloudFilesProvider &provider, QWidget *parent)
    : CloudDialog(isPapercraft, CurrentTexts::of(parent).filesNewTextFile(), CurrentTexts::of(parent).filesCreate(), parent)
    , m_provider(&provider)
    , m_name(new QLineEdit(this))
    , m_content(new QPlainTextEdit(this))
{
    // From here on palette() gives the dialog's DrivePalette, not the QPalette of a plain QWidget.
    const AppLocalizations &t = CurrentTexts::of(this);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setPlaceholderText(t.filesTextFileNameHint());
    m_name->setFont(palette().font(15, QFont::Normal));
    m_name->setStyleSheet(QStringLiteral("QLineEdit { %1 }").arg(fieldStyle()));
    // Isolated left to right: a right-to-left row would otherwise show it as "txt.".
    auto *suffix = new QLabel(QStringLiteral("\u2066.txt\u2069"), this);
    suffix->setObjectName(QStringLiteral("suffix"));
    suffix->setTextFormat(Qt::PlainText);
    suffix->setFont(palette().font(15, QFont::Normal));
    suffix->setStyleSheet(QStringLiteral("color: %1;").arg(DrivePalette::css(palette().muted)));
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(suffix);
    fields()->addLayout(nameRow);
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setPlaceholderText(t.filesTextFileContentHint());
    m_content->setFont(palette().font(14, QFont::Normal));
    m_content->setStyleSheet(QStringLiteral("QPlainTextEdit { %1 }").arg(fieldStyle()));
    // Measured after setFont(), since the limits follow the font: a line spacing of 17 gives a
    // height from 105 to 190, five to ten lines plus 20.
    const int line = QFontMetrics(m_content->font()).lineSpacing();
    m_content->setMinimumHeight(5 * line + 20);
    m_content->setMaximumHeight(10 * line + 20);
    fields()->addWidget(m_content);
    requireText(m_name);
}

void CreateTextFileDialog::showEvent(QShowEvent *event)
{
    CloudDialog::showEvent(event);
    // Focus waits for the next turn of the event loop, once the show has been handled. With m_name
    // as the timer's context, the call is dropped if the field is gone by then.
    QTimer::singleShot(0, m_name, [name = m_name] { name->setFocus(); });
}

void CreateTextFileDialog::busyChanged()
{
    cancelButton()->setEnabled(!isBusy());
}

void CreateTextFileDialog::confirm()
{
    // A name of spaces alone counts as empty, and a second confirm during an upload is ignored.
    if (m_name->text().trimmed().isEmpty() || isBusy())
        return;
    const QString name = CloudTileRules::sanitizedTextFileName(m_name->text());
    const QString content = m_content->toPlainText();
    QPointer<CloudFilesProvider> drive(m_provider);
    Detached::start(runBusy([drive, name, content]() -> QCoro::Task<> {
                        if (drive)
                            co_await drive->createTextFile(name, content);
                    }),
                    QStringLiteral("[CloudFiles] "));
}

QCoro::Task<> CreateTextFileDialog::show(QWidget *context, bool isPapercraft, CloudFilesProvider &provider)
{
    co_await CloudDialog::open(context, new CreateTextFileDialog(isPapercraft, provider, context), QLatin1String(kRouteName));
}
