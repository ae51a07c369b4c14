#pragma once

#include <QString>

// The captions of the commands the main window and every document window both offer; each window
// gives them its own shortcuts.
namespace CommandCaptions {

inline QString fileMenu()
{
    return QStringLiteral("&Файл");
}
inline QString newFile()
{
    return QStringLiteral("&Новый");
}
inline QString open()
{
    return QStringLiteral("&Открыть...");
}
inline QString exit()
{
    return QStringLiteral("В&ыход");
}
inline QString helpMenu()
{
    return QStringLiteral("&?");
}
inline QString contents()
{
    return QStringLiteral("&Содержание");
}
inline QString about()
{
    return QStringLiteral("&О программе...");
}

} // namespace CommandCaptions
