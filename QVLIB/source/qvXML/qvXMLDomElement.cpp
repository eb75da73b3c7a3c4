// qvXMLDomElement: child elements with text values, typed attributes, attribute and element
// text readers and the search of a child by name, over the host's XML document interface.
#include "qvXML/qvXMLDomElement.h"

#include <string>

#include "host/text/HostAlloc.h"
#include "host/text/HostConvert.h"
#include "qvStatus/qvStatus.h"
#include "qvTChar/qvTChar.h"
#include "qvTChar/qvTextCore.h"

namespace {

using qv::kError;
// Adding and removing cut the name at the same length, so an attribute added under a 300-character
// name is stored, and removed again, under its first 259 characters.
constexpr size_t kAttributeNameChars = 259;
// Ample for integers: the longest 64-bit one takes 20 characters with its sign.
constexpr int kNumberChars = 64;

using qvText::guarded;

// The limit counts UTF-16 units after the conversion, not bytes of the 8-bit name. The default
// cuts nothing.
std::u16string wideName(const char* name, size_t limit = std::u16string::npos) {
  std::u16string wide = hostText::fromLocale(name);
  if (wide.size() > limit) wide.resize(limit);
  return wide;
}

// A number as text in the toolkit's formatting.
template <typename T>
std::u16string numberText(WCharCP format, T value) {
  // The value is passed on as a variable argument, so each caller has to pair the format with T,
  // such as %I64d with int64_t.
  WChar text[kNumberChars];
  qvTChar_snprintf(text, kNumberChars - 1, format, value);
  return text;
}

// Creates, fills and appends the element; *node gets the new node (null when it could not be
// created). The host's status of the last step.
int addElement(XmlNodeRef* node, const char* name, WCharCP value, XmlNodeRef parent, XmlDomRef dom) {
  *node = nullptr;
  // The node is already null at this point, so a refused argument cannot leave the caller with an
  // old handle.
  if (!name || !value || !parent || !dom) return kError;
  return guarded(kError, [&] {
    int status = mdlXMLDom_createElement(node, dom, wideName(name).c_str());
    if (status != 0) {
      *node = nullptr;
      return status;
    }
    // The text is set before the append, so the element already has its content when it enters the
    // tree.
    mdlXMLDomElement_setValue(*node, XMLVALUE_WideString, value);
    // If the append fails, the node stays set and the caller still has to release it.
    return mdlXMLDomElement_appendChild(parent, *node);
  });
}

XmlNodeRef added(const char* name, WCharCP value, XmlNodeRef parent, XmlDomRef dom) {
  XmlNodeRef node = nullptr;
  addElement(&node, name, value, parent, dom);
  // The status is dropped: a non-null node says that the element was created, not that it was
  // appended.
  return node;
}

// The attribute as text of the reader's character type, terminated after the length delivered.
template <typename Ch>
int readTextAttribute(Ch* value, int* size, XmlNodeRef element, WCharCP name, int valueType) {
  if (!value || !size || *size < 1) return kError;
  // The size goes in as the capacity and comes back as the length delivered.
  int status = mdlXMLDomElement_getAttribute(element, name, valueType, value, size);
  // For a buffer of 10 the caller passes 9. A text of 4 is ended at index 4, and one of 9 at index
  // 9, the last element; passing 10 would put the zero beyond the buffer.
  if (status == 0) value[*size] = Ch(0);
  return status;
}

// True when the node's name is exactly name (compared whole, whatever its length).
bool nameIs(XmlNodeRef node, WCharCP name) {
  std::u16string_view wanted(name);
  int length = 0;
  // The call without a buffer asks only for the length, so names of another length, such as
  // "items" for "item", are ruled out before anything is allocated.
  if (mdlXMLDomNode_getName(node, nullptr, &length) != 0 || static_cast<size_t>(length) != wanted.size()) return false;
  // One element more than the name leaves room for the terminator, at which the comparison below
  // stops.
  std::u16string actual(wanted.size() + 1, u'\0');
  return mdlXMLDomNode_getName(node, actual.data(), &length) == 0 && wanted == actual.c_str();
}

}  // namespace

