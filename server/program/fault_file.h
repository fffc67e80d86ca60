#pragma once

#include <QString>

class ServerModel;

// Faults on demand, from a small JSON file:
//   {"delayMs": 3000,
//    "faults": [{"method": "PUT", "path": "/v1/test/card/", "fault": "lostReply", "count": 2}, ...]}
// `fault` is one of lostReply (applied, no reply), serverError (503), delay (applied, the reply
// after delayMs), drop (closed before anything is applied), timeout, tooManyRequests, noToken,
// wrongToken, inactiveDevice, unauthorized, notFound; `method` is any when left out; without
// `count` every matching request fails. Returns what is wrong with the file, or empty.
namespace FaultFile {

QString apply(ServerModel &model, const QString &file);

} // namespace FaultFile
