// Drops data on an X window the way a file manager does (the XDND protocol):
// enters the window, moves over its middle, drops, hands the data over when
// the window asks for it, and waits for the window to say it has finished.
// Usage: drop_on_window WINDOW_ID TYPE DATA   (TYPE: text/uri-list, text/plain)
#include <X11/Xlib.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The one connection that Send and NextEvent both use; main has to open it before calling either.
Display* display = nullptr;

// Format 32 carries the five values as longs. With NoEventMask the event goes to the client that
// created the target window, and the flush sends it at once instead of leaving it in Xlib's
// buffer.
void Send(Window target, Atom type, long a, long b, long c, long d, long e) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    event.xclient.data.l[3] = d;
    event.xclient.data.l[4] = e;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// The next event, waiting up to the deadline; false when none came.
bool NextEvent(XEvent& event, std::chrono::steady_clock::time_point deadline) {
    // The queue is checked before polling because events Xlib has already read no longer make the
    // socket readable. The loop is needed since poll can wake without a complete event. An event
    // already queued is returned even after the deadline.
    while (XPending(display) == 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, int(left.count()));
    }
    XNextEvent(display, &event);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: drop_on_window WINDOW_ID TYPE DATA\n", stderr);
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("drop_on_window: cannot open the display\n", stderr);
        return 1;
    }
    // Base 0 accepts window ids in decimal or in hexadecimal with 0x.
    const auto target = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const Atom type = XInternAtom(display, argv[2], False);
    const char* data = argv[3];
    const Atom selection = XInternAtom(display, "XdndSelection", False);
    const Atom enter = XInternAtom(display, "XdndEnter", False);
    const Atom position = XInternAtom(display, "XdndPosition", False);
    const Atom status = XInternAtom(display, "XdndStatus", False);
    const Atom drop = XInternAtom(display, "XdndDrop", False);
    const Atom finished = XInternAtom(display, "XdndFinished", False);
    const Atom copy = XInternAtom(display, "XdndActionCopy", False);
    const Window root = DefaultRootWindow(display);
    // This window is never mapped. It owns the selection and is the address the target replies to.
    // Ownership is taken before the first message, so the target can ask for the data at any point
    // afterwards.
    const Window source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, source, CurrentTime);

    XWindowAttributes attributes{};
    XGetWindowAttributes(display, target, &attributes);
    int x = 0, y = 0;
    Window child = 0;
    // XDND positions are in root coordinates, so the window's middle is translated first.
    XTranslateCoordinates(display, target, root, attributes.width / 2, attributes.height / 2, &x,
                          &y, &child);
    // The top byte holds the protocol version, 5. The low bit is clear, which says that the
    // offered types fit in the message itself; here there is one.
    Send(target, enter, long(source), 5L << 24, long(type), 0, 0);
    // The point is packed with x in the high 16 bits: 640, 400 becomes 640 * 65536 + 400 =
    // 41943440.
    Send(target, position, long(source), 0, (long(x) << 16) | long(y), CurrentTime, long(copy));

    // One deadline covers the whole exchange and is not renewed by each event.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    XEvent event;
    bool dropped = false;
    while (NextEvent(event, deadline)) {
        // The drop is sent once, on the first status that accepts; later status messages are
        // ignored.
        if (event.type == ClientMessage && event.xclient.message_type == status && !dropped) {
            if (event.xclient.data.l[1] == 0) {
                std::fputs("drop_on_window: the window does not take the drop\n", stderr);
                return 1;
            }
            Send(target, drop, long(source), 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            // The data must be in the requestor's property before the notify below, which tells it
            // to read. The size is in bytes, without the terminating zero.
            XChangeProperty(display, request.requestor, request.property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(data),
                            int(std::strlen(data)));
            XEvent answer{};
            answer.xselection.type = SelectionNotify;
            answer.xselection.requestor = request.requestor;
            answer.xselection.selection = request.selection;
            answer.xselection.target = request.target;
            answer.xselection.property = request.property;
            answer.xselection.time = request.time;
            XSendEvent(display, request.requestor, False, NoEventMask, &answer);
            XFlush(display);
        } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
            XCloseDisplay(display);
            return 0;
        }
    }
    std::fputs("drop_on_window: the window did not finish the drop\n", stderr);
    return 1;
}
