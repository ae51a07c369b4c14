/*
 * Drives the chart window the way a user meets it: sections become tabs of chart views, a chart is
 * exported to a picture, and the report window's command opens the charts or says why it can't.
 * The drawing is checked through the Qt Charts objects and through the texts in the view's scene,
 * which exist only after the window has been shown and laid out. File dialogs and messages are
 * answered from a script queued beforehand, in the order they will come up. The slots share one
 * temporary folder and run in the order they are declared, so files left by one are still there
 * for the next.
 */
#include "apperror.h"
#include "chartexport.h"
#include "chartwindow.h"
#include "editoractions.h"
#include "editunit.h"
#include "fakehost.h"
#include "resultsfile.h"
#include "scripteddialogs.h"
#include "testfiles.h"
#include "testsettings.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLineSeries>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

namespace {

QList<ChartData::Section> fixtureSections()
{
    return ChartData::sections(ResultsFile::read(QFINDTESTDATA("fixtures/two_reports.gps")));
}

// Counts the pixels darker than mid grey, which tells drawn text from a light background. The
// loops include bottom() and right(), since QRect gives the last row and column inside the area.
// The area must lie within the image, because QImage::pixel() has no valid answer outside it.
int darkPixels(const QImage &image, const QRect &area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

// Looks through the series for the bars, as a histogram's chart also holds line series for its
// marks. The result is null when there is no bar series or it has no set, since value(0) then
// gives a null pointer. The set belongs to the chart, so the window must outlive its use.
QBarSet *firstSet(QChartView *view)
{
    for (QAbstractSeries *series : view->chart()->series()) {
        if (auto *bars = qobject_cast<QBarSeries *>(series))
            return bars->barSets().value(0);
    }
    return nullptr;
}

} // namespace

class TestChartWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test; a failure here keeps the test from running without a folder to write
    // in.
    void init() { QVERIFY(m_dir.isValid()); }

    void tabsAndSeries()
    {
        ChartWindow window(fixtureSections(), QStringLiteral("bank.rpt"));
        QCOMPARE(window.tabs()->count(), 2);
        QCOMPARE(window.tabs()->tabText(0), QStringLiteral("Отчёт 1"));
        QCOMPARE(window.tabs()->tabText(1), QStringLiteral("Отчёт 2"));
        const QList<QChartView *> first = window.chartViews(0);
        QCOMPARE(first.size(), 5); // a histogram, facilities, storages, queue contents and time
        QCOMPARE(window.chartViews(1).size(), 2);

        QBarSet *frequencies = firstSet(first.at(0));
        QVERIFY(frequencies);
        QCOMPARE(frequencies->count(), 4);
        QCOMPARE(frequencies->at(2), 8.0);
        // The mean and the two deviation marks are line series among the bars; the x of the first
        // point tells where each stands, in class positions.
        QList<double> marks;
        for (QAbstractSeries *series : first.at(0)->chart()->series()) {
            if (auto *line = qobject_cast<QLineSeries *>(series))
                marks << line->at(0).x();
        }
        QCOMPARE(marks, (QList<double>{2.0, 1.0, 3.0})); // mean, mean - deviation, mean + deviation
        // The histogram takes view 0, so the first bar chart of the section is view 1.
        QCOMPARE(firstSet(first.at(1))->at(0), 75.0);
        QCOMPARE(firstSet(first.at(1))->at(1), 12.5);
        QCOMPARE(firstSet(window.chartViews(1).at(1))->at(0), 36.0);
    }

