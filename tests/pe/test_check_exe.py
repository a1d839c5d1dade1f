#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Proves check_exe.py catches faults: each case breaks one thing in a copy of the
executable and expects exactly that thing, and nothing else, to be reported.

Takes the same arguments as check_exe.py.
"""

import os
import sys
import tempfile
import unittest

import pefile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_exe  # noqa: E402

ARGS = None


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
    ("writable code", writableCode, "writable and executable"),
    ("no stack protector", replaceBytes(check_exe.STACK_PROTECTOR_MESSAGE, b"stack smashing detectex"),
     "stack protector"),
    ("link time", setField(lambda pe: pe.FILE_HEADER, "TimeDateStamp", 0x5F000000), "TimeDateStamp"),
]
# What only one machine's image must carry.
MACHINE_CASES = {
    "x86": [("SEH allowed", clearFlag(check_exe.NO_SEH), "NO_SEH")],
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


if __name__ == "__main__":
    ARGS = check_exe.parseArgs(sys.argv[1:])
    unittest.main(argv=sys.argv[:1])
