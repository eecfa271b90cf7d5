#pragma once
// The document's commands that write files from the open file or bring another file into it.
// Each runs in two halves: the command shows a file panel as a sheet on the document's main
// window, and the end handler does the work with the answer, only on OK.
//
//   command                    panel                          end handler
//   handleDescendantsGEDCOM    save, "ged", ~/Documents/      doDescendantsGEDCOM
//   handleAncestorsGEDCOM      save, "ged", ~/Documents/      doAncestorsGEDCOM
//   handleDescendantReport     save, "txt", ~/Documents/      doDescendantReport
//   handleAncestorsReport      save, "txt", ~/Documents/      doAncestorsReport
//   handleAllHTML              open, one folder, "Choose", ~  doAllHTML
//   handleMergeFile            open, one "ged" file, ~        doMerge
//
// Lineage files (reports and extracts) change nothing in the store and are not reported, written
// or not; a written report is handed to the desktop to open.

class MyDocument;
class FilePanel;

class ReportCommands {
public:
    static void handleDescendantsGEDCOM(MyDocument& document);
    static void handleAncestorsGEDCOM(MyDocument& document);
    static void handleDescendantReport(MyDocument& document);
    static void handleAncestorsReport(MyDocument& document);
    static void handleAllHTML(MyDocument& document);
    static void handleMergeFile(MyDocument& document);

    static void doDescendantsGEDCOM(MyDocument& document, FilePanel& panel, int returnCode);
    static void doAncestorsGEDCOM(MyDocument& document, FilePanel& panel, int returnCode);
    static void doDescendantReport(MyDocument& document, FilePanel& panel, int returnCode);
    static void doAncestorsReport(MyDocument& document, FilePanel& panel, int returnCode);
    // Writes the whole store as a web site into the chosen folder; a failed export shows one
    // alert sheet on the main window.
    static void doAllHTML(MyDocument& document, FilePanel& panel, int returnCode);
    // Reads the chosen file into a store of its own and starts the shared merge. A file that
    // cannot be read is reported with its reason and the document is left as it was.
    static void doMerge(MyDocument& document, FilePanel& panel, int returnCode);
};
