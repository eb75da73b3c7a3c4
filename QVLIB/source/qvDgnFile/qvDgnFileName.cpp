// qvDgnFile names: how design files and models are named to users and matched against the
// product's lists of files and models.
//
// A display name is "file, model" or, for a reference attachment shown with its logical name,
// "logical, file, model". A list of files and models (settings, templates, batch lists) is a
// ";"-separated list of entries, double quotes protecting separators; an entry is a file, or a
// file and a model joined by ",", both parts wildcard patterns. Relies on the host's model
// references, reference parameters and file-name parser. Keeps no state.
#include <string>

#include "host/dgn/mdlModelRef.h"
#include "host/dgn/mdlReference.h"
#include "platform/rt_guard.h"
#include "platform/rt_trim.h"
#include "qvDgnFile/qvDgnFile.h"
#include "qvFile/qvFile.h"
#include "qvStatus/qvStatus.h"
#include "qvString/qvString.h"
#include "qvString/qvStringMatch.h"
#include "qvString/qvStringToken.h"
#include "qvTChar/qvTChar.h"

namespace {

using qv::kError;
constexpr WCharCP kDefaultSeparator = u", ";
// A longer separator is cut, not refused: "--------long" joins the members with its first seven
// dashes.
constexpr size_t kSeparatorMax = 7;
constexpr size_t kDisplayMemberMax = QVDGNFILE_DISPLAYNAME_SIZE - 1;
// Bounds a whole list entry in the tokeniser, and again each trimmed file or model pattern cut
// from it.
constexpr size_t kListEntryMax = 255;
constexpr WCharCP kBlanks = u" \t";

// Copies into a caller's buffer of `size` characters, terminator included.
void copyInto(WCharP out, std::u16string const& text, int size) {
  // One place is kept for the terminator, so longer text is cut silently. The size must be at
  // least 1, since 0 would wrap round to a huge count. A null buffer is skipped, which lets
  // callers leave out results they do not want.
  if (out) qvString_copyN(out, text.c_str(), size_t(size) - 1);
}

struct PathParts {
  std::u16string device, directory, name, extension;
  explicit PathParts(WCharCP path) {
    // Every part fits a buffer as long as the whole path.
    std::u16string d(qvTChar_strlen(path) + 1, u'\0'), dir(d), n(d), e(d);
    // The parser is given no buffer sizes, so the sizing above is all that keeps its writes in
    // bounds.
    qvFile_parseName(path, d.data(), dir.data(), n.data(), e.data());
    // Assigning through c_str() drops the unused zeros behind the terminator; copying the buffer
    // itself would keep them and spoil the size and emptiness tests made on the parts.
    device = d.c_str();
    directory = dir.c_str();
    name = n.c_str();
    extension = e.c_str();
  }
  // The parser's extension carries no dot, so one is put back here, and a name without extension
  // gets no trailing dot.
  std::u16string nameAndExtension() const { return extension.empty() ? name : name + u"." + extension; }
};

// Reads the members of a text one by one with the quote-aware tokeniser.
template <typename Visit>
void forEachToken(WCharCP text, WCharCP separators, WCharCP quote, size_t limit, Visit&& visit) {
  // One buffer serves every token and is as long as the whole text, so no single token can outgrow
  // it.
  std::u16string token(qvTChar_strlen(text) + 1, u'\0');
  for (WCharCP at = text;;) {
    // The result is the amount of input consumed, which can exceed the token's length because
    // blanks, quotes and the separator are passed over too. The loop must advance by it, and 0
    // ends the walk.
    size_t used = qvStringToken_getTTokenExtN(token.data(), at, kBlanks, kBlanks, nullptr, separators, nullptr, quote,
                                              limit);
    if (used == 0) return;
    at += used;
    // The visitor gets its own copy, as the next round overwrites the buffer. Returning false
    // stops the walk early.
    if (!visit(std::u16string(token.c_str()))) return;
  }
}

std::u16string trimmed(std::u16string const& s) { return std::u16string(rt::trimmed(s)); }

bool matches(std::u16string const& pattern, std::u16string const& text, QVSTRING_WILDCARD_Level level) {
  bool matched = false;
  // A comparison that fails with an error counts as no match.
  return qvStringMatch_withWildcards(&matched, pattern.c_str(), text.c_str(), level, false) == 0 && matched;
}

// A reference's string parameter, empty when it cannot be read.
int referenceString(std::u16string* out, int parameter, DgnModelRefP ref, int size) {
  std::u16string buffer(size_t(size), u'\0');
  int status = mdlRefFile_getStringParameters(buffer.data(), size, parameter, ref);
  *out = status == 0 ? buffer.c_str() : u"";
  return status;
}

}  // namespace

