#pragma once

#include <QWidget>

// An action's icon as an origami picture in the papercraft look, 24 × 24, tinted paper brown.
class PapercraftIconWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb kTint = 0xFF8B4513;

    explicit PapercraftIconWidget(QString icon, QWidget *parent = nullptr);

    // The picture of an action's icon: "add" a horse, "style" a kangaroo, "settings" a
    // butterfly, anything else a star.
    static QString pictureFor(const QString &icon);

    QString icon() const { return m_icon; }
    QSize sizeHint() const override { return {24, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
};
