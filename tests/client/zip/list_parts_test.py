"""Has other people's software judge the files that list_parts copies. Usage: list_parts_test.py LIST_PARTS"""

import pathlib
import subprocess
import sys
import tempfile
import unittest
import zipfile

import docx

LIST_PARTS = sys.argv.pop(1)
TEMPLATE = pathlib.Path(docx.__file__).parent / "templates" / "default.docx"


def list_parts(*paths):
    return subprocess.run([LIST_PARTS, *paths], capture_output=True, text=True, check=False)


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
