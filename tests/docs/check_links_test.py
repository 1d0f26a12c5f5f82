#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The link check against small trees of documents."""
import pathlib
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_links  # noqa: E402

GUIDE = """# Development

## Where to start

## The checks: `make test`

## Notes
## Notes
"""


def tree(files):
    root = tempfile.TemporaryDirectory(prefix="doc-links-")
    files = {"docs/DEVELOPMENT.md": GUIDE, "docs/screens/battle.png": "", **files}
    for name, text in files.items():
        path = pathlib.Path(root.name) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    return root


class LinkCheck(unittest.TestCase):
    def faults(self, readme):
        with tree({"README.md": readme}) as root:
            return check_links.check(pathlib.Path(root))

    def test_links_that_lead_somewhere_pass(self):
        self.assertEqual(self.faults(
            "# Game\n\n![The battle](docs/screens/battle.png)\n"
            "See [the guide](docs/DEVELOPMENT.md), [its start](docs/DEVELOPMENT.md#where-to-start),\n"
            "[the checks](docs/DEVELOPMENT.md#the-checks-make-test), [notes again](docs/DEVELOPMENT.md#notes-1),\n"
            "[the screens](docs/screens/) and [this page](#game), [a split\nlink](docs/DEVELOPMENT.md),\n"
            "[elsewhere](https://example.org/x.md) and [mail](mailto:a@example.org).\n"
            "[ref]: docs/DEVELOPMENT.md#notes\n"
            "`[not a link](nowhere.md)`\n```\n[nor this](nowhere.md)\n```\n"), [])

    def test_each_broken_link_is_reported_with_its_line(self):
        cases = [
            ("missing document", "text\n[x](docs/SCRIPTING.md)\n", "README.md:2: docs/SCRIPTING.md: no such file"),
            ("missing picture", "![x](docs/screens/web.png)\n", "README.md:1: docs/screens/web.png: no such file"),
            ("missing heading", "[x](docs/DEVELOPMENT.md#the-rooms)\n", "README.md:1: docs/DEVELOPMENT.md#the-rooms"),
            ("heading of this page", "# Game\n[x](#playing)\n", "README.md:2: #playing"),
            ("third of a heading", "[x](docs/DEVELOPMENT.md#notes-2)\n", "README.md:1: docs/DEVELOPMENT.md#notes-2"),
            ("reference link", "[ref]: docs/BENCH.md\n", "README.md:1: docs/BENCH.md: no such file"),
            ("link over two lines", "a [split\nlink](docs/gone.md)\n", "README.md:1: docs/gone.md"),
            ("out of the project", "[x](../elsewhere/README.md)\n", "README.md:1: ../elsewhere/README.md: leads out"),
            ("absolute path", "[x](/work/README.md)\n", "README.md:1: /work/README.md: an absolute path"),
        ]
        for name, readme, place in cases:
            with self.subTest(name):
                faults = self.faults(readme)
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith(place), faults)

    def test_links_inside_docs_are_relative_to_their_folder(self):
        with tree({"README.md": "[guide](docs/DEVELOPMENT.md)\n",
                   "docs/SCRIPTING.md": "[back](../README.md) [guide](DEVELOPMENT.md) [wrong](docs/DEVELOPMENT.md)\n"}
                  ) as root:
            faults = check_links.check(pathlib.Path(root))
        self.assertEqual(len(faults), 1, faults)
        self.assertTrue(faults[0].startswith("docs/SCRIPTING.md:1: docs/DEVELOPMENT.md: no such file"), faults)

    def test_the_command_fails_on_a_broken_link(self):
        with tree({"README.md": "[x](docs/none.md)\n"}) as root:
            sys.argv = ["check_links.py", root]
            self.assertEqual(check_links.main(), 1)


if __name__ == "__main__":
    unittest.main()