    // A histogram of fifty classes with large counts at the default size: no label, tick or title is
    // cut short, numbers never go into exponent form, and counts tick in whole numbers.
    void histogramStaysReadable()
    {
        ChartData::Histogram h;
        h.title = QStringLiteral("Таблица TIMES");
        // The counts fall from 152895 to 152895 - 3000 × 49 = 5895, and the last label is "49000 –
        // 50000", so both axes get long texts.
        for (int i = 0; i < 50; ++i) {
            h.classes << QStringLiteral("%1 – %2").arg(1000 * i).arg(1000 * (i + 1));
            h.frequencies << 152895.0 - 3000 * i;
        }
        h.meanAt = 20;
        h.lowAt = 10;
        h.highAt = 30;
        // The title is checked against the separate parts, while the caption is the same parts
        // joined into one line.
        h.captionParts =
            QStringList{QStringLiteral("Среднее 22895.631"),
                        QStringLiteral("стандартное отклонение 14671.052"), QStringLiteral("входов 5000000")};
        h.caption = h.captionParts.join(QStringLiteral(", "));
        ChartData::Section section;
        section.title = QStringLiteral("Отчёт 1");
        section.histograms << h;
        ChartWindow window({section}, QStringLiteral("bank.rpt"));
        window.show();
        // The layout depends on the real size of the view, so nothing drawn can be read before the
        // window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QChartView *view = window.chartViews(0).at(0);
        QChart *chart = view->chart();

        // The value axis: round whole ticks from 0.
        auto *axisY = qobject_cast<QValueAxis *>(chart->axes(Qt::Vertical).constFirst());
        QVERIFY(axisY);
        // The same figures as the "large counts" row of the scale test: 152895 gives steps of
        // 50000 up to 200000.
        QCOMPARE(axisY->min(), 0.0);
        QCOMPARE(axisY->max(), 200000.0);
        QCOMPARE(axisY->tickInterval(), 50000.0);
        QCOMPARE(axisY->labelFormat(), QStringLiteral("%.0f"));

        // What the chart draws, read from its scene once it has laid itself out.
        auto texts = [view] {
            QStringList out;
            // Scene items are not all QObjects, so dynamic_cast picks out the texts; hidden ones
            // are passed over, since the user doesn't see them.
            for (QGraphicsItem *item : view->scene()->items()) {
                if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
                    out << text->toPlainText();
            }
            return out;
        };
        // The labels appear while events are processed. Waiting for the tick 150000 lets the
        // layout finish before the list is taken.
        QTRY_VERIFY(texts().contains(QStringLiteral("150000")));
        const QStringList shown = texts();
        for (const QString &text : shown) {
            // A shortened text may end in a single ellipsis character, a vertical one or three
            // dots, so all three are looked for.
            QVERIFY2(
                !text.contains(QChar(0x2026)) && !text.contains(QChar(0x22EE)) &&
                    !text.contains(QStringLiteral("...")),
                qPrintable(QStringLiteral("cut short: ") + text + QStringLiteral(" of ") + shown.join(u'|')));
            QVERIFY2(!text.contains(QStringLiteral("e+")), qPrintable(QStringLiteral("exponent: ") + text));
        }
        // The class labels that show are whole, and thinned: not all fifty fit side by side.
        auto *categories = qobject_cast<QCategoryAxis *>(chart->axes(Qt::Horizontal).constFirst());
        QVERIFY(categories);
        int labelled = 0;
        // The axis must hold just the labels meant to be seen: each one has to be found whole
        // among the drawn texts.
        for (const QString &label : categories->categoriesLabels()) {
            {
                ++labelled;
                QVERIFY2(shown.contains(label), qPrintable(QStringLiteral("not drawn: ") + label +
                                                           QStringLiteral(" in ") + shown.join(u'|')));
            }
        }
        // One label would say too little and fifty would mean no thinning, so the count must lie
        // between.
        QVERIFY2(labelled > 1 && labelled < 50, qPrintable(QString::number(labelled)));
        QVERIFY(shown.contains(QStringLiteral("0 – 1000")));
        // The title names the table and all of its figures.
        QVERIFY(chart->title().startsWith(QStringLiteral("Таблица TIMES<br>")));
        // The parts are looked for one by one, because a line break may fall between any two of
        // them. std::as_const keeps the loop from detaching the list.
        for (const QString &part : std::as_const(h.captionParts))
            QVERIFY2(chart->title().contains(part), qPrintable(chart->title()));
    }

