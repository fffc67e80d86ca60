// What a window manager and a desktop's tools see of a program's windows on an X display, for
// the tests that drive the app program itself there:
//   x_windows list <pid>    one line per window of that process:
//                           <id> <viewable 0|1> <in a tray 0|1> <title>
//   x_windows close <id>    asks the window to close, as a window manager's close button does
//                           (WM_DELETE_WINDOW), so the program decides what a close means
// Ends with 2 where it was built without the X client library.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if __has_include(<xcb/xcb.h>) && defined(TAVORA_HAS_XCB)
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return a;
}

std::string property(xcb_connection_t *c, xcb_window_t w, xcb_atom_t name, xcb_atom_t type)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, name, type, 0, 1024), nullptr);
    std::string value;
    if (reply && reply->type != XCB_ATOM_NONE)
        value.assign(static_cast<const char *>(xcb_get_property_value(reply)), size_t(xcb_get_property_value_length(reply)));
    std::free(reply);
    return value;
}

struct Found {
    xcb_window_t window;
    bool viewable;
    bool inTray;
    std::string title;
};

void walk(xcb_connection_t *c, xcb_window_t w, bool inTray, unsigned pid, std::vector<Found> &found)
{
    static const xcb_atom_t pidAtom = atom(c, "_NET_WM_PID");
    static const xcb_atom_t nameAtom = atom(c, "_NET_WM_NAME");
    static const xcb_atom_t utf8 = atom(c, "UTF8_STRING");
    // WM_CLASS is "instance\0class\0"; the tray host's is trayer's.
    const std::string cls = property(c, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    inTray = inTray || cls.find("trayer") != std::string::npos;
    const std::string owner = property(c, w, pidAtom, XCB_ATOM_CARDINAL);
    if (owner.size() == 4) {
        unsigned value = 0;
        std::memcpy(&value, owner.data(), 4);
        if (value == pid) {
            xcb_get_window_attributes_reply_t *attributes =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            std::string title = property(c, w, nameAtom, utf8);
            if (title.empty())
                title = property(c, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            found.push_back({w, viewable, inTray, title});
        }
    }
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
    if (!tree)
        return;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    std::vector<xcb_window_t> kids(children, children + count);
    std::free(tree);
    for (xcb_window_t child : kids)
        walk(c, child, inTray, pid, found);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return 1;
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const std::string command = argv[1];
    if (command == "list") {
        std::vector<Found> found;
        walk(c, screen->root, false, unsigned(std::strtoul(argv[2], nullptr, 10)), found);
        for (const Found &f : found)
            std::printf("0x%x %d %d %s\n", f.window, f.viewable ? 1 : 0, f.inTray ? 1 : 0, f.title.c_str());
    } else if (command == "close") {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = xcb_window_t(std::strtoul(argv[2], nullptr, 16));
        event.type = atom(c, "WM_PROTOCOLS");
        event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(c, 0, event.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    } else {
        xcb_disconnect(c);
        return 1;
    }
    xcb_flush(c);
    xcb_disconnect(c);
    std::fflush(stdout);
    return 0;
}

#else

int main()
{
    std::fputs("built without the X client library\n", stderr);
    return 2;
}

#endif
