#include "app/start_up.h"

#include "utils/diag.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace {

// Placeholder root window until the root app lands.
class EntryWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0xFF00123E));
        g.setColorAt(1, QColor(0xFF011A53));
        p.fillRect(rect(), g);
    }
};

} // namespace

namespace StartUp {

int run(int argc, char *argv[])
{
#ifdef TAVORA_RELEASE
    Diag::setEnabled(false);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tavora"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tavora"));
    EntryWindow window;
    window.resize(420, 860);
    window.show();
    return app.exec();
}

} // namespace StartUp
