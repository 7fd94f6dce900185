#include "platform/sdl/x11_image_rows.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

namespace plat::sdl {
namespace {

// The rows live in a shared-memory image. Each present copies every image row
// it needs into a one-row picture of its own on the server, which repeats it
// down the frame rows showing it (a repeated one-row source is copied, never
// scaled), so a band of rows costs two requests.
struct SharedRows {
    Display* display = nullptr;
    ::Window window = 0;
    XRenderPictFormat* format = nullptr;
    Picture target = 0;  // the window
    int depth = 0;
    XImage* image = nullptr;
    XShmSegmentInfo segment{};
    int width = 0, rows = 0;
    std::vector<Pixmap> rowPixmaps;
    std::vector<Picture> rowPictures;
    GC rowGc = nullptr;
    bool refused = false;  // no memory shared with this server: not asked again
};
SharedRows shared;

bool attachFailed = false;
int OnAttachError(Display*, XErrorEvent*) {
    attachFailed = true;
    return 0;
}

// The image without its memory (XDestroyImage would free it as its own).
void DropImage() {
    if (shared.image == nullptr) return;
    shared.image->data = nullptr;
    XDestroyImage(shared.image);
    shared.image = nullptr;
}

void ReleaseRows() {
    for (Picture p : shared.rowPictures) XRenderFreePicture(shared.display, p);
    for (Pixmap p : shared.rowPixmaps) XFreePixmap(shared.display, p);
    shared.rowPictures.clear();
    shared.rowPixmaps.clear();
    if (shared.rowGc != nullptr) XFreeGC(shared.display, shared.rowGc);
    shared.rowGc = nullptr;
    if (shared.image != nullptr) {
        XShmDetach(shared.display, &shared.segment);
        XSync(shared.display, False);
        shmdt(shared.segment.shmaddr);
        DropImage();
    }
    shared.width = shared.rows = 0;
}

std::uint32_t* Refuse() {
    ReleaseRows();
    shared.refused = true;
    return nullptr;
}

// A 32-bit pixel of the window holds red, green and blue where the frame's
// do, lowest byte first.
bool PixelsAsTheFrame(const Visual* visual) {
    return visual != nullptr && visual->red_mask == 0xFF0000 && visual->green_mask == 0x00FF00 &&
           visual->blue_mask == 0x0000FF;
}

bool StartOnWindow(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    shared.display = info.info.x11.display;
    shared.window = info.info.x11.window;
    int eventBase = 0, errorBase = 0;
    if (!XShmQueryExtension(shared.display) ||
        !XRenderQueryExtension(shared.display, &eventBase, &errorBase))
        return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(shared.display, shared.window, &attributes) ||
        !PixelsAsTheFrame(attributes.visual))
        return false;
    shared.format = XRenderFindVisualFormat(shared.display, attributes.visual);
    if (shared.format == nullptr) return false;
    shared.depth = attributes.depth;
    shared.image = XShmCreateImage(shared.display, attributes.visual, unsigned(attributes.depth),
                                   ZPixmap, nullptr, &shared.segment, 1, 1);
    const bool fits = shared.image != nullptr && shared.image->bits_per_pixel == 32 &&
                      shared.image->byte_order == LSBFirst;
    DropImage();
    if (!fits) return false;
    shared.target = XRenderCreatePicture(shared.display, shared.window, shared.format, 0, nullptr);
    return true;
}

// Shared memory for width x rows pixels and a one-row picture for each row.
bool MakeRows(int width, int rows) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(shared.display, shared.window, &attributes)) return false;
    shared.image = XShmCreateImage(shared.display, attributes.visual, unsigned(shared.depth), ZPixmap,
                                   nullptr, &shared.segment, unsigned(width), unsigned(rows));
    if (shared.image == nullptr || shared.image->bytes_per_line % 4 != 0) return false;
    shared.segment.shmid =
        shmget(IPC_PRIVATE, std::size_t(shared.image->bytes_per_line) * std::size_t(rows), IPC_CREAT | 0600);
    if (shared.segment.shmid < 0) return false;
    shared.segment.shmaddr = static_cast<char*>(shmat(shared.segment.shmid, nullptr, 0));
    shared.segment.readOnly = False;
    if (shared.segment.shmaddr == reinterpret_cast<char*>(-1)) {
        shmctl(shared.segment.shmid, IPC_RMID, nullptr);
        return false;
    }
    shared.image->data = shared.segment.shmaddr;
    // A server on another machine cannot attach: its error is caught here, as
    // SDL's own handler would end the program.
    attachFailed = false;
    XErrorHandler previous = XSetErrorHandler(OnAttachError);
    XShmAttach(shared.display, &shared.segment);
    XSync(shared.display, False);
    XSetErrorHandler(previous);
    // The segment goes with its last user, however the program ends.
    shmctl(shared.segment.shmid, IPC_RMID, nullptr);
    if (attachFailed) {
        shmdt(shared.segment.shmaddr);
        DropImage();
        return false;
    }
    XRenderPictureAttributes repeat{};
    repeat.repeat = RepeatNormal;
    for (int r = 0; r < rows; ++r) {
        const Pixmap p = XCreatePixmap(shared.display, shared.window, unsigned(width), 1, unsigned(shared.depth));
        shared.rowPixmaps.push_back(p);
        shared.rowPictures.push_back(XRenderCreatePicture(shared.display, p, shared.format, CPRepeat, &repeat));
    }
    XGCValues values{};
    values.graphics_exposures = False;  // copies never ask for exposures back
    shared.rowGc = XCreateGC(shared.display, shared.rowPixmaps.front(), GCGraphicsExposures, &values);
    shared.width = width;
    shared.rows = rows;
    return true;
}

}  // namespace

