"""Has other people's software judge the files that list_parts copies. Usage: list_parts_test.py LIST_PARTS"""

import io
import pathlib
import subprocess
import sys
import tempfile
import unittest
import zipfile
from xml.etree import ElementTree

import docx

LIST_PARTS = sys.argv.pop(1)
TEMPLATE = pathlib.Path(docx.__file__).parent / "templates" / "default.docx"

# Packages with the habits of other producers: for each, its entries in order and the content type of every part.
FOREIGN = {
    "overrides only, content types last.xlsx": (
        {
            "_rels/.rels": '<Relationships><Relationship Id="a" Type="t" Target="xl/workbook.xml"/></Relationships>',
            "xl/workbook.xml": "<workbook/>",
            "xl/_rels/workbook.xml.rels": '<Relationships><Relationship Id="a" Type="t" Target="./Macros.BIN"/>'
            '<Relationship Id="b" Type="t" Target="#Sheet1!A1"/></Relationships>',
            "xl/macros.bin": bytes(range(256)),
            "[Content_Types].xml": '<Types><Override PartName="/_rels/.rels" ContentType="x/rels"/>'
            '<Override PartName="/xl/workbook.xml" ContentType="x/book"/>'
            '<Override PartName="/xl/macros.bin" ContentType="x/macros"/></Types>',
        },
        {"/xl/workbook.xml": "x/book", "/xl/macros.bin": "x/macros"},
    ),
    "directories and raw names.pptx": (
        {
            "[Content_Types].xml": '\ufeff<t:Types xmlns:t="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<t:Default Extension="PNG" ContentType="x/png"/>'
            '<t:Override PartName="/ppt/slide%5B1%5D.xml" ContentType="x/slide"/></t:Types>',
            "_rels/": "",
            "_rels/.rels": '<Relationships><Relationship Id="a" Type="t" Target="/ppt/slide[1].xml"/></Relationships>',
            "ppt/": "",
            "ppt/slide[1].xml": "<slide/>",
            "ppt/_rels/slide[1].xml.rels": '<Relationships><Relationship Id="a" Type="t" Target="NULL"/>'
            '<Relationship Id="b" Type="t" Target="../media/größe 1.png"/></Relationships>',
            "media/größe 1.png": "",
        },
        {"/ppt/slide[1].xml": "x/slide", "/media/größe 1.png": "x/png"},
    ),
    "UTF-16.3mf": (
        {
            "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-16"?>'
            '<Types><Default Extension="model" ContentType="x/model"/></Types>'.encode("utf-16"),
            "_rels/.rels": '\ufeff<Relationships><Relationship Id="a" Type="t" Target="/3D/%e2%82%ac.model"/>'
            "</Relationships>".encode("utf-16-be"),
            "3D/%E2%82%AC.model": "<vertex/>" * 50000,
        },
        {"/3D/€.model": "x/model"},
    ),
}


class Pipe(io.BytesIO):
    """Cannot seek, which makes zipfile put sizes and checksums behind the data."""

    def seek(self, *_):
        raise OSError


def stream_zip(entries, zip64):
    pipe = Pipe()
    with zipfile.ZipFile(pipe, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, content in entries.items():
            with archive.open(name, "w", force_zip64=zip64) as entry:
                entry.write(content.encode() if isinstance(content, str) else content)
    return pipe.getvalue()


def contents_of(path):
    """The bytes of the parts and relationships, and the types that parts have by an override."""
    with zipfile.ZipFile(path) as archive:
        entries = {name: archive.read(name) for name in archive.namelist() if not name.endswith("/")}
    types = ElementTree.fromstring(entries.pop("[Content_Types].xml"))
    return entries, {item.get("ContentType") for item in types if not item.get("PartName", ".rels").endswith(".rels")}


def list_parts(*paths):
    return subprocess.run([LIST_PARTS, *paths], capture_output=True, encoding="utf-8", check=False)


def parts_of(path):
    """Every part that python-docx reaches, with its content type, bytes and relationships."""
    return {
        part.partname: (part.content_type, part.blob, {key: (r.reltype, r.target_ref) for key, r in part.rels.items()})
        for part in docx.Document(str(path)).part.package.iter_parts()
    }


class ListPartsTest(unittest.TestCase):
    def setUp(self):
        self.directory = pathlib.Path(self.enterContext(tempfile.TemporaryDirectory()))
        self.copy = self.directory / "copy.docx"

    def test_python_docx_finds_the_same_document_in_the_copy(self):
        result = list_parts(TEMPLATE, self.copy)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(parts_of(self.copy), parts_of(TEMPLATE))

        with zipfile.ZipFile(TEMPLATE) as archive:
            expected = [f"{name}\t{part[0]}\t{len(archive.read(name[1:]))}" for name, part in parts_of(TEMPLATE).items()]
        self.assertCountEqual(result.stdout.splitlines(), expected)

    def test_other_producers_packages_are_listed_and_copied_unchanged(self):
        for name, (entries, types) in FOREIGN.items():
            for zip64 in (False, True):
                with self.subTest(name, zip64=zip64):
                    original = self.directory / name
                    original.write_bytes(stream_zip(entries, zip64))
                    result = list_parts(original, self.copy)
                    self.assertEqual((result.returncode, result.stderr), (0, ""))
                    self.assertEqual(dict(line.split("\t")[:2] for line in result.stdout.splitlines()), types)
                    self.assertEqual(contents_of(self.copy), contents_of(original))
                    self.assertEqual(list_parts(self.copy).stdout, result.stdout)

    def test_more_entries_than_plain_zip_can_count(self):
        original = self.directory / "many.zip"
        with zipfile.ZipFile(original, "w") as archive:
            archive.writestr("[Content_Types].xml", '<Types><Default Extension="x" ContentType="a/b"/></Types>')
            archive.writestr("_rels/.rels", "<Relationships/>")
            for number in range(66000):
                archive.writestr(f"{number}.x", str(number))

        self.assertEqual(list_parts(original, self.copy).returncode, 0)
        with zipfile.ZipFile(self.copy) as archive:
            self.assertEqual((len(archive.namelist()), archive.read("65999.x")), (66002, b"65999"))

    def test_a_bad_file_is_one_line_and_no_copy(self):
        truncated = self.directory / "truncated.docx"
        truncated.write_bytes(TEMPLATE.read_bytes()[:-100])
        result = list_parts(truncated, self.copy)
        self.assertEqual((result.returncode, len(result.stderr.splitlines())), (1, 1))
        self.assertFalse(self.copy.exists())


unittest.main()
