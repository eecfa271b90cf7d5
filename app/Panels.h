#pragma once
// Puts each panel's shared instance behind the panel hub, one line per row of kPanels.
void registerPanels();
