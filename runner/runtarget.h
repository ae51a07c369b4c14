#pragma once

#include <QString>

class QWidget;

// What a simulation run needs of the model window it was started from.
class RunTarget
{
public:
    virtual ~RunTarget() = default;

    // The document's path as the window holds it ("noname.gps" for an untitled one).
    virtual QString documentName() const = 0;
    // The text in the window, saved or not; lines separated by '\n'.
    virtual QString modelText() const = 0;
    // Opens a new read-only window owned by the model window, showing the report file at fullPath
    // under the caption; throws AppError when the file can't be read (the window stays, empty).
    virtual void openReport(const QString &fullPath, const QString &caption) = 0;
    // The same for a report that is no run's, such as an experiment's summary: it has no results to
    // chart.
    virtual void openSummary(const QString &fullPath, const QString &caption)
    {
        openReport(fullPath, caption);
    }
    // Tiles the main window's document windows.
    virtual void tile() = 0;
    // The model window, parent of the run's message boxes.
    virtual QWidget *window() = 0;
};
