#include "features/cloud_files/ui/my_cloud_widget.h"

#include "features/cloud_files/cloud_file_cache_service.h"
#include "features/cloud_files/cloud_files.h"
#include "features/cloud_files/ui/cloud_files_browser_actions.h"
#include "l10n/app_localizations.h"
#include "l10n/current_texts.h"
#include "providers/locale.h"
#include "toolkit/appearance.h"
#include "toolkit/icons.h"
#include "utils/app_state.h"
#include "utils/colors.h"
#include "utils/detached.h"
#include "widgets/common/theme_look.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTag = QStringLiteral("[CloudFiles] ");
constexpr int kKindRole = Qt::UserRole;
constexpr int kIdRole = Qt::UserRole + 1;

QString iconFor(const CloudFile &f)
{
    const QString c = f.fileCategory();
    if (c == QLatin1String("pdf"))
        return QStringLiteral("round/picture_as_pdf");
    if (c == QLatin1String("audio"))
        return QStringLiteral("round/audiotrack");
    if (c == QLatin1String("video"))
        return QStringLiteral("round/movie");
    if (c == QLatin1String("image"))
        return QStringLiteral("round/image");
    if (c == QLatin1String("text") || f.usesDocPreview())
        return QStringLiteral("round/description");
    return QStringLiteral("round/insert_drive_file");
}

QColor inkOf()
{
    return ThemeLooks::current() == ThemeLook::papercraft ? ThemeLooks::brown800 : QColor(Qt::white);
}

QString css(const QColor &c)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

} // namespace

MyCloudWidget::MyCloudWidget(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(this))
    , m_upload(new QPushButton(this))
    , m_breadcrumb(new QHBoxLayout)
    , m_progress(new QProgressBar(this))
    , m_status(new QLabel(this))
    , m_list(new QListWidget(this))
    , m_empty(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(10);
    auto *header = new QHBoxLayout;
    m_title->setTextFormat(Qt::PlainText);
    header->addWidget(m_title, 1);
    m_upload->setObjectName(QStringLiteral("upload"));
    m_upload->setCursor(Qt::PointingHandCursor);
    m_upload->setMinimumHeight(36);
    header->addWidget(m_upload);
    column->addLayout(header);
    m_breadcrumb->setSpacing(2);
    column->addLayout(m_breadcrumb);
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(6);
    m_progress->hide();
    column->addWidget(m_progress);
    m_status->setTextFormat(Qt::PlainText);
    m_status->hide();
    column->addWidget(m_status);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setIconSize(QSize(24, 24));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setUniformItemSizes(true);
    column->addWidget(m_list, 1);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->hide();
    column->addWidget(m_empty);
    column->addStretch(0);

    connect(m_upload, &QPushButton::clicked, this, &MyCloudWidget::pickAndUpload);
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { activateRow(m_list->row(item), QApplication::keyboardModifiers()); });
    connect(m_list, &QListWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (QListWidgetItem *item = m_list->itemAt(at))
            openMenuForRow(m_list->row(item));
    });
    connect(&CloudFileCacheService::pendingCount(), &CachePendingCount::changed, this, [this] { reread(); });
    Appearance::follow(this, [this] { reread(); });
    // The drive's state may be made after this page; the page may go first.
    QPointer<MyCloudWidget> self(this);
    AppState::whenMade<CloudFilesProvider>([self](CloudFilesProvider &drive) {
        if (self)
            self->bind(drive);
    });
    reread();
}

void MyCloudWidget::bind(CloudFilesProvider &drive)
{
    m_drive = &drive;
    connect(&drive, &CloudFilesProvider::changed, this, [this] { reread(); });
    connect(&drive, &QObject::destroyed, this, [this] { m_drive = nullptr; });
    reread();
}

QList<QPushButton *> MyCloudWidget::breadcrumbButtons() const
{
    return m_crumbs;
}

