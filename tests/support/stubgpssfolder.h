#pragma once

#include "testfiles.h"
#include "testsettings.h"

#include <QTemporaryDir>
#include <memory>

// A temporary folder holding stand-ins for both GPSS programs, stored as the GPSS location in the
// test settings: the workbench then starts without asking for the folder.
inline std::unique_ptr<QTemporaryDir> storeStubGpssFolder()
{
    auto folder = std::make_unique<QTemporaryDir>();
    writeBytes(folder->filePath(QStringLiteral("gpsspc.exe")), "");
    writeBytes(folder->filePath(QStringLiteral("gpssrept.exe")), "");
    TestSettings::store().setValue(QStringLiteral("gpsspath"), folder->path() + u'/');
    return folder;
}
