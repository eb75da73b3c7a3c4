// PrefConfig: the two variable stores of the Preferences program and the configuration file
// they are read from and written to.
//
// The program edits one administrator configuration file in the host's configuration-file
// syntax. The current store holds the file being edited (written back on Save); the default
// store holds a second file whose values the pages can show and whose comments fill gaps when
// the current file is written. CPreferencesConfig is the store half of the wizard window
// (CPreferencesWizard derives from it), so the stores and the file rules are tested without
// a window.
//
// File form: ISO 8859-1 (one byte, one character), CR LF written, LF read with a CR before it
// dropped, no byte-order mark. Characters above 255 cannot be written: such a save is refused
// with a message before any file is touched.
//
// Design notes - the save (SaveConfigFile):
//   1. an existing file is linked to the backup name (GetBackupPath) when no file holds that
//      name; a backup that is there already (the user's, or one a killed save left) is kept and
//      this save makes none, so there is never more than one;
//   2. the new file is written to a temporary beside it and renamed over it (WriteLines), so the
//      file is at every moment the old one or the new one, whole, whatever stops the save;
//   3. the backup this save made is deleted (after a failed write too: the file is untouched).
//   When the backup cannot be made for another reason, a warning is shown and the save goes on.
//   Through a symbolic link the file it points to is saved (its backup beside it) and the link
//   stays a link.
// Every value is written in a form that reads back as it stands: a value whose own ends are a
// quote or a blank (a quoted entry such as "A*") goes inside one more pair of quotes, which is all
// the reader removes from such a form (as the plug-in's configuration pass does). A value with a
// line break cannot be held: it is refused before any file is touched, naming the variable.
#pragma once

#include <map>
#include <string>
#include <vector>

enum VarType { VARTYPE_STRING = 1, VARTYPE_PATH = 2, VARTYPE_INTEGER = 3, VARTYPE_BOOL = 4, VARTYPE_REAL = 5 };
enum StoreSel { STORE_CURRENT = 0, STORE_DEFAULT = 1 };

struct ConfigVariable {
  std::u16string value;
  std::u16string comment;  // zero or more lines, each ending with "\n"
  int type = VARTYPE_STRING;
  // Read from the file without quotes: written back without them. (A string value holding a
  // quote, or "#" after its first character, is written without quotes where that reads back
  // whole, else in the enclosing pair.)
  bool unquoted = false;
};

// Ordered by UTF-16 code units: upper case < "_" < lower case.
using ConfigStore = std::map<std::u16string, ConfigVariable>;

// The line file of both directions.
class CTextFileEx {
 public:
  CTextFileEx(std::u16string extension, std::u16string lineEnd);
  virtual ~CTextFileEx() = default;
  // Asks for a path when *path is empty (file-open for reading, file-save for writing).
  virtual bool PromptForPath(bool bSave, std::u16string& path);
  bool ReadLines(std::u16string& path, std::vector<std::u16string>& lines);
  bool WriteLines(std::u16string& path, const std::vector<std::u16string>& lines);
  const std::u16string& LastError() const { return m_strLastError; }
  void SetLastError(std::u16string text) { m_strLastError = std::move(text); }

 private:
  std::u16string m_strLastError;
  std::u16string m_extension;
  std::u16string m_lineEnd;
};

class CPreferencesConfig {
 public:
  CPreferencesConfig();
  virtual ~CPreferencesConfig();

  std::u16string GetVariable(const std::u16string& name, int nStore) const;
  bool GetVariableBool(const std::u16string& name, int nStore) const;
  bool GetVariableEntry(const std::u16string& name, ConfigVariable& entry, int nStore) const;
  bool HasVariable(const std::u16string& name, int nStore) const;
  void SetVariable(const std::u16string& name, const std::u16string& value, int nType,
                   const std::u16string& comment, int nStore);
  // The comment block for the variable a control edits, from the control's "<D>" help text.
  std::u16string GetHelpComment(const void* control) const;

  bool ReadConfigFile(int nStore);
  bool WriteConfigFile();
  bool SaveConfigFile();
  std::u16string GetBackupPath() const;

  const ConfigStore& Store(int nStore) const { return nStore == STORE_DEFAULT ? m_default : m_current; }
  CTextFileEx* TextFile() { return m_textFile; }
  // Creates the line file on first use ("cfg", "\n").
  CTextFileEx* EnsureTextFile();

  std::u16string m_strCurrentPath;
  std::u16string m_strDefaultPath;
  bool m_bModified = false;
  std::u16string m_strHeader;

 protected:
  // The help registry whose descriptions become comments; the application's by default.
  virtual std::u16string DescriptionOf(const void* control) const;
  // The header of the next write: the template with the application's date, user and machine.
  virtual std::u16string MakeHeader();

 private:
  ConfigStore& store(int nStore) { return nStore == STORE_DEFAULT ? m_default : m_current; }
  ConfigStore m_current, m_default;
  CTextFileEx* m_textFile = nullptr;
};

namespace pref {

// The comment block written above a variable for a description (wrapped at 100 characters).
std::u16string commentBlock(const std::u16string& description);
// The value type a read value gets: integer, real (digits with "."), else string.
int inferType(const std::u16string& value);
// The header of a written file with its date, user and machine.
std::u16string headerText(const std::u16string& date, const std::u16string& user, const std::u16string& machine);
// White space trimmed at both ends.
std::u16string trim(const std::u16string& text);
// The value the reader takes from the text after an operator: a value in quotes loses every
// quote and is cut at a "#" after its first character, except one whose text inside the quotes
// begins or ends with a quote or a blank, which loses only the enclosing pair.
std::u16string unquoteValue(const std::u16string& text, bool* quoted = nullptr);
// True when a regular file exists at path (Windows or system syntax).
bool fileExists(const std::u16string& path);

}  // namespace pref
