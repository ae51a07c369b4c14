#pragma once

// The help file's topics of watched runs, by their context numbers (help/zelvar.qhp).
namespace SessionHelp {

constexpr int Watch = 400;     // "Наблюдение", Shift+F9: the session and its commands
constexpr int Step = 401;      // "Шаг", F8
constexpr int StepCount = 402; // "Шаг N..."
constexpr int Continue = 403;  // "Продолжить", F9
constexpr int Pause = 404;     // "Пауза"
constexpr int Abort = 405;     // "Прервать"
constexpr int StopPoint = 406; // "Точка остановки", F5
constexpr int Margin = 407;    // the counts and marks beside the text
constexpr int StateWindow = 410;
constexpr int Chart = 411;

} // namespace SessionHelp
