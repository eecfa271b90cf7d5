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
//   handleExportGedcom7        save, "ged", ~/Documents/      doExportGedcom7
//   handleExportGedcom551      save, "ged", ~/Documents/      doExportGedcom551
//   handleExportGedzip         save, "gdz", ~/Documents/      doExportGedzip
//
// Lineage files (reports and extracts) change nothing in the store and are not reported, written
// or not; a written report is handed to the desktop to open.

class RecordDocument;
class FilePanel;

class ReportCommands {
public:
    static void handleDescendantsGEDCOM(RecordDocument& document);
    static void handleAncestorsGEDCOM(RecordDocument& document);
    static void handleDescendantReport(RecordDocument& document);
    static void handleAncestorsReport(RecordDocument& document);
    static void handleAllHTML(RecordDocument& document);
    static void handleMergeFile(RecordDocument& document);
    // File > Export > GEDCOM 7.0... and GEDCOM 5.5.1...: the whole file converted to that version
    // and written to a new file; the document stays as it is. A failed write shows an alert.
    static void handleExportGedcom7(RecordDocument& document);
    static void handleExportGedcom551(RecordDocument& document);
    // File > Export > GEDZIP...: the file as it stands with the media its FILE lines name.
    static void handleExportGedzip(RecordDocument& document);

    static void doDescendantsGEDCOM(RecordDocument& document, FilePanel& panel, int returnCode);
    static void doAncestorsGEDCOM(RecordDocument& document, FilePanel& panel, int returnCode);
    static void doDescendantReport(RecordDocument& document, FilePanel& panel, int returnCode);
    static void doAncestorsReport(RecordDocument& document, FilePanel& panel, int returnCode);
    // Writes the whole store as a web site into the chosen folder; a failed export shows one
    // alert sheet on the main window.
    static void doAllHTML(RecordDocument& document, FilePanel& panel, int returnCode);
    // Reads the chosen file into a store of its own and starts the shared merge. A file that
    // cannot be read is reported with its reason and the document is left as it was.
    static void doMerge(RecordDocument& document, FilePanel& panel, int returnCode);
    static void doExportGedcom7(RecordDocument& document, FilePanel& panel, int returnCode);
    static void doExportGedcom551(RecordDocument& document, FilePanel& panel, int returnCode);
    static void doExportGedzip(RecordDocument& document, FilePanel& panel, int returnCode);
};