    void exportPngAndSvg()
    {
        const QString model = m_dir.filePath(QStringLiteral("bank.gps"));
        // The model's path supplies both the caption above the exported chart and the folder
        // offered in the dialog.
        ChartWindow window(fixtureSections(), QStringLiteral("bank.rpt"), nullptr, model);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString png = m_dir.filePath(QStringLiteral("times.png"));
        const QString svg = m_dir.filePath(QStringLiteral("times.svg"));
        ScriptedDialogs dialogs;
        // Three answers for the three exports below, in that order; the last one stands for a
        // cancelled dialog.
        dialogs.saveFile(png).saveFile(svg).saveFile(QString());
        QChartView *view = window.chartViews(0).at(0);
        window.exportChart(view, QStringLiteral("png"));
        QVERIFY(readBytes(png).startsWith("\x89PNG"));
        // Wide enough to read whatever the window's size, the model named above the chart.
        const QImage picture(png);
        // The view on screen is narrower than 1200, so a picture at least that wide can't be a
        // plain copy of it.
        QVERIFY2(view->width() < 1200 && picture.width() >= 1200,
                 qPrintable(QString::number(picture.width())));
        QCOMPARE(picture.text(QStringLiteral("Title")), QStringLiteral("Модель: bank.gps"));
        // The picture is larger than the view, so the height of the caption band, two lines of the
        // view's font, is scaled up by the same ratio.
        const double scale = double(picture.width()) / view->width();
        QVERIFY2(darkPixels(picture, QRect(0, 0, picture.width(),
                                           int(QFontMetrics(view->font()).height() * 2 * scale))) > 20,
                 "no caption above the chart");
        window.exportChart(view, QStringLiteral("svg"));
        const QByteArray svgText = readBytes(svg);
        QVERIFY2(svgText.contains("<svg"), svgText.left(200).constData());
        // The names can be found in the bytes only because the SVG keeps its texts as text, not as
        // outlines.
        QVERIFY(svgText.contains("TIMES"));
        QVERIFY(svgText.contains("bank.gps"));
        // Cancelled: nothing written.
        window.exportChart(view, QStringLiteral("png"));
        VERIFY_DIALOGS(dialogs);
        // The offered name is the chart's title with the space turned into an underscore.
        QCOMPARE(dialogs.seen().at(0).request.fileName, QStringLiteral("Таблица_TIMES.png"));
        QCOMPARE(dialogs.seen().at(1).request.filter, QStringLiteral("Рисунок SVG (*.svg)"));
        // Offered in the model's folder, where the user may write.
        for (const ScriptedDialogs::Seen &seen : dialogs.seen())
            QCOMPARE(seen.request.directory, QFileInfo(m_dir.path()).absoluteFilePath());
        // Two files, for the PNG and the SVG. The count covers the whole shared folder, so it
        // holds only while the slots declared above write nothing there.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).size(), 2);
    }

