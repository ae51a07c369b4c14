#include "chartwindow.h"

#include "apperror.h"
#include "dialogs.h"
#include "errorguard.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QSvgGenerator>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

double scaleTop(const QList<double> &values, double maximum)
{
    if (maximum > 0)
        return maximum;
    const double largest = values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
    return largest > 0 ? largest * 1.1 : 1;
}

QChart *barChart(const QString &title, const QStringList &names, const QList<double> &values,
                 const QString &setName, const QString &valueTitle, double top)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    auto *set = new QBarSet(setName);
    for (double v : values)
        *set << v;
    auto *series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPrecision(4);
    chart->addSeries(series);
    auto *categories = new QBarCategoryAxis;
    categories->append(names);
    // Many or long names stand on end rather than being cut short.
    qsizetype letters = 0;
    for (const QString &name : names)
        letters += name.size() + 2;
    if (letters > 60)
        categories->setLabelsAngle(-90);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto *axisY = new QValueAxis;
    axisY->setRange(0, top);
    axisY->setTitleText(valueTitle);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

QLineSeries *marker(QChart *chart, const QString &name, double at, double top, const QPen &pen)
{
    auto *line = new QLineSeries;
    line->setName(name);
    line->append(at, 0);
    line->append(at, top);
    line->setPen(pen);
    chart->addSeries(line);
    return line;
}

QChart *histogramChart(const ChartData::Histogram &h)
{
    const double top = scaleTop(h.frequencies, 0);
    QChart *chart = barChart(h.title + QStringLiteral("\n") + h.caption, h.classes, h.frequencies,
                             QStringLiteral("Частота"), QStringLiteral("частота"), top);
    // The marks lie on a value axis over the classes: class i spans i - 0.5 .. i + 0.5.
    auto *axisX = new QValueAxis;
    axisX->setRange(-0.5, qMax(0.5, h.classes.size() - 0.5));
    axisX->setVisible(false);
    chart->addAxis(axisX, Qt::AlignBottom);
    QAbstractAxis *axisY = chart->axes(Qt::Vertical).constFirst();
    QPen meanPen(QColor(0xc0, 0x20, 0x20));
    meanPen.setWidth(2);
    QPen spreadPen(QColor(0xe0, 0x80, 0x20));
    spreadPen.setWidth(2);
    spreadPen.setStyle(Qt::DashLine);
    QList<QLineSeries *> lines{
        marker(chart, QStringLiteral("Среднее"), h.meanAt, top, meanPen),
        marker(chart, QStringLiteral("Среднее ± ст. отклонение"), h.lowAt, top, spreadPen),
        marker(chart, QString(), h.highAt, top, spreadPen)};
    for (QLineSeries *line : lines) {
        line->attachAxis(axisX);
        line->attachAxis(axisY);
    }
    // The two spread lines share one entry of the legend.
    chart->legend()->markers(lines.last()).constFirst()->setVisible(false);
    return chart;
}

QChartView *viewOf(QChart *chart)
{
    auto *view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(320);
    return view;
}

QString fileStem(const QString &title)
{
    QString stem = title.section(QLatin1Char('\n'), 0, 0);
    for (QChar &c : stem) {
        if (!c.isLetterOrNumber())
            c = QLatin1Char('_');
    }
    return stem;
}

} // namespace

ChartWindow::ChartWindow(const QList<ChartData::Section> &sections, const QString &title, QWidget *parent)
    : QWidget(parent), m_tabs(new QTabWidget(this))
{
    setWindowTitle(QStringLiteral("Графики: ") + title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    for (const ChartData::Section &section : sections) {
        QList<QChartView *> views;
        auto *page = new QWidget;
        auto *column = new QVBoxLayout(page);
        for (const ChartData::Histogram &h : section.histograms) {
            views << viewOf(histogramChart(h));
            column->addWidget(chartBox(views.last(), h.title));
        }
        for (const ChartData::Bars &b : section.bars) {
            views << viewOf(barChart(b.title, b.names, b.values, b.title.section(QLatin1Char(':'), 0, 0),
                                     b.valueTitle, scaleTop(b.values, b.maximum)));
            column->addWidget(chartBox(views.last(), b.title));
        }
        column->addStretch();
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setWidget(page);
        m_tabs->addTab(scroll, section.title);
        m_views << views;
    }
    resize(640, 720);
}

QWidget *ChartWindow::chartBox(QChartView *view, const QString &name)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(view);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const QString &format : {QStringLiteral("png"), QStringLiteral("svg")}) {
        auto *button = new QPushButton(QStringLiteral("Сохранить в %1...").arg(format.toUpper()));
        button->setObjectName(format);
        connect(button, &QPushButton::clicked, this,
                guarded([this, view, format] { exportChart(view, format); }));
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    view->setObjectName(fileStem(name));
    return box;
}

QList<QChartView *> ChartWindow::chartViews(int tab) const
{
    return m_views.value(tab);
}

void ChartWindow::exportChart(QChartView *view, const QString &format)
{
    const bool svg = format == QLatin1String("svg");
    Dialogs::FileRequest request;
    request.title = QStringLiteral("Сохранить график");
    request.filter = svg ? QStringLiteral("Рисунок SVG (*.svg)") : QStringLiteral("Рисунок PNG (*.png)");
    request.fileName = view->objectName() + QLatin1Char('.') + format;
    request.defaultSuffix = format;
    const Dialogs::FileAnswer answer = Dialogs::provider().saveFile(this, request);
    if (!answer.accepted)
        return;
    const AppError failed(QStringLiteral("Не удаётся записать файл %1").arg(answer.path));
    QSaveFile file(answer.path);
    if (!file.open(QIODevice::WriteOnly))
        throw failed;
    if (svg) {
        QSvgGenerator generator;
        generator.setOutputDevice(&file);
        generator.setSize(view->size());
        generator.setViewBox(view->rect());
        generator.setTitle(view->chart()->title());
        QPainter painter;
        if (!painter.begin(&generator))
            throw failed;
        view->render(&painter);
        painter.end();
    } else if (!view->grab().save(&file, "PNG")) {
        throw failed;
    }
    if (!file.commit())
        throw failed;
}

ChartWindow *ChartWindow::showFor(QWidget *report, const QList<ChartData::Section> &sections,
                                  const QString &title)
{
    // One chart window a report; asking again draws the charts afresh.
    if (auto *old = report->findChild<ChartWindow *>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    auto *window = new ChartWindow(sections, title, report);
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Beside the report: to its right, kept on the screen.
    QPoint at = report->mapToGlobal(QPoint(report->width(), 0));
    if (const QScreen *screen = report->screen()) {
        const QRect free = screen->availableGeometry();
        at.setX(qBound(free.left(), at.x(), free.right() - window->width()));
        at.setY(qBound(free.top(), at.y(), qMax(free.top(), free.bottom() - window->height())));
    }
    window->move(at);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
