#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Proves check_exe.py catches faults: each case breaks one thing in a copy of the
executable and expects exactly that thing, and nothing else, to be reported.

Takes the same arguments as check_exe.py, after --newer-import-exe PATH: a program that
imports GetDpiForWindow statically (NewerImport.cpp), which the check must refuse.
"""

import argparse
import contextlib
import io
import os
import sys
import tempfile
import unittest

import pefile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_exe  # noqa: E402

ARGS = None
NEWER_IMPORT_EXE = None


def setField(getStruct, field, value):
    def apply(pe, data):
        setattr(getStruct(pe), field, value)
        return pe.write()
    return apply


def clearFlag(bit):
    def apply(pe, data):
        pe.OPTIONAL_HEADER.DllCharacteristics &= ~bit
        return pe.write()
    return apply


def writableCode(pe, data):
    section = next(s for s in pe.sections if s.Characteristics & check_exe.IMAGE_SCN_MEM_EXECUTE)
    section.Characteristics |= check_exe.IMAGE_SCN_MEM_WRITE
    return pe.write()


def replaceBytes(old, new):
    def apply(pe, data):
        assert data.count(old) >= 1 and len(old) == len(new), f"cannot patch {old!r}"
        return data.replace(old, new, 1)
    return apply


def resourceType(pe, typeId):
    return next(e for e in pe.DIRECTORY_ENTRY_RESOURCE.entries if e.id == typeId)


def firstIconBitCount(pe, data):
    group = resourceType(pe, check_exe.RT_GROUP_ICON).directory.entries[0].directory.entries[0].data.struct
    at = pe.get_offset_from_rva(group.OffsetToData) + 6 + 6  # GRPICONDIR, then entry 0's wBitCount
    return data[:at] + bytes([4]) + data[at + 1:]


def renamedImport(old, new):
    """Renames an imported function or DLL in the copy; the new name may be shorter."""
    def apply(pe, data):
        at = [pe.get_offset_from_rva(e.struct.Name) for e in pe.DIRECTORY_ENTRY_IMPORT if e.dll.decode() == old]
        at += [f.name_offset for e in pe.DIRECTORY_ENTRY_IMPORT for f in e.imports if f.name == old.encode()]
        new0 = new.encode() + b"\0" * (len(old) + 1 - len(new))
        assert len(at) == 1 and len(new0) == len(old) + 1, f"cannot rename {old!r}"
        return data[:at[0]] + new0 + data[at[0] + len(new0):]
    return apply


def foreignImport(pe, data):
    entry = pe.DIRECTORY_ENTRY_IMPORT[0]
    at = pe.get_offset_from_rva(entry.struct.Name)
    return data[:at] + b"x" * (len(entry.dll) - 4) + b".dll" + data[at + len(entry.dll):]


# (what is broken, how, text every reported failure must contain)
CASES = [
    ("machine", setField(lambda pe: pe.FILE_HEADER, "Machine", 0x1C0), "machine"),
    ("console subsystem", setField(lambda pe: pe.OPTIONAL_HEADER, "Subsystem", 3), "subsystem"),
    ("no DEP", clearFlag(check_exe.NX_COMPAT), "NX_COMPAT"),
    ("file flags", setField(lambda pe: pe.VS_FIXEDFILEINFO[0], "FileFlags", 1), "FileFlags"),
    ("program id", replaceBytes(".Zanterel\0".encode("utf-16-le"), ".Zanterxl\0".encode("utf-16-le")),
     "version string ProgramID"),
    ("dpi awareness", replaceBytes(b">PerMonitorV2<", b">PerMonitorV1<"), "dpiAwareness"),
    ("execution level", replaceBytes(b'"asInvoker"', b'"asInvokex"'), "requestedExecutionLevel"),
    ("manifest under another type",
     setField(lambda pe: resourceType(pe, check_exe.RT_MANIFEST).struct, "Name", 25), "manifest resources"),
    ("icon bit depth", firstIconBitCount, "MAINICON image"),
    ("form description", replaceBytes(b"Caption = 'Form1'", b"Caption = 'Form2'"), "TFORM1"),
    ("runtime DLL import", foreignImport, "not Windows system DLLs"),
    ("a function newer than Vista", renamedImport("GetSystemMetrics", "GetDpiForWindow"),
     "user32.dll!GetDpiForWindow is not among what Windows Vista's user32.dll exports: it needs a newer Windows"),
    ("d2d1 imported", renamedImport("ole32.dll", "d2d1.dll"), "d2d1.dll is imported, but came with Windows 7"),
    ("writable code", writableCode, "writable and executable"),
    ("no stack protector", replaceBytes(check_exe.STACK_PROTECTOR_MESSAGE, b"stack smashing detectex"),
     "stack protector"),
    ("link time", setField(lambda pe: pe.FILE_HEADER, "TimeDateStamp", 0x5F000000), "TimeDateStamp"),
]
# What only one machine's image must carry.
MACHINE_CASES = {
    "x86": [("SEH allowed", clearFlag(check_exe.NO_SEH), "NO_SEH"),
            # The start-up code reads the TEB's own address, fs:[0x18]; made fs:[0], the chain's head.
            ("SEH chain read", replaceBytes(b"\x64\xa1\x18\x00\x00\x00", b"\x64\xa1\x00\x00\x00\x00"), "fs:[0]")],
    "amd64": [("low-entropy ASLR", clearFlag(check_exe.HIGH_ENTROPY_VA), "HIGH_ENTROPY_VA")],
}


class BrokenCopies(unittest.TestCase):
    def test_original_passes(self):
        self.assertEqual(check_exe.check(ARGS.exe, ARGS).failures, [])

    def test_each_fault_is_reported(self):
        with open(ARGS.exe, "rb") as f:
            original = f.read()
        with tempfile.TemporaryDirectory() as tmp:
            for what, breakIt, expected in CASES + MACHINE_CASES[ARGS.machine]:
                with self.subTest(what):
                    broken = breakIt(pefile.PE(data=original), original)
                    self.assertNotEqual(broken, original)
                    path = os.path.join(tmp, "broken.exe")
                    with open(path, "wb") as f:
                        f.write(broken)
                    failures = check_exe.check(path, ARGS).failures
                    self.assertTrue(failures, "no failure reported")
                    for failure in failures:
                        self.assertIn(expected, failure)


    def test_a_program_importing_a_newer_function_fails(self):
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            status = check_exe.main([NEWER_IMPORT_EXE, "--imports-only"])
        self.assertEqual(status, 1, out.getvalue())
        self.assertIn("user32.dll!GetDpiForWindow is not among what Windows Vista's user32.dll exports: it needs a "
                      "newer Windows", out.getvalue())


if __name__ == "__main__":
    first = argparse.ArgumentParser(add_help=False)
    first.add_argument("--newer-import-exe", required=True)
    known, rest = first.parse_known_args(sys.argv[1:])
    NEWER_IMPORT_EXE = known.newer_import_exe
    ARGS = check_exe.parseArgs(rest)
    unittest.main(argv=sys.argv[:1])
