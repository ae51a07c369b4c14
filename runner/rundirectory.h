#pragma once

#include <QString>

// Where a run writes the model's copy, the simulator's results and the report: the GPSS directory
// itself where the user may write there, as with a private install; otherwise (a GPSS directory
// installed for every user, read-only to each) a folder of the user's own under the XDG data home.
// The programs are started from the GPSS directory either way.
namespace RunDirectory {

// gpssDir: the GPSS directory, absolute. Throws AppError naming the folder and the reason when the
// user's own folder is needed and can't be made.
QString forGpssDirectory(const QString &gpssDir);

// The user's own run folder (not created).
QString userRunDirectory();

} // namespace RunDirectory
