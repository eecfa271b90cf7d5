#pragma once
// A chart on paper: fitted to a page (the printer), or as a PDF file of one page the chart's
// own size, with text kept as text.

#include <QRectF>
#include <string>

#include "ChartLayout.h"

class QPainter;
class QByteArray;

namespace chart {

// Paints the whole chart on a white page, fitted into `page` (device units of the painter's
// device) and centred.
void paintOnPage(QPainter& painter, const Layout& layout, const QRectF& page);

// The PDF of the chart; empty when Qt could not make one. Needs a QGuiApplication.
QByteArray pdfBytes(const Layout& layout, const std::string& title);

// Writes the PDF to path atomically; false with a short reason in error when it could not.
bool writePdf(const Layout& layout, const std::string& path, const std::string& title,
              std::string* error);

// Makes the QGuiApplication that fonts and PDF need, for a program that has none (the CLI): on
// the offscreen platform unless QT_QPA_PLATFORM names another, so no display is needed. False,
// with a reason, when the program already runs a core application without a GUI.
bool ensureGuiApplication(std::string* error);

}  // namespace chart
