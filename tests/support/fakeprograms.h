#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Stand-ins for the GPSS programs in tests: shell scripts made executable.
namespace FakePrograms {

constexpr QFileDevice::Permissions executable = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ExeGroup;

// Writes "#!/bin/sh" and body to path as an executable script.
inline bool writeScript(const QString &path, const QByteArray &body)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write("#!/bin/sh\n" + body + '\n');
    file.close();
    return file.setPermissions(executable);
}

// Copies a script kept with the tests to path and makes it executable.
inline bool install(const QString &script, const QString &path)
{
    QFile::remove(path);
    return QFile::copy(script, path) && QFile::setPermissions(path, executable);
}

// Copies both GPSS programs of the build folder bin into folder (which exists). Returns the name of
// the one that could not be copied, empty when both are there.
inline QString installGpssPrograms(const QString &bin, const QString &folder)
{
    for (const QString &program : {QStringLiteral("gpsspc.exe"), QStringLiteral("gpssrept.exe")}) {
        if (!install(bin + u'/' + program, folder + u'/' + program))
            return program;
    }
    return QString();
}

} // namespace FakePrograms
