#pragma once

#include <QObject>
#include <QString>

// Whether a subject chip shows its analytics button: the subject's record is fetched, and the
// button shows once any key holds answers. Only the check of the current subject counts: one
// still running for a subject the chip no longer shows is dropped when it ends.
class AnalyticsButtonState : public QObject
{
    Q_OBJECT
public:
    explicit AnalyticsButtonState(QObject *parent = nullptr);

    // A new subject checks again; the same one changes nothing.
    void setSubjectKey(const QString &subjectKey);
    QString subjectKey() const { return m_subjectKey; }

    bool isLoading() const { return m_loading; }
    bool hasData() const { return m_hasData; }

Q_SIGNALS:
    void changed();

private:
    void check();

    QString m_subjectKey;
    bool m_started = false;
    bool m_loading = true;
    bool m_hasData = false;
    int m_generation = 0;
};
