/*
 * Checks a package's reference file in three passes that fill one Findings list. A guarded libxml2
 * parse turns every parser message and any entity declaration into findings. A walk of the tree
 * then reports what the lenient reader would ignore or misread, and last comes schema validation.
 * The walk and the schema run only when the parse yields a document. Schema findings are then
 * dropped for any line the first two passes already flagged. IsDottedIdentityList, built on
 * DottedIdentity and IsHexGroup, also serves the walk's device_id check.
 */
#include "ctl/reference_check.h"

#include <libxml/SAX2.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>

#include "component/xml_owners.h"
#include "ctl/schema_check.h"
#include "ctl/xml_error_collector.h"

namespace fcfw::ctl {

using fcfw::component::XmlDocOwner;
using fcfw::component::XmlParserCtxtOwner;
using fcfw::component::XmlStringOwner;

namespace {

// The only element names a device may hold; IsField compares exactly and case-sensitively, so
// "Model" is not a field.
const char* const kFields[] = {"type", "device_id", "model", "firmware", "bios", "boot", "duration"};

std::string Name(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }
int Line(const xmlNode* node) { return static_cast<int>(xmlGetLineNo(node)); }
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

bool IsField(const std::string& name) {
    for (const char* field : kFields) {
        if (name == field) return true;
    }
    return false;
}

// A null pointer or empty content counts as blank, so StrayText reports nothing for either.
bool IsBlank(const xmlChar* text) {
    for (; text && *text; ++text) {
        if (!std::isspace(*text)) return false;
    }
    return true;
}

// Only bytes 0x20 to 0x7e pass: a tab, a newline or any byte of a multi-byte UTF-8 character
// fails; an empty string passes, which is why Value tests emptiness first.
bool PrintableAscii(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

// Entity declarations are refused by the reader (no expansion bombs); the
// check reports them instead of expanding them.
void RefuseEntityDeclaration(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    // The SAX callbacks receive the parser context itself; ParseReference stores the collector in
    // its _private field before reading.
    auto* ctxt = static_cast<xmlParserCtxt*>(ctx);
    auto* collector = static_cast<XmlErrorCollector*>(ctxt->_private);
    collector->findings.push_back(ErrorAt(collector->file, xmlSAX2GetLineNumber(ctxt),
                                          "an entity declaration: the reader refuses the whole file"));
    // Stopping ends the read at the first declaration, and clearing wellFormed makes
    // ParseReference drop any document built so far, so the walk and the schema never see a
    // partial tree.
    xmlStopParser(ctxt);
    ctxt->wellFormed = 0;
}

// Walks the tree top-down, root, devices, device, field, value, adding one error per problem to
// the caller's list; apart from a wrong root it never stops early, so one pass reports every
// problem it meets.
class ReferenceWalk {
public:
    explicit ReferenceWalk(Findings* findings) : findings_(findings) {}

    void Root(const xmlNode* root);

private:
    void Devices(const xmlNode* devices);
    void Device(const xmlNode* device);
    void Field(const xmlNode* field);
    void Value(const xmlNode* field, const std::string& name, const std::string& value);
    void StrayText(const xmlNode* node, const std::string& where);
    void Error(const xmlNode* node, const std::string& message) {
        findings_->push_back(ErrorAt(kReferenceFileName, Line(node), message));
    }

    Findings* findings_;
};

void ReferenceWalk::Root(const xmlNode* root) {
    // A wrong root ends the walk: nothing below it is inspected.
    if (Name(root) != "trivo_fchba_reference") {
        Error(root, "the root element is " + Quoted(Name(root)) +
                        ", not 'trivo_fchba_reference': the reader finds no devices in it");
        return;
    }
    int devices = 0;
    for (const xmlNode* child = root->children; child; child = child->next) {
        // Text is checked before the element filter because that filter skips it; comments and
        // other non-element nodes pass silently.
        if (child->type == XML_TEXT_NODE) StrayText(child, "the root element");
        if (child->type != XML_ELEMENT_NODE) continue;
        const std::string name = Name(child);
        if (name == "devices") {
            ++devices;
            Devices(child);
        } else if (name != "discovery_app_path" && name != "installer_app_path") {
            Error(child, "element " + Quoted(name) + " is not part of a reference file: the reader ignores it");
        }
    }
    if (devices == 0) Error(root, "no 'devices' element: the package supports no adapter");
}

void ReferenceWalk::Devices(const xmlNode* devices) {
    int count = 0;
    for (const xmlNode* child = devices->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE) StrayText(child, "'devices'");
        if (child->type != XML_ELEMENT_NODE) continue;
        if (Name(child) == "device") {
            ++count;
            Device(child);
        } else {
            Error(child, "element " + Quoted(Name(child)) + " in 'devices' is not a 'device': the reader ignores it");
        }
    }
    if (count == 0) Error(devices, "'devices' holds no 'device': the package supports no adapter");
}

void ReferenceWalk::Device(const xmlNode* device) {
    std::map<std::string, int> seen;  // field name -> line of its first element
    for (const xmlNode* child = device->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE) StrayText(child, "a 'device'");
        if (child->type != XML_ELEMENT_NODE) continue;
        const std::string name = Name(child);
        if (!IsField(name)) {
            Error(child, "element " + Quoted(name) +
                             " is not a device field (type, device_id, model, firmware, bios, boot, duration): "
                             "the reader ignores it");
            continue;
        }
        const auto first = seen.emplace(name, Line(child));
        if (!first.second) {
            Error(child, Quoted(name) + " is repeated (first on line " + std::to_string(first.first->second) +
                             "): the reader keeps only the last one");
        }
        // Every copy of a repeated field is still checked, since any of them may be the last one
        // the reader keeps.
        Field(child);
    }
    // Only presence is tested here; the identity's form is checked in Value.
    if (seen.count("device_id") == 0) Error(device, "a device without 'device_id': no adapter can match it");
}

void ReferenceWalk::Field(const xmlNode* field) {
    const std::string name = Name(field);
    // A set reports each odd name once per field, in sorted order; a namespaced 'value' also
    // counts, because xmlGetNoNsProp below reads only the unqualified one.
    std::set<std::string> ignored;
    for (const xmlAttr* attr = field->properties; attr; attr = attr->next) {
        if (attr->ns != nullptr || std::strcmp(reinterpret_cast<const char*>(attr->name), "value") != 0)
            ignored.insert(reinterpret_cast<const char*>(attr->name));
    }
    for (const std::string& attr : ignored) {
        Error(field,
              "attribute " + Quoted(attr) + " of " + Quoted(name) + " is ignored: the reader reads only 'value'");
    }
    // xmlGetNoNsProp returns a newly allocated string, or null when the attribute is missing; the
    // owner holds it.
    XmlStringOwner value(xmlGetNoNsProp(field, reinterpret_cast<const xmlChar*>("value")));
    if (!value) {
        Error(field, Quoted(name) + " has no 'value' attribute: the reader reads it as empty");
        return;
    }
    Value(field, name, reinterpret_cast<const char*>(value.get()));
}

void ReferenceWalk::Value(const xmlNode* field, const std::string& name, const std::string& value) {
    // Emptiness and printability come first and return, so a value gets at most one of them, and
    // the form checks below see only non-empty printable text.
    if (value.empty()) {
        Error(field, Quoted(name) + " has an empty value");
        return;
    }
    if (!PrintableAscii(value)) {
        Error(field, "the value of " + Quoted(name) +
                         " holds characters other than printable 7-bit ASCII: the reader takes it byte by byte");
        return;
    }
    // "10df.e200" passes with two groups; "1077.25" fails because its second group is short.
    if (name == "device_id" && !IsDottedIdentityList(value)) {
        Error(field, "device identity " + Quoted(value) +
                         " is not in the dotted hex form (for example 1077.2532.1077.015c): no adapter can match it");
    }
    // Only these three version fields are checked; "8.07 00" gives the finding.
    if ((name == "firmware" || name == "bios" || name == "boot") && value.find(' ') != std::string::npos) {
        Error(field, "version " + Quoted(value) + " of " + Quoted(name) +
                         " holds a blank: versions are compared dot by dot and no adapter reports one so");
    }
}

void ReferenceWalk::StrayText(const xmlNode* node, const std::string& where) {
    // Indentation between elements is whitespace-only text and is not reported.
    if (IsBlank(node->content)) return;
    Error(node, "text in " + where + " is ignored by the reader (values go in 'value' attributes)");
}

// The bound test comes first so no read passes the end; upper- and lower-case digits both pass.
bool IsHexGroup(const std::string& text, std::size_t at) {
    if (at + 4 > text.size()) return false;
    for (std::size_t i = at; i < at + 4; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

// One identity starting at `at`; its end in *end.
bool DottedIdentity(const std::string& text, std::size_t at, std::size_t* end) {
    // Reads four-digit groups while a dot follows, at most four: in "10df.e200 1077.2532" the
    // second group ends at 9, a blank, so the result is true with *end 9; a trailing dot or a
    // fifth group fails.
    int groups = 0;
    for (;;) {
        if (!IsHexGroup(text, at)) return false;
        at += 4;
        ++groups;
        if (groups == 4 || at >= text.size() || text[at] != '.') break;
        ++at;
    }
    *end = at;
    // A lone group such as "1077" fails the two-group minimum.
    return groups >= 2 && (at == text.size() || text[at] == ' ');
}

// Reads the file as the reader does (no network, entities refused), with
// every parser error kept as a finding.
XmlDocOwner ParseReference(const std::string& path, Findings* findings) {
    // Findings name the reference file, not the full path, and parser messages get the collector's
    // prefix.
    XmlErrorCollector collector{kReferenceFileName, "not well-formed XML: ", {}};
    XmlDocOwner doc;
    {
        // The block limits the error routing to the parse; the context is freed before the routing
        // ends, and both are gone before the findings are copied out.
        const CollectParserErrors collect(&collector);
        XmlParserCtxtOwner ctxt(xmlNewParserCtxt());
        if (ctxt) {
            ctxt->_private = &collector;
            // Only entityDecl is replaced; the other default SAX2 handlers stay.
            ctxt->sax->entityDecl = RefuseEntityDeclaration;
            // XML_PARSE_NONET forbids network fetches; XML_PARSE_BIG_LINES keeps line numbers
            // exact past 65535.
            doc.reset(xmlCtxtReadFile(ctxt.get(), path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_BIG_LINES));
            if (doc && !ctxt->wellFormed) doc.reset();
        }
    }
    if (!doc && collector.findings.empty())
        collector.findings.push_back(ErrorAt(kReferenceFileName, 0, "the file cannot be read as XML"));
    findings->insert(findings->end(), collector.findings.begin(), collector.findings.end());
    return doc;
}

}  // namespace

// Identities must be separated by exactly one blank: an empty string, a leading or trailing blank,
// or two blanks in a row all fail.
bool IsDottedIdentityList(const std::string& text) {
    std::size_t at = 0;
    for (;;) {
        std::size_t end = 0;
        if (!DottedIdentity(text, at, &end)) return false;
        if (end == text.size()) return true;
        at = end + 1;  // past the one blank between identities
    }
}

Findings CheckReferenceFile(const std::string& package) {
    const std::string path = package + "/" + kReferenceFileName;
    struct stat info;
    // stat follows symlinks, so a link to a regular file passes; each failure returns a single
    // finding without parsing.
    if (stat(path.c_str(), &info) != 0)
        return {ErrorAt(kReferenceFileName, 0, std::string("the package has no ") + kReferenceFileName)};
    if (!S_ISREG(info.st_mode))
        return {ErrorAt(kReferenceFileName, 0, std::string(kReferenceFileName) + " is not a regular file")};

    Findings findings;
    XmlDocOwner doc = ParseReference(path, &findings);
    if (!doc) return findings;
    // A document without a root element skips the walk but still goes to the schema.
    if (const xmlNode* root = xmlDocGetRootElement(doc.get())) ReferenceWalk(&findings).Root(root);
    // The schema restates most of the above in its own words; a line that
    // already has a finding keeps only the plainer one.
    std::set<int> lines;
    for (const Finding& f : findings) lines.insert(f.line);
    for (const Finding& f : SchemaFindings(doc.get(), kReferenceFileName)) {
        if (lines.count(f.line) == 0) findings.push_back(f);
    }
    return findings;
}

}  // namespace fcfw::ctl
