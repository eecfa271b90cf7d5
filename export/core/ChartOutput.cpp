/*
 * Keeps one process-wide writer pointer, null until set; a later call replaces it.
 */
#include "ChartOutput.h"

namespace chart {

namespace {
PdfWriter registeredPdfWriter = nullptr;
}  // namespace

void setPdfWriter(PdfWriter writer) {
    registeredPdfWriter = writer;
}

PdfWriter pdfWriter() {
    return registeredPdfWriter;
}

}  // namespace chart
