#include "features/cloud_files/ui/mini_player_bar.h"

#include "features/cloud_files/audio_player.h"
#include "utils/app_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

MiniPlayerBar::MiniPlayerBar(QWidget *parent)
    : QWidget(parent)
    , m_audio(&AppState::get<AudioPlayerProvider>())
    , m_title(new QLabel(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setStyleSheet(QStringLiteral("QLabel { color: white; background: transparent; }"));
    layout->addWidget(m_title);
    connect(m_audio, &AudioPlayerProvider::changed, this, &MiniPlayerBar::follow);
    follow();
}

void MiniPlayerBar::follow()
{
    m_title->setText(m_audio->currentFileName());
    setVisible(m_audio->hasCurrentFile());
}

void MiniPlayerBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xE6101B3F));
}
