#!/usr/bin/env python3
# Writes the C++ text headers of an area from its text table (<area>.texts), so that every text
# of the system stands once, in one form, and code and tests name it by its constant. The build
# runs it (qv_text_table, cmake/QvTextTables.cmake); the headers live only in the build tree.
#
# The table, line by line (plain UTF-8; leading blanks matter only for continuations and items):
#   # ...                      a note on the table itself; not written anywhere
#   header <include path>      the header the following lines go to, as the code includes it
#   include "x.h" | <x>        an #include of that header
#   namespace <name>           the namespace of the following entries (closes the one before);
#                              "namespace" alone goes back to the global namespace
#   type <character type>      the character type of the following texts: char, char16_t or WChar
#                              (the last two are written u"...")
#   // ...                     a comment, written where it stands; a blank line stays a blank line
#   kName = "..."              a text: inline constexpr <type> kName[] = u"...";
#       "..."                  an indented line starting with a quote continues the text
#   *kName = "..."             a pointer to a text: inline constexpr const <type>* kName = u"...";
#   kName : Row = 1, "..."     one record of the struct Row: inline constexpr Row kName = {1, u"..."};
#                              (a further indented line continues it)
#   kName[] =                  an array of texts; each following "  - " line is an element:
#     - "..."                  a text (continued like one), null, or the name of a text
#     // ...                   (a comment between elements stays there)
#   kName[][3] =               an array of arrays of texts: each element "- "...", null, "..."" is
#                              one inner array
#   kName[] : Row =            an array of rows of the struct Row; each "  - " line is a row's
#     - 34045, "...", null     fields; its texts take the current type, null is nullptr; a further
#                              indented line continues the row
#   const <declaration>        a constant that is not a text: inline constexpr <declaration>;
#   struct Row {  ...  };      a struct the rows use (or an enum their fields name), copied as it
#   enum ... {  ...  };        stands up to its "};"
#   using ns::kName            a text of another table under this namespace too
# Texts are C string literals: the usual escapes, adjacent literals joined. An array may give its
# size (kName[3] = ...). A trailing "// ..." after an entry's first line stays with it.
#
# Usage: textTable.py TABLE OUTDIR [NAME]  writes each header to OUTDIR/<include path>, leaving
#                                          a header that would not change untouched; NAME is
#                                          how the headers name the table (default TABLE)
#        textTable.py --list TABLE         prints the include paths of the table's headers
# A fault in the table stops with "<table>:<line>: error: ..." and writes nothing.
import os
import re
import sys

WIDE = {"char16_t", "WChar"}
NARROW = {"char"}
STRING = re.compile(r'"(?:[^"\\\n]|\\.)*"')
TOKEN = re.compile(r'"(?:[^"\\\n]|\\.)*"|//.*$|\bnull\b|.', re.S)
NAME = r"k[A-Za-z0-9_]*"
SCALAR = re.compile(rf"^(\*?)({NAME})\s*=\s*(.*)$")
RECORD = re.compile(rf"^({NAME})\s*:\s*([A-Za-z_][A-Za-z0-9_:]*)\s*=\s*(.*)$")
ARRAY = re.compile(rf"^({NAME})\s*((?:\[[^\]]*\])+)\s*(?::\s*([A-Za-z_][A-Za-z0-9_:]*)\s*)?=\s*(//.*)?$")


class TableError(Exception):
    pass


def prefix_of(kind):
    return "u" if kind in WIDE else ""


def pieces(text, kind):
    """The tokens of a value (string literals with the type's prefix, null as nullptr, the rest as
    it stands) and its trailing comment."""
    out = []
    comment = ""
    for token in TOKEN.findall(text):
        if token.startswith('"'):
            out.append(prefix_of(kind) + token)
        elif token.startswith("//"):
            comment = "  " + token
        elif token == "null":
            out.append("nullptr")
        else:
            out.append(token)
    return out, comment


def literals(text, kind, where):
    """The C++ form of a run of string literals (and a trailing comment), given without prefix."""
    out, comment = pieces(text, kind)
    out = [token for token in out if not token.isspace()]
    for token in out:
        if not token.endswith('"'):
            raise TableError(f"{where}: error: a text holds only string literals, not '{token}'")
    if not out:
        raise TableError(f"{where}: error: a text without a string literal")
    return out, comment