    // A folder where a chart file may not go is not offered: the user's documents (or home) instead.
    void exportStartsInTheUsersFolder_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("modelsFolder");
        QTest::newRow("model in a folder of the user's") << "bank.gps" << true;
        // The folder "gone" is never created, so the path is well formed but leads nowhere.
        QTest::newRow("model in a folder that is gone") << "gone/bank.gps" << false;
        QTest::newRow("model not saved yet") << "" << false;
        QTest::newRow("model named without a folder") << "@relative" << false;
    }

    void exportStartsInTheUsersFolder()
    {
        QFETCH(QString, model);
        QFETCH(bool, modelsFolder);
        // "@relative" is a marker for a bare file name. Other names are put in the test folder,
        // and an empty one stays empty for a model without a file.
        if (model == QLatin1String("@relative"))
            model = QStringLiteral("bank.gps");
        else if (!model.isEmpty())
            model = m_dir.filePath(model);
        const QString folder = ChartExport::startFolder(model);
        if (modelsFolder) {
            QCOMPARE(folder, QFileInfo(m_dir.path()).absoluteFilePath());
            return;
        }
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Either folder is accepted, as the documents folder may be missing on the machine that
        // runs the test.
        QVERIFY2(folder == documents || folder == QDir::homePath(), qPrintable(folder));
        QVERIFY(QFileInfo(folder).isDir() && QFileInfo(folder).isWritable());
    }

    void exportRefusedFolder()
    {
        ChartWindow window(fixtureSections(), QStringLiteral("bank.rpt"));
        ScriptedDialogs dialogs;
        const QString bad = m_dir.filePath(QStringLiteral("no/such/folder/x.png"));
        dialogs.saveFile(bad);
        // The dialog returns a path whose folder doesn't exist; the failure must reach the caller
        // as an AppError instead of being swallowed by the window.
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 window.exportChart(window.chartViews(0).at(0), QStringLiteral("png")));
        VERIFY_DIALOGS(dialogs);
    }

    // The report window's command: charts from the run's results, or why there are none.
    void reportCommand()
    {
        // A copy is used because the test later changes the file's time and removes it.
        QFile::copy(QFINDTESTDATA("fixtures/two_reports.gps"), m_dir.filePath(QStringLiteral("report.gps")));
        const QString report = m_dir.filePath(QStringLiteral("bank.rpt"));
        {
            QFile f(report);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("report\r\n");
        }
        FakeHost host;
        TEditForm *model = host.create();
        TEditForm *reportWindow = host.createOwnedEditor(model);
        // The results must be in place by now: a file time that moves on after this point counts
        // as a later run.
        reportWindow->setRunSource(model, m_dir.filePath(QStringLiteral("report.gps")));
        reportWindow->LoadFile(report);
        QAction *charts = editorAction(reportWindow, QStringLiteral("Charts1"));
        QVERIFY(charts->isEnabled());
        QVERIFY(!editorAction(model, QStringLiteral("Charts1"))->isEnabled());
        // A report that is no run's (opened from a file, an experiment's summary) has nothing to draw.
        TEditForm *summary = host.createOwnedEditor(model);
        summary->LoadFile(report);
        QVERIFY(!editorAction(summary, QStringLiteral("Charts1"))->isEnabled());

        charts->trigger();
        auto *window = reportWindow->findChild<ChartWindow *>();
        QVERIFY(window);
        QCOMPARE(window->tabs()->count(), 2);
        // The charts are a child of the report window and yet a window of their own.
        QVERIFY(window->isWindow());

        // A later run wrote the file again.
        QFile results(m_dir.filePath(QStringLiteral("report.gps")));
        // ReadWrite opens the file without emptying it, so its time changes while its contents
        // stay.
        QVERIFY(results.open(QIODevice::ReadWrite));
        // Five seconds ahead is enough to differ even where file times are kept coarsely.
        QVERIFY(
            results.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        results.close();
        {
            ScriptedDialogs dialogs;
            dialogs.message(QString());
            // The command was enabled earlier, so the changed results are noticed only when it is
            // triggered, and a message comes up in place of the charts.
            charts->trigger();
            VERIFY_DIALOGS(dialogs);
            QVERIFY(dialogs.seen().at(0).message.text.contains(QStringLiteral("более поздним прогоном")));
        }
        QVERIFY(QFile::remove(m_dir.filePath(QStringLiteral("report.gps"))));
        {
            ScriptedDialogs dialogs;
            dialogs.message(QString());
            charts->trigger();
            VERIFY_DIALOGS(dialogs);
            QVERIFY(dialogs.seen().at(0).message.text.contains(QStringLiteral("больше нет")));
        }
    }

private:
    TestSettings m_settings;
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestChartWindow)
#include "tst_chartwindow.moc"
