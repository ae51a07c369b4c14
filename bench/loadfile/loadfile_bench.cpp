// bench_loadfile MODE FILE: loads FILE into a document window and prints what it cost, one figure a line:
//   load_ms (wall), load_cpu_ms (processor time), peak_rss_kb (the whole process), keystroke_ms (a key typed
//   at the end of the text).
// MODE "ours" runs TEditForm::LoadFile (a FILE ending in ".gps" opens as a model, coloured); MODE "bare"
// decodes the file first, outside the measure, and times only QPlainTextEdit::setPlainText of that text.
// MODE "keys-on" and "keys-off" load the model and type 100 keys at its end, printing the slowest as
// keys_max_ms: "keys-on" with recovery files kept (in a temporary folder), a write forced after every
// key, its work on the user-interface thread timed with the key; "keys-off" without recovery. Beside the
// wall clock, keys_max_cpu_ms is the slowest key in the user-interface thread's processor time.
#include "documentrecovery.h"
#include "editunit.h"
#include "fakehost.h"
#include "recoveryservice.h"
#include "richedit.h"
#include "testsettings.h"
#include "textfile.h"

#include "document.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

// Processor time of the process, kernel time included (page faults count): steadier than the wall
// clock on a machine that is busy with other work.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Processor time of the calling thread alone: the user interface's own work, without the waits for
// a processor that other work on the machine causes.
double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// afterKey runs inside the measure, after the key. cpuMs, when given, gets the thread's processor time.
double typeOneKey(QPlainTextEdit *edit, const std::function<void()> &afterKey = {}, double *cpuMs = nullptr)
{
    edit->moveCursor(QTextCursor::End);
    QApplication::processEvents();
    const double cpuStart = threadCpuMs();
    QElapsedTimer timer;
    timer.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(edit, &press);
    QApplication::sendEvent(edit, &release);
    if (afterKey)
        afterKey();
    edit->viewport()->repaint();
    QApplication::processEvents();
    if (cpuMs)
        *cpuMs = threadCpuMs() - cpuStart;
    return timer.nsecsElapsed() / 1e6;
}

// 100 keys at the end of the model; with recovery, a write forced after each one while the earlier
// writes still run. Ends with a check that the last record holds the document's text.
int typeKeys(const QString &path, bool recovery)
{
    QTemporaryDir data;
    std::unique_ptr<RecoveryService> service;
    if (recovery) {
        service = std::make_unique<RecoveryService>(data.filePath(QStringLiteral("recovery")));
        RecoveryService::setCurrent(service.get());
    }
    int writes = 0;
    if (service)
        QObject::connect(&service->writer(), &RecoveryWriter::written, [&writes] { ++writes; });
    {
        FakeHost host;
        TEditForm *editor = host.create();
        editor->LoadFile(path);
        QApplication::processEvents();
        std::function<void()> forceWrite;
        if (recovery)
            forceWrite = [editor] { editor->recovery()->writeNow(); };
        double slowest = 0;
        double slowestCpu = 0;
        for (int i = 0; i < 100; ++i) {
            double cpu = 0;
            slowest = std::max(slowest, typeOneKey(editor->REdit(), forceWrite, &cpu));
            slowestCpu = std::max(slowestCpu, cpu);
        }
        std::printf("keys_max_ms %.2f\nkeys_max_cpu_ms %.2f\n", slowest, slowestCpu);
        if (service) {
            service->writer().finish();
            QApplication::processEvents();
            const bool same =
                RecoveryStore::read(editor->recovery()->file()).text == editor->document()->text();
            std::printf("writes %d\nrecord_matches %d\n", writes, int(same));
            if (!same)
                return 1;
        }
    }
    RecoveryService::setCurrent(nullptr);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_loadfile ours|bare FILE\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    // Default settings (model colouring on), whatever the user running the benchmark chose.
    TestSettings settings;
    if (mode.startsWith(QLatin1String("keys-")))
        return typeKeys(path, mode == QLatin1String("keys-on"));
    FakeHost host;
    TEditForm *editor = host.create();
    QApplication::processEvents();

    QElapsedTimer timer;
    double cpuStart = 0;
    if (mode == QLatin1String("ours")) {
        cpuStart = cpuMs();
        timer.start();
        editor->LoadFile(path);
    } else {
        const QString text = TextFile::read(path);
        cpuStart = cpuMs();
        timer.start();
        editor->REdit()->setPlainText(text);
    }
    const double loadMs = timer.nsecsElapsed() / 1e6;
    const double loadCpuMs = cpuMs() - cpuStart;
    QApplication::processEvents();
    const double keyMs = typeOneKey(editor->REdit());
    std::printf("load_ms %.1f\nload_cpu_ms %.1f\npeak_rss_kb %ld\nkeystroke_ms %.2f\nchars %lld\n", loadMs,
                loadCpuMs, peakRssKb(), keyMs,
                static_cast<long long>(editor->REdit()->document()->characterCount()));
    return 0;
}