void MyCloudWidget::reread()
{
    const AppLocalizations &t = CurrentTexts::of(this);
    setLayoutDirection(LocaleProvider::isRtlLanguage(LocaleProvider::currentLanguageCode()) ? Qt::RightToLeft : Qt::LeftToRight);
    const QColor ink = inkOf();
    const bool paper = ThemeLooks::current() == ThemeLook::papercraft;
    const QColor accent = paper ? ThemeLooks::brown : QColor(0xFF6366F1);
    m_title->setText(t.navMyCloud());
    m_title->setFont(ThemeLooks::labelFont(ThemeLooks::current(), 22, QFont::Bold));
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(css(ink)));
    m_upload->setText(t.filesUpload());
    m_upload->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/upload"), QSizeF(18, 18), Qt::white, 2.0)));
    m_upload->setFont(ThemeLooks::labelFont(ThemeLooks::current(), 14, QFont::DemiBold));
    m_upload->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 10px; padding: 0 14px; }"
                                           "QPushButton:disabled { background: %2; }")
                                .arg(css(accent), css(Colors::withOpacity(accent, 0.5))));
    m_list->setStyleSheet(QStringLiteral("QListWidget { background: transparent; color: %1; }"
                                         "QListWidget::item { padding: 8px 4px; border-radius: 8px; }"
                                         "QListWidget::item:hover { background: %2; }")
                              .arg(css(ink), css(Colors::withOpacity(ink, 0.08))));
    m_list->setFont(ThemeLooks::labelFont(ThemeLooks::current(), 15, QFont::Normal));
    m_status->setFont(ThemeLooks::labelFont(ThemeLooks::current(), 13, QFont::Normal));
    m_status->setStyleSheet(QStringLiteral("color: %1;").arg(css(Colors::withOpacity(ink, 0.7))));
    m_empty->setFont(ThemeLooks::labelFont(ThemeLooks::current(), 15, QFont::Normal));
    m_empty->setStyleSheet(QStringLiteral("color: %1;").arg(css(Colors::withOpacity(ink, 0.55))));
    m_empty->setText(t.filesEmptyFolder());
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                             "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                                  .arg(css(Colors::withOpacity(ink, 0.15)), css(accent)));

    const std::optional<double> progress = m_drive ? m_drive->uploadProgress() : std::nullopt;
    m_progress->setVisible(progress.has_value());
    m_progress->setValue(int(progress.value_or(0) * 1000));
    m_upload->setEnabled(m_drive != nullptr);

    QStringList status;
    if (progress)
        status << t.cloudUploading();
    const int pending = CloudFileCacheService::pendingCount().value();
    if (pending > 0)
        status << t.cloudSyncingCount(QString::number(pending));
    m_status->setText(status.join(QStringLiteral(" · ")));
    m_status->setVisible(!status.isEmpty());
    rebuildBreadcrumb();
    rebuildList();
}

void MyCloudWidget::rebuildBreadcrumb()
{
    m_crumbs.clear();
    // The separators go with the buttons: a layout item's delete leaves its widget on the page.
    while (QLayoutItem *item = m_breadcrumb->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QColor ink = inkOf();
    QList<BreadcrumbItem> path = m_drive ? m_drive->breadcrumbs() : QList<BreadcrumbItem>{BreadcrumbItem{}};
    for (int i = 0; i < path.size(); ++i) {
        const bool last = i == path.size() - 1;
        auto *crumb = new QPushButton(i == 0 ? CurrentTexts::of(this).filesBreadcrumbRoot() : path.at(i).folderName, this);
        crumb->setFlat(true);
        crumb->setCursor(last ? Qt::ArrowCursor : Qt::PointingHandCursor);
        crumb->setFont(ThemeLooks::labelFont(ThemeLooks::current(), 14, last ? QFont::DemiBold : QFont::Normal));
        crumb->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 2px 4px; text-align: left; }")
                                 .arg(css(Colors::withOpacity(ink, last ? 1.0 : 0.65))));
        connect(crumb, &QPushButton::clicked, this, [this, i] {
            if (m_drive)
                Detached::start(m_drive->navigateToBreadcrumb(i), kTag);
        });
        if (i > 0) {
            auto *sep = new QLabel(QStringLiteral("›"), this);
            sep->setStyleSheet(QStringLiteral("color: %1;").arg(css(Colors::withOpacity(ink, 0.5))));
            m_breadcrumb->addWidget(sep);
        }
        m_breadcrumb->addWidget(crumb);
        m_crumbs << crumb;
    }
    m_breadcrumb->addStretch(1);
}

