#!/usr/bin/env python3
"""Checks that the reference page lists every public function of the library.

    check_reference.py --root SOURCE_DIR PAGE HEADER...

The public functions are the free functions declared in HEADER and in the
headers it includes with quotes, found under SOURCE_DIR (the project's own;
<...> includes, the platform's, are not followed). A function is listed when
the page names it as a call in a code span (`draw_line(x1, y1, x2, y2)`); a
list item or table row that begins with such a span must name a function that
is declared (prose may name other calls).
Prints one line for each function missing (with where it is declared) and for
each listed one that no header declares. Exit status: 0 when the page matches,
1 when it does not, 2 when a file cannot be read.

Limits: a reader of declarations, not a compiler. It understands comments,
string literals, preprocessor lines (all branches of a conditional are read),
namespaces (an unnamed one is not public), extern "C" blocks, classes, structs,
unions and enums (their members are not free functions), templates with any
parameters, requires clauses, attributes, default arguments (with parentheses,
braces, lambdas or templates in them), overloads (one name), inline bodies and
trailing return types. Variables initialised with parentheses at namespace
scope (`Widget w(1);`) read as functions; headers here have none.
"""
import os
import re
import sys

CLASS_KEYS = {"class", "struct", "union", "enum"}
# Words before a '(' that make it no function's parameter list.
NOT_NAMES = {
    "void", "bool", "char", "short", "int", "long", "float", "double", "signed", "unsigned", "auto",
    "wchar_t", "char8_t", "char16_t", "char32_t", "const", "volatile", "static_assert", "sizeof",
    "alignof", "decltype", "noexcept", "alignas", "__attribute__", "__declspec", "requires", "throw",
    "return", "operator",
}
# Words whose parenthesised argument belongs to them, not to a declarator.
SKIPPED_CALLS = {"decltype", "alignas", "__attribute__", "__declspec", "noexcept", "throw", "_Alignas"}

TOKEN = re.compile(
    r"""(?P<ws>\s+)|(?P<literal>""|'')|(?P<ident>[A-Za-z_]\w*)|(?P<number>\.?\d(?:[\w.']|[eEpP][+-])*)"""
    r"""|(?P<punct>::|->|\.\.\.|[^\sA-Za-z_\d])"""
)


