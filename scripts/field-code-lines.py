#!/usr/bin/env python3
"""Lines of the code that stores, reads, defaults and sets the fields of plant classes, and
the form bindings that name them.

Counted in src/elements, src/drives and src/plant (headers and sources):
  - the bodies, signature line included, of the functions Store, Load, InitDefaults and
    Assign, of every field list (Fields) and of the undoable setters (a function Set...
    whose body records an undo step: RecordEdit, SetWithUnDo, an undo setter or SetField);
  - each line naming KORVEX_STORED_FIELDS or KORVEX_FIELD_LIST (it stands for the three
    functions it declares).
Counted in every forms/ folder of src: the lines that call Bind or BindFn.

Usage: scripts/field-code-lines.py [CHECKOUT] [--list]   (--list: one line per function)
"""
import pathlib
import re
import sys

NAMES = r"(Store|Load|InitDefaults|Assign|Fields|Set[A-Z]\w*)"
# A definition's start: the name (maybe qualified) and its opening parenthesis, at the start
# of a declaration (after a type or at the line's start), never a call (after ., ->, =, (, return).
DEF = re.compile(r"^\s*(?:template\s*<[^>]*>\s*)?(?:[\w:<>,&\*\s]*?[\w>&\*]\s+)?(?:\w+::)*" + NAMES + r"\s*\(")
UNDO = re.compile(r"\bRecordEdit\b|\bTUnDoSetter\b|\bSetWithUnDo\b|\bKORVEX_UNDO_SETTER\b|\bSetField\s*\(")
MACRO = re.compile(r"\bKORVEX_(?:STORED_FIELDS|FIELD_LIST)\s*\(")
BIND = re.compile(r"\bBind(?:Fn)?\s*[<(]")


def strip(line):
    """The line without its // comment and the contents of its strings and characters."""
    line = re.sub(r'"(?:\\.|[^"\\])*"', '""', line)
    line = re.sub(r"'(?:\\.|[^'\\])'", "''", line)
    return line.split("//", 1)[0]


def functions(lines):
    """(name, first line, line count, body) of each matching definition with a body."""
    i = 0
    n = len(lines)
    while i < n:
        code = strip(lines[i])
        m = DEF.match(code)
        if not m or code.lstrip().startswith(("return", "#")) or code.rstrip().endswith(","):
            i += 1
            continue
        # From the name on: the parameter list, then a body ({) or a declaration (; or =).
        depth = 0
        j = i
        col = m.end() - 1
        state = "params"
        body_start = None
        while j < n and body_start is None and state != "decl":
            text = strip(lines[j])
            k = col if j == i else 0
            while k < len(text):
                c = text[k]
                if state == "params":
                    if c == "(":
                        depth += 1
                    elif c == ")":
                        depth -= 1
                        if depth == 0:
                            state = "after"
                elif state == "after":
                    if c == "{":
                        body_start = (j, k)
                        break
                    if c in ";=":
                        state = "decl"
                        break
                    if c == ":" and text[k:k + 2] != "::" and (k == 0 or text[k - 1] != ":"):
                        state = "init"  # a constructor's initialisers: not ours
                        break
                k += 1
            if state == "init":
                break
            j += 1
        if body_start is None:
            i += 1
            continue
        # The body up to its closing brace.
        depth = 0
        j, k = body_start
        end = None
        while j < n and end is None:
            text = strip(lines[j])
            for c in text[k:]:
                if c == "{":
                    depth += 1
                elif c == "}":
                    depth -= 1
                    if depth == 0:
                        end = j
                        break
            k = 0
            j += 1
        if end is None:
            i += 1
            continue
        yield m.group(1), i, end - i + 1, "\n".join(lines[i:end + 1])
        i = end + 1


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    listing = "--list" in sys.argv[1:]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
    src = root / "src"
    total_fn = total_lines = macro_lines = 0
    for folder in ("elements", "drives", "plant"):
        for f in sorted((src / folder).rglob("*")):
            if f.suffix not in (".h", ".cpp") or "forms" in f.relative_to(src).parts:
                continue
            lines = f.read_text(encoding="utf-8", errors="replace").split("\n")
            macro_lines += sum(1 for l in lines if MACRO.search(strip(l)) and "#define" not in l)
            for name, first, count, body in functions(lines):
                if name.startswith("Set") and not UNDO.search(body):
                    continue
                total_fn += 1
                total_lines += count
                if listing:
                    print(f"{f.relative_to(root)}:{first + 1}: {name} {count}")
    bind_lines = 0
    for f in sorted(src.rglob("*")):
        if f.suffix in (".h", ".cpp") and "forms" in f.relative_to(src).parts:
            bind_lines += sum(1 for l in f.read_text(encoding="utf-8", errors="replace").split("\n")
                              if BIND.search(strip(l)))
    print(f"field functions: {total_fn} taking {total_lines} lines; macro lines: {macro_lines}; "
          f"field code lines: {total_lines + macro_lines}")
    print(f"form lines calling Bind/BindFn: {bind_lines}")


if __name__ == "__main__":
    main()
