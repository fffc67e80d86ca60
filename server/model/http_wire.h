#pragma once

#include "server/model/http_message.h"

#include <httplib.h>

// Between httplib and the model's request and reply, for every server that carries the model.
namespace HttpWire {

// The request as it came, its multipart body put back together in the order of its parts.
// httplib no longer applies the request's Range to the reply: a route does (HttpRanges).
HttpRequest requestOf(const httplib::Request &req, const QByteArray &body);
QByteArray bodyOf(const httplib::Request &req, const httplib::ContentReader &reader);
// Writes `answer` into `res`.
void write(const HttpResponse &answer, httplib::Response &res);
// Shuts the socket the server accepted for `req`, so that no byte of a reply reaches the client.
bool shutDownConnectionOf(const httplib::Request &req);

} // namespace HttpWire