extern "C" {

// The logical name is used only together with a model. "logical, file" would have two members, and
// qvDgnFile_parseDisplayName would read those back as file and model.
QV_EXPORT int qvDgnFile_buildDisplayName(WCharP out, WCharCP file, WCharCP model, WCharCP logical, WCharCP separator,
                               bool fullPath) {
  return rt::guarded<int>(kError, [&]() -> int {
    // A missing file is not an error: the result is 0 and the caller's buffer keeps its old text.
    if (!out || !file) return 0;
    std::u16string sep = separator ? std::u16string(separator).substr(0, kSeparatorMax) : kDefaultSeparator;
    std::u16string text = fullPath ? std::u16string(file) : PathParts(file).nameAndExtension();
    bool hasModel = model && model[0];
    if (hasModel && logical && logical[0])
      text = std::u16string(logical) + sep + text + sep + model;
    else if (hasModel)
      text += sep + model;
    copyInto(out, text, QVDGNFILE_DISPLAYNAME_SIZE);
    return 0;
  });
}

QV_EXPORT int qvDgnFile_parseDisplayName(WCharCP text, WCharP file, WCharP model, WCharP logical) {
  return rt::guarded<int>(kError, [&]() -> int {
    // Clearing comes before the check of the text, so a caller sees empty strings, not old ones,
    // when parsing fails.
    for (WCharP out : {file, model, logical})
      if (out) out[0] = 0;
    if (!text || !text[0]) return kError;
    std::u16string parts[3];
    int count = 0;
    // Blanks after the last member make no member of their own.
    std::u16string body = trimmed(text);
    // Only commas separate here and no quote character is passed, so a file name holding a comma
    // is split.
    forEachToken(body.c_str(), u",", nullptr, kDisplayMemberMax, [&](std::u16string const& member) {
      parts[count++] = member;
      // Stopping at three members keeps count inside parts; whatever follows the third member is
      // ignored.
      return count < 3;
    });
    // The number of members decides their meaning: "a.dgn" is a file, "a.dgn, Design" a file and
    // model, and with three the logical name comes first, moving the file to second place.
    if (count == 1) {
      copyInto(file, parts[0], QVDGNFILE_FILE_SIZE);
    } else if (count == 2) {
      copyInto(file, parts[0], QVDGNFILE_FILE_SIZE);
      copyInto(model, parts[1], QVDGNFILE_NAME_SIZE);
    } else if (count == 3) {
      copyInto(logical, parts[0], QVDGNFILE_LOGICAL_SIZE);
      copyInto(file, parts[1], QVDGNFILE_FILE_SIZE);
      copyInto(model, parts[2], QVDGNFILE_NAME_SIZE);
    }
    return count > 0 ? 0 : kError;
  });
}

// Splits at the first comma only, so "a.dgn,b,c" gives the file "a.dgn" and the model "b,c", where
// qvDgnFile_parseDisplayName would see three members. On null text neither buffer is written.
QV_EXPORT int qvDgnFile_splitFileNameModelName(WCharCP text, WCharP file, WCharP model) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!text) return kError;
    std::u16string all(text);
    size_t comma = all.find(u',');
    if (comma == std::u16string::npos) {
      copyInto(file, trimmed(all), QVDGNFILE_FILE_SIZE);
      if (model) model[0] = 0;
    } else {
      copyInto(file, trimmed(all.substr(0, comma)), QVDGNFILE_FILE_SIZE);
      copyInto(model, trimmed(all.substr(comma + 1)), QVDGNFILE_NAME_SIZE);
    }
    return 0;
  });
}

QV_EXPORT int qvDgnFile_getFileNameFromModel(WCharP file, DgnModelRefP model) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!file || !model) return kError;
    // A model that is no reference has no attachment parameters, so its open file is asked for the
    // name instead.
    if (!mdlModelRef_isReference(model)) {
      DgnFileP dgnFile = mdlModelRef_getDgnFile(model);
      return dgnFile ? mdlDgnFile_getFileName(dgnFile, file, QVDGNFILE_FILE_SIZE) : kError;
    }
    // The name the attachment was made with, else where the file was found, else its full name.
    int status = kError;
    std::u16string name;
    // The order is the preference: the loop stops at the first parameter that is both readable and
    // not empty. The status returned belongs to the last one read.
    for (int parameter : {REFERENCE_FILENAME, REFERENCE_FOUNDFILENAME, REFERENCE_FULLFILENAME}) {
      status = referenceString(&name, parameter, model, QVDGNFILE_FILE_SIZE);
      if (status == 0 && !name.empty()) break;
    }
    copyInto(file, name, QVDGNFILE_FILE_SIZE);
    return status;
  });
}

