#pragma once

#include <QString>
#include <memory>

class RecoveryService;
class TMainForm;

// The workbench's recovery for one run: a session of its own, opened before the main window so that
// every document window keeps its unsaved text; offer() then puts the texts of earlier runs that did
// not end normally before the user. When the session can't be opened the workbench runs without
// recovery and says so in the status line.
class RecoveryStart
{
public:
    RecoveryStart();
    ~RecoveryStart();
    void offer(TMainForm &mainForm);

private:
    std::unique_ptr<RecoveryService> m_service;
    QString m_problem;
};
