#pragma once

class QWidget;

namespace Help {

// F1 anywhere in window opens the help topic of context.
void addHelpKey(QWidget *window, int context);

} // namespace Help
