#pragma once
// Multimedia links and the files they name.
//
// A link is an OBJE line under a record or an event: inline (5.5: FILE and FORM under it) or a
// pointer to an OBJE record (7.0 always, 5.5.1 sometimes) whose first FILE is what is shown:
//
//   1 OBJE @O1@  --points at-->  0 @O1@ OBJE
//     2 TITL ...                   1 FILE media/a%20b.jpg   (7.0: a URI reference)
//                                    2 FORM image/jpeg
//
// In a 7.0 document FILE is a URI: file: URIs and relative references (against the document's
// folder) name files on this machine; anything else (https, ftp, a file: URI with a host) is not
// read, nothing is fetched over the network. In 5.5 documents FILE is a plain path, used as it is
// written.

#include <optional>
#include <string>
#include <string_view>

#include "GCField.h"
#include "GCFile.h"

namespace media {

// Where a FILE value leads: a path on this machine, or why it leads to none.
struct Location {
    std::optional<std::string> path;
    std::string reason;  // when there is no path, for the user ("not a file on this computer...")
    bool isLocal() const { return path.has_value(); }
};

// `documentPath` is the GEDCOM file's own path (none for a document never saved).
Location locate(std::string_view file, bool gedcom7,
                const std::optional<std::string>& documentPath);
// The same for a FILE value of that store (no store: a plain path). A store read from a GEDZIP
// finds its media in the archive: the entry is copied to a private temporary folder.
Location locate(const GCFile* store, std::string_view file);

// The archive entry a FILE value names: a relative reference, percent-decoded (7.0), or a
// relative path (5.5), normalized; nothing for a URI, an absolute path or one leading upward.
std::optional<std::string> archiveEntryName(std::string_view file, bool gedcom7);

// What a link shows: its file line, title and media type, or the problem that leaves it none.
struct LinkedMedia {
    FieldPtr record;    // the OBJE record a pointer names; null for an inline link
    FieldPtr file;      // the (first) FILE line; null when there is none
    std::string title;  // TITL of the link, its FILE or its record; else the FILE value
    std::string form;   // the FORM value ("image/jpeg", 5.5's "jpeg"); "" when none
    std::string problem;
};
LinkedMedia linkedMedia(const GCFile* store, const GCField& link);

// Whether a line's value is a pointer ("@O1@").
bool isPointer(const GCField& line);
// Whether a thumbnail and a preview are worth reading: 7.0 media types other than image/...
// (audio, video, PDF) are not; a missing FORM, or 5.5's forms, are tried.
bool mayBeImage(std::string_view form);

// The image media type of a path's ending, in any letter case (".JPG" is image/jpeg); nothing
// for another ending.
std::optional<std::string> imageMediaType(std::string_view path);
// The FILE value that names an absolute path in a 7.0 document: a relative reference when the
// file is in the document's folder or below it, else a file:/// URI; both percent-encoded.
std::string fileReference(std::string_view path, const std::optional<std::string>& documentPath);
// Every byte outside A-Z a-z 0-9 - . _ ~ ! $ & ' ( ) * + , ; = @ and, unless `colon` is false,
// ":", written %XX (upper-case hex); "/" stays as it is.
std::string percentEncodePath(std::string_view path, bool colon = true);

// A record label of the form @O<n>@ that no record has and no line points at.
std::string newMediaLabel(const GCFile& store);
// Whether a line of the store other than `except` (and other than the records' own lines) has
// `label` as its value.
bool isPointedAt(const GCFile& store, std::string_view label, const GCField* except);

// The lines of a 7.0 image link, written inside the caller's undo scope: a new OBJE record
//   0 @On@ OBJE / 1 FILE <fileValue> / 2 FORM <mediaType>
// and the pointer "OBJE @On@" under `owner`, which is returned.
FieldPtr addMediaRecord(GCFile& store, GCField& owner, const std::string& fileValue,
                        const std::string& mediaType);
// After a link left its line: when it pointed at an OBJE record that no other line points at
// any more, that record goes too (inside the caller's undo scope).
void dropUnusedRecord(GCFile& store, const GCField& link);

}  // namespace media
