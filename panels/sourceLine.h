#pragma once
// What the record panels share about a record's source: the line they show and the attaching of
// the source picked in the shared source chooser.

#include <string>

#include "GCField.h"
#include "GCFile.h"

class RecordDocument;

namespace panels {

// "No source" without a SOUR line; else the first SOUR line, or the record its "@" label names
// in `store`, shown by its first TITL value, else its first AUTH value, else its own value. A
// label that names no record gives the empty text.
std::string sourceLineText(const GCField& record, const GCFile& store);
// The same for a line that may be missing ("No source") or a store that may be gone.
std::string sourceLineText(const GCField* record, const GCFile* store);

// The document in which `record` may be edited now: the open document whose store holds it,
// when that is the front document; else null (closed, deleted, or behind another window).
RecordDocument* editableDocument(const FieldPtr& record);

// After the source chooser's sheet ended with `returnCode`: on OK, when the row selected in the
// chooser as OK was pressed is a source of the store of `record`'s document and that document is
// in front, the record's first
// SOUR line (appended when missing) takes the source's label and the document hears of the
// change. Anything else (Cancel, no source, another document's source, one since removed)
// changes nothing. Answers whether the record was changed.
bool attachChosenSource(const FieldPtr& record, int returnCode);

}  // namespace panels
