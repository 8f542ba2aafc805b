#!/usr/bin/env python3
"""Tests of check_reference.py: the declarations it finds in a header written
to trip it (fixture/tricky.h), and what it reports of a page.

    python3 check_reference_test.py
"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_reference  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
FIXTURE = "tests/docs/fixture/tricky.h"

TRICKY_FUNCTIONS = [
    "plain", "overloaded", "with_defaults", "templated", "constrained", "constrained_by_concept",
    "with_body", "trailing", "returns_template", "c_linkage", "c_single", "in_namespace", "nested",
    "operator+", "lambda_default", "after_everything",
]


class DeclaredFunctions(unittest.TestCase):
    def test_finds_each_function_of_the_tricky_header_once_and_nothing_else(self):
        with open(os.path.join(ROOT, FIXTURE), encoding="utf-8") as header:
            found = check_reference.declared_functions(header.read())
        self.assertEqual([name for name, _ in found], TRICKY_FUNCTIONS)

    def test_gives_the_line_of_the_name(self):
        text = "// one\n/* two\n three */ template <class T>\nvoid\nlater(T);\n"
        self.assertEqual(check_reference.declared_functions(text), [("later", 5)])

    def test_follows_quoted_includes_that_exist_once_each(self):
        self.assertEqual(check_reference.public_headers(ROOT, FIXTURE),
                         [FIXTURE, "tests/docs/fixture/included.h"])


class Compare(unittest.TestCase):
    def compare(self, page_text):
        with tempfile.TemporaryDirectory() as folder:
            page = os.path.join(folder, "reference.md")
            with open(page, "w", encoding="utf-8") as page_file:
                page_file.write(page_text)
            return check_reference.compare(ROOT, page, ["tests/docs/fixture/included.h"])

    def full_page(self):
        return "".join(f"- `{name}(...)`: does a thing.\n" for name in TRICKY_FUNCTIONS + ["included_function"])

    def test_a_page_listing_every_function_passes(self):
        self.assertEqual(self.compare(self.full_page()), [])

    def test_names_each_missing_function_and_where_it_is_declared(self):
        page = self.full_page().replace("- `plain(...)`: does a thing.\n", "")
        self.assertEqual(len(self.compare(page)), 1)
        self.assertRegex(self.compare(page)[0], r"does not list plain \(declared at tests/docs/fixture/tricky\.h:23\)")

    def test_only_a_call_in_a_code_span_lists_a_function(self):
        cases = [
            ("plain draws", True),  # prose
            ("`plain`", True),  # no call
            ("`widget.plain(1)`", True),  # a member
            ("`Widget::plain()`", True),
            ("`explain(1)`", True),  # another name
            ("see `plain (a)` here", False),
            ("| `x` | `int plain(int a)` |", False),
        ]
        for line, missing in cases:
            with self.subTest(line=line):
                page = self.full_page().replace("- `plain(...)`: does a thing.\n", line + "\n")
                self.assertEqual(any("does not list plain " in m for m in self.compare(page)), missing)

    def test_a_listed_function_that_no_header_declares_is_named(self):
        page = self.full_page() + "- `removed_long_ago(x)`: gone.\nProse may name `strlen(s)`, and a wrapped\n`memcpy(d, s, n)` may begin a line.\n"
        messages = self.compare(page)
        self.assertEqual(len(messages), 1)
        self.assertRegex(messages[0], r"reference\.md:18 lists removed_long_ago, which no public header declares$")


if __name__ == "__main__":
    unittest.main()
