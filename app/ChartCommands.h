#pragma once
// The chart tab's rows of the command table: View > Chart, File > Export > Chart... and
// File > Print....

#include <vector>

#include "CommandTable.h"

// Appends View > Chart (after the other tabs: call it right after them) and puts the chart's
// export after the other exports and Print... after the Export submenu.
void addChartCommands(std::vector<Command>& table);
