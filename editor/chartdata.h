#pragma once

#include "resultsfile.h"

#include <QList>
#include <QString>
#include <QStringList>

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
    double lowAt = 0;  // mean - standard deviation
    double highAt = 0; // mean + standard deviation
    QString caption;   // the figures in words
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

// Where value lies on the class axis of table (see Histogram).
double classPosition(const ResultsFile::Table &table, double value);

Histogram histogram(const ResultsFile::Table &table);

// One section per report, in the order of the run.
QList<Section> sections(const ResultsFile::Run &run);

} // namespace ChartData
