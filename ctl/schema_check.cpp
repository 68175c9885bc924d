/*
 * Validates a parsed reference document against the schema text built into the program, with each
 * validator message becoming a finding prefixed "schema: ". The schema is parsed afresh from
 * kReferenceSchema on every call and freed when the call returns.
 */
#include "ctl/schema_check.h"

#include <libxml/xmlschemas.h>

#include <cstring>
#include <memory>

#include "ctl/reference_schema.h"
#include "ctl/xml_error_collector.h"

namespace fcfw::ctl {

namespace {

// Deleters that free each libxml2 schema object with its own function on every return path.
struct SchemaParserFree {
    void operator()(xmlSchemaParserCtxt* ctxt) const { xmlSchemaFreeParserCtxt(ctxt); }
};
struct SchemaFree {
    void operator()(xmlSchema* schema) const { xmlSchemaFree(schema); }
};
struct SchemaValidFree {
    void operator()(xmlSchemaValidCtxt* ctxt) const { xmlSchemaFreeValidCtxt(ctxt); }
};

// Null when the built-in text does not parse; the parser context is freed on return while the
// parsed schema lives on.
std::unique_ptr<xmlSchema, SchemaFree> ReferenceSchema() {
    std::unique_ptr<xmlSchemaParserCtxt, SchemaParserFree> parser(
        xmlSchemaNewMemParserCtxt(kReferenceSchema, static_cast<int>(std::strlen(kReferenceSchema))));
    if (!parser) return nullptr;
    return std::unique_ptr<xmlSchema, SchemaFree>(xmlSchemaParse(parser.get()));
}

}  // namespace

Findings SchemaFindings(_xmlDoc* doc, const std::string& file) {
    XmlErrorCollector collector{file, "schema: ", {}};
    const auto schema = ReferenceSchema();
    // Declared after the schema, so the validation context is freed first.
    std::unique_ptr<xmlSchemaValidCtxt, SchemaValidFree> valid(schema ? xmlSchemaNewValidCtxt(schema.get()) : nullptr);
    if (!valid) {
        collector.findings.push_back(
            WarningAt(file, 0, "the reference schema could not be loaded; the file was not checked against it"));
        return collector.findings;
    }
    xmlSchemaSetValidStructuredErrors(valid.get(), &XmlErrorCollector::Collect, &collector);
    // Violations reach the collector only through the callback set just above; its findings are
    // the result.
    xmlSchemaValidateDoc(valid.get(), doc);
    return collector.findings;
}

}  // namespace fcfw::ctl
