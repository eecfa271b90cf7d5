#pragma once
// Where a chart is written by a painter this library does not have. The Qt-free core writes SVG
// itself; a PDF needs the GUI's painter, so a build with the GUI registers its writer here (for
// kinloom-cli too) and a build without it reports that PDF is not available.

#include <string>

#include "ChartLayout.h"

namespace chart {

// Writes the layout as a PDF file at path; on failure false with a short reason in error.
using PdfWriter = bool (*)(const Layout& layout, const std::string& path, std::string* error);

// Registers the PDF writer; null unregisters. Call once at start-up, before any chart is written.
void setPdfWriter(PdfWriter writer);
// The registered writer, or null when this build has none.
PdfWriter pdfWriter();

}  // namespace chart
