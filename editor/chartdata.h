#pragma once

#include "resultsfile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the charts of a run show, worked out from its results: plain figures and labels that the chart
// window hands to the chart library. Knows no widget.
namespace ChartData {

// A TABLE as a histogram of its frequency classes. Positions are on the class axis: class i is centred
// on i and spans i - 0.5 .. i + 0.5, where the value scale of the class is laid evenly.
struct Histogram
{
    QString title;
    QStringList classes;
    QList<double> frequencies;
    double meanAt = 0;
    double lowAt = 0;         // mean - standard deviation
    double highAt = 0;        // mean + standard deviation
    QString caption;          // the figures in words
    QStringList captionParts; // the same, figure by figure, for a caption on several lines
};

// One bar per entity of a kind.
struct Bars
{
    QString title;
    QString valueTitle;
    QStringList names;
    QList<double> values;
    double maximum = 0; // 0: the largest value sets the scale
};

// The charts of one report of the run.
struct Section
{
    QString title;
    QList<Histogram> histograms;
    QList<Bars> bars;
};

// A value axis from 0 with round ticks: 0, step, 2 step ... top, labelled with decimals places.
struct Scale
{
    double top = 1;
    double step = 1;
    int decimals = 0;
};

// The least step of 1, 2 or 5 times a power of ten that is at least raw (raw > 0).
double roundStep(double raw);

// The scale for values up to largest; whole: the values are counts, so are the ticks.
Scale scale(double largest, bool whole);

// Whether every value is a whole number (a count).
bool allWhole(const QList<double> &values);

// How many classes one label stands for, so that labels of extent pixels (along the axis) fit on an
// axis of width pixels over count classes: 1 where each class can have its own. The chart gives each
// label an equal share of the axis, one share more than there are labels.
int labelEvery(qsizetype count, double width, double extent);

// Parts of a title joined by ", " into as few lines as fit width, given the width of a line of text.
QString fitLines(const QStringList &parts, double width,
                 const std::function<double(const QString &)> &lineWidth);

// Where value lies on the class axis of table (see Histogram).
double classPosition(const ResultsFile::Table &table, double value);

Histogram histogram(const ResultsFile::Table &table);

// One section per report, in the order of the run.
QList<Section> sections(const ResultsFile::Run &run);

} // namespace ChartData
