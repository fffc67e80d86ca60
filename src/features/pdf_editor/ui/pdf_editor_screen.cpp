#include "features/pdf_editor/ui/pdf_editor_screen.h"

#include "toolkit/icons.h"
#include "toolkit/navigator.h"
#include "utils/colors.h"
#include "utils/diag.h"
#include "widgets/common/theme_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageRenderer>
#include <QPdfView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kMaxPageWidth = 900;
} // namespace

PdfEditorScreen::PdfEditorScreen(QString localPath, QString fileName, bool, QWidget *parent)
    : QWidget(parent)
    , m_path(std::move(localPath))
    , m_name(new QLabel(this))
    , m_document(new QPdfDocument(this))
    , m_view(new QPdfView(this))
{
    // QtPdf 6.4's view starts a render thread that its renderer never frees; the few pages
    // this viewer shows render on the UI thread instead.
    if (auto *renderer = m_view->findChild<QPdfPageRenderer *>())
        renderer->setRenderMode(QPdfPageRenderer::RenderMode::SingleThreaded);
    const bool paper = ThemeLooks::current() == ThemeLook::papercraft;
    const QColor ink = paper ? ThemeLooks::brown800 : QColor(Qt::white);

    auto *back = new QToolButton(this);
    back->setObjectName(QStringLiteral("pdfBack"));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setIcon(QIcon(Icons::pixmap(QStringLiteral("round/arrow_back"), QSizeF(24, 24), ink, 2.0)));
    back->setIconSize(QSize(24, 24));
    connect(back, &QToolButton::clicked, this, [this] {
        if (Navigator *nav = Navigator::of(this))
            nav->pop();
    });

    m_name->setTextFormat(Qt::PlainText);
    m_name->setText(fileName.isEmpty() ? QStringLiteral("PDF") : fileName);
    QFont font = m_name->font();
    font.setPixelSize(18);
    font.setWeight(QFont::DemiBold);
    m_name->setFont(font);
    QPalette pal = m_name->palette();
    pal.setColor(QPalette::WindowText, ink);
    m_name->setPalette(pal);
    m_name->setMinimumWidth(0);
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(8, 8, 16, 8);
    header->setSpacing(8);
    header->addWidget(back);
    header->addWidget(m_name, 1);

    m_view->setPageMode(QPdfView::PageMode::MultiPage);
    m_view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_view->setPageSpacing(12);
    m_view->setDocument(m_document);
    m_view->setFrameShape(QFrame::NoFrame);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    m_body = new QHBoxLayout;
    m_body->addWidget(m_view);
    layout->addLayout(m_body, 1);

    if (m_document->load(m_path) != QPdfDocument::Error::None)
        Diag::line(QStringLiteral("[PdfEditor] could not open ") + m_name->text());
}

QString PdfEditorScreen::shownName() const
{
    return m_name->text();
}

int PdfEditorScreen::pageCount() const
{
    return m_document->pageCount();
}

void PdfEditorScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // On a wide window the pages keep a readable width.
    const int side = std::max(0, (width() - kMaxPageWidth) / 2);
    m_body->setContentsMargins(side, 0, side, 0);
}

void PdfEditorScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool paper = ThemeLooks::current() == ThemeLook::papercraft;
    p.fillRect(rect(), paper ? QColor(0xFFF5F5F5) : QColor(0xFF00123E));
}
