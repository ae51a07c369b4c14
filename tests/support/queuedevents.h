#pragma once

#include <QCoreApplication>

// Delivers everything already queued: posted events and what the window system has reported (an
// activation, an expose). A check that something did NOT happen runs after this rather than after a
// sleep: what the code under test asked for is then either done or never coming.
inline void deliverQueuedEvents()
{
    // Delivering one event may queue the next (an activation, then the focus it moves).
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}
