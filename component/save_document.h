// Saving a document with libxml2's formatted serialisation, reporting
// whether it really reached its destination.
#pragma once

#include <string>

#include <libxml/tree.h>

namespace fcfw::component {

// Writes the document, indented, to path (replacing an existing file; a
// relative path is relative to the working directory). False when the path
// is empty or the file cannot be opened, written or flushed; a regular file
// left half-written is removed again. Special files such as /dev/stdout are
// written to but never removed.
bool SaveFormattedDocument(xmlDoc* doc, const std::string& path);

}  // namespace fcfw::component
