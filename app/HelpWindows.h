#pragma once
// The Help menu's windows and the application's own identity: its version, its icon, the About
// box and the user guide.

#include <QIcon>
#include <QString>

namespace help {

// The project's version, as CMake's project() names it.
QString version();
// The application's icon at every size it is drawn in.
QIcon applicationIcon();

// Help > About Kinloom: the version, what the program is, its copyright and licence. One box;
// asking again brings it forward.
void showAbout();
// Help > Kinloom Help: the user guide in a window of its own, brought forward when already open.
void showGuide();

}  // namespace help
