#pragma once

#include "recoverystore.h"
#include "recoverywriter.h"

#include <QString>

// Recovery for the whole workbench: this session's store and its writer. The workbench installs one
// at start; with none installed (tests that don't ask for it) document windows keep no recovery.
class RecoveryService
{
public:
    // Opens a session under root. Throws AppError when its folder can't be made.
    explicit RecoveryService(const QString &root = RecoveryStore::defaultRoot());
    // The writer finishes first, then the store removes the session: a normal end leaves nothing.
    ~RecoveryService() = default;

    RecoveryStore &store() { return m_store; }
    RecoveryWriter &writer() { return m_writer; }

    static RecoveryService *current();
    // Installs a service (not owned); nullptr turns recovery off.
    static void setCurrent(RecoveryService *service);

private:
    RecoveryStore m_store; // declared first: goes last
    RecoveryWriter m_writer;
};
