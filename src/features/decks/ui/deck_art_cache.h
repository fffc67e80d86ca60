#pragma once

#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>

// The subject pictures painted list tiles draw: decoded off the UI thread at the drawn size and
// kept per theme, subject and size, so scrolling a long list decodes each picture once. Only a
// subject key names a picture; any other text is no picture at all.
class DeckArtCache : public QObject
{
    Q_OBJECT
public:
    enum class State { loading, picture, broken };

    static DeckArtCache &instance();

    // The picture, or a null pixmap while it loads (the load starts) or when there is none.
    QPixmap picture(const QString &theme, const QString &subject, QSize size, bool cover);
    State state(const QString &theme, const QString &subject, QSize size, bool cover) const;
    // How many pictures were asked of the decoder since the last clear.
    int loadsStarted() const { return m_loads; }
    void clear();

Q_SIGNALS:
    void ready();

private:
    static QString keyOf(const QString &theme, const QString &subject, QSize size, bool cover);

    QHash<QString, QPixmap> m_pictures;
    QSet<QString> m_loading;
    QSet<QString> m_broken;
    int m_loads = 0;
};
