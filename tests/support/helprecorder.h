#pragma once

#include "helpviewer.h"

#include <QStringList>

// Stands in for the help viewer while it lives: records each command as "COMMAND CONTEXT".
class HelpRecorder : public Help::Backend
{
public:
    HelpRecorder()
    {
        Help::setHelpFile(QStringLiteral("/help/zelvar.qch"));
        Help::setBackend(this);
    }
    ~HelpRecorder() override
    {
        Help::setBackend(nullptr);
        Help::setHelpFile(QString());
    }
    void command(QWidget *, const QString &, Help::Command command, int data, QPoint) override
    {
        sent << QStringLiteral("%1 %2").arg(int(command)).arg(data);
    }
    QStringList sent;
};