def values(text, kind):
    """An element or row: string literals take the type's prefix, null becomes nullptr."""
    out, comment = pieces(text, kind)
    return "".join(out).strip(), comment


class Header:
    def __init__(self, path, table, line):
        self.path = path
        self.lines = [f"// Written from {table} by cmake/textTable.py: edit the table, not this file.",
                      "#pragma once"]
        self.namespace = None
        self.kind = None
        self.where = line

    def close_namespace(self):
        if self.namespace:
            # Comments just before the namespace changes belong to what follows it.
            after = []
            while self.lines and (self.lines[-1] == "" or self.lines[-1].startswith("//")):
                after.insert(0, self.lines.pop())
            while after and after[0] == "":
                after.pop(0)
            self.lines.append("")
            self.lines.append(f"}}  // namespace {self.namespace}")
            self.namespace = None
            if after:
                self.lines.append("")
                self.lines.extend(after)

    def text(self):
        self.close_namespace()
        while self.lines and self.lines[-1] == "":
            self.lines.pop()
        return "\n".join(self.lines) + "\n"


def parse(table_path, display):
    with open(table_path, encoding="utf-8") as f:
        rows = f.read().split("\n")
    headers = []
    current = None
    pending = None  # ("scalar", name, [literals], comment, line) or ("array", name, dims, row, [items], line, comment)
    struct = None

    def where(n):
        return f"{display}:{n}"

    def need_header(n):
        if current is None:
            raise TableError(f"{where(n)}: error: an entry before the first 'header' line")
        return current

    def need_kind(n):
        if need_header(n).kind is None:
            raise TableError(f"{where(n)}: error: a text before the first 'type' line")
        return current.kind

    def flush():
        nonlocal pending
        if pending is None:
            return
        if pending[0] == "scalar":
            _, name, parts, comment, _n, kind = pending
            pointer = name.startswith("*")
            decl = f"const {kind}* {name[1:]}" if pointer else f"{kind} {name}[]"
            if len(parts) == 1:
                current.lines.append(f"inline constexpr {decl} = {parts[0]};{comment}")
            else:
                current.lines.append(f"inline constexpr {decl} ={comment}")
                for i, part in enumerate(parts):
                    current.lines.append(f"    {part}{';' if i == len(parts) - 1 else ''}")
        elif pending[0] == "record":
            _, name, row, text, n, kind = pending
            value, comment = values(text, kind)
            current.lines.append(f"inline constexpr {row} {name} = {{{value}}};{comment}")
        else:
            _, name, dims, row, items, n, comment, kind = pending
            if row:
                current.lines.append(f"inline constexpr {row} {name}{dims} = {{{comment}")
            else:
                current.lines.append(f"inline constexpr const {kind}* {name}{dims} = {{{comment}")
            for item_text, item_n in items:
                if item_text.startswith("//"):
                    current.lines.append(f"    {item_text}")
                    continue
                value, item_comment = values(item_text, kind)
                if not value:
                    raise TableError(f"{where(item_n)}: error: an empty element")
                if row or dims.count("[") > 1:
                    value = "{" + value + "}"
                current.lines.append(f"    {value},{item_comment}")
            current.lines.append("};")
        pending = None

    for n, raw in enumerate(rows, 1):
        line = raw.rstrip()
        stripped = line.strip()
        if struct is not None:
            struct.append(line)
            if stripped == "};":
                current.lines.extend(struct)
                struct = None
            continue
        indented = line[:1] in (" ", "\t")
        if indented and stripped:
            if pending and pending[0] == "array":
                if stripped.startswith("//"):
                    pending[4].append((stripped, n))
                elif stripped.startswith("- "):
                    pending[4].append((stripped[2:], n))
                elif stripped == "-":
                    raise TableError(f"{where(n)}: error: an empty element")
                elif pending[4] and not pending[4][-1][0].startswith("//"):
                    text, first = pending[4][-1]
                    pending[4][-1] = (text + " " + stripped, first)
                else:
                    raise TableError(f"{where(n)}: error: an array's elements start with '- '")
                continue
            if pending and pending[0] == "record":
                pending = pending[:3] + (pending[3] + " " + stripped,) + pending[4:]
                continue
            if pending and pending[0] == "scalar" and stripped.startswith('"'):
                parts, comment = literals(stripped, pending[5], where(n))
                pending[2].extend(parts)
                if comment:
                    pending = pending[:3] + (pending[3] + comment,) + pending[4:]
                continue
            raise TableError(f"{where(n)}: error: an indented line that continues nothing")
        flush()
        if not stripped:
            if current is not None:
                current.lines.append("")
            continue
        if stripped.startswith("#"):
            continue
        if stripped.startswith("//"):
            need_header(n).lines.append(stripped)
            continue
        word, _, rest = stripped.partition(" ")
        rest = rest.strip()
        if word == "header":
            if not rest or rest.startswith("/") or ".." in rest.split("/"):
                raise TableError(f"{where(n)}: error: 'header' takes a relative include path")
            if any(h.path == rest for h in headers):
                raise TableError(f"{where(n)}: error: the header {rest} twice")
            current = Header(rest, display, n)
            headers.append(current)
        elif word == "include":
            if not re.fullmatch(r'"[^"]+"|<[^>]+>', rest):
                raise TableError(f"{where(n)}: error: 'include' takes \"file\" or <file>")
            need_header(n).lines.append(f"#include {rest}")
        elif word == "namespace":
            need_header(n).close_namespace()
            if rest:
                if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*(::[A-Za-z_][A-Za-z0-9_]*)*", rest):
                    raise TableError(f"{where(n)}: error: '{rest}' is not a namespace name")
                while current.lines and current.lines[-1] == "":
                    current.lines.pop()
                if current.lines and not current.lines[-1].startswith("//"):
                    current.lines.append("")
                current.lines.append(f"namespace {rest} {{")
                current.namespace = rest
        elif word == "type":
            if rest not in WIDE | NARROW:
                raise TableError(f"{where(n)}: error: the type of texts is char, char16_t or WChar, not '{rest}'")
            need_header(n).kind = rest
        elif word == "const":
            if not rest:
                raise TableError(f"{where(n)}: error: 'const' takes a declaration")
            decl, _, comment = rest.partition("//")
            need_header(n).lines.append(f"inline constexpr {decl.strip()};" + (f"  //{comment}" if comment else ""))
        elif word == "using":
            if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_:]*", rest):
                raise TableError(f"{where(n)}: error: 'using' takes a qualified name")
            need_header(n).lines.append(f"using {rest};")
        elif word in ("struct", "enum"):
            need_header(n)
            struct = [line]
            if stripped.endswith("};"):
                current.lines.extend(struct)
                struct = None
        elif m := ARRAY.match(stripped):
            kind = need_kind(n)
            comment = "  " + m.group(4) if m.group(4) else ""
            pending = ("array", m.group(1), m.group(2), m.group(3), [], n, comment, kind)
        elif m := RECORD.match(stripped):
            kind = need_kind(n)
            pending = ("record", m.group(1), m.group(2), m.group(3), n, kind)
        elif m := SCALAR.match(stripped):
            kind = need_kind(n)
            parts, comment = literals(m.group(3), kind, where(n))
            pending = ("scalar", m.group(1) + m.group(2), parts, comment, n, kind)
        else:
            raise TableError(f"{where(n)}: error: not an entry of a text table: {stripped}")
    if struct is not None:
        raise TableError(f"{display}: error: a struct or enum without its closing '}};'")
    flush()
    if not headers:
        raise TableError(f"{display}: error: no 'header' line")
    return headers


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temporary = path + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(temporary, path)


def main(argv):
    try:
        if len(argv) == 3 and argv[1] == "--list":
            for header in parse(argv[2], argv[2]):
                print(header.path)
            return 0
        if len(argv) not in (3, 4):
            print("usage: textTable.py TABLE OUTDIR [NAME] | --list TABLE", file=sys.stderr)
            return 2
        headers = parse(argv[1], argv[3] if len(argv) == 4 else argv[1])
        texts = [(os.path.join(argv[2], h.path), h.text()) for h in headers]
        for path, text in texts:
            write_if_changed(path, text)
        return 0
    except TableError as e:
        print(e, file=sys.stderr)
        return 1
    except OSError as e:
        print(f"{argv[-1]}: error: {e}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
