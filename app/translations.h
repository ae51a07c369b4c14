#pragma once

// Russian for the texts Qt draws itself: its widgets and dialogs, the help window's search, and the
// few strings Debian's translations of Qt lack. Installed once, for the whole run.
void installQtTranslations();
