/*
 * Puts the conflicts of a two-file merge before the user one at a time and feeds each answer back
 * to the scan that found them. doMerge stores the two files, the asking document and a fresh
 * MergeScan, whose existence is what marks a merge as running. resumeMerge steps that scan until a
 * conflict needs the window; answer settles the conflict and calls resumeMerge again. A completed
 * merge and a stopped one both go through finish, which clears this state before the document
 * hears of the change.
 */
#include "MergeController.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QWidget>
#include <algorithm>

#include "Application.h"
#include "Controls.h"
#include "DocumentController.h"
#include "GCFile.h"
#include "RecordDocument.h"

namespace {

// Closing the window while a conflict waits answers it as Keep Original, so the merge always
// runs to its end and is announced; a merge left half-done would be in the store unmarked.
class CloseAsKeepOriginal : public QObject {
public:
    CloseAsKeepOriginal(MergeController& merge, QObject* parent) : QObject(parent), merge_(merge) {}

protected:
    // With no merge running, a close takes its normal course. During one the event is consumed,
    // because handleDismiss may already have filled this same window with the next conflict, and
    // letting the close go on would hide it. Hiding the window is left to finish.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close || !merge_.isMerging()) return false;
        event->ignore();
        merge_.handleDismiss();
        return true;
    }

private:
    MergeController& merge_;
};

}  // namespace

MergeController& MergeController::sharedMerge() {
    static MergeController* shared = new MergeController;  // lives to the end, with its window
    return *shared;
}

MergeController::MergeController() {
    initNib();
}

void MergeController::initNib() {
    // CustomizeWindowHint drops the default title bar controls and only the title is asked for, so
    // no close button is requested. A close can still come from the window system, which is why
    // the event filter below is installed as well.
    merge_window = new QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    merge_window->setObjectName("Merge");
    merge_window->setWindowTitle("Merge");
    auto* grid = new QGridLayout(merge_window);
    grid->setContentsMargins(16, 16, 16, 16);

    auto* intro = new QLabel("Both files have a record with the label", merge_window);
    merge_label = new TextField(merge_window);
    merge_label->setObjectName("merge_label");
    merge_label->setReadOnly(true);
    auto* top = new QHBoxLayout;
    top->addWidget(intro);
    top->addWidget(merge_label, 1);
    grid->addLayout(top, 0, 0, 1, 2);

    grid->addWidget(new QLabel("This document", merge_window), 1, 0);
    grid->addWidget(new QLabel("The other file", merge_window), 1, 1);
    original_field = new TextView(merge_window);
    original_field->setObjectName("original_field");
    original_field->setReadOnly(true);
    // Without wrapping, each line takes exactly one visual row, which the row-for-row scrolling of
    // the two views depends on.
    original_field->setLineWrapMode(QPlainTextEdit::NoWrap);
    merge_field = new TextView(merge_window);
    merge_field->setObjectName("merge_field");
    merge_field->setReadOnly(true);
    merge_field->setLineWrapMode(QPlainTextEdit::NoWrap);
    grid->addWidget(original_field, 2, 0);
    grid->addWidget(merge_field, 2, 1);
    grid->setRowStretch(2, 1);

    keepBothButton = new QPushButton("Keep Both", merge_window);
    keepBothButton->setObjectName("keepBoth");
    keepOriginalButton = new QPushButton("Keep Original", merge_window);
    keepOriginalButton->setObjectName("keepOriginal");
    replaceOriginalButton = new QPushButton("Replace Original", merge_window);
    replaceOriginalButton->setObjectName("replaceOriginal");
    keepOriginalButton->setDefault(true);
    applyToAllBox = new QCheckBox("Apply to All Remaining", merge_window);
    applyToAllBox->setObjectName("applyToAll");
    stopButton = new QPushButton("Stop Merge", merge_window);
    stopButton->setObjectName("stopMerge");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(stopButton);
    buttons->addWidget(keepBothButton);
    buttons->addStretch(1);
    buttons->addWidget(applyToAllBox);
    buttons->addWidget(replaceOriginalButton);
    buttons->addWidget(keepOriginalButton);
    grid->addLayout(buttons, 3, 0, 1, 2);

    QObject::connect(keepBothButton, &QPushButton::clicked, merge_window,
                     [this] { handleKeepBoth(); });
    QObject::connect(keepOriginalButton, &QPushButton::clicked, merge_window,
                     [this] { handleKeepOriginal(); });
    QObject::connect(replaceOriginalButton, &QPushButton::clicked, merge_window,
                     [this] { handleReplaceOriginal(); });
    QObject::connect(stopButton, &QPushButton::clicked, merge_window,
                     [this] { handleStopMerge(); });
    // The two texts are aligned row for row: they scroll together.
    QObject::connect(original_field->verticalScrollBar(), &QScrollBar::valueChanged,
                     merge_field->verticalScrollBar(), &QScrollBar::setValue);
    // The two connections do not loop, since setValue emits nothing when the value stays the same:
    // moving one side to 12 sets the other to 12, and its echo finds 12 already there.
    QObject::connect(merge_field->verticalScrollBar(), &QScrollBar::valueChanged,
                     original_field->verticalScrollBar(), &QScrollBar::setValue);
    // The filter is a child of the window it watches, so it is deleted along with it.
    merge_window->installEventFilter(new CloseAsKeepOriginal(*this, merge_window));
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), merge_window);
    QObject::connect(escape, &QShortcut::activated, merge_window, [this] { handleDismiss(); });
    merge_window->resize(760, 480);
}

