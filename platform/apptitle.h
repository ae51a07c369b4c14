#pragma once

#include <QString>

// The application's title: the main window's caption and the caption of the default error box.
inline QString appTitle()
{
    return QStringLiteral("Zelvar");
}