std::uint32_t* X11ImageRowMemory(SDL_Window* window, int width, int rows, int& stride) {
    if (shared.refused || window == nullptr || width <= 0 || rows <= 0) return nullptr;
    if (shared.display == nullptr && !StartOnWindow(window)) return Refuse();
    if (shared.image == nullptr || width > shared.width || rows > shared.rows) {
        ReleaseRows();
        if (!MakeRows(width, rows)) return Refuse();
    }
    stride = shared.image->bytes_per_line / 4;
    return reinterpret_cast<std::uint32_t*>(shared.image->data);
}

void X11PutImageRows(const std::vector<RowPut>& rows, int areaLeft) {
    if (shared.image == nullptr) return;
    // The frame rows of one image row lie together: one band, whatever is
    // drawn over some of its rows (the frame's part covers that afterwards).
    for (std::size_t i = 0; i < rows.size();) {
        const int imageRow = rows[i].imageRow;
        const int top = rows[i].y;
        int bottom = top + 1, left = rows[i].left, right = rows[i].right;
        std::size_t j = i + 1;
        for (; j < rows.size() && rows[j].imageRow == imageRow; ++j) {
            bottom = rows[j].y + 1;
            left = std::min(left, rows[j].left);
            right = std::max(right, rows[j].right);
        }
        i = j;
        if (imageRow < 0 || imageRow >= shared.rows) continue;
        const int column = left - areaLeft;
        const unsigned width = unsigned(right - left);
        XShmPutImage(shared.display, shared.rowPixmaps[std::size_t(imageRow)], shared.rowGc, shared.image,
                     column, imageRow, column, 0, width, 1, False);
        XRenderComposite(shared.display, PictOpSrc, shared.rowPictures[std::size_t(imageRow)], None,
                         shared.target, column, 0, 0, 0, left, top, width, unsigned(bottom - top));
    }
}

void X11WaitForServer() {
    if (shared.display != nullptr) XSync(shared.display, False);
}

void X11ForgetImageRows() {
    if (shared.display != nullptr) {
        ReleaseRows();
        if (shared.target != 0) XRenderFreePicture(shared.display, shared.target);
    }
    shared = SharedRows{};
}

}  // namespace plat::sdl
