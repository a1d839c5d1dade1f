#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Lists every command the scripts, the tests and the build run, with the
Debian package that provides it here, and fails when a package that no list
in scripts/packages.sh names provides one: on a fresh machine the scripts
would not install it.

    check_commands.py SOURCE_DIR [--list]

Read from what git tracks: bash scripts (the first word of each command,
after sudo, env, timeout, nice and the like; the scripts' own functions and
bash's builtins left out); Python (the first string of each list or tuple,
and the strings handed to shutil.which and require_tools); CMake
(find_program's names, the first word after COMMAND, the toolchains'
compilers and the presets'). A word counts as a command when it names an
executable here (PATH or an absolute path); what names none is not a
command on this machine either, and is only listed with --list.

The package is what dpkg -S says owns the file, following symbolic links
(alternatives included) until a package owns one. A package passes when a
list in scripts/packages.sh names it, or when every Debian system has it:
Essential (coreutils, bash, dpkg, ...) or of priority required. Versions are
not compared: a machine with newer packages than the lists name passes the
same.
"""

import ast
import json
import os
import re
import shlex
import subprocess
import sys

PATH = "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"
# Words that hand the rest of a command to another program: the command is
# the next word (after the wrapper's own options and, for timeout, its time).
WRAPPERS = {"sudo", "env", "timeout", "nice", "exec", "command", "xargs", "as_root", "nohup", "stdbuf"}
SEPARATORS = {"|", "||", "&&", ";", ";;", "(", "&", "then", "do", "else", "elif", "if", "while", "until", "!",
              "{", "$(", "`"}
PYTHON_CALLS = {"which", "require_tools"}


def git_files(source, *patterns):
    listed = subprocess.run(["git", "-C", source, "ls-files", "-z", "--", *patterns],
                            capture_output=True, check=True).stdout.split(b"\0")
    return [os.path.join(source, p.decode()) for p in listed if p]


def bash_functions(paths):
    names = set()
    for path in paths:
        with open(path) as f:
            names.update(re.findall(r"^\s*([A-Za-z_][\w-]*)\s*\(\)", f.read(), re.M))
    return names


def strip_comment(line):
    """The line without a comment: from a # that starts a word outside quotes."""
    quote = None
    for i, c in enumerate(line):
        if quote:
            quote = None if c == quote else quote
        elif c in "'\"":
            quote = c
        elif c == "#" and (i == 0 or line[i - 1] in " \t;"):
            return line[:i]
    return line


def bash_words(path=None, text=None):
    """The words in command position of a bash script (its path, or its text)."""
    if text is None:
        with open(path) as f:
            text = f.read()
    text = re.sub(r"\\\n", " ", text)  # continued lines
    text = "\n".join(strip_comment(line) for line in text.splitlines())
    text = text.replace("$(", " ( ").replace("`", " ` ")
    lexer = shlex.shlex(text.replace("\n", " ; "), posix=True, punctuation_chars=";&|()")
    lexer.whitespace_split = True
    lexer.commenters = ""
    words, position = [], True
    try:
        tokens = list(lexer)
    except ValueError:  # a quote shlex cannot follow: read it line by line
        tokens = []
        for line in text.splitlines():
            try:
                words_of_line = shlex.shlex(line, posix=True, punctuation_chars=";&|()")
                words_of_line.whitespace_split = True
                tokens += list(words_of_line) + [";"]
            except ValueError:
                tokens.append(";")
    skip_number = False
    for token in tokens:
        if token in SEPARATORS or token.startswith("$("):
            position = True
            continue
        if not position:
            continue
        if re.match(r"^[A-Za-z_]\w*(\[.*\])?\+?=", token):  # an assignment before the command
            continue
        if skip_number and re.match(r"^[0-9.]+[smhd]?$", token):  # timeout's time, xargs's counts
            continue
        if token.startswith("-"):  # a wrapper's option
            continue
        words.append(token)
        position = skip_number = token in WRAPPERS
    return words


# How the reader sees bash: (a script's text, the commands it must find in it).
BASH_CASES = [
    ("timeout 10 foo --x | bar -y", ["timeout", "foo", "bar"]),
    ("as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y x", ["as_root", "env", "apt-get"]),
    ('work=$(mktemp -d)\nrm -rf "$work"', ["mktemp", "rm"]),
    ("printf '%s\\0' a | xargs -0 -n 1 -P 2 clang-tidy -p d", ["printf", "xargs", "clang-tidy"]),
    ("a && b || c; d\nif e; then f; fi", ["a", "b", "c", "d", "e", "f"]),
    ("echo 'not | grep' # awk", ["echo"]),
    ("long \\\n  --option value\nnext", ["long", "next"]),
]


def check_bash_reader():
    for text, commands in BASH_CASES:
        found = [w for w in bash_words(text=text) if w not in ("if", "then", "fi")]
        if found != commands:
            raise SystemExit(f"FAILED: the bash reader found {found} in {text!r}, expected {commands}")


def python_words(path):
    with open(path) as f:
        tree = ast.parse(f.read(), path)
    words = []
    for node in ast.walk(tree):
        if isinstance(node, (ast.List, ast.Tuple)) and node.elts:
            first = node.elts[0]
            if isinstance(first, ast.Constant) and isinstance(first.value, str):
                words.append(first.value)
        elif isinstance(node, ast.Call):
            name = getattr(node.func, "attr", None) or getattr(node.func, "id", None)
            if name in PYTHON_CALLS:
                words += [a.value for a in node.args if isinstance(a, ast.Constant) and isinstance(a.value, str)]
    return words


def cmake_words(path):
    with open(path) as f:
        text = re.sub(r"#.*", "", f.read())
    words = re.findall(r"\bCOMMAND\s+([^\s)$\"<]+)", text)
    for names in re.findall(r"find_program\(\s*\w+\s+(?:NAMES\s+)?([^)]*)\)", text):
        words += [n for n in names.split() if n.isupper() is False and not n.startswith("$")]
    words += re.findall(r"set\(CMAKE_\w+_COMPILER\s+([^\s)]+)\)", text)
    return words


def preset_words(path):
    with open(path) as f:
        presets = json.load(f)
    return [p.get("cacheVariables", {}).get("CMAKE_CXX_COMPILER", "c++") for p in presets["configurePresets"]]


def resolve(word):
    """The executables a word may name here, in PATH's order (empty when none)."""
    if not re.match(r"^(/[\w./+-]+|[\w][\w.+-]*)$", word):
        return []
    candidates = [word] if word.startswith("/") else [os.path.join(folder, word) for folder in PATH.split(":")]
    return [c for c in candidates if os.path.isfile(c) and os.access(c, os.X_OK)]


def dpkg_owners(paths):
    """{path: package} for each path dpkg knows, in one call."""
    if not paths:
        return {}
    done = subprocess.run(["dpkg", "-S", *paths], capture_output=True, text=True)
    owners = {}
    for line in done.stdout.splitlines():
        if line.startswith("diversion by"):
            continue
        packages, _, path = line.partition(": ")
        if path in paths:
            owners[path] = packages.split(",")[0].strip()
    return owners


def aliases(path):
    """The names dpkg may know a file by: itself and, with /bin merged into /usr/bin, its twin."""
    names = [path]
    for merged, old in (("/usr/bin/", "/bin/"), ("/usr/sbin/", "/sbin/"), ("/usr/lib/", "/lib/")):
        if path.startswith(merged):
            names.append(old + path[len(merged):])
        elif path.startswith(old):
            names.append(merged + path[len(old):])
    return names


def packages_of(executables):
    """{executable: package}: the first file along each one's chain of links that a package owns."""
    chains = {}
    for exe in executables:
        chain, hop = [], exe
        for _ in range(10):
            chain += aliases(hop)
            if not os.path.islink(hop):
                break
            hop = os.path.normpath(os.path.join(os.path.dirname(hop), os.readlink(hop)))
        chain.append(os.path.realpath(exe))
        chains[exe] = chain
    owners = dpkg_owners(sorted({p for chain in chains.values() for p in chain}))
    return {exe: next((owners[p] for p in chain if p in owners), None) for exe, chain in chains.items()}


def listed_packages(source):
    """{package: list name} for every *_PACKAGES list of scripts/packages.sh."""
    script = os.path.join(source, "scripts", "packages.sh")
    done = subprocess.run(["bash", "-c", f'source "{script}"; for v in ${{!PACKAGES*}} $(compgen -A variable |'
                                         f' grep "_PACKAGES$"); do declare -n l=$v; for p in "${{l[@]}}"; do'
                                         f' echo "$v $p"; done; unset -n l; done'],
                          capture_output=True, text=True, check=True)
    lists = {}
    for line in done.stdout.splitlines():
        name, package = line.split()
        lists.setdefault(package.split(":")[0].split("/")[0], name)
    return lists


def everyone_has(package):
    done = subprocess.run(["dpkg-query", "-W", "-f=${Essential} ${Priority}", package],
                          capture_output=True, text=True)
    essential, _, priority = done.stdout.partition(" ")
    if essential == "yes":
        return "Essential"
    return "priority required" if priority == "required" else None


def main(source, show_all):
    check_bash_reader()
    source = os.path.abspath(source)
    bash = git_files(source, "*.sh", ".ci/run")
    functions = bash_functions(bash)
    builtins = set(subprocess.run(["bash", "-c", "compgen -b; compgen -k"], capture_output=True, text=True,
                                  check=True).stdout.split())
    used = {}  # word: first file that uses it
    for path in bash:
        for word in bash_words(path):
            if word not in functions and word not in builtins:
                used.setdefault(word, path)
    for path in git_files(source, "*.py"):
        for word in python_words(path):
            used.setdefault(word, path)
    for path in git_files(source, "*CMakeLists.txt", "*.cmake"):
        for word in cmake_words(path):
            used.setdefault(word, path)
    for word in preset_words(os.path.join(source, "CMakePresets.json")):
        used.setdefault(word, os.path.join(source, "CMakePresets.json"))

    executables = {word: resolve(word) for word in used}
    commands = {w: e for w, e in executables.items() if e and not e[0].startswith(source + "/")}
    owners = packages_of(sorted({exe for found in commands.values() for exe in found}))
    lists = listed_packages(source)
    rows, missing = [], []
    for word in sorted(commands):
        # The first one a package owns: a file of this machine's own (under
        # /usr/local, say) is not what a fresh machine would run.
        exe, package = next(((e, owners[e]) for e in commands[word] if owners[e]), (commands[word][0], None))
        bare = package.split(":")[0] if package else None
        named = lists.get(bare) if bare else None
        why = named or (everyone_has(bare) if bare else None)
        where = os.path.relpath(used[word], source)
        rows.append(f"{word:34} {package or '(no package)':32} {why or 'NOT IN ANY LIST'}  ({where})")
        if not why:
            missing.append(f"{word} ({exe}, used in {where}): "
                           + (f"package {package}, which no list in scripts/packages.sh names"
                              if package else "no Debian package owns it"))
    print("\n".join(rows))
    if show_all:
        print("\nnot commands here:", " ".join(sorted(w for w, e in executables.items() if not e)))
    if missing:
        print("\nFAILED: commands a fresh machine would lack:\n  " + "\n  ".join(missing))
        return 1
    print(f"\nok: each of the {len(rows)} commands comes from a package a list names, or that every Debian has")
    return 0


if __name__ == "__main__":
    arguments = [a for a in sys.argv[1:] if a != "--list"]
    if len(arguments) != 1:
        sys.exit(__doc__)
    sys.exit(main(arguments[0], "--list" in sys.argv))
