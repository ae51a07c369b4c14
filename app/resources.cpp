#include "resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerZelvarResources()
{
    Q_INIT_RESOURCE(zelvar);
}

void initZelvarResources()
{
    static const bool registered = (registerZelvarResources(), true);
    Q_UNUSED(registered);
}
