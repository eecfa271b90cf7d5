#pragma once
// The descendants outline: the current individual at the top, below a person one row per spouse
// family showing the partner, below a family its children, and so on; an Up button moves to the
// person's parent, and selecting a row moves to that person, both through the outline's document.
//
// Every row's item is an Entry, one per person and one per family and owner: a family row must
// know the person of its parent row (its owner), and the same family can sit under two people
// when lines of descent meet. A person's rows all share one Entry, so expand-all ("*"), which
// unfolds an item once, unfolds each person once however many lines of descent (or a cycle)
// lead to them. Entries are kept while the same person is at the top, so the view finds the
// same items again after a reload and keeps them expanded.

#include <QObject>
#include <QPointer>
#include <map>
#include <memory>
#include <utility>

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"
#include "OutlineView.h"
#include "RecordDocument.h"

class descOutlineController : public QObject, public OutlineDataSource, public OutlineDelegate {
public:
    // Relatives are looked up in `ged`; rows are selected in `document` (none: nothing happens).
    descOutlineController(QObject* parent, GCFile& ged, RecordDocument* document = nullptr);
    ~descOutlineController() override;

    // Outlet, set by the window layout.
    QPointer<OutlineView> descOutline;
    // Becomes the outline's data source and delegate, adding a column when it has none.
    void awakeFromNib();

    void updateWithIndi(const IndiPtr& indi);
    const IndiPtr& currentIndi() const { return currentIndi_; }
    // Asks the document to select the top person's father, or else mother.
    void handleUpButton();

    // What a row stands for.
    struct Entry {
        FieldPtr record;  // an INDI or a FAM
        IndiPtr owner;    // family rows: the person of the parent row
    };
    static const Entry& entryOf(const OutlineItem& item) {
        return *std::static_pointer_cast<Entry>(item);
    }
    // The partner a family row shows: the wife when its owner's sex is "M", else the husband.
    IndiPtr partnerOf(const Entry& entry) const;

    int numberOfChildrenOfItem(OutlineView& outlineView, const OutlineItem& item) override;
    OutlineItem child(OutlineView& outlineView, int index, const OutlineItem& item) override;
    bool isItemExpandable(OutlineView& outlineView, const OutlineItem& item) override;
    ObjectValue objectValueForTableColumn(OutlineView& outlineView, const TableColumn& column,
                                          const OutlineItem& item) override;
    void selectionDidChange(OutlineView& outlineView) override;

private:
    GCFile* store() const { return ged_; }
    void selectInDocument(const IndiPtr& indi);
    std::vector<FieldPtr> childRecords(const Entry& entry) const;
    OutlineItem itemFor(const FieldPtr& record, const IndiPtr& owner);

    GCFile* ged_;
    RecordDocument* document_;
    IndiPtr currentIndi_;
    std::map<std::pair<const GCField*, const GCField*>, std::shared_ptr<Entry>> entries_;
};