// Takes over the incoming file; the original and the sender are only borrowed, and the original
// must stay alive until finish has run. A call during a running merge, or with a null file,
// changes nothing.
void MergeController::doMerge(GCFile& original, std::unique_ptr<GCFile> merge,
                              RecordDocument* sender) {
    if (isMerging() || !merge) return;
    original_ = &original;
    merge_ = std::move(merge);
    sender_ = sender;
    answerForAll_.reset();
    // The window is reused, so a tick left from the previous merge would make the first answer of
    // this one apply to all.
    applyToAllBox->setChecked(false);
    // Made once both stores are in place, because the scan works on the two of them. From here on
    // isMerging is true.
    scan_ = std::make_unique<MergeScan>(*original_, *merge_);
    resumeMerge();
}

// Ends in one of two ways: with a conflict on screen, or in finish. If conflicts A, B and C lie
// ahead and A is answered Replace Original for all, the next call resolves B and C inside the loop
// and reaches finish without filling the window again.
void MergeController::resumeMerge() {
    if (!scan_) return;
    while (scan_->next() == MergeScan::Step::Conflict) {
        if (answerForAll_) {
            scan_->resolve(*answerForAll_);
            continue;
        }
        showConflict(scan_->conflict());
        // Returns at once; the button that answers ends this run and resumes the scan.
        Application::sharedApplication().beginModalForWindow(merge_window, [](int) {});
        return;
    }
    finish();
}

namespace {

// A differing row is marked twice: by a "*" before the line, readable without colour, and by a
// background over the whole row on both sides. A side without a line there shows an empty row.
constexpr const char* kSame = "  ";
// As wide as kSame, so the text of marked and unmarked lines starts in the same column.
constexpr const char* kDiffers = "* ";

// Fills one view from the shared rows; the member pointer picks the side. The text is set first
// and the marks afterwards, since the marks are placed on the text blocks of the new document.
void showSide(TextView& view, const std::vector<MergeScan::AlignedLine>& rows,
              std::optional<std::string> MergeScan::AlignedLine::*side) {
    std::string text;
    for (const MergeScan::AlignedLine& row : rows) {
        // The separator goes before each row but the first, even when this side has no line, so
        // there is one block per row. Rows "a", missing, "c" become three blocks with the middle
        // one empty, and the second loop can step through blocks and rows together.
        if (&row != &rows.front()) text += '\n';
        if (const auto& line = row.*side) {
            text += row.differs ? kDiffers : kSame;
            text += *line;
        }
    }
    view.setString(text);
    QList<QTextEdit::ExtraSelection> marks;
    QTextBlock block = view.document()->firstBlock();
    for (const MergeScan::AlignedLine& row : rows) {
        if (row.differs) {
            QTextEdit::ExtraSelection mark;
            mark.format.setBackground(QColor(255, 226, 160));
            // The colour covers the full width although the cursor selects nothing, so an empty
            // row is marked as well.
            mark.format.setProperty(QTextFormat::FullWidthSelection, true);
            mark.cursor = QTextCursor(block);
            marks.append(mark);
        }
        block = block.next();
    }
    view.setExtraSelections(marks);
}

}  // namespace

void MergeController::showConflict(const MergeConflict& conflict) {
    merge_label->setStringValue(conflict.label);
    const std::vector<MergeScan::AlignedLine> rows = scan_->alignedConflict();
    showSide(*original_field, rows, &MergeScan::AlignedLine::original);
    showSide(*merge_field, rows, &MergeScan::AlignedLine::incoming);
}

// The order matters. stopModal ends the run of the conflict just settled and must come before
// resumeMerge, which may begin a new run for the next one. An answer arriving while no conflict
// waits is dropped.
void MergeController::answer(MergeAnswer choice, bool mayApplyToAll) {
    if (!scan_ || !scan_->waiting()) return;
    if (mayApplyToAll && applyToAllBox->isChecked()) answerForAll_ = choice;
    scan_->resolve(choice);
    Application::sharedApplication().stopModal();
    resumeMerge();
}

void MergeController::handleStopMerge() {
    if (!scan_) return;
    // Read before stop, which may end the waiting. Only a waiting conflict has a modal run that
    // needs to be stopped.
    const bool waiting = scan_->waiting();
    scan_->stop();
    if (waiting) Application::sharedApplication().stopModal();
    finish();
}

// The sender is kept in a local because the fields are cleared before it is notified: by then
// isMerging is false, so the document's reaction meets no half-ended merge. The pointer is not
// used until isOpen has confirmed that the document still exists.
void MergeController::finish() {
    Application::orderOut(merge_window);
    RecordDocument* document = sender_;
    // The scan works on the incoming store, so it is destroyed before that store.
    scan_.reset();
    merge_.reset();
    original_ = nullptr;
    sender_ = nullptr;
    answerForAll_.reset();
    if (!RecordDocument::isOpen(document)) return;
    document->handleContentChange(ContentChange::reloaded());
}
