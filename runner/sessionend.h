#pragma once

class QString;
class QWidget;
class RunTarget;
class SessionClient;

// The end of a session, as the end of a Start run: its results go to the run folder, then the question
// and the report window follow. A session that failed says why instead. aborted: the user ended it.
void EndSession(RunTarget &target, const QString &gpssPath, const SessionClient &session, bool aborted,
                QWidget *mainWindow);
