/*
 * Turns libxml2 structured errors into findings of one file. Collect is the callback for both the
 * validator and the parser, which CollectParserErrors points at a collector for its own lifetime.
 * The collector must outlive that routing.
 */
#include "ctl/xml_error_collector.h"

#include <libxml/parser.h>

namespace fcfw::ctl {

namespace {

// A message of libxml2 ends with a newline; a finding is one sentence.
std::string Trimmed(const char* message) {
    // A null message becomes "unreadable XML"; trailing newlines and blanks are cut.
    std::string text = message ? message : "unreadable XML";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace

void XmlErrorCollector::Collect(void* user_data, XmlErrorArg error) {
    auto* collector = static_cast<XmlErrorCollector*>(user_data);
    // A null collector, a null error or a message of level none adds nothing.
    if (!collector || !error || error->level == XML_ERR_NONE) return;
    const std::string message = collector->prefix + Trimmed(error->message);
    // Warnings stay warnings; error and fatal levels both become errors, at libxml2's reported
    // line.
    collector->findings.push_back(error->level == XML_ERR_WARNING ? WarningAt(collector->file, error->line, message)
                                                                  : ErrorAt(collector->file, error->line, message));
}

CollectParserErrors::CollectParserErrors(XmlErrorCollector* collector) {
    xmlSetStructuredErrorFunc(collector, &XmlErrorCollector::Collect);
}

// Clears this thread's structured handler rather than restoring an earlier one.
CollectParserErrors::~CollectParserErrors() { xmlSetStructuredErrorFunc(nullptr, nullptr); }

}  // namespace fcfw::ctl