QV_EXPORT int qvDgnFile_getFileNameAndModelName(WCharP file, WCharP modelName, DgnModelRefP model) {
  return rt::guarded<int>(kError, [&]() -> int {
    // A null file buffer means the caller wants only the model name, so the lookup is skipped and
    // counts as success.
    int status = file ? qvDgnFile_getFileNameFromModel(file, model) : 0;
    if (!modelName) return status;
    modelName[0] = 0;
    if (!model) return kError;
    // When the host cannot name the model, a reference can still supply the model name stored with
    // its attachment. If that fails too, the name stays empty and the result is still 0.
    if (mdlModelRef_getModelName(model, modelName, QVDGNFILE_NAME_SIZE) != 0) {
      modelName[0] = 0;
      std::u16string attached;
      if (mdlModelRef_isReference(model) && referenceString(&attached, REFERENCE_MODELNAME, model, QVDGNFILE_NAME_SIZE) == 0)
        copyInto(modelName, attached, QVDGNFILE_NAME_SIZE);
    }
    return 0;
  });
}

QV_EXPORT int qvDgnFile_getDisplayName(WCharP out, DgnModelRefP model, bool fullPath, bool withLogical) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!out || !model) return kError;
    WChar file[QVDGNFILE_FILE_SIZE] = u"", modelName[QVDGNFILE_NAME_SIZE] = u"";
    if (qvDgnFile_getFileNameAndModelName(file, modelName, model) != 0) return kError;
    std::u16string logical;
    // For a model that is no reference the logical name stays empty, and
    // qvDgnFile_buildDisplayName then leaves it out.
    if (withLogical && mdlModelRef_isReference(model))
      referenceString(&logical, REFERENCE_LOGICAL, model, QVDGNFILE_FILE_SIZE + 1);
    return qvDgnFile_buildDisplayName(out, file, modelName, logical.c_str(), nullptr, fullPath);
  });
}

// Asks the open file itself, so for a reference this gives the full path, where
// qvDgnFile_getFileNameFromModel prefers the name used in the attachment.
QV_EXPORT int qvDgnFile_getFileNameFromDgnFileObjP(WCharP file, DgnFileP dgnFile) {
  if (!file || !dgnFile) return kError;
  mdlDgnFile_getFileName(dgnFile, file, QVDGNFILE_FILE_SIZE);
  return 0;
}

QV_EXPORT int qvDgnFile_getActiveDgnName(WCharP out, bool fullPath) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!out) return kError;
    WChar full[QVDGNFILE_FILE_SIZE] = u"";
    DgnFileP active = mdlSystem_getActiveDgnFile();
    // Without an active file the buffer is emptied as well as the error returned.
    if (!active) {
      out[0] = 0;
      return kError;
    }
    mdlDgnFile_getFileName(active, full, QVDGNFILE_FILE_SIZE);
    copyInto(out, fullPath ? std::u16string(full) : PathParts(full).nameAndExtension(), QVDGNFILE_FILE_SIZE);
    return 0;
  });
}

QV_EXPORT int qvDgnFile_getModelNameBySlot(WCharP out, DgnModelRefP model) {
  return rt::guarded<int>(kError, [&]() -> int {
    if (!out || !model) return kError;
    // Every model that is not a reference gets this same fixed wording, whatever its own name.
    if (!mdlModelRef_isReference(model)) {
      copyInto(out, u"the master model", QVDGNFILE_DISPLAYNAME_SIZE);
      return 0;
    }
    WChar display[QVDGNFILE_DISPLAYNAME_SIZE] = u"";
    int status = mdlModelRef_getDisplayName(model, display, QVDGNFILE_DISPLAYNAME_SIZE, kDefaultSeparator);
    // The wording adds 18 characters to the host's name, so a name close to the size limit loses
    // its end, closing quote included. When the host reports an error the caller's buffer is left
    // as it was.
    if (status == 0) copyInto(out, u"reference model '" + std::u16string(display) + u"'", QVDGNFILE_DISPLAYNAME_SIZE);
    return status;
  });
}

QV_EXPORT int qvDgnFile_getModelDescription(WCharP out, DgnModelRefP model) {
  if (!out) return kError;
  // Emptied before the lookups, so a model without a file or item leaves no old text behind.
  out[0] = 0;
  DgnFileP file = mdlModelRef_getDgnFile(model);
  ModelItemP item = file ? mdlDgnFile_getModelItemById(file, mdlModelRef_getModelID(model)) : nullptr;
  return item ? mdlModelItem_getDescription(item, out, QVDGNFILE_NAME_SIZE) : kError;
}

