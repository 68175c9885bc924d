#include "component/reference_data.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <libxml/SAX2.h>

#include "component/text_convert.h"
#include "component/xml_owners.h"
#include "console/console_notice.h"
#include "paths/host_paths.h"

using fcfw::component::XmlDocOwner;
using fcfw::component::XmlParserCtxtOwner;
using fcfw::component::XmlStringOwner;

namespace {

using fcfw::paths::kReferenceFile;

bool IsElement(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The first error the parser met, told on the console in one line instead
// of libxml2's own multi-line output.
struct ParseProblem {
    std::string text;

    void Note(const std::string& message, int line) {
        if (!text.empty()) return;
        std::string trimmed = message;
        while (!trimmed.empty() && (trimmed.back() == '\n' || trimmed.back() == ' ')) trimmed.pop_back();
        text = line > 0 ? "line " + std::to_string(line) + ": " + trimmed : trimmed;
    }
};

ParseProblem& ProblemOf(void* ctx) { return *static_cast<ParseProblem*>(static_cast<xmlParserCtxt*>(ctx)->_private); }

void NoteParseError(void* ctx, xmlError* error) {
    if (error == nullptr || error->level < XML_ERR_ERROR) return;
    ProblemOf(ctx).Note(error->message != nullptr ? error->message : "parse error", error->line);
}

// The reference file needs no entities of its own. Refusing every entity
// declaration stops an expansion bomb before anything is expanded.
void RefuseEntityDeclaration(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxt*>(ctx);
    ProblemOf(ctx).Note("entity declarations are not accepted", xmlSAX2GetLineNumber(ctx));
    xmlStopParser(ctxt);
    // A stopped parser reports no further errors, so the document would
    // otherwise pass as well-formed.
    ctxt->wellFormed = 0;
}

XmlDocOwner ParseReferenceFile(ParseProblem& problem) {
    XmlParserCtxtOwner ctxt(xmlNewParserCtxt());
    if (!ctxt) {
        problem.Note("out of memory", 0);
        return nullptr;
    }
    ctxt->_private = &problem;
    ctxt->sax->entityDecl = RefuseEntityDeclaration;
    // A structured handler of the parser's own replaces libxml2's printing.
    ctxt->sax->serror = NoteParseError;
    XmlDocOwner doc(xmlCtxtReadFile(ctxt.get(), kReferenceFile, nullptr, XML_PARSE_NONET));
    if (doc && !ctxt->wellFormed) {
        doc.reset();
    }
    if (!doc) problem.Note("parse error", 0);
    return doc;
}

// Only a regular file that can be opened is read: a directory or a pipe of
// that name fails at once instead of blocking or half-parsing.
bool CheckReadable() {
    using namespace fcfw::console;
    struct stat status;
    if (stat(kReferenceFile, &status) != 0) {
        Say(kReferenceUnreadable, {kReferenceFile, ErrnoText(errno)});
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        Say(kReferenceUnreadable, {kReferenceFile, S_ISDIR(status.st_mode) ? ErrnoText(EISDIR) : "not a regular file"});
        return false;
    }
    if (access(kReferenceFile, R_OK) != 0) {
        Say(kReferenceUnreadable, {kReferenceFile, ErrnoText(errno)});
        return false;
    }
    return true;
}

// The field of a reference device named like the element, or null.
std::wstring* FieldFor(ReferenceDevice& device, const xmlNode* element) {
    struct Field {
        const char* name;
        std::wstring ReferenceDevice::*member;
    };
    static const Field kFields[] = {
        {"type", &ReferenceDevice::type},         {"device_id", &ReferenceDevice::device_id},
        {"model", &ReferenceDevice::model},       {"firmware", &ReferenceDevice::firmware},
        {"bios", &ReferenceDevice::bios},         {"boot", &ReferenceDevice::boot},
        {"duration", &ReferenceDevice::duration},
    };
    for (const Field& field : kFields) {
        if (IsElement(element, field.name)) {
            return &(device.*field.member);
        }
    }
    return nullptr;
}

ReferenceDevice ReadDevice(const xmlNode* device_element) {
    ReferenceDevice device;
    for (const xmlNode* child = device_element->children; child; child = child->next) {
        // A repeated element overwrites the earlier value.
        if (std::wstring* field = FieldFor(device, child)) {
            *field = ReferenceData::GetValueAttribute(child, "value");
        }
    }
    return device;
}

}  // namespace

bool ReferenceData::LoadReferences() {
    if (!CheckReadable()) {
        return false;
    }
    xmlInitParser();
    ParseProblem problem;
    XmlDocOwner doc = ParseReferenceFile(problem);
    if (!doc) {
        xmlCleanupParser();
        fcfw::console::Say(fcfw::console::kReferenceMalformed, {kReferenceFile, problem.text});
        return false;
    }
    // The root element is descended into and the top level is not returned
    // to; "devices" is read wherever the walk meets it.
    for (const xmlNode* node = doc->children; node;) {
        if (IsElement(node, "trivo_fchba_reference")) {
            node = node->children;
            continue;
        }
        if (IsElement(node, "devices")) {
            for (const xmlNode* child = node->children; child; child = child->next) {
                if (IsElement(child, "device")) {
                    devices.push_back(ReadDevice(child));
                }
            }
        }
        node = node->next;
    }
    doc.reset();
    xmlCleanupParser();
    return true;
}

std::wstring ReferenceData::GetValueAttribute(const _xmlNode* element, const char* name) {
    for (const xmlAttr* attr = element->properties; attr; attr = attr->next) {
        if (attr->ns == nullptr && std::strcmp(reinterpret_cast<const char*>(attr->name), name) == 0) {
            XmlStringOwner value(xmlNodeListGetString(element->doc, attr->children, 1));
            if (!value) {
                return std::wstring();
            }
            const char* bytes = reinterpret_cast<const char*>(value.get());
            return WidenBytes(bytes, bytes + std::strlen(bytes));
        }
    }
    return std::wstring();
}
