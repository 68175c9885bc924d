// Collects libxml2's structured errors (parser or schema validator) as
// findings of one file, instead of letting libxml2 print them.
#pragma once

#include <libxml/xmlerror.h>
#include <libxml/xmlversion.h>

#include <string>

#include "ctl/finding.h"

namespace fcfw::ctl {

// libxml2 2.12 made the error argument const.
#if LIBXML_VERSION >= 21200
using XmlErrorArg = const xmlError*;
#else
using XmlErrorArg = xmlErrorPtr;
#endif

struct XmlErrorCollector {
    std::string file;
    std::string prefix;  // put before every message
    Findings findings;

    // An xmlStructuredErrorFunc; user_data is the collector.
    static void Collect(void* user_data, XmlErrorArg error);
};

// Routes the parser's errors of this thread to a collector while it lives.
class CollectParserErrors {
public:
    explicit CollectParserErrors(XmlErrorCollector* collector);
    ~CollectParserErrors();
    CollectParserErrors(const CollectParserErrors&) = delete;
    CollectParserErrors& operator=(const CollectParserErrors&) = delete;
};

}  // namespace fcfw::ctl
