#pragma once

#include <QApplication>

// The app's QApplication: an exception thrown by any event handler or slot is logged at the
// event loop's edge instead of ending the process.
class TavoraApplication : public QApplication
{
    Q_OBJECT
public:
    TavoraApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
