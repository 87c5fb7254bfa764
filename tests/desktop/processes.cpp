// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

#include "processes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <unistd.h>

namespace {

// The processor time a process has used, in seconds, and the process that started it.
double secondsOf(const QString &pid, qint64 *parent = nullptr)
{
    QFile stat("/proc/" + pid + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The fields after the command's name, which may hold spaces: the state, the parent, ..., and
    // the user and system times in clock ticks.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (parent)
        *parent = fields.value(1).toLongLong();
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

} // namespace

QList<qint64> childrenOf(qint64 pid)
{
    QList<qint64> children;
    for (const QString &process : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        qint64 parent = 0;
        secondsOf(process, &parent);
        if (parent == pid)
            children.append(process.toLongLong());
    }
    return children;
}

double processorSeconds(qint64 pid)
{
    return secondsOf(QString::number(pid));
}

double processorSecondsWithChildren(qint64 pid)
{
    double seconds = processorSeconds(pid);
    for (const qint64 child : childrenOf(pid))
        seconds += processorSeconds(child);
    return seconds;
}

QList<double> processorShares(const QList<std::function<double()>> &counters, int ms)
{
    QList<double> before;
    for (const auto &counter : counters)
        before.append(counter());
    QElapsedTimer measured;
    measured.start();
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    const double seconds = double(measured.nsecsElapsed()) / 1e9;
    QList<double> shares;
    for (int i = 0; i < counters.size(); ++i)
        shares.append((counters[i]() - before[i]) / seconds);
    return shares;
}

double processorShare(qint64 pid, int ms)
{
    return processorShares({[pid] { return processorSeconds(pid); }}, ms).first();
}
