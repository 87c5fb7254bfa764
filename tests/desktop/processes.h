// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#ifndef PROCESSES_H
#define PROCESSES_H

#include <QList>
#include <QtGlobal>

#include <functional>

// What the tests read of other processes, from /proc.

// The processes that the process started.
QList<qint64> childrenOf(qint64 pid);

// The processor time that a process has used so far, in seconds, its threads (those that have
// ended too) and, with the second, the processes it started, such as a compositor's helpers.
double processorSeconds(qint64 pid);
double processorSecondsWithChildren(qint64 pid);

// The share of one processor that each counter's processes take over the next MS milliseconds,
// while the caller's events flow; a counter is processorSeconds() or the like.
QList<double> processorShares(const QList<std::function<double()>> &counters, int ms);
double processorShare(qint64 pid, int ms);

#endif // PROCESSES_H
