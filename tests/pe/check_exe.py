#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks what Zanterel.exe carries besides code: headers, version block, manifest, icon,
the TFORM1 form description, and that every function it imports is in Windows Vista.

Run with Debian's Python, which has python3-pefile:
  /usr/bin/python3 check_exe.py Zanterel.exe --form Unit1.form --name Zanterel \
      --version 1.0.0.0 --id org.zanterel.Zanterel --machine x86 \
      --copyright "Copyright 2026 The Zanterel developers. MIT License."
  /usr/bin/python3 check_exe.py ANY.exe --imports-only      # the imports alone
Prints every failed check (what, expected, found) and exits 1 if there was any.
"""

import argparse
import os
import re
import struct
import sys
import xml.etree.ElementTree as ET

import pefile

MACHINES = {"x86": (0x14C, 0x10B), "amd64": (0x8664, 0x20B)}  # (FILE_HEADER.Machine, optional header magic)

RT_ICON, RT_GROUP_ICON, RT_RCDATA, RT_VERSION, RT_MANIFEST = 3, 14, 10, 16, 24
IMAGE_SUBSYSTEM_WINDOWS_GUI = 2
IMAGE_FILE_RELOCS_STRIPPED = 0x0001
DYNAMIC_BASE, NX_COMPAT = 0x0040, 0x0100
HIGH_ENTROPY_VA, NO_SEH = 0x0020, 0x0400
IMAGE_SCN_MEM_EXECUTE, IMAGE_SCN_MEM_WRITE = 0x20000000, 0x80000000
# What GCC's stack protector (libssp) says when a guard value was overwritten: its code is
# in the image only if code compiled with -fstack-protector calls it.
STACK_PROTECTOR_MESSAGE = b"stack smashing detected"
# x86 code that reads or writes fs:[0], the head of the thread's SEH handler chain, as
# registering a handler must: mov eax,[fs:0] / mov [fs:0],eax, mov r32,[fs:0] /
# mov [fs:0],r32 (esp included), push [fs:0], pop [fs:0].
SEH_CHAIN_ACCESS = re.compile(rb"\x64(?:\xA1|\xA3|[\x89\x8B][\x05\x0D\x15\x1D\x25\x2D\x35\x3D]|\xFF\x35|\x8F\x05)"
                              rb"\x00\x00\x00\x00")

ICON_IMAGES = sorted([(64, 8), (48, 8), (32, 8), (24, 8), (16, 8),
                      (256, 32), (64, 32), (48, 32), (32, 32), (24, 32), (16, 32)])

SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}": "Vista",
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "10",
}

# DLLs that ship with every Windows Zanterel supports; anything else (a MinGW runtime
# DLL above all) would stop the program from starting on a clean system.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "comdlg32.dll", "ole32.dll",
    "oleaut32.dll", "shell32.dll", "shlwapi.dll", "advapi32.dll", "windowscodecs.dll",
    "uxtheme.dll", "dwmapi.dll", "imm32.dll", "version.dll", "msvcrt.dll", "ntdll.dll", "bcrypt.dll",
}

# System DLLs that Vista lacks, which the program loads at run time when they are there
# (Dpi.cpp, Win32Canvas.cpp): imported, they would stop it from starting at all.
RUN_TIME_ONLY_DLLS = {
    "shcore.dll": "Windows 8.1",
    "d2d1.dll": "Windows 7, or Vista with its Platform Update",
    "dwrite.dll": "Windows 7, or Vista with its Platform Update",
}

# What Windows Vista's system DLLs export, as far as the program and its MinGW-w64 run
# time (both architectures) import it: each function with the minimum Windows its
# documentation gives. A function missing here fails the check. If its documented minimum
# is Vista or earlier, add it; if not, look it up at run time (GetProcAddress, as Dpi.cpp
# does) rather than import it. msvcrt.dll documents no minimum per function: its names
# here are the C run time that Windows has carried since 2000.
VISTA_EXPORTS = {
    "kernel32.dll": {
        **dict.fromkeys([
            "CloseHandle", "CreateEventA", "CreateEventW", "CreateSemaphoreA", "CreateSemaphoreW", "CreateThread",
            "DeleteCriticalSection",
            "DuplicateHandle", "EnterCriticalSection", "FindResourceW", "FreeLibrary",
            "GetCurrentProcess", "GetCurrentProcessId", "GetCurrentThread", "GetCurrentThreadId",
            "GetHandleInformation", "GetLastError", "GetModuleFileNameW", "GetModuleHandleA",
            "GetModuleHandleW", "GetProcAddress", "GetProcessAffinityMask", "GetStartupInfoA",
            "GetStdHandle", "GetSystemDirectoryW", "GetSystemTimeAsFileTime", "GetThreadContext",
            "GetThreadPriority", "GlobalLock", "GlobalSize", "GlobalUnlock", "InitializeCriticalSection",
            "IsDBCSLeadByteEx", "IsDebuggerPresent",
            "LeaveCriticalSection", "lstrcmpiW", "LoadLibraryA", "LoadLibraryExW", "LoadLibraryW", "LoadResource",
            "LockResource", "MulDiv", "MultiByteToWideChar", "OpenProcess", "OutputDebugStringA",
            "RaiseException", "ReleaseSemaphore", "ResetEvent", "ResumeThread", "SetEvent",
            "SetLastError", "SetProcessAffinityMask", "SetThreadContext", "SetThreadPriority",
            "SetUnhandledExceptionFilter", "SizeofResource", "Sleep", "SuspendThread", "TerminateProcess", "TlsAlloc",
            "TlsFree", "TlsGetValue", "TlsSetValue", "TryEnterCriticalSection", "VirtualProtect", "VirtualQuery",
            "WaitForMultipleObjects", "WaitForSingleObject", "WideCharToMultiByte", "WriteFile",
        ], "2000"),
        **dict.fromkeys([
            "AddVectoredExceptionHandler", "RemoveVectoredExceptionHandler", "SetDllDirectoryW",
            "__C_specific_handler", "RtlAddFunctionTable", "RtlCaptureContext", "RtlLookupFunctionEntry", "RtlUnwindEx",
            "RtlVirtualUnwind",
        ], "XP"),
        "GetTickCount64": "Vista",
    },
    "user32.dll": {
        **dict.fromkeys([
            "AdjustWindowRectEx", "BeginPaint", "CloseClipboard", "CreateWindowExW", "DefWindowProcW",
            "DestroyWindow", "DispatchMessageW", "EndPaint", "EnumDisplayMonitors", "FillRect", "GetActiveWindow",
            "GetAncestor", "GetCaretPos", "GetClassNameW", "GetClientRect", "GetClipboardData", "GetDC", "GetFocus",
            "GetForegroundWindow", "GetKeyState",
            "GetMessageW", "GetMonitorInfoW", "GetNextDlgTabItem",
            "GetParent", "GetScrollInfo", "GetSysColor", "GetSysColorBrush", "GetSystemMetrics",
            "GetWindowLongW", "GetWindowPlacement", "GetWindowRect", "GetWindowTextLengthW",
            "GetWindowTextW", "InSendMessage", "InvalidateRect", "IsChild", "IsIconic", "IsWindow", "IsWindowEnabled",
            "IsWindowVisible", "IsZoomed",
            "LoadCursorW", "LoadImageW", "MapWindowPoints", "MessageBoxW", "MonitorFromPoint",
            "MonitorFromRect", "MonitorFromWindow", "OpenClipboard", "PostQuitMessage", "RegisterClassExW", "ReleaseDC",
            "SendMessageW", "SetFocus", "SetWindowLongW", "SetWindowPlacement", "SetWindowPos",
            "SetWindowTextW", "ShowScrollBar", "ShowWindow", "SystemParametersInfoW", "TranslateMessage",
            "UnregisterClassW", "UpdateWindow", "ValidateRect", "WindowFromDC",
        ], "2000"),
        **dict.fromkeys(["GetWindowLongPtrW", "SetWindowLongPtrW"], "XP"),  # 64-bit
    },
    # The stack protector's random guard value.
    "advapi32.dll": dict.fromkeys(["CryptAcquireContextA", "CryptGenRandom", "CryptReleaseContext"], "2000"),
    "gdi32.dll": dict.fromkeys(["CreateFontIndirectW", "DeleteObject", "GetDeviceCaps"], "2000"),
    "comctl32.dll": {
        "InitCommonControlsEx": "2000",
        # Exported by name from common controls 6, which the manifest asks for.
        **dict.fromkeys(["DefSubclassProc", "RemoveWindowSubclass", "SetWindowSubclass"], "Vista"),
    },
    "ole32.dll": dict.fromkeys(["CoCreateInstance", "CoInitializeEx", "CoUninitialize"], "2000"),
    "msvcrt.dll": {**dict.fromkeys([
        "__C_specific_handler", "__getmainargs", "__initenv", "__iob_func", "__lconv_init",
        "__mb_cur_max", "__p__acmdln", "__p__commode", "__p__fmode", "__set_app_type",
        "__setusermatherr", "_acmdln", "_amsg_exit", "_beginthreadex", "_cexit", "_close", "_commode",
        "_endthreadex", "_errno", "_exit", "_fmode", "_initterm", "_iob", "_lock", "_onexit", "_open", "_read",
        "_setjmp", "_setjmp3", "_strdup", "_ultoa", "_unlock", "_write", "abort", "atoi", "calloc", "exit",
        "fprintf", "fputc", "fputs", "free", "fwrite", "localeconv", "longjmp", "malloc", "memchr",
        "memcmp", "memcpy", "memmove", "memset", "printf", "realloc", "setlocale", "signal",
        "strchr", "strcmp", "strerror", "strlen", "strncmp", "tolower", "toupper", "vfprintf",
        "wcslen",
    ], "2000"), **dict.fromkeys(["___lc_codepage_func", "___mb_cur_max_func"], "XP")},
}

NS = {
    "v1": "urn:schemas-microsoft-com:asm.v1",
    "v3": "urn:schemas-microsoft-com:asm.v3",
    "compat": "urn:schemas-microsoft-com:compatibility.v1",
    "ws2005": "http://schemas.microsoft.com/SMI/2005/WindowsSettings",
    "ws2016": "http://schemas.microsoft.com/SMI/2016/WindowsSettings",
}


class Report:
    def __init__(self):
        self.failures = []
        self.checked = 0

    def expect(self, what, found, wanted):
        self.checked += 1
        if found != wanted:
            self.failures.append(f"{what}: expected {wanted!r}, found {found!r}")
        return found == wanted

    def fail(self, message):
        self.checked += 1
        self.failures.append(message)


def resources(pe, typeId):
    """{name or id: [data of each language]} for one resource type."""
    found = {}
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for typeEntry in directory.entries if directory else []:
        if typeEntry.id != typeId:
            continue
        for nameEntry in typeEntry.directory.entries:
            key = str(nameEntry.name) if nameEntry.name is not None else nameEntry.id
            found[key] = [pe.get_data(lang.data.struct.OffsetToData, lang.data.struct.Size)
                          for lang in nameEntry.directory.entries]
    return found


def checkHeaders(pe, machine, report):
    wantedMachine, wantedMagic = MACHINES[machine]
    report.expect("machine", hex(pe.FILE_HEADER.Machine), hex(wantedMachine))
    report.expect("optional header magic (PE32 or PE32+)", hex(pe.OPTIONAL_HEADER.Magic), hex(wantedMagic))
    report.expect("subsystem", pe.OPTIONAL_HEADER.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI)
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    report.expect("DllCharacteristics DYNAMIC_BASE (ASLR)", bool(flags & DYNAMIC_BASE), True)
    report.expect("DllCharacteristics NX_COMPAT (DEP)", bool(flags & NX_COMPAT), True)
    # Without relocations the loader cannot move the image, so DYNAMIC_BASE would be an empty promise.
    report.expect("relocations kept for ASLR", not pe.FILE_HEADER.Characteristics & IMAGE_FILE_RELOCS_STRIPPED
                  and pe.OPTIONAL_HEADER.DATA_DIRECTORY[5].Size > 0, True)


def checkHardening(pe, machine, data, report):
    """Exploit mitigations beyond ASLR and DEP: NO_SEH on x86 (its runtime unwinds with
    DWARF tables, and an SEH handler in the image could be abused), high-entropy ASLR on
    x86-64, no section both writable and executable, the stack protector linked in."""
    flags = pe.OPTIONAL_HEADER.DllCharacteristics
    if machine == "x86":
        report.expect("DllCharacteristics NO_SEH (no SEH handler in the image)", bool(flags & NO_SEH), True)
        # What makes NO_SEH true: no code in the image touches the handler chain.
        report.expect("code addressing fs:[0] (registering an SEH handler) at",
                      [hex(pe.OPTIONAL_HEADER.ImageBase + s.VirtualAddress + m.start())
                       for s in pe.sections if s.Characteristics & IMAGE_SCN_MEM_EXECUTE
                       for m in SEH_CHAIN_ACCESS.finditer(s.get_data())], [])
    else:
        report.expect("DllCharacteristics HIGH_ENTROPY_VA (64-bit ASLR)", bool(flags & HIGH_ENTROPY_VA), True)
    both = IMAGE_SCN_MEM_EXECUTE | IMAGE_SCN_MEM_WRITE
    report.expect("sections both writable and executable",
                  [s.Name.rstrip(b"\0").decode(errors="replace") for s in pe.sections if s.Characteristics & both == both],
                  [])
    report.expect("stack protector (libssp) linked in", data.find(STACK_PROTECTOR_MESSAGE) >= 0, True)


def checkReproducible(pe, report):
    """Nothing in the headers that changes from build to build."""
    report.expect("link time in the file header (TimeDateStamp)", pe.FILE_HEADER.TimeDateStamp, 0)


def checkVersion(pe, args, report):
    blocks = resources(pe, RT_VERSION)
    report.expect("version resources", list(blocks), [1])
    if not hasattr(pe, "VS_FIXEDFILEINFO"):
        report.fail("version block: no fixed part (VS_FIXEDFILEINFO) could be read")
        return
    parts = [int(p) for p in args.version.split(".")]
    ms, ls = parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]
    fixed = pe.VS_FIXEDFILEINFO[0]
    for field, wanted in (("Signature", 0xFEEF04BD), ("StrucVersion", 0x10000),
                          ("FileVersionMS", ms), ("FileVersionLS", ls),
                          ("ProductVersionMS", ms), ("ProductVersionLS", ls),
                          ("FileFlagsMask", 0x3F), ("FileFlags", 0), ("FileOS", 0x4),
                          ("FileType", 0x1), ("FileSubtype", 0), ("FileDateMS", 0), ("FileDateLS", 0)):
        report.expect(f"version block {field}", hex(getattr(fixed, field)), hex(wanted))
    tables, translations = {}, []
    for info in pe.FileInfo[0] if hasattr(pe, "FileInfo") else []:
        if info.Key == b"StringFileInfo":
            for table in info.StringTable:
                tables[table.LangID.decode()] = {k.decode(): v.decode() for k, v in table.entries.items()}
        elif info.Key == b"VarFileInfo":
            for var in info.Var:
                translations += [int(v, 16) for v in var.entry.get(b"Translation", "").split()]
    report.expect("version string tables", sorted(tables), ["040904E4"])
    wantedStrings = {"FileDescription": args.name, "FileVersion": args.version, "ProgramID": args.id,
                     "ProductName": args.name, "ProductVersion": args.version,
                     "LegalCopyright": args.copyright}
    strings = tables.get("040904E4", {})
    for key in sorted(set(wantedStrings) | set(strings)):
        report.expect(f"version string {key}", strings.get(key), wantedStrings.get(key))
    report.expect("version translation (language, code page)", [hex(t) for t in translations], ["0x409", "0x4e4"])


def checkManifest(pe, args, report):
    manifests = resources(pe, RT_MANIFEST)
    # Windows reads the manifest with id 1 of type 24 and ignores the others, so a second
    # one (say, a default from the toolchain) means one of them is silently lost.
    report.expect("manifest resources (type 24) as (id, languages)",
                  [(k, len(v)) for k, v in manifests.items()], [(1, 1)])
    if 1 not in manifests:
        return
    try:
        root = ET.fromstring(manifests[1][0])
    except ET.ParseError as e:
        report.fail(f"manifest: not well-formed XML: {e}")
        return

    def attrs(path):
        node = root.find(path, NS)
        return dict(node.attrib) if node is not None else None

    def text(path):
        node = root.find(path, NS)
        return node.text.strip() if node is not None and node.text else None

    report.expect("manifest root", (root.tag, root.get("manifestVersion")), (f"{{{NS['v1']}}}assembly", "1.0"))
    report.expect("manifest assemblyIdentity", attrs("v1:assemblyIdentity"),
                  {"type": "win32", "name": args.id, "version": args.version, "processorArchitecture": args.machine})
    report.expect("manifest common-controls dependency",
                  attrs("v1:dependency/v1:dependentAssembly/v1:assemblyIdentity"),
                  {"type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
                   "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"})
    report.expect("manifest requestedExecutionLevel",
                  attrs("v3:trustInfo/v3:security/v3:requestedPrivileges/v3:requestedExecutionLevel"),
                  {"level": "asInvoker", "uiAccess": "false"})
    ids = [n.get("Id", "").lower() for n in root.findall("compat:compatibility/compat:application/compat:supportedOS", NS)]
    report.expect("manifest supportedOS", sorted(SUPPORTED_OS.get(i, i) for i in ids), sorted(SUPPORTED_OS.values()))
    settings = "v3:application/v3:windowsSettings/"
    report.expect("manifest dpiAware", text(settings + "ws2005:dpiAware"), "true/pm")
    report.expect("manifest dpiAwareness", text(settings + "ws2016:dpiAwareness"), "PerMonitorV2")


def iconImage(data):
    """(size, bits per pixel, stored as PNG) of one RT_ICON image, or None if it is neither PNG nor DIB."""
    if data.startswith(b"\x89PNG\r\n\x1a\n") and data[12:16] == b"IHDR":
        width, height, depth, colourType = struct.unpack(">IIBB", data[16:26])
        return (width if width == height else (width, height), depth * 4 if colourType == 6 else None, True)
    if len(data) >= 40 and struct.unpack("<I", data[:4])[0] == 40:
        width, height, _, bits = struct.unpack("<iiHH", data[4:16])
        return (width if height == 2 * width else (width, height), bits, False)
    return None


def checkIcon(pe, report):
    groups = resources(pe, RT_GROUP_ICON)
    report.expect("icon groups", sorted(groups), ["MAINICON"])
    if "MAINICON" not in groups:
        return
    group = groups["MAINICON"][0]
    reserved, kind, count = struct.unpack("<HHH", group[:6])
    report.expect("MAINICON header (reserved, type, count)", (reserved, kind, count), (0, 1, len(ICON_IMAGES)))
    icons = resources(pe, RT_ICON)
    listed, stored = [], []
    for i in range(count):
        width, height, colours, _, planes, bits, size, iconId = struct.unpack("<BBBBHHIH", group[6 + 14 * i:20 + 14 * i])
        listed.append(((width or 256) if width == height else (width, height), bits))
        if iconId not in icons:
            report.fail(f"MAINICON image {i}: RT_ICON {iconId} is missing")
            continue
        data = icons[iconId][0]
        report.expect(f"MAINICON image {i} byte count", len(data), size)
        image = iconImage(data)
        if image is None:
            report.fail(f"MAINICON image {i}: neither a PNG nor a BITMAPINFOHEADER DIB")
            continue
        stored.append(image)
        report.expect(f"MAINICON image {i} as stored vs. as listed (size, bits)", image[:2], listed[-1])
        # Windows reads a 32-bit image stored as PNG at any size since Vista, about ten times
        # smaller than as a DIB; a palette image has no PNG form there.
        report.expect(f"MAINICON image {i} ({image[0]} px, {listed[-1][1]} bits) stored as PNG", image[2],
                      listed[-1][1] == 32)
    report.expect("MAINICON images (size, bits per pixel)", sorted(listed), ICON_IMAGES)


def checkForm(pe, formPath, report):
    with open(formPath, "rb") as f:
        wanted = f.read()
    forms = resources(pe, RT_RCDATA).get("TFORM1")
    if forms is None:
        report.fail("RCDATA TFORM1: missing")
        return
    report.expect("RCDATA TFORM1 languages", len(forms), 1)
    report.expect(f"RCDATA TFORM1 byte-equal to {formPath}", forms[0] == wanted, True)


def checkImports(pe, report):
    """Every imported DLL is a system DLL that Vista has, every imported function one that
    Vista's DLL exports. Delay-loaded imports count too: they fail at the first call instead."""
    entries = getattr(pe, "DIRECTORY_ENTRY_IMPORT", []) + getattr(pe, "DIRECTORY_ENTRY_DELAY_IMPORT", [])
    report.expect("imports anything at all", bool(entries), True)
    dlls = [e.dll.decode().lower() for e in entries]
    foreign = sorted(d for d in dlls if d not in SYSTEM_DLLS and d not in RUN_TIME_ONLY_DLLS)
    report.expect("imported DLLs that are not Windows system DLLs", foreign, [])
    for dll in sorted(d for d in dlls if d in RUN_TIME_ONLY_DLLS):
        report.fail(f"{dll} is imported, but came with {RUN_TIME_ONLY_DLLS[dll]}: the program would not start "
                    "on Vista; load it at run time (loadSystemLibrary) instead")
    for entry, dll in zip(entries, dlls):
        if dll not in SYSTEM_DLLS:
            continue  # already reported as a whole
        known = VISTA_EXPORTS.get(dll, {})
        for function in entry.imports:
            name = function.name.decode() if function.name else f"ordinal {function.ordinal}"
            report.checked += 1
            if name not in known:
                report.failures.append(
                    f"{dll}!{name} is not among what Windows Vista's {dll} exports: it needs a newer Windows. "
                    "Look it up at run time (GetProcAddress), or, if its documented minimum is Vista or "
                    f"earlier, add it to VISTA_EXPORTS in {os.path.basename(__file__)}")


