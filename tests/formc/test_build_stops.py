"""A broken Unit1.form stops the build with formc's message: a small CMake
project (tests/formc/project) embeds Unit1.form through
zanterel_form_description; it builds with the real Unit1.form, stops with
FILE:LINE:COL: error: ... once a property name is misspelt, and builds again
once it is mended.

    test_build_stops.py CMAKE GENERATOR CXX FORMC SOURCE_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile


def main(cmake, generator, cxx, formc, source_dir):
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
                                f"-DZANTEREL_FORMC={formc}", f"-DZANTEREL_SOURCE_DIR={source_dir}")
        if status != 0:
            sys.exit("configuring the project failed:\n" + out)
        status, out = cmake_run("--build", build)
        if status != 0:
            sys.exit("the project with the real Unit1.form did not build:\n" + out)

        # The typo a person makes: where it stands in today's Unit1.form.
        lines = good.split("\n")
        line = next(i for i, text in enumerate(lines) if "Position.X" in text)
        column = lines[line].index("Position.X") + 1
        write(good.replace("Position.X", "Positon.X"))
        expected = (f"{form}:{line + 1}:{column}: error: in Form1.Memo1 (TMemo): "
                    "unknown property 'Positon.X'; did you mean 'Position.X'?")
        status, out = cmake_run("--build", build)
        if status == 0:
            sys.exit("the build went on with a broken Unit1.form:\n" + out)
        if expected not in out.splitlines():
            sys.exit(f"the build stopped, but without the line\n  {expected}\nIts output:\n{out}")
        print("the build stopped with:\n  " + expected)

        write(good)
        status, out = cmake_run("--build", build)
        if status != 0:
            sys.exit("the build did not recover once Unit1.form was mended:\n" + out)
        print("and built again once Unit1.form was mended")


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
