#pragma once

#include "runtarget.h"
#include "textfile.h"

#include <QStringList>
#include <QWidget>

// The model window as the run sees it: records what the run asks of it.
class RecordingTarget final : public RunTarget
{
public:
    QString name;
    QString text;
    QStringList calls;
    QString reportText;
    QWidget modelWindow;

    QString documentName() const override { return name; }
    QString modelText() const override { return text; }
    void openReport(const QString &fullPath, const QString &caption) override
    {
        calls << QStringLiteral("openReport %1|%2").arg(fullPath, caption);
        reportText = TextFile::read(fullPath); // throws like the real window when the report is missing
    }
    void tile() override { calls << QStringLiteral("tile"); }
    QWidget *window() override { return &modelWindow; }
};
