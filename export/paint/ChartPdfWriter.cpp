// Registers the painter's PDF writer with the chart core, for a program that writes charts
// through the core (kinloom-cli). Linked as an object, so the registration is never dropped.

#include "ChartOutput.h"
#include "ChartPdf.h"

namespace {

bool writeWithPainter(const chart::Layout& layout, const std::string& path, std::string* error) {
    if (!chart::ensureGuiApplication(error)) return false;
    const std::string title = layout.boxes.empty() ? "Chart" : layout.boxes.front().name;
    return chart::writePdf(layout, path, title, error);
}

const bool registered = [] {
    chart::setPdfWriter(&writeWithPainter);
    return true;
}();

}  // namespace
