#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>

class QChartView;
class QIODevice;
class QWidget;

// Saving what a chart window shows: the file question goes through the dialogs, and a file is written
// whole or not at all.
namespace ChartExport {

// What a saved chart shows: a line naming the model above the chart.
struct Picture
{
    QString caption; // the model's name
    QString model;   // the model's file: its folder is offered first when the user may write there
};

// The narrowest a PNG file of a chart is: wide enough to read on a page or a large screen.
constexpr int minimumPngWidth = 1200;

// The folder the file question starts in: the model's, when the user may write there; otherwise the
// user's documents (or home) folder, never a read-only installed one.
QString startFolder(const QString &model);

// The chart of view under its caption, at least minimumPngWidth pixels wide (drawn larger, not
// stretched), the caption also in the image's "Title" text.
QImage image(QChartView *view, const QString &caption);

// Asks for a file named after stem and writes the chart there as "png" or "svg". Does nothing when
// the user cancels; throws AppError when the file can't be written.
void saveChart(QWidget *parent, QChartView *view, const QString &format, const QString &stem,
               const Picture &picture);

// Asks for a file (filter in Qt's form, suffix without its dot) and writes bytes there; the same
// answers as saveChart.
void saveBytes(QWidget *parent, const QByteArray &bytes, const QString &filter, const QString &fileName,
               const QString &suffix, const QString &model);

} // namespace ChartExport
