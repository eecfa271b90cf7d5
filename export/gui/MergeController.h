#pragma once
// The merge window "Merge": for each record of a second file whose label the document already
// uses for different contents, both records' GEDCOM text side by side and three choices.
//
// The scan (MergeScan) stops at each conflict and is resumed by the button that answers it.
// Each conflict gets a modal run of its own that returns at once (beginModalForWindow), so the
// application's event loop is the only loop: any number of conflicts is answered in constant
// stack, with no modal loop inside another.
//
//   doMerge -> resumeMerge -> scan.next() == Conflict -> show window, return to the event loop
//   button  -> scan.resolve(answer), stopModal -> resumeMerge -> ... -> Done
//   Done    -> hide window, the document's handleContentChange
//
// With "Apply to All Remaining" ticked, the answer chosen also settles every later conflict of
// this merge without showing it. "Stop Merge" ends the merge where it is; what was taken in so
// far stays, as one undo step like a whole merge. Escape and closing the window answer the
// conflict shown as Keep Original, for that conflict alone.

#include <memory>
#include <optional>

#include "Merge.h"

class QWidget;
class QPushButton;
class QCheckBox;
class TextField;
class TextView;
class GCFile;
class RecordDocument;

class MergeController {
public:
    // The single merge controller, made on first use with its window; it lives to the end.
    static MergeController& sharedMerge();

    // Starts merging `merge` into `original`, the store of `sender`, which is refreshed at the
    // end. Returns at the first conflict, with the merge window up, or after the whole merge.
    // Ignored while another merge waits for an answer.
    void doMerge(GCFile& original, std::unique_ptr<GCFile> merge, RecordDocument* sender);
    // Handles records from the next position on, until a conflict or the end.
    void resumeMerge();
    bool isMerging() const { return scan_ != nullptr; }

    void handleKeepBoth() { answer(MergeAnswer::KeepBoth, true); }
    void handleKeepOriginal() { answer(MergeAnswer::KeepOriginal, true); }
    void handleReplaceOriginal() { answer(MergeAnswer::ReplaceOriginal, true); }
    void handleStopMerge();
    // Escape and closing the window: Keep Original, for the conflict shown alone.
    void handleDismiss() { answer(MergeAnswer::KeepOriginal, false); }

    QWidget* merge_window = nullptr;
    TextField* merge_label = nullptr;
    TextView* merge_field = nullptr;
    TextView* original_field = nullptr;
    QPushButton* keepBothButton = nullptr;
    QPushButton* keepOriginalButton = nullptr;
    QPushButton* replaceOriginalButton = nullptr;
    QCheckBox* applyToAllBox = nullptr;
    QPushButton* stopButton = nullptr;

private:
    MergeController();
    void initNib();
    // `mayApplyToAll`: a button's answer, which the check box may make the answer to all.
    void answer(MergeAnswer choice, bool mayApplyToAll);
    void showConflict(const MergeConflict& conflict);
    void finish();

    RecordDocument* sender_ = nullptr;
    GCFile* original_ = nullptr;
    std::unique_ptr<GCFile> merge_;
    std::unique_ptr<MergeScan> scan_;
    std::optional<MergeAnswer> answerForAll_;
};
