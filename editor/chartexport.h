#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QChartView;
class QIODevice;
class QWidget;

// Saving what a chart window shows: the file question goes through the dialogs, and a file is written
// whole or not at all.
namespace ChartExport {

// Asks for a file named after stem and writes the chart there as "png" or "svg". Does nothing when
// the user cancels; throws AppError when the file can't be written.
void saveChart(QWidget *parent, QChartView *view, const QString &format, const QString &stem);

// Asks for a file (filter in Qt's form, suffix without its dot) and writes bytes there; the same
// answers as saveChart.
void saveBytes(QWidget *parent, const QByteArray &bytes, const QString &filter, const QString &fileName,
               const QString &suffix);

} // namespace ChartExport