def check(path, args):
    """Every check on the executable at `path`; returns the Report."""
    report = Report()
    try:
        pe = pefile.PE(path)
    except (OSError, pefile.PEFormatError) as e:
        report.fail(f"{path}: cannot be read as a PE file: {e}")
        return report
    if args.imports_only:
        checkImports(pe, report)
        return report
    checkHeaders(pe, args.machine, report)
    checkHardening(pe, args.machine, pe.__data__, report)
    checkReproducible(pe, report)
    checkVersion(pe, args, report)
    checkManifest(pe, args, report)
    checkIcon(pe, report)
    checkForm(pe, args.form, report)
    checkImports(pe, report)
    return report


def parseArgs(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--imports-only", action="store_true", help="check only what the executable imports")
    parser.add_argument("--form", help="the form description TFORM1 must equal")
    parser.add_argument("--name", help="the program's name")
    parser.add_argument("--version", help="its four-part version, like 1.0.0.0")
    parser.add_argument("--id", help="its reverse-domain identifier")
    parser.add_argument("--copyright", help="the version block's LegalCopyright")
    parser.add_argument("--machine", choices=sorted(MACHINES))
    args = parser.parse_args(argv)
    if args.imports_only:
        return args
    missing = [f"--{k}" for k in ("form", "name", "version", "id", "copyright", "machine") if getattr(args, k) is None]
    if missing:
        parser.error(f"{', '.join(missing)} needed, unless --imports-only")
    if len(args.version.split(".")) != 4 or not all(p.isdigit() for p in args.version.split(".")):
        parser.error(f"--version {args.version!r}: expected four numbers separated by dots")
    return args


def main(argv):
    args = parseArgs(argv)
    report = check(args.exe, args)
    for failure in report.failures:
        print(f"FAIL {args.exe}: {failure}")
    print(f"{args.exe}: {report.checked - len(report.failures)} of {report.checked} checks passed")
    return 1 if report.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
