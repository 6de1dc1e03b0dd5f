#pragma once
#include <QByteArray>
#include <QString>

#include "platform/reportengine/Document.h"

namespace report {

struct PdfOptions {
  QString title;
  QString author;
  QString creator;
  bool pdfA = true;  // PDF/A-1b: fonts embedded, XMP metadata with the PDF/A identification
};

// The document as PDF bytes (fonts embedded, one PDF page per page). AppError for a document without
// pages.
QByteArray pdfBytes(const Document& document, const PdfOptions& options);

// Writes the PDF to a name the person chose: os::OutputRefused when the output guard refuses it; the file
// is replaced only once the whole document is written (AppError otherwise).
void writePdf(const Document& document, const QString& path, const PdfOptions& options);

}  // namespace report
