#pragma once
// The subject of a lineage command and the whole text of its report or extract file.

#include <memory>
#include <string>

class GCFile;
class INDI;
class FAM;

enum class Lineage { Descendants, Ancestors };

// The current individual; else the current family's husband; else its wife; else nothing.
std::shared_ptr<INDI> lineageSubject(const GCFile& store, const std::shared_ptr<INDI>& currentIndi,
                                     const std::shared_ptr<FAM>& currentFam);

// "Kinloom: " date-time line, "Descendants of " / "Ancestors of " full name, an empty line, the
// body. Empty without a subject.
std::string reportFileText(const GCFile& store, const std::shared_ptr<INDI>& subject, Lineage kind);

// The header, the header's submitter, the body and "0 TRLR". Empty without a subject.
std::string extractFileText(const GCFile& store, const std::shared_ptr<INDI>& subject,
                            Lineage kind);

enum class LineageFile { Report, Extract };

// Writes a lineage file atomically: an extract in the store's encoding by the GEDCOM writer's rule
// (UTF-16 when the text does not fit, with a CHAR line that says so), a report in the store's
// readable encoding (readableEncoding).
bool writeLineageFile(const GCFile& store, const std::string& path, const std::string& text,
                      LineageFile file, std::string* error = nullptr);
