#pragma once

// Draws a laid-out Document: one routine for the preview, the printer and PDF.

#include "Document.h"

#include <QString>

class QPainter;
class QPrinter;

namespace platform::report {

// Draws one page with the painter, `scale` device units per millimetre, the page's
// top-left corner at the painter's origin.
void paintPage(QPainter& painter, const Page& page, double scale);

// Prints pages fromPage..toPage (1-based, inclusive; 0 and 0 for all) on a
// printer already set up by the caller.
void printDocument(const Document& document, QPrinter& printer, int fromPage = 0, int toPage = 0);

// Writes the document as a PDF file with its texts kept as text. Throws
// std::runtime_error naming the file when it cannot be written.
void writePdf(const Document& document, const QString& path);

} // namespace platform::report
