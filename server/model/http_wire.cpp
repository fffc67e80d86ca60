#include "server/model/http_wire.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

// The port of one end of an IPv4 TCP socket, or -1 for any other descriptor.
int portOf(int fd, bool peer)
{
    sockaddr_in address{};
    socklen_t length = sizeof address;
    auto *raw = reinterpret_cast<sockaddr *>(&address);
    if ((peer ? ::getpeername(fd, raw, &length) : ::getsockname(fd, raw, &length)) != 0 || address.sin_family != AF_INET)
        return -1;
    return ntohs(address.sin_port);
}

// httplib hands its handlers no socket: it is the one descriptor of the process whose
// near end is the server's port and whose far end the client's.
bool shutDown(const httplib::Request &request)
{
    DIR *descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return false;
    bool found = false;
    while (const dirent *entry = ::readdir(descriptors)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0')
            continue;
        const int socket = static_cast<int>(fd);
        if (portOf(socket, false) == request.local_port && portOf(socket, true) == request.remote_port) {
            found = ::shutdown(socket, SHUT_RDWR) == 0;
            break;
        }
    }
    ::closedir(descriptors);
    return found;
}

} // namespace

namespace HttpWire {

HttpRequest requestOf(const httplib::Request &req, const QByteArray &body)
{
    HttpRequest r;
    r.method = QString::fromStdString(req.method);
    r.path = QString::fromStdString(req.path);
    const std::string &target = req.target;
    const auto q = target.find('?');
    r.query = q == std::string::npos ? QString() : QString::fromStdString(target.substr(q + 1));
    r.target = QString::fromStdString(target);
    for (const auto &[k, v] : req.headers)
        r.headers.append({QString::fromStdString(k), QString::fromStdString(v)});
    r.body = body;
    r.peerPort = req.remote_port;
    // Routes that serve files answer a Range themselves (HttpRanges); httplib would cut every
    // reply's body again by it, and keep the status, so its own reading of it is dropped. Its
    // handlers get the request it owns, which it made without const.
    const_cast<httplib::Request &>(req).ranges.clear();
    return r;
}

// httplib takes multipart bodies apart; they are put back together in the order they came.
QByteArray bodyOf(const httplib::Request &req, const httplib::ContentReader &reader)
{
    QByteArray body;
    if (req.is_multipart_form_data()) {
        const std::string type = req.get_header_value("Content-Type");
        const auto at = type.find("boundary=");
        std::string boundary = at == std::string::npos ? std::string() : type.substr(at + 9);
        if (!boundary.empty() && boundary.front() == '"')
            boundary = boundary.substr(1, boundary.size() - 2);
        bool open = false;
        reader(
            [&](const httplib::MultipartFormData &part) {
                if (open)
                    body += "\r\n";
                body += "--" + QByteArray::fromStdString(boundary) + "\r\n";
                body += "Content-Disposition: form-data; name=\"" + QByteArray::fromStdString(part.name) + "\"";
                if (!part.filename.empty())
                    body += "; filename=\"" + QByteArray::fromStdString(part.filename) + "\"";
                body += "\r\n";
                if (!part.content_type.empty())
                    body += "Content-Type: " + QByteArray::fromStdString(part.content_type) + "\r\n";
                body += "\r\n";
                open = true;
                return true;
            },
            [&](const char *data, size_t length) {
                body.append(data, static_cast<qsizetype>(length));
                return true;
            });
        if (open)
            body += "\r\n--" + QByteArray::fromStdString(boundary) + "--\r\n";
    } else {
        reader([&](const char *data, size_t length) {
            body.append(data, static_cast<qsizetype>(length));
            return true;
        });
    }
    return body;
}

void write(const HttpResponse &answer, httplib::Response &res)
{
    res.status = answer.status;
    for (const auto &h : answer.headers)
        res.set_header(h.first.toStdString(), h.second.toStdString());
    res.set_content(answer.body.toStdString(), answer.contentType.toStdString());
}

bool shutDownConnectionOf(const httplib::Request &req)
{
    return shutDown(req);
}

} // namespace HttpWire