def strip_comments_and_literals(text):
    """Comments become spaces (newlines kept), string and character literals
    become "" and '' so that nothing inside them is read as code."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            # A backslash at the end of a // comment's line continues it.
            while end < n and text[end - 1] == "\\":
                nxt = text.find("\n", end + 1)
                end = n if nxt < 0 else nxt
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c in "\"'":
            raw = re.match(r'"([^()\\\s]{0,16})\(', text[i:i + 20])
            if c == '"' and raw and re.search(r"(?<![\w])(?:u8|[uUL])?R$", text[max(0, i - 3):i]):
                delimiter = ")" + raw.group(1) + '"'
                end = text.find(delimiter, i)
                end = n if end < 0 else end + len(delimiter)
            else:
                end = i + 1
                while end < n and text[end] != c and text[end] != "\n":
                    end += 2 if text[end] == "\\" else 1
                end = min(end + 1, n)
            out.append(c + c + "\n" * text.count("\n", i, end))
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def strip_preprocessor(text):
    """Preprocessor lines (continued with backslashes) become blank lines."""
    lines = text.split("\n")
    continued = False
    for index, line in enumerate(lines):
        if continued or line.lstrip().startswith("#"):
            continued = line.rstrip().endswith("\\")
            lines[index] = ""
    return "\n".join(lines)


def tokenize(text):
    tokens, line = [], 1
    for match in TOKEN.finditer(text):
        kind = match.lastgroup
        if kind != "ws":
            tokens.append((match.group(), line))
        line += match.group().count("\n")
    return tokens


CLOSERS = {"(": ")", "[": "]", "{": "}"}


def skip_group(tokens, i):
    """Index past the bracket group that opens at tokens[i]."""
    stack = [CLOSERS[tokens[i][0]]]
    i += 1
    while i < len(tokens) and stack:
        text = tokens[i][0]
        if text in CLOSERS:
            stack.append(CLOSERS[text])
        elif text == stack[-1]:
            stack.pop()
        i += 1
    return i


def skip_angles(tokens, i):
    """Index past the <...> list that opens at tokens[i] (brackets inside it,
    where a '>' may be a comparison, are skipped whole)."""
    depth = 0
    while i < len(tokens):
        text = tokens[i][0]
        if text in CLOSERS:
            i = skip_group(tokens, i)
            continue
        if text == "<":
            depth += 1
        elif text == ">":
            depth -= 1
        elif text == ">>":
            depth -= 2
        i += 1
        if depth <= 0:
            break
    return i


def drop_decorations(statement):
    """The statement without template headers, requires clauses and attributes."""
    out, i = [], 0
    while i < len(statement):
        text = statement[i][0]
        if text == "template" and i + 1 < len(statement) and statement[i + 1][0] == "<":
            i = skip_angles(statement, i + 1)
        elif text == "requires":
            i += 1
            # A constraint: a parenthesised expression, or names and template-ids joined by && and ||.
            while i < len(statement):
                if statement[i][0] == "(":
                    i = skip_group(statement, i)
                elif re.match(r"[A-Za-z_]", statement[i][0]):
                    i += 1
                    while i < len(statement) and statement[i][0] == "::":
                        i += 2
                    if i < len(statement) and statement[i][0] == "<":
                        i = skip_angles(statement, i)
                else:
                    break
                if i < len(statement) and statement[i][0] in ("&&", "||"):
                    i += 1
                elif i + 1 < len(statement) and statement[i][0] in "&|" and statement[i + 1][0] == statement[i][0]:
                    i += 2
                else:
                    break
        elif text == "[" and i + 1 < len(statement) and statement[i + 1][0] == "[":
            i = skip_group(statement, i)
        elif text in SKIPPED_CALLS and i + 1 < len(statement) and statement[i + 1][0] == "(":
            i = skip_group(statement, i + 1)
        else:
            out.append(statement[i])
            i += 1
    return out


def function_name(statement):
    """(name, line) of the free function `statement` declares, or None."""
    statement = drop_decorations(statement)
    if not statement or statement[0][0] in ("typedef", "using", "friend", "static_assert", "namespace"):
        return None
    words = [text for text, _ in statement]
    first_paren = words.index("(") if "(" in words else len(words)
    if "operator" in words[:first_paren]:
        at = words.index("operator")
        if "=" in words[:at]:
            return None
        end = at + 3 if words[at + 1:at + 3] == ["(", ")"] else first_paren
        if at > 0 and words[at - 1] == "::":
            return None  # a member defined outside its class
        symbol = words[at + 1:end]
        if symbol and re.match(r"[A-Za-z_]", symbol[0]):
            return "operator " + " ".join(symbol), statement[at][1]  # a conversion, or new and delete
        return "operator" + "".join(symbol), statement[at][1]
    angle = 0
    for i, text in enumerate(words):
        if text == "=" and angle == 0:
            return None  # a variable, or an alias
        if text == "<" and i > 0 and re.match(r"[A-Za-z_]", words[i - 1]):
            angle += 1
        elif text == ">" and angle > 0:
            angle -= 1
        elif text == "(" and angle == 0:
            previous = words[i - 1] if i > 0 else ""
            if not re.match(r"[A-Za-z_]\w*$", previous) or previous in NOT_NAMES:
                return None  # a declarator in parentheses: a pointer to a function, say
            if i >= 2 and words[i - 2] in ("::", "~", "."):
                return None  # a member defined outside its class
            return previous, statement[i - 1][1]
    return None


def declared_functions(text):
    """[(name, line)] of the free functions declared in a header's text, in
    order, each name once (overloads are one name)."""
    tokens = tokenize(strip_preprocessor(strip_comments_and_literals(text)))
    found, seen = [], set()

    def note(result):
        if result and result[0] not in seen:
            seen.add(result[0])
            found.append(result)

    def scope(i, end, public):
        statement = []
        while i < end:
            text = tokens[i][0]
            if text == "}":
                return i + 1
            if text == ";":
                if public:
                    note(function_name(statement))
                statement = []
                i += 1
            elif text == "{":
                words = [t for t, _ in statement]
                if words[:1] in (["namespace"], ["inline"]) and "namespace" in words:
                    # namespace N {, inline namespace N {, namespace A::B {: public; namespace {: not.
                    i = scope(i + 1, end, public and words[-1] != "namespace")
                    statement = []
                elif words[:1] == ["extern"] and len(words) == 2 and words[1] == '""':
                    i = scope(i + 1, end, public)
                    statement = []
                elif any(w in CLASS_KEYS for w in words) and "(" not in words:
                    i = skip_group(tokens, i)  # a class body; what follows (`} name;`) is its variables
                    statement = [("__class_variable", tokens[i - 1][1])]
                elif "(" in words and "=" not in words[: words.index("(")]:
                    if public:
                        note(function_name(statement))
                    i = skip_group(tokens, i)
                    statement = []
                else:
                    # A brace initialiser: part of the statement.
                    j = skip_group(tokens, i)
                    statement.extend(tokens[i:j])
                    i = j
            elif text in ("(", "["):
                j = skip_group(tokens, i)
                statement.extend(tokens[i:j])
                i = j
            else:
                statement.append(tokens[i])
                i += 1
        return i

    scope(0, len(tokens), True)
    return found


def public_headers(root, header):
    """The header and those it includes with quotes, found under root, in order."""
    order, pending = [], [header]
    while pending:
        path = pending.pop(0)
        if path in order:
            continue
        order.append(path)
        with open(os.path.join(root, path), encoding="utf-8") as source:
            text = without_comments(source.read())
        for included in re.findall(r'^\s*#\s*include\s*"([^"]+)"', text, re.M):
            if os.path.isfile(os.path.join(root, included)):
                pending.append(included)
    return order


def without_comments(text):
    """The text without comments; string literals, which include names are, are kept."""
    text = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group()), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def listed_calls(page):
    """[(name, line, leads)] of every call named in a code span of the page;
    `leads` when the call begins a list item or a table row."""
    calls = []
    for number, line in enumerate(page.split("\n"), 1):
        for span in re.finditer(r"`([^`]+)`", line):
            before = line[: span.start()]
            leads = before.strip() in ("-", "*", "|") and "`" not in before
            for call in re.finditer(r"(?<![\w:.>])(~?[A-Za-z_]\w*|operator\S+?)\s*\(", span.group(1)):
                calls.append((call.group(1), number, leads and call.start() == 0))
    return calls


def compare(root, page_path, headers):
    """Messages for every difference between the page and the headers."""
    declared = {}
    for header in headers:
        for path in public_headers(root, header):
            with open(os.path.join(root, path), encoding="utf-8") as source:
                for name, line in declared_functions(source.read()):
                    declared.setdefault(name, f"{path}:{line}")
    with open(page_path, encoding="utf-8") as page_file:
        calls = listed_calls(page_file.read())
    listed = {name for name, _, _ in calls}
    inside_root = os.path.abspath(page_path).startswith(os.path.abspath(root) + os.sep)
    page = os.path.relpath(page_path, root) if inside_root else page_path
    messages = [f"{page} does not list {name} (declared at {where})"
                for name, where in declared.items() if name not in listed]
    messages += [f"{page}:{line} lists {name}, which no public header declares"
                 for name, line, leads in calls if leads and name not in declared]
    return messages


def main(arguments):
    if len(arguments) < 4 or arguments[0] != "--root":
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    root, page, headers = arguments[1], arguments[2], arguments[3:]
    try:
        messages = compare(root, page, headers)
    except OSError as error:
        print(f"check_reference: {error}", file=sys.stderr)
        return 2
    for message in messages:
        print(message)
    return 1 if messages else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
