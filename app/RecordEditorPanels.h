#pragma once
// Puts the event, note, image and raw GEDCOM editors' shared accessors into the panel hub.

void registerRecordEditorPanels();
