#pragma once
// Opening a file the way the document does: read it, then put it in the document's order.

#include <memory>
#include <string>

class GCField;
class GCFile;

// In one pass over all records in store order: a family first has its children put in birth
// order, then every record its lines in event order. Individuals come first, so each person's
// lines are already in order when the families' children are sorted. Marks nothing.
void putInDocumentOrder(GCFile& store);

// The record's GEDCOM text with its lines in the order putInDocumentOrder would give them, its
// relatives looked up in `store`; changes nothing, so it also serves for a file read as it is.
std::string textInDocumentOrder(const GCField& record, const GCFile& store);

// Reads the file and puts it in document order. A file that cannot be read gives nothing and,
// when error is given, the reason: an unreadable file is never taken for an empty one.
std::unique_ptr<GCFile> openAsDocument(const std::string& path, std::string* error = nullptr);
