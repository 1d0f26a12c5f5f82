#!/usr/bin/env python3
"""The layering check against small trees that break one rule each."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402


def tree(files):
    root = tempfile.TemporaryDirectory(prefix="struct-layers-")
    for name, text in files.items():
        path = pathlib.Path(root.name) / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
    return root


class LayeringCheck(unittest.TestCase):
    def faults(self, files):
        with tree(files) as root:
            return check_layers.check(pathlib.Path(root))

    def test_downward_and_same_room_includes_pass(self):
        self.assertEqual(self.faults({
            "src/flow/a.cpp": '#include "setup/b.h"\n#include "core/c.h"\n#include "platform/d.h"\n',
            "src/ui/b.cpp": '#include "ui/b.h"\n#include "text/t.h"\n#include <string>\n',
            "src/platform/sdl/e.cpp": "#include <SDL.h>\n#include \"platform/f.h\"\n",
        }), [])

    def test_each_broken_rule_is_reported_with_its_line(self):
        cases = [
            ("subsystem above", {"src/ui/a.cpp": '#include "ui/a.h"\n#include "combat/x.h"\n'}, "src/ui/a.cpp:2"),
            ("flow from below", {"src/setup/a.cpp": '#include "flow/startup.h"\n'}, "src/setup/a.cpp:1"),
            ("core uses a room", {"src/core/a.cpp": '#include "text/text.h"\n'}, "src/core/a.cpp:1"),
            ("platform uses core", {"src/platform/pc/a.cpp": '#  include "core/game_state.h"\n'},
             "src/platform/pc/a.cpp:1"),
            ("PC uses a backend", {"src/platform/pc/a.cpp": '#include "platform/backend.h"\n'
                                   '#include "platform/headless/headless.h"\n'}, "src/platform/pc/a.cpp:2"),
            ("PC uses the script", {"src/platform/pc/a.h": '#include "platform/script.h"\n'},
             "src/platform/pc/a.h:1"),
            ("window uses headless", {"src/platform/sdl/a.cpp": '#include "platform/headless/headless.h"\n'},
             "src/platform/sdl/a.cpp:1"),
            ("window uses the layer", {"src/platform/sdl/a.cpp": '#include <SDL.h>\n'
                                       '#include "platform/automation/script_runner.h"\n'}, "src/platform/sdl/a.cpp:2"),
            ("headless uses the layer", {"src/platform/headless/a.cpp": '#include "platform/backend.h"\n'
                                         '#include "platform/automation/automation.h"\n'},
             "src/platform/headless/a.cpp:2"),
            ("page uses the layer", {"src/platform/web/a.h": '#include "platform/automation/recorder.h"\n'},
             "src/platform/web/a.h:1"),
            ("SDL in the game", {"src/ui/a.cpp": "#include <SDL2/SDL.h>\n"}, "src/ui/a.cpp:1"),
            ("SDL in a test", {"src/flow/a.cpp": "", "tests/x/a_test.cpp": '#include "SDL_events.h"\n'},
             "tests/x/a_test.cpp:1"),
            ("undeclared room", {"src/extras/a.cpp": ""}, "src/extras/a.cpp"),
        ]
        for name, files, place in cases:
            with self.subTest(name):
                faults = self.faults(files)
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith(place), faults)

    def test_the_command_fails_on_a_fault(self):
        with tree({"src/text/a.cpp": '#include "scores/s.h"\n'}) as root:
            sys.argv = ["check_layers.py", root]
            self.assertEqual(check_layers.main(), 1)


if __name__ == "__main__":
    unittest.main()
