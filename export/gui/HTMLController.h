#pragma once
// The web export's desktop side: the progress window "HTML" (a header text and a progress bar),
// shown in a modal session while the site writer runs to its end on the main thread, and the
// settings "htmlTitle", "htmlIncludeTimestamp" and "htmlEmailAddress" read at each export.
// The session handles pending events every few hundredths of a second, so the window is drawn
// and advances; being modal, it keeps the user from changing the store meanwhile.

#include <QtGlobal>
#include <string>

#include "SiteWriter.h"

class QWidget;
class QLabel;
class ProgressIndicator;
class GCFile;
class ModalSession;

class HTMLController {
public:
    // The single exporter, made on first use with its window; it lives to the end.
    static HTMLController& sharedHTML();

    QWidget* window() const { return window_; }
    QLabel* header() const { return header_; }
    ProgressIndicator* progress() const { return progress_; }

    // The store to export (not owned); sets the progress bar to 0.
    void setGED(GCFile& store);
    // Writes the whole site into folder; true only when every letter, surname and individual
    // page was written. The progress window is modal meanwhile and hidden afterwards.
    bool exportHTML(const std::string& folder);

    // The export settings as they are stored now.
    static SiteSettings currentSettings();

private:
    HTMLController();
    void initNib();

    // Shows the writer's progress in the window.
    class WindowProgress : public SiteProgress {
    public:
        explicit WindowProgress(HTMLController& owner) : owner_(owner) {}
        void phase(std::string_view header) override;
        void progress(double percent, int index, int count) override;
        void log(std::string_view line) override;

    private:
        HTMLController& owner_;
    };

    // Lets the window draw what changed, at most every few hundredths of a second.
    void showProgress(bool now);

    QWidget* window_ = nullptr;
    ModalSession* session_ = nullptr;
    qint64 lastShown_ = 0;
    int lastWhole_ = 0;
    QLabel* header_ = nullptr;
    ProgressIndicator* progress_ = nullptr;
    GCFile* ged_ = nullptr;
};
