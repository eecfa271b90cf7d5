#pragma once
// What an open sheet or file panel of a record panel was opened for.
//
// A sheet is modal only to its panel: while it is up the user can select another record, bring
// another document to the front, delete the record or close its document. Its answer applies
// only to the record it was opened for (and the line chosen in it, if any), in the same open
// document, while the panel still shows that record: the panel cancels the sheet as soon as it
// is given anything else, and the end checks again before anything is written.

#include <functional>

#include "GCField.h"

class GCFile;
class RecordDocument;

namespace panels {

class SheetTarget {
public:
    // `cancel` closes the sheet unanswered; its end call-back may run from inside it.
    void open(const RecordDocument* document, FieldPtr record, FieldPtr line,
              std::function<void()> cancel);
    bool isOpen() const { return open_; }
    // The panel now shows `record` of `document` (null: nothing): a sheet opened for anything
    // else is cancelled.
    void follow(const RecordDocument* document, const FieldPtr& record);
    // Closes the sheet unanswered, when one is open.
    void cancel();
    // At the sheet's end: the store to write the answer into, or null when the answer no longer
    // applies (the sheet was cancelled, the document closed, the record or line left the store).
    GCFile* end();
    const FieldPtr& record() const { return record_; }
    const FieldPtr& line() const { return line_; }

private:
    bool open_ = false;
    const RecordDocument* document_ = nullptr;
    FieldPtr record_;
    FieldPtr line_;
    std::function<void()> cancel_;
};

}  // namespace panels
