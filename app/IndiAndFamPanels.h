#pragma once
// Puts the individual and family detail panels behind the panel hub.
void registerIndiAndFamPanels();
