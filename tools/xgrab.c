// SPDX-FileCopyrightText: 2026 Chip8 developers
// SPDX-License-Identifier: MIT

/* Writes a PNG of the window a process shows on the X server named by DISPLAY: the first
 * viewable top-level window whose _NET_WM_PID is the given process, waiting for it to appear.
 *   xgrab PID OUTPUT.png [TIMEOUT_SECONDS]
 * Exit status 0 when written, 1 when the window did not appear, 2 on any other failure. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

// After main opens the display, it calls find_window repeatedly until a window turns up or the
// time is spent, then reads that window once with XGetImage. find_window asks window_pid who owns
// each viewable child of the root, and -1 means the property gave no usable answer. The pixels
// pass through channel into a packed RGB buffer, which stb_image_write encodes. The display
// connection is shared by the searches and the capture, and main closes it on each path after
// opening it.
static long window_pid(Display* display, Window window, Atom pid_atom)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = NULL;
    // Xlib returns format 32 items as unsigned long even where long has 64 bits, hence the cast
    // below.
    long pid = -1;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != NULL && format == 32 && count == 1)
        pid = (long)*(unsigned long*)data;
    // A property that fails the checks above can still come with a buffer, so freeing does not
    // depend on pid.
    if (data != NULL)
        XFree(data);
    return pid;
}

static Window find_window(Display* display, long pid)
{
    // True avoids creating the atom: None means no client has named it yet, and the next poll asks
    // again.
    Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
    if (pid_atom == None)
        return None;
    Window root = 0, parent = 0, *children = NULL, found = None;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return None;
    // XQueryTree lists children from bottom to top, so the lowest match in the stacking order
    // wins.
    for (unsigned int i = 0; i < count && found == None; ++i)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            window_pid(display, children[i], pid_atom) == pid)
            found = children[i];
    }
    if (children != NULL)
        XFree(children);
    return found;
}

// Scales one colour field to 0..255: mask 0xF800 shifts by 11 to 0x1F, so a field of 16 gives 16 *
// 255 / 31 = 131. An empty mask gives 0 and avoids the division.
static int channel(unsigned long pixel, unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return mask == 0 ? 0 : (int)(((pixel >> shift) & mask) * 255 / mask);
}

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4)
    {
        fprintf(stderr, "usage: %s PID OUTPUT.png [TIMEOUT_SECONDS]\n", argv[0]);
        return 2;
    }
    const long pid = strtol(argv[1], NULL, 10);
    const double timeout = argc == 4 ? strtod(argv[3], NULL) : 10.0;

    Display* display = XOpenDisplay(NULL);
    if (display == NULL)
    {
        fprintf(stderr, "xgrab: cannot open the display\n");
        return 2;
    }

    Window window = None;
    const struct timespec pause = {0, 50 * 1000 * 1000};
    // The search precedes the time check, so a timeout of 0 still looks once. Only the sleeps are
    // counted, not the searches.
    for (double waited = 0; (window = find_window(display, pid)) == None && waited < timeout; waited += 0.05)
        nanosleep(&pause, NULL);
    if (window == None)
    {
        fprintf(stderr, "xgrab: no window of process %ld\n", pid);
        XCloseDisplay(display);
        return 1;
    }

    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    XImage* image =
        XGetImage(display, window, 0, 0, (unsigned)attributes.width, (unsigned)attributes.height, AllPlanes, ZPixmap);
    if (image == NULL)
    {
        fprintf(stderr, "xgrab: the window could not be read\n");
        XCloseDisplay(display);
        return 2;
    }
    const int width = attributes.width, height = attributes.height;
    unsigned char* rgb = malloc((size_t)width * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            unsigned char* out = rgb + ((size_t)y * width + x) * 3;
            out[0] = (unsigned char)channel(pixel, image->red_mask);
            out[1] = (unsigned char)channel(pixel, image->green_mask);
            out[2] = (unsigned char)channel(pixel, image->blue_mask);
        }
    const int written = stbi_write_png(argv[2], width, height, 3, rgb, width * 3);
    free(rgb);
    XDestroyImage(image);
    XCloseDisplay(display);
    // Checked after the cleanup, so a failed write releases everything too.
    if (!written)
    {
        fprintf(stderr, "xgrab: %s could not be written\n", argv[2]);
        return 2;
    }
    return 0;
}
