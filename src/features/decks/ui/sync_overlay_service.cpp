#include "features/decks/ui/sync_overlay_service.h"

#include "toolkit/animation_controller.h"
#include "toolkit/icons.h"
#include "toolkit/overlay_host.h"
#include "utils/reset_registry.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>

namespace {

class SyncOverlayWidget : public QWidget
{
public:
    SyncOverlayWidget()
        : m_spin(new AnimationController(this, 2000))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        connect(m_spin, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    }

    void set(const QString &message, const QString &icon)
    {
        m_message = message;
        m_icon = icon;
        if (icon == QLatin1String(SyncOverlayService::kSyncIcon)) {
            if (!m_spin->isAnimating())
                m_spin->repeat();
        } else {
            m_spin->stop();
            m_spin->setValue(0);
        }
        update();
    }

    QSize pillSize() const
    {
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::Medium);
        const qreal text = QFontMetricsF(f).horizontalAdvance(m_message);
        return QSize(qCeil(16 + 20 + 10 + text + 20), 44);
    }

    QString message() const { return m_message; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF pill = QRectF(rect()).adjusted(4, 4, -4, -4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 50));
        p.drawRoundedRect(pill.translated(0, 2), pill.height() / 2, pill.height() / 2);
        p.setBrush(QColor(0xE6101B3F));
        p.setPen(QPen(QColor(255, 255, 255, 30), 1));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        const QRectF icon(pill.left() + 14, pill.center().y() - 10, 20, 20);
        p.save();
        p.translate(icon.center());
        p.rotate(-360.0 * m_spin->value());
        Icons::paint(p, QRectF(-10, -10, 20, 20), m_icon, Qt::white);
        p.restore();
        QFont f = font();
        f.setPixelSize(14);
        f.setWeight(QFont::Medium);
        p.setFont(f);
        p.setPen(QColor(255, 255, 255, 235));
        p.drawText(QRectF(icon.right() + 10, pill.top(), pill.right() - icon.right() - 24, pill.height()),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, m_message);
    }

private:
    AnimationController *m_spin;
    QString m_message;
    QString m_icon = QString::fromLatin1(SyncOverlayService::kSyncIcon);
};

QPointer<SyncOverlayWidget> g_overlay;
QPointer<OverlayHost> g_host;

QRect placement(const QSize &host)
{
    if (!g_overlay)
        return QRect();
    const QSize pill = g_overlay->pillSize().boundedTo(QSize(host.width() - 32, 44)) + QSize(8, 8);
    return QRect((host.width() - pill.width()) / 2, qRound(host.height() * 0.82 - pill.height() / 2.0), pill.width(),
                 pill.height());
}

} // namespace

SyncOverlayService &SyncOverlayService::instance()
{
    static SyncOverlayService service;
    [[maybe_unused]] static const bool reset =
        ResetRegistry::add(ResetRegistry::Stage::screens, QStringLiteral("SyncOverlayService"), [] { hide(); });
    return service;
}

void SyncOverlayService::show(QWidget *context, const QString &message)
{
    if (!context)
        return;
    OverlayHost *host = OverlayHost::of(context);
    if (!host)
        return;
    hide();
    g_overlay = new SyncOverlayWidget;
    g_host = host;
    g_overlay->set(message, QString::fromLatin1(kSyncIcon));
    host->insert(g_overlay, placement, OverlayHost::messages);
    Q_EMIT instance().messageShown(message);
}

void SyncOverlayService::update(const QString &message, const QString &icon)
{
    if (!g_overlay)
        return;
    g_overlay->set(message, icon);
    if (g_host)
        g_host->relayout(g_overlay);
    Q_EMIT instance().messageShown(message);
}

void SyncOverlayService::hide()
{
    if (!g_overlay)
        return;
    delete g_overlay.data();
    Q_EMIT instance().hidden();
}

bool SyncOverlayService::isShown()
{
    return !g_overlay.isNull();
}

QString SyncOverlayService::message()
{
    return g_overlay ? g_overlay->message() : QString();
}
