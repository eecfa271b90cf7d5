// Links the list tests when the application's document is not built: no document is ever open,
// so the lists' calls to the front document do nothing.

#include "MyDocument.h"

MyDocument* MyDocument::current() { return nullptr; }
void MyDocument::handleContentChange() {}
void MyDocument::handleSelectIndi() {}
void MyDocument::handleSelectFam() {}
void MyDocument::selectIndi(const IndiPtr&) {}
