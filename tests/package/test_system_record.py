#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""A build folder is compiled afresh when the system it was built with
changes, and only then (cmake/SystemRecord.cmake).

    test_system_record.py SOURCE_DIR

A small project that includes the module is configured against a dpkg
database of the test's own and built; then, one step after another, the
database or the compiler changes as an upgrade would change them, and a
plain `cmake --build` (or a configure, as the scripts do) follows. Each step
says whether the object must be compiled again, and what stderr must name.
Nothing on this machine is installed or changed.
"""

import os
import shutil
import subprocess
import sys
import tempfile

PACKAGES = {  # name: (architecture, version)
    "libc6-dev": ("amd64", "2.36-9+deb12u14"),
    "zlib1g-dev": ("amd64", "1:1.2.13.dfsg-1"),
    "g++-12": ("amd64", "12.2.0-14"),
    "vim": ("amd64", "2:9.0.1378-2"),
}
COMPILER_VERSION = "g++ (Debian 12.2.0-14) 12.2.0"


def upgraded(name, version):
    return lambda packages, compiler: ({**packages, name: (packages[name][0], version)}, compiler)


def installed(name, version):
    return lambda packages, compiler: ({**packages, name: ("amd64", version)}, compiler)


def compiler_says(text):
    return lambda packages, compiler: (packages, text)


def unchanged(packages, compiler):
    return packages, compiler


# (what happens, how the next build starts, whether it compiles again, what stderr names)
STEPS = [
    ("nothing changed", "build", False, None),
    ("a package that is no compiler nor development package is upgraded", "build", False,
     None, upgraded("vim", "2:9.0.1378-2+deb12u1")),
    ("libc6-dev is upgraded", "build", True,
     "package libc6-dev:amd64 2.36-9+deb12u14 -> package libc6-dev:amd64 2.36-9+deb12u15",
     upgraded("libc6-dev", "2.36-9+deb12u15")),
    ("the same configured again", "configure", False, None),
    ("a development package is installed", "build", True, "+ package libpng-dev:amd64 1.6.39-2",
     installed("libpng-dev", "1.6.39-2")),
    ("the compiler is replaced by another version", "build", True, "(Debian 12.2.0-15) 12.2.0",
     compiler_says("g++ (Debian 12.2.0-15) 12.2.0")),
    ("the g++-12 package is upgraded", "configure", True,
     "package g++-12:amd64 12.2.0-14 -> package g++-12:amd64 12.2.0-15", upgraded("g++-12", "12.2.0-15")),
    ("the folder's record is lost", "configure", True, "no record", "lose the record"),
]


class Failure(Exception):
    pass


def write_status(admin, packages):
    os.makedirs(os.path.join(admin, "updates"), exist_ok=True)
    stanzas = [f"Package: {name}\nStatus: install ok installed\nMaintainer: nobody\nArchitecture: {arch}\n"
               f"Multi-Arch: same\nVersion: {version}\nDescription: a test's package\n"
               for name, (arch, version) in sorted(packages.items())]
    with open(os.path.join(admin, "status.new"), "w") as f:
        f.write("\n".join(stanzas))
    os.replace(os.path.join(admin, "status.new"), os.path.join(admin, "status"))  # as dpkg writes it


def write_compiler(path, version):
    """A compiler that says VERSION and otherwise is this machine's g++."""
    with open(path + ".new", "w") as f:
        f.write(f'#!/bin/sh\n[ "$1" = --version ] && {{ echo "{version}"; exit 0; }}\nexec g++ "$@"\n')
    os.chmod(path + ".new", 0o755)
    os.replace(path + ".new", path)


def run(argv, cwd):
    done = subprocess.run(argv, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        raise Failure(f"{' '.join(argv)} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    return done


def object_stamp(build):
    found = [os.path.join(d, f) for d, _, files in os.walk(build) for f in files if f == "hello.cpp.o"]
    if len(found) != 1:
        raise Failure(f"expected one hello.cpp.o in {build}, found {found}")
    info = os.stat(found[0])
    return info.st_ino, info.st_mtime_ns


def main(source_dir):
    module = os.path.join(os.path.abspath(source_dir), "cmake", "SystemRecord.cmake")
    with tempfile.TemporaryDirectory() as root:
        project, build, admin = (os.path.join(root, d) for d in ("project", "build", "dpkg"))
        os.makedirs(project)
        with open(os.path.join(project, "CMakeLists.txt"), "w") as f:
            f.write("cmake_minimum_required(VERSION 3.25)\nproject(Record CXX)\n"
                    f"include({module})\nadd_executable(hello hello.cpp)\n")
        with open(os.path.join(project, "hello.cpp"), "w") as f:
            f.write("int main() { return 0; }\n")
        compiler = os.path.join(root, "c++")
        packages, version = dict(PACKAGES), COMPILER_VERSION
        write_status(admin, packages)
        write_compiler(compiler, version)
        configure = ["cmake", "-S", project, "-B", build, "-G", "Ninja", f"-DCMAKE_CXX_COMPILER={compiler}",
                     "-DCMAKE_CXX_COMPILER_LAUNCHER=", f"-DZANTEREL_DPKG_ADMINDIR={admin}"]
        run(configure, root)
        run(["cmake", "--build", build], root)
        record = open(os.path.join(build, "system-record.txt")).read()
        for wanted in ("package libc6-dev:amd64 2.36-9+deb12u14", f"compiler CXX {compiler}: {version}"):
            if wanted not in record:
                raise Failure(f"the record has no line {wanted!r}:\n{record}")
        if "vim" in record:
            raise Failure(f"the record names vim, which builds nothing:\n{record}")
        for what, how, compiles, names, *change in STEPS:
            before = object_stamp(build)
            if change == ["lose the record"]:
                os.unlink(os.path.join(build, "system-record.txt"))
            elif change:
                new_packages, new_version = change[0](packages, version)
                if new_packages != packages:
                    packages = new_packages
                    write_status(admin, packages)
                if new_version != version:
                    version = new_version
                    write_compiler(compiler, version)
            outputs = [] if how == "build" else [run(configure, root)]
            outputs.append(run(["cmake", "--build", build], root))
            stderr = "".join(o.stderr for o in outputs)
            compiled = object_stamp(build) != before
            if compiled != compiles:
                raise Failure(f"{what}: the object was {'' if compiled else 'not '}compiled again, expected "
                              f"{'' if compiles else 'not '}\nstderr:\n{stderr}")
            if compiles and ("compiling everything afresh" not in stderr or names not in stderr):
                raise Failure(f"{what}: stderr does not say why everything is compiled again "
                              f"(expected {names!r}):\n{stderr}")
            if not compiles and "afresh" in stderr:
                raise Failure(f"{what}: stderr says the folder is compiled afresh, yet nothing changed:\n{stderr}")
            print(f"ok: {what}: {'compiled again' if compiles else 'nothing compiled'} after a {how}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    if not shutil.which("ninja"):
        sys.exit("ninja is missing (Debian package ninja-build)")
    try:
        main(sys.argv[1])
    except Failure as e:
        print(f"FAILED: {e}")
        sys.exit(1)
