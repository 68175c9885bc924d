// Saving a document with libxml2's formatted serialisation, reporting
// whether it really reached its destination.
#pragma once

#include <string>

#include <libxml/tree.h>

namespace fcfw::component {

// Writes the document, indented, to path (a relative path is relative to the
// working directory). A regular file, or a new one, is written beside the
// path and renamed over it when complete on disk, so an existing report is
// never half-gone; a link or a special file such as /dev/stdout is written
// to in place (a regular file left half-written that way is removed again,
// a special file never). False when the path is empty or the file cannot be
// created, written or flushed.
bool SaveFormattedDocument(xmlDoc* doc, const std::string& path);

}  // namespace fcfw::component