extern "C" {

// --- child elements -------------------------------------------------------------------------------

QV_EXPORT XmlNodeRef qvXMLDomElement_addElementMSWCharP(const char* name, WCharCP value, XmlNodeRef parent, XmlDomRef dom) {
  return added(name, value, parent, dom);
}

QV_EXPORT XmlNodeRef qvXMLDomElement_addElementQVTCharP(const char* name, WCharCP value, XmlNodeRef parent, XmlDomRef dom) {
  return added(name, value, parent, dom);
}

QV_EXPORT XmlNodeRef qvXMLDomElement_addElementCharP(const char* name, const char* value, XmlNodeRef parent, XmlDomRef dom) {
  // The value has to be checked before its conversion; the other arguments are checked in
  // addElement.
  if (!value) return nullptr;
  // The converted text is a temporary that lives until the full expression ends, so its pointer
  // stays valid throughout the call.
  return guarded<XmlNodeRef>(nullptr, [&] { return added(name, hostText::fromLocale(value).c_str(), parent, dom); });
}

QV_EXPORT XmlNodeRef qvXMLDomElement_addElementInt32(const char* name, int32_t value, XmlNodeRef parent, XmlDomRef dom) {
  return guarded<XmlNodeRef>(nullptr, [&] { return added(name, numberText(u"%d", value).c_str(), parent, dom); });
}

QV_EXPORT XmlNodeRef qvXMLDomElement_addElementInt64(const char* name, int64_t value, XmlNodeRef parent, XmlDomRef dom) {
  return guarded<XmlNodeRef>(nullptr,
                             [&] { return added(name, numberText(u"%I64d", value).c_str(), parent, dom); });
}

QV_EXPORT XmlNodeRef qvXMLDomElement_addElementDouble(const char* name, double value, XmlNodeRef parent, XmlDomRef dom) {
  // Six decimals bound the precision: 0.1234567 is stored as 0.123457, and 0.0000001 as 0.000000.
  return guarded<XmlNodeRef>(nullptr, [&] { return added(name, numberText(u"%lf", value).c_str(), parent, dom); });
}

QV_EXPORT int qvXMLDomElement_replaceElementMSWCharP(const char* name, WCharCP value, XmlNodeRef parent, XmlDomRef dom) {
  // The arguments are checked here as well as in addElement, since the search and the update come
  // before that call.
  if (!name || !value || !parent || !dom) return kError;
  return guarded(kError, [&] {
    XmlNodeRef node = nullptr;
    // Only the first child of this name is updated; later ones with the same name keep their text.
    if (qvXMLDomElement_getChildByName(&node, wideName(name).c_str(), parent) == 0) {
      int status = mdlXMLDomElement_setValue(node, XMLVALUE_WideString, value);
      // The search handed over a handle, so it is released here once the text is set.
      mdlXMLDomNode_free(node);
      return status;
    }
    int status = addElement(&node, name, value, parent, dom);
    // The caller gets only a status, so the new element's handle is released here too.
    mdlXMLDomNode_free(node);
    return status;
  });
}

QV_EXPORT int qvXMLDomElement_replaceElementQVTCharP(const char* name, WCharCP value, XmlNodeRef parent, XmlDomRef dom) {
  return qvXMLDomElement_replaceElementMSWCharP(name, value, parent, dom);
}

QV_EXPORT int qvXMLDomElement_replaceElementInt32(const char* name, int32_t value, XmlNodeRef parent, XmlDomRef dom) {
  return guarded(kError, [&] {
    return qvXMLDomElement_replaceElementMSWCharP(name, numberText(u"%ld", value).c_str(), parent, dom);
  });
}

// --- attributes -----------------------------------------------------------------------------------

QV_EXPORT int qvXMLDomElement_addAttribute(XmlNodeRef element, int valueType, const char* name, const void* value) {
  if (!element || !name || !value) return kError;
  return guarded(kError, [&] {
    // The flag is declared outside the if block because value may point to it until the host call
    // below has read it.
    uint8_t flag = 0;
    if (valueType == XMLVALUE_Bool) {
      // For a boolean the caller must point to at least one byte; a byte of 5, for example, is
      // stored as 1.
      flag = *static_cast<const uint8_t*>(value) != 0 ? 1 : 0;
      value = &flag;
    }
    return mdlXMLDomElement_addAttribute(element, wideName(name, kAttributeNameChars).c_str(), valueType, value);
  });
}

QV_EXPORT int qvXMLDomElement_removeAttribute(XmlNodeRef element, const char* name) {
  if (!element || !name) return kError;
  return guarded(kError, [&] {
    return mdlXMLDomElement_removeAttribute(element, wideName(name, kAttributeNameChars).c_str());
  });
}

QV_EXPORT int qvXMLDomElement_getAttrib(void* value, int* size, XmlNodeRef element, const char* name, int valueType) {
  if (!name) return kError;
  return guarded(kError, [&] {
    std::u16string wide = wideName(name);
    // The two text types go through the readers that add a terminator. Other types bypass them,
    // because writing an element at *size would be wrong for a plain number.
    switch (valueType) {
      case XMLVALUE_CharString:
        return qvXMLDomElement_getAttribCharString(static_cast<char*>(value), size, element, wide.c_str());
      case XMLVALUE_WideString:
        return qvXMLDomElement_getAttribWide(static_cast<WCharP>(value), size, element, wide.c_str());
      default:
        return mdlXMLDomElement_getAttribute(element, wide.c_str(), valueType, value, size);
    }
  });
}

QV_EXPORT int qvXMLDomElement_getAttribExt(void* value, int size, XmlNodeRef element, const char* name, int valueType) {
  if (!name) return kError;
  // For text the size is a local copy, so the delivered length does not reach the caller, who has
  // to go by the terminator.
  if (valueType == XMLVALUE_CharString || valueType == XMLVALUE_WideString)
    return qvXMLDomElement_getAttrib(value, &size, element, name, valueType);
  return guarded(kError, [&] {
    return mdlXMLDomElement_getAttributeExt(element, wideName(name).c_str(), valueType, value, size, true);
  });
}

QV_EXPORT int qvXMLDomElement_getAttribQVTString(WCharP value, int* size, XmlNodeRef element, const char* name) {
  if (!name) return kError;
  return guarded(kError, [&] { return qvXMLDomElement_getAttribWide(value, size, element, wideName(name).c_str()); });
}

QV_EXPORT int qvXMLDomElement_getAttribWide(WCharP value, int* size, XmlNodeRef element, WCharCP name) {
  return readTextAttribute(value, size, element, name, XMLVALUE_WideString);
}

QV_EXPORT int qvXMLDomElement_getAttribCharString(char* value, int* size, XmlNodeRef element, WCharCP name) {
  return readTextAttribute(value, size, element, name, XMLVALUE_CharString);
}

// --- text and children ------------------------------------------------------------------------------

QV_EXPORT int qvXMLDomElement_getValueMSWCharP(WCharP* result, XmlNodeRef element) {
  if (!result || !element) return kError;
  *result = nullptr;
  int length = 0;
  int status = mdlXMLDomElement_getValue(element, XMLVALUE_WideString, nullptr, &length);
  // An error and an empty text both leave here with a null result; only the status tells them
  // apart.
  if (status != 0 || length <= 0) return status;
  // The length excludes the terminator: a text of 5 characters takes 6 elements of two bytes, 12
  // bytes in all.
  auto* text = static_cast<WCharP>(dlmSystem_mdlMalloc((static_cast<size_t>(length) + 1) * sizeof(WChar)));
  if (!text) return kError;
  status = mdlXMLDomElement_getValue(element, XMLVALUE_WideString, text, &length);
  if (status != 0) {
    // The buffer is not yet in *result, so it has to be released here; the caller sees null on
    // every failure.
    dlmSystem_mdlFree(text);
    return status;
  }
  *result = text;
  return 0;
}

QV_EXPORT int qvXMLDomElement_getChildByName(XmlNodeRef* result, WCharCP name, XmlNodeRef parent) {
  if (!result || !name || !parent) return kError;
  *result = nullptr;
  XmlNodeListRef children = nullptr;
  if (mdlXMLDomNode_getChildNodes(&children, parent) != 0) return kError;
  XmlNodeRef child = nullptr;
  // Each step delivers a handle of its own in child, which has to be either released or given to
  // the caller.
  for (int status = mdlXMLDomNodeList_getFirstChild(&child, children); status == 0 && child;
       status = mdlXMLDomNodeList_getNextChild(&child, children)) {
    if (guarded(false, [&] { return nameIs(child, name); })) {
      *result = child;
      // Leaving here skips the release below, and the matching handle passes to the caller.
      break;
    }
    // The handle can go before the next step, because the list and not the child is what the host
    // is given to continue from.
    mdlXMLDomNode_free(child);
  }
  // The list is released whether or not a child was found; the handle in *result is separate and
  // remains with the caller.
  mdlXMLDomNodeList_free(children);
  return *result ? 0 : kError;
}

}  // extern "C"
