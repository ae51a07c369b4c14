// bench_wizard MODE: the EXP statement for 65535 points (argument RN, A = 1, B = 1), one figure a line.
// MODE "ours" drives the editor's wizard command as a user does and times its OK on the formula page
// until the statement stands in the editor and is painted (ok_ms).
// MODE "compute" times the point computation alone on the same input, in a process set up like the
// first but otherwise fresh, as the OK meets it (compute_ms).
// MODE "bare" is the reference: the same statement text, made beforehand, put into an empty editor
// with QPlainTextEdit::insertPlainText and painted (insert_ms).
#include "editunit.h"
#include "fakehost.h"
#include "funcunit.h"
#include "points.h"
#include "pointtable.h"
#include "richedit.h"
#include "statement.h"
#include "wizardfixture.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {

constexpr int kPoints = PointTable::kMaxPoints;

// The processor time of this process, which other work on a loaded machine does not lengthen as it
// does the wall time.
double cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void fillParameters(WizardDriver &w)
{
    w.typeArgument(QStringLiteral("RN"));
    w.type("FFjEdit", QStringLiteral("1"));
    w.choose("FFTypeBox", QStringLiteral("C"));
    w.choose("FFVidBox", QStringLiteral("EXP"));
    w.typeCount("FFPointsSpin", QString::number(kPoints));
    w.click("FFBtnOk");
}

FunctionPoints::Request request()
{
    FunctionPoints::Request r;
    r.kind = FunctionPoints::kExp;
    r.start = 0;
    r.end = 1;
    r.pointCount = kPoints;
    r.separator = u',';
    return r;
}

double computeMs()
{
    PointTable table;
    QElapsedTimer timer;
    timer.start();
    FunctionPoints::compute(request(), 1, 1, table);
    return timer.nsecsElapsed() / 1e6;
}

int compute()
{
    FakeHost host;
    TEditForm *editor = host.create();
    editor->REdit()->setPlainText(QStringLiteral("GENERATE 10\nTERMINATE 1\n"));
    QApplication::processEvents();
    std::printf("compute_ms %.1f\n", computeMs());
    return 0;
}

int ours()
{
    FakeHost host;
    TEditForm *editor = host.create();
    editor->REdit()->setPlainText(QStringLiteral("GENERATE 10\nTERMINATE 1\n"));
    QApplication::processEvents();

    QElapsedTimer timer;
    double cpuStart = 0;
    bool pressed = false;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *form = qobject_cast<TFuncForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        poll.stop();
        WizardDriver w(form);
        fillParameters(w);
        QApplication::processEvents();
        pressed = true;
        cpuStart = cpuMs();
        timer.start();
        w.click("OkMFunc");
    });
    poll.start();
    editor->actions().Functions->trigger();
    editor->REdit()->viewport()->repaint();
    QApplication::processEvents();
    const double okMs = timer.nsecsElapsed() / 1e6;
    const double okCpuMs = cpuMs() - cpuStart;
    const qsizetype chars = editor->REdit()->document()->characterCount();
    if (!pressed || chars < kPoints * 4) {
        std::fprintf(stderr, "bench_wizard: no statement was inserted\n");
        return 1;
    }
    std::printf("ok_ms %.1f\nok_cpu_ms %.1f\nchars %lld\n", okMs, okCpuMs, static_cast<long long>(chars));
    return 0;
}

int bare()
{
    PointTable table;
    FunctionPoints::compute(request(), 1, 1, table);
    QString text = FunctionStatement::text(QStringLiteral("name1 FUNCTION RN1,C65535"),
                                           FunctionStatement::body(table, kPoints));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QPlainTextEdit edit;
    edit.resize(640, 480);
    edit.show();
    edit.setPlainText(QStringLiteral("GENERATE 10\nTERMINATE 1\n"));
    QApplication::processEvents();
    const double cpuStart = cpuMs();
    QElapsedTimer timer;
    timer.start();
    edit.insertPlainText(text);
    edit.viewport()->repaint();
    QApplication::processEvents();
    const double insertMs = timer.nsecsElapsed() / 1e6;
    std::printf("insert_ms %.1f\ninsert_cpu_ms %.1f\n", insertMs, cpuMs() - cpuStart);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("ru_RU")));
    const QString mode = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("ours"))
        return ours();
    if (mode == QLatin1String("compute"))
        return compute();
    if (mode == QLatin1String("bare"))
        return bare();
    std::fprintf(stderr, "usage: bench_wizard ours|compute|bare\n");
    return 2;
}
