#pragma once

#include "widgets/login/intro_module.h"

// The logo fades in, slides right opening the product name behind it, slides back left while
// the name closes and the motto fades in, and fades out, leaving the motto alone. A name in a
// right-to-left script opens from the right, the logo travelling the other way.
class AnimatedBranding : public IntroModule
{
    Q_OBJECT
public:
    AnimatedBranding(QString fontFamily, double scale, QWidget *parent = nullptr);

    void setTexts(const QString &appName, const QString &motto);
    int phase() const { return m_phase; }
    // The logo's offset from the centre (scaled, to the right when positive) and opacity; what the brand text shows (0..1);
    // the motto's opacity.
    double logoOffset() const;
    double logoOpacity() const;
    double textReveal() const;
    double mottoOpacity() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void begin() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setPhase(int phase);

    int m_phase = 0;
    QString m_appName;
    QString m_motto;
};
