"""quorvel.exe's application manifest: what it asks of Windows, and that Wine loads
Common Controls 6 for the program because of it."""

import os
import re
import xml.etree.ElementTree as ElementTree

from wine_desktop import QuorvelCase, Suite
from windows_system import probe

ASSEMBLY = "{urn:schemas-microsoft-com:asm.v1}"
SECURITY = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_7_TO_11 = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
}
# Wine's side-by-side copy of Common Controls 6 for 64-bit programs.
COMMON_CONTROLS_6 = re.compile(
    r"winsxs\\\\amd64_microsoft\.windows\.common-controls_6595b64144ccf1df_6\.0\.[^\\]*"
    r"\\\\comctl32\.dll", re.IGNORECASE)


class Manifest(QuorvelCase):
    def test_asks_for_common_controls_6_as_invoker_on_windows_7_to_11(self):
        manifest = ElementTree.fromstring(probe("manifest", Suite.quorvel_exe))
        dependencies = [identity.attrib
                        for identity in manifest.iter(ASSEMBLY + "assemblyIdentity")
                        if identity.get("name") == "Microsoft.Windows.Common-Controls"]
        self.assertEqual([(d["version"], d["publicKeyToken"]) for d in dependencies],
                         [("6.0.0.0", "6595b64144ccf1df")])
        levels = [level.attrib for level in manifest.iter(SECURITY + "requestedExecutionLevel")]
        self.assertEqual(levels, [{"level": "asInvoker", "uiAccess": "false"}])
        systems = manifest.iter(COMPATIBILITY + "supportedOS")
        self.assertEqual({system.get("Id") for system in systems}, WINDOWS_7_TO_11)
        # The program keeps the system's ANSI code page: no UTF-8 in its place.
        self.assertEqual([e.tag for e in manifest.iter() if e.tag.endswith("activeCodePage")], [])

    def test_wine_loads_common_controls_6_for_the_program(self):
        quorvel = self.quorvel()
        log = os.path.join(quorvel.dir, "loaddll.log")
        quorvel.process = self.desktop.wine([quorvel.exe], cwd=quorvel.dir, log=log,
                                             env={"WINEDEBUG": "+pid,+loaddll"})
        quorvel.shown_main_window()

        def loaded_by_quorvel():
            with open(log, encoding="latin-1") as file:
                lines = file.read().splitlines()
            # Each line starts with the process's id; the program's loaded quorvel.exe.
            ids = {line.split(":")[0] for line in lines if "quorvel.exe" in line}
            return [line for line in lines if line.split(":")[0] in ids and "Loaded" in line]

        libraries = loaded_by_quorvel()
        self.assertTrue(any(COMMON_CONTROLS_6.search(line) for line in libraries),
                        "\n".join(libraries))
