#!/usr/bin/env python3
"""Finds the two coroutine forms that break with g++ 12 and QCoro 0.8 (see src/toolkit/README.md).

1. A lambda with captures written inside a `co_await` operand: g++ 12 destroys its captures twice.
2. `co_return m_member;` (or `this->m_member`): QCoro's promise moves from any non-const lvalue
   it is given, so the member is left empty.
3. A `co_await` inside the condition of `if`, `while` or `switch`: when the awaited task really
   suspends, g++ 12 resumes a frame it already freed.

Usage: lint_coroutines.py [paths...]   (default: src/ next to this script). Exit status 1 on findings.
"""
import os
import re
import sys

IDENT = re.compile(r"[A-Za-z0-9_]")
CONDITION = re.compile(r"\b(if|while|switch)\s*(?:constexpr\s*)?\(")
MEMBER_RETURN = re.compile(r"\bco_return\s+(?:this\s*->\s*)?m_[A-Za-z0-9_]*\s*;")
OPENERS = {"(": ")", "[": "]", "{": "}"}
CLOSERS = set(OPENERS.values())


def blank(text):
    """Replaces comments and string/char literals by spaces, keeping line breaks and offsets."""
    out = list(text)
    i, n = 0, len(text)

    def wipe(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            wipe(i, j)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            wipe(i, j)
            i = j
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not IDENT.match(text[i - 1]) or text[i - 1] in "u8LU"):
            m = re.match(r'R"([^()\\ ]{0,16})\(', text[i:])
            if not m:
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i + m.end())
            end = n if end < 0 else end + len(m.group(1)) + 2
            wipe(i + 2, end - 1)
            i = end
        elif c in "\"'":
            if c == "'" and i > 0 and re.match(r"[0-9A-Fa-f]", text[i - 1]) and i + 1 < n and re.match(r"[0-9A-Fa-f]", text[i + 1]):
                i += 1  # digit separator
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            wipe(i + 1, min(j, n))
            i = j + 1
        else:
            i += 1
    return "".join(out)


def operand_end(code, start):
    """The end of the expression that follows `co_await` at `start`."""
    depth = 0
    i = start
    while i < len(code):
        c = code[i]
        if c in OPENERS:
            depth += 1
        elif c in CLOSERS:
            depth -= 1
            if depth < 0:
                return i
        elif c == ";" and depth == 0:
            return i
        i += 1
    return i


def matching(code, i):
    """The index of the bracket that closes the one at `i`."""
    depth = 0
    for j in range(i, len(code)):
        if code[j] in OPENERS:
            depth += 1
        elif code[j] in CLOSERS:
            depth -= 1
            if depth == 0:
                return j
    return len(code)


def capturing_lambdas(code, start, end):
    """Offsets of lambda introducers with a non-empty capture list in code[start:end]."""
    found = []
    i = start
    while i < end:
        if code[i] == "[" and not code.startswith("[[", i):
            k = i - 1
            while k >= 0 and code[k].isspace():
                k -= 1
            prev = code[k] if k >= 0 else ""
            word = re.search(r"([A-Za-z_][A-Za-z0-9_]*)\s*$", code[:i])
            after_keyword = word and word.group(1) in ("return", "co_await", "co_return", "co_yield")
            if not (IDENT.match(prev) or prev in ")]>") or after_keyword:
                close = matching(code, i)
                rest = code[close + 1:end].lstrip()
                is_lambda = rest[:1] in ("(", "{", "<") or re.match(r"(mutable|noexcept|->)", rest)
                if is_lambda and code[i + 1:close].strip():
                    found.append(i)
                i = close
        i += 1
    return found


def check(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    code = blank(text)
    line_of = lambda offset: text.count("\n", 0, offset) + 1
    problems = []
    for m in re.finditer(r"\bco_await\b", code):
        end = operand_end(code, m.end())
        for at in capturing_lambdas(code, m.end(), end):
            problems.append((line_of(at), "capturing lambda inside a co_await operand: name it first"))
    for m in CONDITION.finditer(code):
        close = matching(code, m.end() - 1)
        if re.search(r"\bco_await\b", code[m.end():close]):
            problems.append((line_of(m.start()), "co_await inside a condition: await into a local first"))
    for m in MEMBER_RETURN.finditer(code):
        problems.append((line_of(m.start()), "co_return of a member moves it out: return std::as_const(...) or a copy"))
    return [(path, line, msg) for line, msg in sorted(set(problems))]


def sources(paths):
    for p in paths:
        if os.path.isfile(p):
            yield p
            continue
        for root, _, files in os.walk(p):
            for name in sorted(files):
                if name.endswith((".cpp", ".h")):
                    yield os.path.join(root, name)


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    paths = argv[1:] or [os.path.join(root, "src")]
    problems = [p for f in sources(paths) for p in check(f)]
    for path, line, msg in problems:
        print(f"{os.path.relpath(path, root)}:{line}: {msg}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
