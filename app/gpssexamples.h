#pragma once

#include <QString>

// The example models that come with the GPSS programs lie in the "examples" folder of the GPSS
// directory. Returns that folder's absolute path, or an empty string when the GPSS directory is not
// set or has no such folder.
QString GpssExamplesFolder(const QString &gpssPath);
