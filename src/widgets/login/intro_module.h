#pragma once

#include <QEasingCurve>
#include <QFont>
#include <QHash>
#include <QWidget>

#include <functional>

class AnimationController;
class IdlePausableLoops;
class QPainter;
struct FeatureFrame;

// One self-contained part of the sign-in introduction: it plays its script once, its start
// delay after its first frame, and keeps its loops running (parked while the user is idle)
// until it is removed. Removing it drops every step still due.
class IntroModule : public QWidget
{
    Q_OBJECT
public:
    IntroModule(int startDelayMs, QString fontFamily, double scale, QWidget *parent);

    // A new scale or family applies at once; the script goes on where it is.
    void setScale(double scale);
    void setFontFamily(const QString &family);
    double scale() const { return m_scale; }
    // An opacity the screen lays over the whole module (its fades), applied without a rebuild.
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }
    int startDelay() const { return m_startDelayMs; }

    // The named controller (for the screen's pictures and the tests), or nullptr.
    AnimationController *controller(const QString &name) const;
    // The controller's value through its curve.
    double animated(const QString &name) const;
    // Every controller that has been started.
    QStringList started() const;

Q_SIGNALS:
    void scaleChanged();

protected:
    AnimationController *make(const QString &name, int durationMs, QEasingCurve::Type curve = QEasingCurve::Linear);
    void start(const QString &name);
    void loop(const QString &name, bool backAndForth = false);
    void after(qint64 ms, std::function<void()> step);
    void whenDone(const QString &name, std::function<void()> step);
    // Runs once the start delay after the first frame has passed.
    virtual void begin() = 0;
    QFont font(double pixelSize, int weight, double letterSpacing) const;
    // A feature module's first strokes: the painter smoothed and faded in by "fadeIn" under the
    // screen's opacity, then `frame`'s title and subtitle where `dirty` asks for them.
    void paintFeatureFrame(QPainter &p, const FeatureFrame &frame, const QRegion &dirty) const;
    // Where a feature module's title and subtitle lie, and where its content does (below them and
    // the gap that follows).
    QRect headerArea(const FeatureFrame &frame) const;
    QRect contentArea(const FeatureFrame &frame) const;
    // Ticks of every controller but the excluded ones call update().
    void repaintOnTicks(const QStringList &except = {});
    // Ticks of the named controllers run `onTick`.
    void onTicks(const QStringList &names, const std::function<void()> &onTick);
    // A feature module's own ticks: the fade repaints it all, the title its header.
    void repaintFrameOnTicks(const FeatureFrame *frame);

    QString m_family;
    double m_scale;
    double m_opacity = 1;

private:
    int m_startDelayMs;
    QHash<QString, AnimationController *> m_controllers;
    QHash<QString, QEasingCurve::Type> m_curves;
    QStringList m_started;
    IdlePausableLoops *m_loops;
};

// The frame the three feature modules share: a title that rises in, an icon and a subtitle.
struct FeatureFrame {
    QString title;
    QString icon;
    QString subtitle;
    double firstGap;
    double secondGap;
    // The spaced-repetition frame keeps its gaps at any scale.
    bool gapsScale = true;

    double gap(double g, double scale) const { return gapsScale ? g * scale : g; }

    // Height of the title, subtitle and gaps above the content.
    double headerHeight(double scale) const;
    // Paints title and subtitle centred in `width`, with the title value `t`.
    void paint(QPainter &painter, double width, double scale, const QFont &titleFont, const QFont &subtitleFont,
               double t) const;
};
