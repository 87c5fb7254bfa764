// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "window.h"

#include "fixedsizecolumn.h"
#include "titlebar.h"

#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>

#ifdef SNAKE_WAYLAND
#include <wayland-client.h>

#include <cstring>
#endif

namespace {

// Whether the Wayland compositor draws title bars for its windows (xdg-decoration), as KWin and
// sway do and GNOME's mutter and Weston do not. Asked on a connection of its own, before the
// window exists: Qt asks for the compositor's title bar on any window that does not draw its own.
bool compositorDrawsTitleBars()
{
#ifdef SNAKE_WAYLAND
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool offered = false;
    static const wl_registry_listener listener{
        [](void *data, wl_registry *, uint32_t, const char *interface, uint32_t) {
            if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
                *static_cast<bool *>(data) = true;
        },
        [](void *, wl_registry *, uint32_t) {},
    };
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &offered);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return offered;
#else
    return false;
#endif
}

} // namespace

Window::Window()
{
    setWindowTitle("C++ OpenGL");
    setFixedSize(239, 268);

    const QFont font("Areal", 14);
    for (QLabel *label : {&scoreLabel, &livesLabel}) {
        label->setFont(font);
        label->setText("");
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    auto *labelRow = new QHBoxLayout;
    labelRow->addWidget(&scoreLabel);
    labelRow->addWidget(&livesLabel);
    auto *boardRow = new QHBoxLayout;
    boardRow->addWidget(&openGLWidget);
    auto *column = new FixedSizeColumn(this);
    column->addLayout(labelRow);
    column->addLayout(boardRow);

    connect(&openGLWidget, &OpenGLWidget::updateScore, [this](const QString &score) { scoreLabel.setText(score); });
    connect(&openGLWidget, &OpenGLWidget::updateLives, [this](const QString &lives) { livesLabel.setText(lives); });

    // On Wayland the title bar is the compositor's only where it offers to draw one; elsewhere
    // the window draws its own, as Qt's would offer maximize and resizing at its edges.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")) && !compositorDrawsTitleBars()) {
        setWindowFlag(Qt::FramelessWindowHint);
        auto *titleBar = new TitleBar(this);
        const int titleHeight = titleBar->sizeHint().height();
        titleBar->setGeometry(0, 0, width(), titleHeight);
        setContentsMargins(0, titleHeight, 0, 0);
        setFixedSize(width(), height() + titleHeight);
    }
}