QV_EXPORT bool qvDgnFile_isFileNameModelNameInList(WCharCP text, WCharCP list, QVSTRING_WILDCARD_Level level) {
  return rt::guarded<bool>(false, [&]() -> bool {
    if (!text || !list) return false;
    WChar fileBuffer[QVDGNFILE_FILE_SIZE], modelBuffer[QVDGNFILE_NAME_SIZE];
    // Fills both buffers, which start uninitialised; this relies on the null check above, since
    // the split writes nothing for null text.
    qvDgnFile_splitFileNameModelName(text, fileBuffer, modelBuffer);
    std::u16string file(fileBuffer), model(modelBuffer);
    // The comma decides, not the model's name: "a.dgn," counts as having a model, an empty one.
    bool textHasModel = qvTChar_strchr(text, u',') != nullptr;
    PathParts parts(fileBuffer);
    // Two characters of device means a drive such as "C:". Such a path is compared whole, so
    // "C:\plans\a.dgn" does not match the entry "a.dgn".
    bool fullLocalPath = parts.device.size() == 2 && !parts.directory.empty() && !parts.name.empty();
    // A file that is no full local path but holds a ":" (a URL or a document-store name) is matched
    // by its name and extension alone.
    std::u16string fileForPlainEntries =
        !fullLocalPath && file.find(u':') != std::u16string::npos ? parts.nameAndExtension() : file;

    bool found = false;
    forEachToken(list, u";", u"\"", kListEntryMax, [&](std::u16string const& entry) {
      size_t comma = entry.find(u',');
      if (comma == std::u16string::npos) {
        // An entry without a model looks at the file alone, so "*.dgn" also accepts "a.dgn,Sheet".
        // Empty entries match nothing.
        found = !entry.empty() && matches(entry, fileForPlainEntries, level);
      } else {
        // Entries with a model are compared with the file text as given, even for a URL or store
        // name; the reduction to name and extension serves plain entries only.
        std::u16string entryFile = trimmed(entry.substr(0, comma)).substr(0, kListEntryMax);
        std::u16string entryModel = trimmed(entry.substr(comma + 1)).substr(0, kListEntryMax);
        // A text without a model stands for the model "Default", and that word is compared
        // literally: "a.dgn,Default" accepts "a.dgn", but "a.dgn,*" does not. A text with a model
        // matches both parts as patterns, and an empty file part, as in ",Sheet", accepts every
        // file.
        if (!textHasModel)
          found = matches(entryFile, file, level) && qvStringMatch_cmpNoCase(entryModel.c_str(), u"Default") == 0;
        else
          found = matches(entryModel, model, level) && (entryFile.empty() || matches(entryFile, file, level));
      }
      // The walk ends at the first match; otherwise the next entry would overwrite found.
      return !found;
    });
    return found;
  });
}

QV_EXPORT bool qvDgnFile_isActive(WCharCP file, WCharCP model) {
  if (!file) return false;
  DgnModelRefP active = mdlModelRef_getActive();
  WChar activeFile[QVDGNFILE_FILE_SIZE] = u"", activeModel[QVDGNFILE_NAME_SIZE] = u"";
  if (!active || qvDgnFile_getFileNameAndModelName(activeFile, activeModel, active) != 0) return false;
  bool fileMatches = qvStringMatch_cmpNoCase(file, activeFile) == 0;
  if (!fileMatches) {
    PathParts given(file);
    // Only a bare name with extension may match without its folder. "MASTER.DGN" matches an active
    // "master.dgn", while "master" and "C:\other\master.dgn" do not.
    if (given.device.empty() && given.directory.empty() && !given.name.empty() && !given.extension.empty())
      fileMatches = qvStringMatch_cmpNoCase(given.nameAndExtension().c_str(),
                                            PathParts(activeFile).nameAndExtension().c_str()) == 0;
  }
  // A null or empty model accepts whichever model of the file is active.
  return fileMatches && (!model || !model[0] || qvStringMatch_cmpNoCase(model, activeModel) == 0);
}

QV_EXPORT bool qvDgnFile_isModelActive(WCharCP modelName) {
  WChar active[QVDGNFILE_NAME_SIZE] = u"";
  if (!modelName || mdlModelRef_getModelName(mdlModelRef_getActive(), active, QVDGNFILE_NAME_SIZE) != 0) return false;
  // Uses qvTChar_strcmp, not the case-ignoring comparison that qvDgnFile_isActive applies to model
  // names.
  return qvTChar_strcmp(active, modelName) == 0;
}

}  // extern "C"
