#pragma once

#include "modelsession.h"

#include <QString>

// What a watched run's windows say of where it stands: why and where it stopped and at what time
// ("Остановлено: точка остановки, строка 9, время 1234"), or that it goes on, or is over.
namespace StopDescription {

QString text(const ModelSession::View &view, bool finished);

} // namespace StopDescription
