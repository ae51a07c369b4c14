#pragma once

#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

// No exception crosses a Qt frame: every handler runs under this guard, which shows what it caught
// in the default error box (captioned with the application title) and lets the program run on.
namespace ErrorGuard {

// The default error box's text: the message with a full stop appended when its last character
// sorts after ".".
QString defaultErrorText(const QString &message);

void showDefaultError(const QString &message);

// Runs fn; returns false when it raised an error (already shown).
bool run(const std::function<void()> &fn) noexcept;

} // namespace ErrorGuard

// Wraps a handler for connect(): guarded([this] { Save1Click(); }). Signal arguments the handler
// does not take (such as QAction::triggered's checked flag) are dropped.
template <class F> auto guarded(F f)
{
    return [f = std::move(f)](auto &&...args) {
        ErrorGuard::run([&] {
            if constexpr (std::is_invocable_v<const F &, decltype(args)...>)
                f(args...);
            else
                f();
        });
    };
}
