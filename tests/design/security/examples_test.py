"""Runs design_tour, verify and list_parts together: examples_test.py DESIGN_TOUR VERIFY LIST_PARTS"""

import pathlib
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
import zipfile

DESIGN_TOUR, VERIFY, LIST_PARTS = sys.argv[1:4]


def run(*command):
    return subprocess.run(command, capture_output=True, text=True, timeout=300)


class Examples(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory = pathlib.Path(cls.enterClassContext(tempfile.TemporaryDirectory()))
        cls.design = cls.directory / "design.zel"
        cls.tour = run(DESIGN_TOUR, cls.directory)

    def rewritten(self, change):
        """A copy in which change(name, bytes) gives each entry its bytes, or None to drop it."""
        copy = self.directory / "rewritten.zel"
        with zipfile.ZipFile(self.design) as source, zipfile.ZipFile(copy, "w") as target:
            for name in source.namelist():
                if (content := change(name, source.read(name))) is not None:
                    target.writestr(name, content)
        return copy

    def test_tour_leaves_its_key_and_certificate(self):
        self.assertEqual(self.tour.returncode, 0, self.tour.stderr)
        self.assertIn("Unit cost", self.tour.stdout)
        key = (self.directory / "key.bin").stat()
        self.assertEqual((key.st_size, stat.S_IMODE(key.st_mode)), (32, 0o600))
        self.assertIn("Design tour", run("openssl", "x509", "-subject", "-in", self.directory / "signer.pem").stdout)

    def test_copy_keeps_protection_and_signature(self):
        copy = self.directory / "copy.zel"
        self.assertIn("quote.txt\ttext/plain\tprotected\n", run(LIST_PARTS, self.design, copy).stdout)
        verdict = run(VERIFY, copy)
        self.assertEqual(verdict.returncode, 0)
        self.assertIn("signature valid, coverage complete", verdict.stdout)

    def test_verify_refuses_what_is_altered_unsigned_or_missing(self):
        altered = run(VERIFY, self.rewritten(lambda name, content: content.replace(b"CuSn10", b"CuSn12")))
        self.assertEqual(altered.returncode, 1)
        self.assertIn("signature invalid", altered.stdout)

        unsigned = run(VERIFY, self.rewritten(lambda name, content: None if name.endswith(".psdsxs") else content))
        self.assertEqual(unsigned.returncode, 1)
        self.assertIn("not signed", unsigned.stdout)

        self.assertEqual(run(VERIFY, self.directory / "missing.zel").returncode, 1)
        self.assertEqual(run(VERIFY).returncode, 2)


    def test_damaged_signature_parts_are_left_out_and_hide_no_other(self):
        signature = b"http://schemas.openxmlformats.org/package/2006/relationships/digital-signature/signature"
        protected = b"/Confidential/Costing"
        targets = (b"/missing.psdsxs", protected + b".assets/quote.txt", protected, b"/_rels/.rels")
        extra = b"".join(
            b'<Relationship Id="X%d" Type="%s" Target="%s"/>' % (number, signature, target)
            for number, target in enumerate(targets)
        )
        verdict = run(
            VERIFY,
            self.rewritten(
                lambda name, content: content.replace(b"</Relationships>", extra + b"</Relationships>")
                if name.endswith("origin.psdsor.rels")
                else content
            ),
        )
        self.assertEqual(verdict.returncode, 0, verdict.stdout + verdict.stderr)
        self.assertEqual(verdict.stdout.count("signature valid"), 1)

        damages = [
            lambda content: content[: len(content) // 2],
            lambda content: content[:100] + bytes([content[100] ^ 1]) + content[101:],
            lambda content: b"",
        ]
        for damage in damages:
            damaged = self.rewritten(lambda name, content: damage(content) if name.endswith(".psdsxs") else content)
            verdict = run(VERIFY, damaged)
            self.assertEqual(verdict.returncode, 1)
            self.assertNotIn("signature valid", verdict.stdout)
            self.assertNotIn("verify:", verdict.stderr)
            self.assertRegex(verdict.stderr, "^(warning|error): ")

        elsewhere = run(
            VERIFY,
            self.rewritten(
                lambda name, content: content.replace(b"xml-signature/", b"")
                if name.endswith(".psdsor.rels")
                else content
            ),
        )
        self.assertEqual(elsewhere.returncode, 1)
        self.assertIn("not signed", elsewhere.stdout)

        origin = b"/package/services/digital-signature/origin.psdsor"
        for target in (protected, protected + b".assets/quote.txt", b"/missing"):

            def moved(name, content):
                return content.replace(origin, target) if name == "_rels/.rels" else content

            verdict = run(VERIFY, self.rewritten(moved))
            self.assertEqual(verdict.returncode, 1)
            self.assertIn("not signed", verdict.stdout)
            self.assertNotIn("verify:", verdict.stderr)

    @unittest.skipUnless(shutil.which("xmlsec1"), "needs xmlsec1")
    def test_verify_refuses_what_xmlsec_refuses(self):
        canonical = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315"
        transforms = f'<Transforms><Transform Algorithm="{canonical}"/></Transforms>'
        time = "http://schemas.openxmlformats.org/package/2006/digital-signature"
        edits = [
            ("<Manifest>", '<Manifest Extra="1">'),
            ("<Manifest>", "<Manifest><Extra/>"),
            ("<SignedInfo>", '<SignedInfo Extra="1">'),
            ("<SignatureMethod", "<Extra/><SignatureMethod"),
            ('#Object"><DigestMethod', '#Object">' + transforms + "<DigestMethod"),
            ('+xml"><DigestMethod', '+xml">' + transforms + "<DigestMethod"),
            ('xmldsig#sha1"', 'xmlenc#sha256"'),
            (canonical + '"', canonical + '#WithComments"'),
            (canonical, "http://www.w3.org/2001/10/xml-exc-c14n#"),
            ('Id="idSignatureTime"', 'Id="idSigningTime"'),
            ("<Format>", f'<t:Format xmlns:t="{time}">'),
            ("</Manifest>", "</Manifest>\n"),
        ]
        for old, new in edits:
            with self.subTest(new):

                def edited(name, content):
                    if not name.endswith(".psdsxs"):
                        return content
                    text = content.decode().replace(old, new, 1)
                    if new.startswith("<t:"):
                        text = text.replace("</Format>", "</t:Format>", 1)
                    (self.directory / "signature.xml").write_text(text)
                    return text.encode()

                verdict = run(VERIFY, self.rewritten(edited))
                self.assertIn("signature invalid", verdict.stdout)
                self.assertEqual(verdict.returncode, 1)
                xmlsec = ("xmlsec1", "verify", "--ignore-manifests", "--id-attr:Id", "Object")
                self.assertNotEqual(run(*xmlsec, self.directory / "signature.xml").returncode, 0)


unittest.main(argv=sys.argv[:1])
