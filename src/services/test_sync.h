#pragma once

#include <QCoroTask>

// Stands in for the study-answer queue until it arrives: nothing is queued, so a drain has
// nothing to send.
class TestSyncService
{
public:
    // Sends what is due now; returns once the pass is over.
    static QCoro::Task<> drain();
};
