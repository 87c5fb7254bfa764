// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "decorationprobe.h"

#include <wayland-client.h>

#include <cstring>
#include <initializer_list>

namespace {

// Whether the compositor that WAYLAND_DISPLAY names offers any of the INTERFACES, asked on a
// connection of its own.
bool compositorOffers(std::initializer_list<const char *> interfaces)
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    struct Search
    {
        std::initializer_list<const char *> interfaces;
        bool found = false;
    } search{interfaces};
    static const wl_registry_listener listener{
        [](void *data, wl_registry *, uint32_t, const char *interface, uint32_t) {
            auto *search = static_cast<Search *>(data);
            for (const char *wanted : search->interfaces)
                search->found = search->found || std::strcmp(interface, wanted) == 0;
        },
        [](void *, wl_registry *, uint32_t) {},
    };
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &search);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return search.found;
}

} // namespace

bool compositorDrawsTitleBars()
{
    return compositorOffers({"zxdg_decoration_manager_v1"});
}

bool compositorShowsWindows()
{
    // The shells that Qt's Wayland platform puts a window on.
    return compositorOffers({"xdg_wm_base", "zxdg_shell_v6", "wl_shell", "ivi_application", "qt_shell"});
}
