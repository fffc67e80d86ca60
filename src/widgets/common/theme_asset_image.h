#pragma once

#include <QCoroTask>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

class AnimationController;
class IdlePausableLoops;

// One subject picture of a visual theme: the pack's file, else the default theme's built-in
// picture, else a broken-image box; a spinning loading box until the pack folder answers.
// Pictures are decoded off the UI thread at the drawn size and kept in QPixmapCache, which
// empties when the theme changes.
class ThemeAssetImage : public QWidget
{
    Q_OBJECT
public:
    enum class Fit { cover, contain };

    ThemeAssetImage(QString themeName, QString fileName, Fit fit = Fit::cover, QWidget *parent = nullptr);

    void setInputs(const QString &themeName, const QString &fileName);
    // What shows now: "loading", "picture" or "broken".
    QString shownState() const;
    // The file the picture came from ("" while none shows).
    QString shownSource() const { return m_source; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Loads on the next turn of the event loop, at the size the widget has by then. A new size
    // keeps the picture that shows until it is redrawn; new inputs start from the loading box.
    void scheduleReload(bool keepPicture);
    void reload();
    void setLoading(bool loading);
    static QCoro::Task<> load(QPointer<ThemeAssetImage> self, int generation, QSize drawn, bool cover, QString theme,
                              QString name);

    QString m_themeName;
    QString m_fileName;
    Fit m_fit;
    QPixmap m_pixmap;
    QString m_source;
    bool m_loading = false;
    int m_generation = 0;
    bool m_reloadPending = false;
    AnimationController *m_spin = nullptr;
    IdlePausableLoops *m_loops = nullptr;
};
