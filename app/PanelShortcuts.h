#pragma once
// The panels are tool windows: the shortcuts of a main window's menu do not reach them. While a
// panel is active, every key of the command table works, on the front document.

void installPanelShortcuts();
