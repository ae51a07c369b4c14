#pragma once

#include <QList>
#include <QString>

// The results file a simulator run leaves ("report.gps"): the figures the charts of a report window
// are drawn from. Record words this reader does not know are passed over, so a newer simulator's file
// still reads. Knows no widget.
namespace ResultsFile {

struct Facility
{
    QString name;
    long long entries = 0;
    double utilisation = 0; // 0..1
    double averageTime = 0;
};

struct Storage
{
    QString name;
    long long capacity = 0;
    long long entries = 0;
    double averageContents = 0;
    double utilisation = 0; // 0..1
};

struct Queue
{
    QString name;
    long long maximum = 0;
    long long entries = 0;
    double averageContents = 0;
    double averageTime = 0;
};

struct Range
{
    // Bounds as written; empty for the open first low bound and last high bound.
    QString low;
    QString high;
    double frequency = 0;
};

struct Table
{
    QString name;
    double mean = 0;
    double deviation = 0;
    long long entries = 0;
    QList<Range> ranges;
};

// One report of the run: the results of one START.
struct Report
{
    int ordinal = 0;
    double endTime = 0;
    QList<Facility> facilities;
    QList<Storage> storages;
    QList<Queue> queues;
    QList<Table> tables;
};

struct Run
{
    QString model;
    QList<Report> reports;
    QStringList errors;
    // The closing line was there: the file was not cut short.
    bool complete = false;
};

// Reads text in the results format. Throws AppError naming the line when it is no results file, of a
// version this reader does not know, or a record it knows is malformed.
Run parse(const QString &text);

// Reads the file at path (UTF-8). Throws AppError when it can't be read or parse refuses it.
Run read(const QString &path);

} // namespace ResultsFile
