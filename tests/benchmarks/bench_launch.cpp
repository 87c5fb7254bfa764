// SPDX-FileCopyrightText: 2026 The Gridsnake developers
// SPDX-License-Identifier: MIT

// Starts the game and the floor program in turn, each on a fresh X server (at the DPI given, as a
// desktop scaled to it), and prints for each run the time from process start to the first frame on
// screen, the peak resident memory and the CPU used over some seconds of play, then the medians and
// the game's ratios to the floor. GAME and FLOOR are commands, so that Windows builds run through
// their launcher.
// Usage: bench_launch GAME FLOOR [--short] [--dpi DPI]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QThread>

#include "median.h"
#include "processes.h"
#include "xserver.h"

#include <map>
#include <vector>

namespace {

struct Run
{
    double startupMs = 0;
    double peakRssMiB = 0;
    double cpuPercent = 0;
};

double peakRssMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

bool showsWhite(const XImage *image)
{
    for (int y = 0; y < image->height; ++y) {
        for (int x = 0; x < image->width; ++x) {
            if (XGetPixel(const_cast<XImage *>(image), x, y) == 0xffffff)
                return true;
        }
    }
    return false;
}

Run measure(const QString &program, int dpi, int playSeconds)
{
    XServer xServer(dpi);
    if (!xServer.isOpen())
        qFatal("could not start Xvfb");
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);

    QElapsedTimer sinceStart;
    sinceStart.start();
    const ::Window window = xServer.startAndFindWindow(process, QProcess::splitCommand(program), 30000);
    if (!window)
        qFatal("%s showed no window in 30 s", qPrintable(program));
    for (;;) {
        if (sinceStart.elapsed() > 30000)
            qFatal("%s showed no frame in 30 s", qPrintable(program));
        const XImagePointer image = xServer.grab(window);
        if (image && showsWhite(image.get()))
            break;
        QThread::usleep(500);
    }
    Run run;
    run.startupMs = double(sinceStart.nsecsElapsed()) / 1e6;
    run.cpuPercent = 100 * processorShare(process.processId(), playSeconds * 1000);
    run.peakRssMiB = peakRssMiB(process.processId());

    xServer.closeWindow(xServer.findWindow(process.processId()));
    if (!process.waitForFinished(10000))
        process.kill();
    process.waitForFinished();
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        qFatal("usage: bench_launch GAME FLOOR [--short] [--dpi DPI]");
    const bool quick = arguments.contains("--short");
    const auto dpiAt = arguments.indexOf("--dpi");
    const int dpi = dpiAt > 0 ? arguments.value(dpiAt + 1).toInt() : 0;
    const int runs = quick ? 1 : 7;
    const int playSeconds = quick ? 1 : 10;
    const std::map<QString, QString> programs = {{"game", arguments[1]}, {"floor", arguments[2]}};

    QTextStream out(stdout);
    out << "program\trun\tstartup_ms\tpeak_rss_mib\tcpu_percent\n";
    std::map<QString, std::vector<Run>> results;
    for (int i = 1; i <= runs; ++i) {
        for (const char *name : {"game", "floor"}) {
            const Run run = measure(programs.at(name), dpi, playSeconds);
            results[name].push_back(run);
            out << name << '\t' << i << '\t' << QString::number(run.startupMs, 'f', 1) << '\t'
                << QString::number(run.peakRssMiB, 'f', 1) << '\t' << QString::number(run.cpuPercent, 'f', 2) << '\n';
            out.flush();
        }
    }

    const auto medianOf = [&results](const char *name, double Run::*field) {
        std::vector<double> values;
        for (const Run &run : results[name])
            values.push_back(run.*field);
        return median(values);
    };
    out << "median\tgame\tfloor\tratio\n";
    for (const auto &[label, field] : {std::pair("startup_ms", &Run::startupMs),
             std::pair("peak_rss_mib", &Run::peakRssMiB), std::pair("cpu_percent", &Run::cpuPercent)}) {
        const double game = medianOf("game", field);
        const double floor = medianOf("floor", field);
        out << label << '\t' << QString::number(game, 'f', 2) << '\t' << QString::number(floor, 'f', 2) << '\t'
            << QString::number(game / floor, 'f', 3) << '\n';
    }
    return 0;
}
