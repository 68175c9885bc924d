// Owners for the libxml2 objects the component creates, so that each one is
// released on every path.
#pragma once

#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlmemory.h>

namespace fcfw::component {

struct XmlDocFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDocOwner = std::unique_ptr<xmlDoc, XmlDocFree>;

struct XmlParserCtxtFree {
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};
using XmlParserCtxtOwner = std::unique_ptr<xmlParserCtxt, XmlParserCtxtFree>;

struct XmlStringFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};
using XmlStringOwner = std::unique_ptr<xmlChar, XmlStringFree>;

}  // namespace fcfw::component
