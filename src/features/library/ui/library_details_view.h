#pragma once

#include "features/library/library_details.h"
#include "features/library/ui/library_look.h"

#include <QAbstractButton>
#include <QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QWidget>

class LibraryState;
class QVariantAnimation;

// The speaker of a sample front: a speaker icon, or while this front is read a pulsing
// sound wave on a light blue disc.
class LibrarySpeakerButton : public QAbstractButton
{
    Q_OBJECT
public:
    LibrarySpeakerButton(int side, QWidget *parent = nullptr);
    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_playing = false;
    QVariantAnimation *m_pulse;
};

// One side of a sample card: its text (through the markdown renderer when it holds math,
// HTML or light markup, else plain) above its picture, which is decoded off the UI thread.
class LibrarySideView : public QWidget
{
    Q_OBJECT
public:
    LibrarySideView(const SampleSide &side, qreal px, int maxPictureHeight, const LibraryLook &look, QWidget *parent = nullptr);
    // Whether the text went to the markdown renderer.
    bool rendersMarkup() const { return m_markup; }
    // The decoded picture, once decoding ended; null while it runs or when the side has none.
    QLabel *picture() const { return m_picture; }
    bool pictureDecoded() const { return m_decoded; }

Q_SIGNALS:
    void pictureReady();

private:
    QCoro::Task<> decode(QString base64, int maxHeight);

    bool m_markup = false;
    bool m_decoded = false;
    QLabel *m_picture = nullptr;
};

// The details of a shared deck: the phone's sheet body (carousel of every sample) or the
// tablet's dialog body (grid of at most six), ending in the add button.
class LibraryDetailsPanel : public QWidget
{
    Q_OBJECT
public:
    LibraryDetailsPanel(LibraryState &state, DeckDetails details, bool tablet, QSize screen, QWidget *parent = nullptr);

    QList<LibrarySpeakerButton *> speakers() const { return m_speakers; }
    QList<LibrarySideView *> sides() const { return m_sides; }
    QAbstractButton *addButton() const { return m_add; }
    QAbstractButton *closeButton() const { return m_close; }
    int sampleCount() const { return m_sampleCount; }

Q_SIGNALS:
    void addRequested();
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *sampleCard(const SampleCard &card, bool tablet, int width);
    void followSpeech();

    LibraryState &m_state;
    DeckDetails m_details;
    bool m_tablet;
    LibraryLook m_look;
    bool m_speaks;
    QList<LibrarySpeakerButton *> m_speakers;
    QList<QString> m_speakerIds;
    QList<LibrarySideView *> m_sides;
    QAbstractButton *m_add = nullptr;
    QAbstractButton *m_close = nullptr;
    int m_sampleCount = 0;
};

// The waiting view while details load: a spinner on the phone's short sheet or the tablet's
// small dialog.
class LibraryWaitingPanel : public QWidget
{
public:
    LibraryWaitingPanel(bool tablet, QSize screen, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_tablet;
    LibraryLook m_look;
};
