# SPDX-License-Identifier: MIT
"""A broken Unit1.form stops the build with the message start-up would give:
a small CMake project (tests/formc/project) embeds Unit1.form through
zanterel_form_description with TForm1's bindings; it builds with the real
Unit1.form, stops with FILE:LINE:COL: error: ... once a property name is
misspelt, once OnCreate names a handler TForm1 does not have, and
once the object of the field Memo1 is renamed, listing all three when they
come at once (the bindings checker, which runs before formc), and
builds again once it is mended; and stops, with start-up's message, when the
description is embedded under another name than TFORM1.

    test_build_stops.py CMAKE GENERATOR CXX FORMC SOURCE_DIR [CMAKE_ARG...]

CMAKE_ARGs go to the project's configuration: the core library to link the
bindings checker with (-DZANTEREL_CORE_LIBRARY=...) and the build's flags.
"""

import os
import shutil
import subprocess
import sys
import tempfile


def place(text, word):
    """LINE:COL of the first word in text, both counted from 1."""
    lines = text.split("\n")
    line = next(i for i, line_text in enumerate(lines) if word in line_text)
    return f"{line + 1}:{lines[line].index(word) + 1}"


def main(cmake, generator, cxx, formc, source_dir, *cmake_args):
    with tempfile.TemporaryDirectory() as work:
        project = os.path.join(work, "project")
        shutil.copytree(os.path.join(source_dir, "tests", "formc", "project"), project)
        form = os.path.join(project, "Unit1.form")
        with open(os.path.join(source_dir, "Unit1.form"), encoding="utf-8") as f:
            good = f.read()
        build = os.path.join(work, "build")

        def cmake_run(*args):
            done = subprocess.run([cmake, *args], capture_output=True, text=True, timeout=300)
            return done.returncode, done.stdout + done.stderr

        def write(text):
            with open(form, "w", encoding="utf-8") as f:
                f.write(text)

        write(good)
        status, out = cmake_run("-S", project, "-B", build, "-G", generator, f"-DCMAKE_CXX_COMPILER={cxx}",
                                f"-DZANTEREL_FORMC={formc}", f"-DZANTEREL_SOURCE_DIR={source_dir}", *cmake_args)
        if status != 0:
            sys.exit("configuring the project failed:\n" + out)
        status, out = cmake_run("--build", build)
        if status != 0:
            sys.exit("the project with the real Unit1.form did not build:\n" + out)

        # The mistakes a person makes, where they stand in today's Unit1.form:
        # a misspelt property, a misspelt handler, an object renamed away from
        # its field.
        broken = [
            ("Position.X", "Positon.X",
             f"{place(good, 'Position.X')}: error: in Form1.Memo1 (TMemo): "
             "unknown property 'Positon.X'; did you mean 'Position.X'?"),
            ("OnCreate = FormCreate", "OnCreate = FormCreat",
             f"{place(good, 'FormCreate')}: error: in Form1 (TForm1): event 'OnCreate': "
             "TForm1 has no handler 'FormCreat'; its handlers: FormCreate"),
            ("object Memo1:", "object Memo2:",
             f"{place(good, 'Form1')}: error: in Form1 (TForm1): "
             "the field 'Memo1' has no object named 'Memo1' in the description"),
        ]
        for old, new, message in broken:
            write(good.replace(old, new))
            expected = f"{form}:{message}"
            status, out = cmake_run("--build", build)
            if status == 0:
                sys.exit(f"the build went on with '{new}' in Unit1.form:\n" + out)
            if expected not in out.splitlines():
                sys.exit(f"the build stopped, but without the line\n  {expected}\nIts output:\n{out}")
            print("the build stopped with:\n  " + expected)

            write(good)
            status, out = cmake_run("--build", build)
            if status != 0:
                sys.exit("the build did not recover once Unit1.form was mended:\n" + out)
            print("and built again once Unit1.form was mended")

        # All three at once: the first build lists every one of them.
        text = good
        for old, new, _ in broken:
            text = text.replace(old, new)
        write(text)
        status, out = cmake_run("--build", build)
        # (Memo1 is Memo2 by then.)
        lines = [f"{form}:{message}".replace("Form1.Memo1 ", "Form1.Memo2 ") for _, _, message in broken]
        missing = [line for line in lines if line not in out.splitlines()]
        if status == 0 or missing:
            sys.exit("one build with three faults did not list them all; missing:\n  " + "\n  ".join(missing) +
                     f"\nIts output:\n{out}")
        print("one build with three faults listed all three")
        write(good)

        # Embedded under a name start-up does not look for.
        expected = f"{form}: error: the form description TFORM1 of class TForm1 is not in the executable"
        status, out = cmake_run("-DFORM_NAME=MAINFORM", build)
        if status != 0:
            sys.exit("configuring the project with FORM_NAME=MAINFORM failed:\n" + out)
        status, out = cmake_run("--build", build)
        if status == 0:
            sys.exit("the build went on with Unit1.form embedded as MAINFORM:\n" + out)
        if expected not in out.splitlines():
            sys.exit(f"the build stopped, but without the line\n  {expected}\nIts output:\n{out}")
        print("the build stopped with:\n  " + expected)
        status, out = cmake_run("-DFORM_NAME=TFORM1", build)
        if status == 0:
            status, out = cmake_run("--build", build)
        if status != 0:
            sys.exit("the build did not recover once embedded as TFORM1 again:\n" + out)
        print("and built again once embedded as TFORM1")


if __name__ == "__main__":
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
