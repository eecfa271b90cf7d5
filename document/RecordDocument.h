#pragma once
// What the lists, the panels and the export commands know of a document: its store, its current
// records, selection and the content-change call. The application's document implements it.
//
// The front document is the one whose main window was active last; the shared objects (the
// panels, the source chooser) follow it. A list belongs to one document and talks only to it.

#include <cstdint>
#include <string>

#include "ContentNotifier.h"
#include "Document.h"
#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"

class RecordDocument : public Document {
public:
    // The front document, or null when none is open.
    static RecordDocument* front();
    // Whether `document` is still open (a sheet or a worker may outlive it).
    static bool isOpen(const RecordDocument* document);
    // The open document whose store holds `record` (a record of the store's lists), or null.
    static RecordDocument* owning(const FieldPtr& record);
    bool isFront() const { return front() == this; }

    virtual GCFile& ged() = 0;
    virtual const IndiPtr& currentIndi() const = 0;
    virtual const FamPtr& currentFam() const = 0;
    // The record that the event, note, image and raw panels follow for the selected tab: the
    // current family on the families tab, the current individual on any other.
    virtual FieldPtr followedRecord() const = 0;

    virtual void selectIndi(const IndiPtr& indi) = 0;
    virtual void selectFam(const FamPtr& fam) = 0;
    virtual void handleSelectIndi() = 0;
    virtual void handleSelectFam() = 0;
    // Called by whoever changed this document's records (through the model's edit operations,
    // which have recorded the undo step already): the views show the change and the document's
    // notifier tells its observers.
    virtual void handleContentChange(const ContentChange& change) = 0;
    void handleContentChange() { handleContentChange(ContentChange::reloaded()); }
    ContentNotifier& contentNotifier() { return notifier_; }

    // Changes with every content change and whenever the store is replaced, to a value no
    // document had before: what was computed from the records holds while it stays the same.
    std::uint64_t contentGeneration() const { return contentGeneration_; }

protected:
    // The implementation calls it first thing in handleContentChange and on replacing the store.
    void noteContentChange() { contentGeneration_ = nextGeneration(); }

private:
    static std::uint64_t nextGeneration();
    std::uint64_t contentGeneration_ = nextGeneration();
    ContentNotifier notifier_;
};
