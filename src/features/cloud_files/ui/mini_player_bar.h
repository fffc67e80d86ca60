#pragma once

#include <QWidget>

class AudioPlayerProvider;
class QLabel;

// Stands in for the mini audio player until the audio player arrives: a 60-pixel bar over the
// top of every screen with the current file's name, shown while a file is current.
class MiniPlayerBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 60;

    explicit MiniPlayerBar(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    AudioPlayerProvider *m_audio;
    QLabel *m_title;
};
