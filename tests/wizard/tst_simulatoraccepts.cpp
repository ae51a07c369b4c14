// The formula road's statements against the bundled simulator (ZELVAR_SIMULATOR), over many intervals
// and point counts: whenever the step is at least two thousandths, or one on an interval that does not
// run through zero, the arguments as written strictly increase (decrease, on a falling interval) and
// the simulator takes the statement of a rising one.
#include "numbertext.h"
#include "points.h"
#include "pointtable.h"
#include "statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The simulator takes functions of at most this many points; longer ones are checked for order only.
constexpr int kSimulatorPoints = 10000;
// Points in one model, so that a run of the simulator stays short.
constexpr int kPointsPerModel = 60000;

struct Interval
{
    QString start; // as typed
    QString end;
    int count = 2;
    QChar separator = u',';
    QString A;
    bool falling = false; // from the larger end to the smaller

    QString describe() const
    {
        return QStringLiteral("%1..%2 in %3 points, A = %4").arg(start, end).arg(count).arg(A);
    }
};

// A name of letters only, which reads as no attribute of the simulator: PROBEA, PROBEB, ... PROBEBA.
QString nameOf(int index)
{
    QString letters;
    do {
        letters.prepend(QChar(u'A' + index % 26));
        index /= 26;
    } while (index > 0);
    return QStringLiteral("PROBE") + letters;
}

QString thousandthsText(qint64 k, QChar separator)
{
    const qint64 magnitude = k < 0 ? -k : k;
    return (k < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 1000) + separator +
           QStringLiteral("%1").arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
}

// Steps of whole thousandths (where the arguments land on thousandths and truncation matters most) and
// steps a little larger; starts near zero, far from it, up to a thousand millions, and intervals that
// run through zero; a fifth of them falling.
Interval randomInterval(QRandomGenerator &random, int index)
{
    Interval in;
    in.separator = index % 2 ? u'.' : u',';
    const int size = random.bounded(10);
    in.count = size < 3   ? random.bounded(2, 21)
               : size < 7 ? random.bounded(21, 1001)
                          : random.bounded(1001, 10001);
    if (index % 10 == 0)
        in.count = random.bounded(10001, PointTable::kMaxPoints + 1);
    const int stepKind = random.bounded(4);
    qint64 step = stepKind == 0   ? 1
                  : stepKind == 1 ? 2
                  : stepKind == 2 ? random.bounded(3, 11)
                                  : random.bounded(11, 100001);
    const qint64 span = step * (in.count - 1);
    qint64 start;
    switch (random.bounded(5)) {
    case 0: // from zero or just around it
        start = random.bounded(-3, 4);
        break;
    case 1: // through zero, or up to it from below
        start = -random.bounded(span + 1);
        break;
    case 2: // far from zero, either side
        start = random.bounded(Q_INT64_C(-1000000000), Q_INT64_C(1000000000));
        break;
    case 3: // up to a thousand millions, with thousandths
        start = random.bounded(Q_INT64_C(-1000000000000), Q_INT64_C(1000000000000));
        break;
    default:
        start = random.bounded(-1000000, 1000001);
        break;
    }
    const qint64 extra = random.bounded(2) ? 0 : random.bounded(qint64(in.count));
    qint64 end = start + span + extra;
    // One thousandth is enough only where the interval does not run through zero: there the arguments
    // next to zero are small beside the rounding that the far ends bring.
    if (step == 1 && start < 0 && end > 0)
        end += span;
    in.start = thousandthsText(start, in.separator);
    in.end = thousandthsText(end, in.separator);
    in.falling = random.bounded(5) == 0;
    if (in.falling)
        std::swap(in.start, in.end);
    in.A = thousandthsText(random.bounded(-1000000, 1000001), in.separator);
    return in;
}

// The statement for a computed table, under the name NAME; empty after a failed check (QTest failure).
QString statementFor(const Interval &in, const QString &name, PointTable &table)
{
    FunctionPoints::Request request;
    request.kind = FunctionPoints::kExp;
    request.pointCount = in.count;
    request.separator = in.separator;
    Extended A = 0;
    if (!NumberText::read(in.start, in.separator, request.start) ||
        !NumberText::read(in.end, in.separator, request.end) || !NumberText::read(in.A, in.separator, A)) {
        QTest::qFail(qPrintable(QStringLiteral("unreadable interval ") + in.describe()), __FILE__, __LINE__);
        return QString();
    }
    FunctionPoints::compute(request, A, 0, table);
    Extended previous = 0;
    for (int i = 1; i <= in.count; ++i) {
        Extended x = 0;
        if (!NumberText::read(table.cell(i, 0), in.separator, x) ||
            (i > 1 && !(in.falling ? x < previous : x > previous))) {
            QTest::qFail(qPrintable(QStringLiteral("%1: point %2 is %3 after %4")
                                        .arg(in.describe())
                                        .arg(i)
                                        .arg(table.cell(i, 0), table.cell(i - 1, 0))),
                         __FILE__, __LINE__);
            return QString();
        }
        previous = x;
    }
    FunctionStatement::Fields fields;
    fields.name = name;
    fields.word = QStringLiteral("FUNCTION");
    fields.argument = QStringLiteral("RN");
    fields.argumentName = QStringLiteral("1");
    fields.type = QStringLiteral("C");
    fields.pointCount = in.count;
    return FunctionStatement::text(FunctionStatement::header(fields),
                                   FunctionStatement::body(table, in.count));
}

} // namespace

class TestSimulatorAccepts : public QObject
{
    Q_OBJECT

private slots:
    void increasingArgumentsAccepted()
    {
        const QString simulator = QStringLiteral(ZELVAR_SIMULATOR);
        QVERIFY2(QFileInfo(simulator).isExecutable(),
                 qPrintable(QStringLiteral("the bundled simulator is missing: ") + simulator));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());

        QRandomGenerator random(20);
        const int cases = 1000;
        QList<std::pair<int, Interval>> inModel;
        QString model;
        int points = 0;
        int runs = 0;
        auto runModel = [&] {
            model +=
                QStringLiteral("         GENERATE  1\r\n         TERMINATE 1\r\n         START     1\r\n");
            QFile file(folder.filePath(QStringLiteral("probe.gps")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(model.toLatin1());
            file.close();
            QProcess run;
            run.setWorkingDirectory(folder.path());
            run.setProcessChannelMode(QProcess::MergedChannels);
            run.start(simulator, {QStringLiteral("@probe.gps")});
            QVERIFY2(run.waitForFinished(120000), "the simulator did not end");
            const QString output = QString::fromUtf8(run.readAll());
            QString intervals;
            for (const auto &[index, in] : inModel)
                intervals += u'\n' + nameOf(index) + QStringLiteral(": ") + in.describe();
            QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0,
                     qPrintable(output + intervals));
            ++runs;
            model.clear();
            inModel.clear();
            points = 0;
        };
        for (int index = 0; index < cases; ++index) {
            const Interval in = randomInterval(random, index);
            PointTable table;
            const QString statement = statementFor(in, nameOf(index), table);
            if (QTest::currentTestFailed())
                return;
            if (in.count > kSimulatorPoints || in.falling)
                continue;
            if (points + in.count > kPointsPerModel) {
                runModel();
                if (QTest::currentTestFailed())
                    return;
            }
            model += statement;
            inModel.append({index, in});
            points += in.count;
        }
        runModel();
        QVERIFY(runs > 5);
    }
};

QTEST_GUILESS_MAIN(TestSimulatorAccepts)
#include "tst_simulatoraccepts.moc"
