#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The layering check against small trees that break one rule each."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402


ROOMS = ["platform", "core", "text", "scores", "ui", "dialogs", "combat", "setup", "flow"]
ROOM_LIST = "# bottom first\n" + "\n".join(ROOMS) + "\n"
# The backends as their folders show them: a class derived from Backend.
BACKENDS = {f"src/platform/{name}/{name}.cpp": f"class {name.title()}Backend final : public Backend {{}};\n"
            for name in ("headless", "sdl", "web")}
PHONE = {"src/platform/phone/phone.cpp": "class PhoneBackend :\n    public Backend, private Listener {};\n"}
ROOMS_DOC = "# Architecture\n\n## The rooms\n\n```\n" + "".join(
    f"{room:10} what it does\n" for room in reversed(ROOMS)) + "```\n\n## The platform\n"


def tree(files):
    """A tree whose room list, room folders and rooms' table agree, with its
    three backends and the given files written over it (None leaves a
    default file out)."""
    root = tempfile.TemporaryDirectory(prefix="struct-layers-")
    base = pathlib.Path(root.name)
    for room in ROOMS:
        (base / "src" / room).mkdir(parents=True)
    files = {"src/rooms.txt": ROOM_LIST, "docs/ARCHITECTURE.md": ROOMS_DOC, **BACKENDS, **files}
    for name, text in files.items():
        if text is None:
            continue
        path = base / name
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
            "src/platform/web/w.cpp": '#include "platform/web/w.h"\n#include "platform/host_pointer.h"\n'
                                      '#include "platform/pc/devices.h"\n#include "platform/backend.h"\n',
            "src/platform/automation/a.cpp": '#include "platform/pc/devices.h"\n#include "platform/backend.h"\n'
                                             '#include "platform/headless/headless.h"\n'
                                             "class Automation : public Backend {};\n",
            # a host system's own calls, filling in the PC and the window there, are no backend
            "src/platform/windows/settings_win32.cpp": '#include "platform/sdl/window_settings.h"\n'
                                                       '#include "platform/pc/files.h"\n',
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
            ("PC uses the script", {"src/platform/pc/a.h": '#include "platform/automation/script_runner.h"\n'},
             "src/platform/pc/a.h:1"),
            ("PC uses the screenshot", {"src/platform/pc/a.cpp": '#include "platform/screen_capture.h"\n'},
             "src/platform/pc/a.cpp:1"),
            ("PC uses a new backend", {"src/platform/pc/a.cpp": '#include "platform/phone/touch.h"\n',
                                       "src/platform/phone/touch.h": "", **PHONE}, "src/platform/pc/a.cpp:1"),
            ("window uses headless", {"src/platform/sdl/a.cpp": '#include "platform/headless/headless.h"\n'},
             "src/platform/sdl/a.cpp:1"),
            ("window uses the layer", {"src/platform/sdl/a.cpp": '#include <SDL.h>\n'
                                       '#include "platform/automation/script_runner.h"\n'}, "src/platform/sdl/a.cpp:2"),
            ("headless uses the layer", {"src/platform/headless/a.cpp": '#include "platform/backend.h"\n'
                                         '#include "platform/automation/automation.h"\n'},
             "src/platform/headless/a.cpp:2"),
            ("page uses the layer", {"src/platform/web/a.h": '#include "platform/automation/recorder.h"\n'},
             "src/platform/web/a.h:1"),
            ("page uses the window", {"src/platform/web/w.cpp": '#include "platform/sdl/sdl_keys.h"\n'},
             "src/platform/web/w.cpp:1"),
            ("a new backend uses the layer",
             {"src/platform/phone/p.cpp": '#include "platform/automation/recording.h"\n', **PHONE},
             "src/platform/phone/p.cpp:1"),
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

    def test_the_room_list_the_build_and_the_table_must_agree(self):
        table = "docs/ARCHITECTURE.md:5: the rooms' table has"
        web_globs = ("file(GLOB_RECURSE WEB_GAME_SOURCES CONFIGURE_DEPENDS\n"
                     "  src/core/*.cpp src/flow/*.cpp)  # src/ui/*.cpp\n")
        cases = [
            ("listed room without a folder", {"src/rooms.txt": ROOM_LIST + "extras\n"},
             ["src/rooms.txt: extras is listed", table]),
            ("room folder not listed", {"src/rooms.txt": ROOM_LIST.replace("scores\n", ""),
                                        "src/scores/s.cpp": ""}, ["src/scores/s.cpp: src/scores is not a room", table]),
            ("bottom is not the platform", {"src/rooms.txt": "core\nplatform\n" + "\n".join(ROOMS[2:])},
             ["src/rooms.txt: the first room must be platform", table]),
            ("room listed twice", {"src/rooms.txt": ROOM_LIST + "core\n"}, ["src/rooms.txt:11: core is listed twice"]),
            ("not a folder name", {"src/rooms.txt": ROOM_LIST + "ui # again\n"}, ["src/rooms.txt:11: 'ui # again'"]),
            ("no room list", {"src/rooms.txt": None}, ["src/rooms.txt: missing"]),
            ("a CMake file globs rooms by name", {"src/platform/web/web.cmake": web_globs},
             ["src/platform/web/web.cmake:2: globs src/core", "src/platform/web/web.cmake:2: globs src/flow"]),
            ("table in another order", {"docs/ARCHITECTURE.md": ROOMS_DOC.replace("ui ", "uu ")}, [table]),
            ("table misses a room",
             {"docs/ARCHITECTURE.md": ROOMS_DOC.replace("text       what it does\n", "")}, [table]),
            ("no table", {"docs/ARCHITECTURE.md": "# Architecture\n\n## The rooms\n\nprose only\n"},
             ["docs/ARCHITECTURE.md: no code block"]),
            ("no architecture notes", {"docs/ARCHITECTURE.md": None}, ["docs/ARCHITECTURE.md: missing"]),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                faults = self.faults(files)
                self.assertEqual(len(faults), len(expected), faults)
                for fault, start in zip(faults, expected):
                    self.assertTrue(fault.startswith(start), faults)

    def test_the_build_may_name_room_files_and_glob_through_the_list(self):
        self.assertEqual(self.faults({
            "CMakeLists.txt": "foreach(room ${DRMVL_ROOMS})\n"
                              "  file(GLOB_RECURSE S CONFIGURE_DEPENDS src/${room}/*.cpp)\nendforeach()\n"
                              "set(MAIN src/flow/drmvl.cpp)\nfile(GLOB P src/platform/pc/*.cpp)\n",
            "build-web/CMakeFiles/x.cmake": "file(GLOB S src/core/*.cpp)\n",
        }), [])

    def test_the_command_fails_on_a_fault(self):
        with tree({"src/text/a.cpp": '#include "scores/s.h"\n'}) as root:
            sys.argv = ["check_layers.py", root]
            self.assertEqual(check_layers.main(), 1)


if __name__ == "__main__":
    unittest.main()
