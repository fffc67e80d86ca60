#pragma once

#include "features/pdf_editor/engine/native_lane.h"
#include "features/pdf_editor/engine/pdf_task.h"

#include <QByteArray>
#include <QCoroTask>
#include <QSet>

#include <map>
#include <memory>
#include <optional>
#include <vector>

struct RouterResult {
    QByteArray bytes;
    std::map<int, qint64> resourceIds; // source index -> resource id
};

// Places engine requests on up to N lanes and keeps each handle on the lane that made it,
// translating lane-local handle ids to router-wide ones in the bytes.
class Router : public std::enable_shared_from_this<Router>
{
public:
    Router(std::shared_ptr<NativeLaneHost> host, int laneLimit);

    QCoro::Task<RouterResult> execute(QByteArray request, CancelHook hook, std::vector<DataSourcePtr> sources,
                                      QSet<int> keepSources = {}, std::vector<DataSinkPtr> sinks = {});
    void releaseSource(qint64 resourceId);
    void dispose();
    bool isDisposed() const { return m_disposed; }

    int laneCount() const { return int(m_lanes.size()); }
    // Which lane (in spawn order) a router handle id is pinned to; -1 without a pin.
    int laneOfHandle(qint64 handleId) const;

private:
    struct Slot {
        std::shared_ptr<NativeLane> lane;
        int inFlight = 0;
    };
    struct Pin {
        std::shared_ptr<Slot> slot;
        qint64 localId = 0;
        HeldChannelPtr held;
    };
    struct Held {
        std::shared_ptr<Slot> slot;
        HeldChannelPtr channel;
    };

    std::shared_ptr<Slot> placeFor();

    std::shared_ptr<NativeLaneHost> m_host;
    int m_limit;
    std::vector<std::shared_ptr<Slot>> m_lanes;
    std::map<qint64, Pin> m_pins;
    std::map<qint64, Held> m_held;
    qint64 m_nextJob = 1;
    qint64 m_nextHandle = 1;
    qint64 m_nextResource = 1;
    bool m_disposed = false;
};
