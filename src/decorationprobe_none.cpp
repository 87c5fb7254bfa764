// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "decorationprobe.h"

bool compositorDrawsTitleBars()
{
    return false;
}

bool compositorShowsWindows()
{
    return true;
}
