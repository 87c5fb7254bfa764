// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "decorationprobe.h"

#include <wayland-client.h>

#include <cstring>
#include <initializer_list>

namespace {

struct Offers
{
    bool titleBars = false;
    bool windowShell = false;
};

// What the compositor that WAYLAND_DISPLAY names offers, asked once, on a connection of its own.
const Offers &compositorOffers()
{
    static const Offers offers = [] {
        Offers found;
        wl_display *display = wl_display_connect(nullptr);
        if (!display)
            return found;
        static const wl_registry_listener listener{
            [](void *data, wl_registry *, uint32_t, const char *interface, uint32_t) {
                auto *found = static_cast<Offers *>(data);
                if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                    found->titleBars = true;
                // The shells that Qt's Wayland platform puts a window on.
                for (const char *shell : {"xdg_wm_base", "zxdg_shell_v6", "wl_shell", "ivi_application", "qt_shell"})
                    found->windowShell = found->windowShell || std::strcmp(interface, shell) == 0;
            },
            [](void *, wl_registry *, uint32_t) {},
        };
        wl_registry *registry = wl_display_get_registry(display);
        wl_registry_add_listener(registry, &listener, &found);
        wl_display_roundtrip(display);
        wl_registry_destroy(registry);
        wl_display_disconnect(display);
        return found;
    }();
    return offers;
}

} // namespace

bool compositorDrawsTitleBars()
{
    return compositorOffers().titleBars;
}

bool compositorShowsWindows()
{
    return compositorOffers().windowShell;
}
