#pragma once
// The window layout "MyDocument": builds the main window's widgets and sets the document's outlets.
//
//   [ Individuals | Families | Sources | Descendants | Chart ]
//   search field                  (Individuals, Families, Sources)
//   table / outline
//   counter line          [Add ...] [Delete ...]
//
// Only widgets are made here; the document connects them to its lists and commands.

class MyDocument;
class DocumentWindow;

void loadMyDocumentWindow(MyDocument& document, DocumentWindow& window);
