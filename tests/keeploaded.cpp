// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

// Preloaded into sanitized test runs. Mesa unloads its driver at exit, before LeakSanitizer looks;
// what the driver's globals still held would then show as leaks from an unknown library. With
// every library kept loaded, each report names its owner, so the suppressions can match it.
extern "C" int dlclose(void * /*handle*/)
{
    return 0;
}
