#pragma once
// The panels are tool windows: the shortcuts of a main window's menu do not reach them. While a
// panel is active, Ctrl+Z (and redo), Ctrl+S and Ctrl+W act on the front document.

void installPanelShortcuts();
