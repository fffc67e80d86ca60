#pragma once

#include "features/cloud_files/storage_info.h"

#include <QAbstractButton>
#include <QWidget>

class ArcSpinner;
class AnimationController;

// A 6-pixel bar of the storage used, filled from the left, with "used / limit" below: the
// amounts read left to right and sit on the side the language reads from.
class StorageMeter : public QWidget
{
    Q_OBJECT
public:
    explicit StorageMeter(QWidget *parent = nullptr);
    void setInfo(const StorageInfo &info, bool isPapercraft);
    QString text() const { return m_text; }
    QSize sizeHint() const override { return QSize(200, 26); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    StorageInfo m_info;
    QString m_text;
    bool m_papercraft = false;
};

// The running upload: a spinner, the label and the whole percentage over a 6-pixel bar.
class UploadProgressCard : public QWidget
{
    Q_OBJECT
public:
    explicit UploadProgressCard(QWidget *parent = nullptr);
    void setProgress(double fraction, bool isPapercraft, const QString &label);
    QString percentText() const;
    QSize sizeHint() const override { return QSize(320, 58); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ArcSpinner *m_spinner;
    double m_fraction = 0;
    bool m_papercraft = false;
    QString m_label;
};

// The tab's floating glass button: shrinks to 0.9 over 120 ms while pressed, runs its action
// on release with a light tick.
class GlassFab : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kGlow = 5;

    GlassFab(const QString &icon, int size, bool primary, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(m_size + 2 * kGlow, m_size + 2 * kGlow); }

protected:
    bool hitButton(const QPoint &pos) const override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_icon;
    int m_size;
    bool m_primary;
    AnimationController *m_press;
};
