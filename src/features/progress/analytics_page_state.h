#pragma once

#include "features/progress/analytics_diagrams.h"

#include <QJsonObject>
#include <QObject>
#include <QSize>
#include <QString>

#include <optional>

// The analytics sheet's page: one load of the subject's record when it opens, the diagrams that
// have answers, the layout a window gets, and the glow a sidebar tap gives a diagram for 800 ms.
class AnalyticsPageState : public QObject
{
    Q_OBJECT
public:
    static constexpr int kGlowMs = 800;
    enum class Layout { phone, tablet };

    AnalyticsPageState(QString subjectKey, QString languageCode, bool isTablet, QObject *parent = nullptr);

    QString subjectKey() const { return m_subjectKey; }
    QString languageCode() const { return m_languageCode; }
    bool isTablet() const { return m_isTablet; }
    bool isRTL() const;
    // The page's text of a key, in its language.
    QString tr(const QString &key) const;

    // Starts the one load; a result that comes after the page closed is dropped.
    void load();
    bool isLoading() const { return m_loading; }
    const std::optional<QJsonObject> &record() const { return m_record; }
    QList<AnalyticsDiagrams::Kind> diagrams() const;
    // What the tablet badge counts: the diagrams with answers.
    int badgeCount() const { return int(diagrams().size()); }
    // The value a diagram is given for a key ("[0, 0]" for a missing or unreadable one).
    QString pairOf(const QString &key) const;

    // A phone layout unless the caller is a tablet and the window is not taller than wide.
    static Layout layoutFor(bool isTablet, QSize window);
    Layout layoutFor(QSize window) const { return layoutFor(m_isTablet, window); }

    // The diagram glowing now ("" for none); a tap makes it glow, and 800 ms after each tap
    // whatever glows then stops.
    QString highlighted() const { return m_highlighted; }
    void highlight(const QString &identifier);

Q_SIGNALS:
    void loaded();
    void highlightChanged();

private:
    QString m_subjectKey;
    QString m_languageCode;
    bool m_isTablet;
    bool m_loading = true;
    bool m_started = false;
    std::optional<QJsonObject> m_record;
    QString m_highlighted;
};