void MyCloudWidget::rebuildList()
{
    m_list->clear();
    const QColor ink = inkOf();
    if (!m_drive) {
        m_empty->show();
        return;
    }
    const QStringList selected = m_drive->selectedUgids();
    const QColor folderInk = ThemeLooks::current() == ThemeLook::papercraft ? ThemeLooks::brown : QColor(0xFFFBBF24);
    for (const FileFolder &folder : m_drive->childFolders()) {
        auto *item = new QListWidgetItem(QIcon(Icons::pixmap(QStringLiteral("round/folder"), QSizeF(24, 24), folderInk, 2.0)),
                                         folder.folderName, m_list);
        item->setData(kKindRole, QStringLiteral("folder"));
        item->setData(kIdRole, folder.folderUgid);
    }
    const QLocale locale(LocaleProvider::currentLanguageCode());
    for (const CloudFile &file : m_drive->filteredFiles()) {
        QString text = file.originalFilename;
        if (file.fileSizeBytes > 0)
            text += QStringLiteral("  ·  ") + locale.formattedDataSize(file.fileSizeBytes, 1, QLocale::DataSizeTraditionalFormat);
        auto *item = new QListWidgetItem(QIcon(Icons::pixmap(iconFor(file), QSizeF(24, 24), Colors::withOpacity(ink, 0.8), 2.0)),
                                         text, m_list);
        item->setData(kKindRole, QStringLiteral("file"));
        item->setData(kIdRole, file.fileUgid);
        if (file.pendingOp)
            item->setForeground(Colors::withOpacity(ink, 0.55));
        if (selected.contains(file.fileUgid))
            item->setBackground(Colors::withOpacity(QColor(0xFF6366F1), 0.3));
    }
    m_empty->setVisible(m_list->count() == 0 && !m_drive->isLoading());
}

void MyCloudWidget::activateRow(int row, Qt::KeyboardModifiers modifiers)
{
    QListWidgetItem *item = m_list->item(row);
    if (!item || !m_drive)
        return;
    const QString id = item->data(kIdRole).toString();
    if (item->data(kKindRole).toString() == QLatin1String("folder")) {
        for (const FileFolder &f : m_drive->folders())
            if (f.folderUgid == id) {
                Detached::start(m_drive->navigateToFolder(id, f.folderName), kTag);
                return;
            }
        return;
    }
    if (const std::optional<CloudFile> file = m_drive->fileById(id))
        Detached::start(CloudFilesBrowserActions::onFileTap(this, *m_drive, *file, modifiers), kTag);
}

void MyCloudWidget::openMenuForRow(int row)
{
    QListWidgetItem *item = m_list->item(row);
    if (!item || !m_drive || item->data(kKindRole).toString() != QLatin1String("file"))
        return;
    if (const std::optional<CloudFile> file = m_drive->fileById(item->data(kIdRole).toString()))
        Detached::start(CloudFilesBrowserActions::onFileSecondary(this, *m_drive, *file), kTag);
}

void MyCloudWidget::pickAndUpload()
{
    if (!m_drive)
        return;
    const QStringList files = QFileDialog::getOpenFileNames(this, CurrentTexts::of(this).filesUpload());
    if (!files.isEmpty())
        Detached::start(m_drive->uploadFiles(files), kTag);
}
