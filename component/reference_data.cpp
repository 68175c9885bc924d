#include "component/reference_data.h"

#include <sys/stat.h>

#include <cstring>

#include "component/host_paths.h"
#include "component/text_convert.h"
#include "component/xml_owners.h"

using fcfw::component::XmlDocOwner;
using fcfw::component::XmlParserCtxtOwner;
using fcfw::component::XmlStringOwner;

namespace {

bool IsElement(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// The reference file needs no entities of its own. Refusing every entity
// declaration stops an expansion bomb before anything is expanded.
void RefuseEntityDeclaration(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*,
                             xmlChar*) {
    auto* ctxt = static_cast<xmlParserCtxt*>(ctx);
    xmlParserError(ctxt, "entity declarations are not accepted\n");
    xmlStopParser(ctxt);
    // A stopped parser reports no further errors, so the document would
    // otherwise pass as well-formed.
    ctxt->wellFormed = 0;
}

XmlDocOwner ParseReferenceFile() {
    XmlParserCtxtOwner ctxt(xmlNewParserCtxt());
    if (!ctxt) {
        return nullptr;
    }
    ctxt->sax->entityDecl = RefuseEntityDeclaration;
    XmlDocOwner doc(xmlCtxtReadFile(ctxt.get(), fcfw::paths::kReferenceFile, nullptr, XML_PARSE_NONET));
    if (doc && !ctxt->wellFormed) {
        doc.reset();
    }
    return doc;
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
    struct stat status;
    // Only a regular file is read: a directory or a pipe of that name fails
    // at once instead of blocking or half-parsing.
    if (stat(fcfw::paths::kReferenceFile, &status) != 0 || !S_ISREG(status.st_mode)) {
        return false;
    }
    xmlInitParser();
    XmlDocOwner doc = ParseReferenceFile();
    if (!doc) {
        xmlCleanupParser();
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
