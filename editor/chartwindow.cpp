#include "chartwindow.h"

#include "chartexport.h"
#include "errorguard.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The largest value, or the given maximum where the scale has one (a utilisation's 1, say).
double largestOf(const QList<double> &values, double maximum)
{
    if (maximum > 0)
        return maximum;
    return values.isEmpty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Significant digits for the bars' own labels: a count whole, any other figure to two decimals, and
// never in exponent form.
int labelDigits(double largest, bool whole)
{
    const int integral = largest >= 1 ? int(std::floor(std::log10(largest))) + 1 : 1;
    return integral + (whole ? 0 : 2);
}

// A title and the lines under it, as the chart draws them: its own lines are measured one by one,
// where plain text would be measured as one long line and cut short.
QString titleText(const QString &title, const QString &lines)
{
    return title.toHtmlEscaped() + QStringLiteral("<br>") +
           lines.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
}

// Keeps a chart readable at whatever size it is shown (and exported): only as many class labels as
// fit side by side, the bars' own labels only where they fit (standing on end if need be), and the
// figures under the title on as many lines as they need.
void keepReadable(QChart *chart, QCategoryAxis *classes, QValueAxis *axisY, QBarSeries *series,
                  const QStringList &names, const QList<double> &values, int digits, const QString &title,
                  const QStringList &captionParts)
{
    auto shownEvery = std::make_shared<int>(0);
    const double top = axisY->max();
    auto relayout = [=](const QRectF &area) {
        const double width = area.width();
        if (width <= 0)
            return;
        const QFontMetricsF labelMetrics(classes->labelsFont());
        const double air = labelMetrics.averageCharWidth();
        double widest = 0;
        for (const QString &name : names)
            widest = std::max(widest, labelMetrics.horizontalAdvance(name));
        const int every = ChartData::labelEvery(names.size(), width, widest + 2 * air);
        if (every != *shownEvery) {
            *shownEvery = every;
            for (const QString &label : classes->categoriesLabels())
                classes->remove(label);
            // Each label at its class's middle, the space up to the next label its own.
            for (qsizetype i = 0; i < names.size(); i += every)
                classes->append(names.at(i), double(i));
        }
        // Changing the class labels lets the chart fit the value axis to the bars again: keep its
        // round top, which the marks of a histogram reach too.
        if (axisY->max() != top || axisY->min() != 0)
            axisY->setRange(0, top);

        const QFontMetricsF valueMetrics(series->barSets().constFirst()->labelFont());
        double widestValue = 0;
        for (double v : values)
            widestValue =
                std::max(widestValue, valueMetrics.horizontalAdvance(QString::number(v, 'g', digits)));
        const double slot = width / double(std::max<qsizetype>(1, values.size()));
        const bool flat = widestValue + air <= slot;
        const bool standing = !flat && valueMetrics.height() * 1.2 <= slot;
        series->setLabelsVisible(flat || standing);
        series->setLabelsAngle(standing ? -90 : 0);

        if (!captionParts.isEmpty()) {
            const QFontMetricsF titleMetrics(chart->titleFont());
            const QString text =
                titleText(title, ChartData::fitLines(captionParts, chart->size().width() - 6 * air,
                                                     [&](const QString &line) {
                                                         return titleMetrics.horizontalAdvance(line);
                                                     }));
            if (chart->title() != text)
                chart->setTitle(text);
        }
    };
    QObject::connect(chart, &QChart::plotAreaChanged, chart, relayout);
}

QChart *barChart(const QString &title, const QStringList &names, const QList<double> &values,
                 const QString &setName, const QString &valueTitle, double maximum,
                 const QStringList &captionParts = {})
{
    auto *chart = new QChart;
    chart->setTitle(captionParts.isEmpty() ? title
                                           : titleText(title, captionParts.join(QStringLiteral(", "))));
    auto *set = new QBarSet(setName);
    for (double v : values)
        *set << v;
    auto *series = new QBarSeries;
    series->append(set);
    const bool whole = ChartData::allWhole(values);
    const double largest = largestOf(values, maximum);
    const int digits = labelDigits(largest, whole);
    series->setLabelsVisible(true);
    series->setLabelsPrecision(digits);
    chart->addSeries(series);
    // The bars stand at 0, 1, 2 ... on a value axis whose labels are the classes' names: a label may
    // then take the room of the classes beside it that show none.
    auto *classes = new QCategoryAxis;
    classes->setRange(-0.5, std::max<qsizetype>(1, names.size()) - 0.5);
    classes->setStartValue(-0.5);
    classes->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    classes->setGridLineVisible(false);
    chart->addAxis(classes, Qt::AlignBottom);
    series->attachAxis(classes);
    // Round ticks from 0; counts have whole ones.
    const ChartData::Scale scale = ChartData::scale(largest, whole);
    auto *axisY = new QValueAxis;
    axisY->setRange(0, scale.top);
    axisY->setTickType(QValueAxis::TicksDynamic);
    axisY->setTickAnchor(0);
    axisY->setTickInterval(scale.step);
    axisY->setLabelFormat(QStringLiteral("%.%1f").arg(scale.decimals));
    axisY->setTitleText(valueTitle);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    chart->setAnimationOptions(QChart::NoAnimation);
    keepReadable(chart, classes, axisY, series, names, values, digits, title, captionParts);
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

QChart *ChartWindow::histogramChart(const ChartData::Histogram &h)
{
    QChart *chart =
        barChart(h.title, h.classes, h.frequencies, QStringLiteral("Частота"), QStringLiteral("частота"), 0,
                 h.captionParts.isEmpty() ? QStringList{h.caption} : h.captionParts);
    const double top = static_cast<QValueAxis *>(chart->axes(Qt::Vertical).constFirst())->max();
    // The marks lie on the class axis: class i spans i - 0.5 .. i + 0.5.
    QAbstractAxis *axisX = chart->axes(Qt::Horizontal).constFirst();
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

ChartWindow::ChartWindow(const QList<ChartData::Section> &sections, const QString &title, QWidget *parent,
                         const QString &model)
    : QWidget(parent), m_tabs(new QTabWidget(this)), m_model(model),
      m_modelName(QFileInfo(model.isEmpty() ? title : model).fileName())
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
                                     b.valueTitle, b.maximum));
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
    ChartExport::saveChart(this, view, format, view->objectName(),
                           {QStringLiteral("Модель: ") + m_modelName, m_model});
}

ChartWindow *ChartWindow::showFor(QWidget *report, const QList<ChartData::Section> &sections,
                                  const QString &title, const QString &model)
{
    // One chart window a report; asking again draws the charts afresh.
    if (auto *old = report->findChild<ChartWindow *>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    auto *window = new ChartWindow(sections, title, report, model);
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
