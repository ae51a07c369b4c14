#pragma once

#include "chartdata.h"

#include <QList>
#include <QWidget>

class QChart;
class QChartView;
class QTabWidget;

// The charts of one run beside its report window: a tab per report of the run, in each the histograms
// of its tables and the bars of its facilities, storages and queues, every chart with its PNG and SVG
// export.
class ChartWindow : public QWidget
{
    Q_OBJECT
public:
    // model: the file of the model whose run it is, named in the files saved (title's when empty).
    ChartWindow(const QList<ChartData::Section> &sections, const QString &title, QWidget *parent = nullptr,
                const QString &model = QString());

    // Opens the charts of a report window (their owner) beside it, or brings back the ones open.
    static ChartWindow *showFor(QWidget *report, const QList<ChartData::Section> &sections,
                                const QString &title, const QString &model = QString());

    // A table's histogram as these charts draw it, with its mean and spread marked.
    static QChart *histogramChart(const ChartData::Histogram &histogram);

    QTabWidget *tabs() const { return m_tabs; }
    // The charts of tab, top to bottom.
    QList<QChartView *> chartViews(int tab) const;

    // Asks for a file (through the dialogs) and writes the chart there as "png" or "svg". Throws AppError
    // when the file can't be written; nothing is left half written.
    void exportChart(QChartView *view, const QString &format);

private:
    QWidget *chartBox(QChartView *view, const QString &name);

    QTabWidget *m_tabs;
    QString m_model;
    QString m_modelName;
    QList<QList<QChartView *>> m_views;
};
