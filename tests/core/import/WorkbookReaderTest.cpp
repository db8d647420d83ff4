/*
 * Builds small XLSX packages in memory, mostly with one part changed at a time, and checks the
 * cell texts, sheet names and error messages that reading them gives. Most tests start from a good
 * list of parts, change it with `with` or `without`, and hand it to gridOf, which shows the placed
 * cells, or to failureOf, which gives the message of a refusal or "read". The limits on markup,
 * rows, text and nesting are tried on both sides of their bounds. The tests near the end call the
 * functions for column references, serial dates and format codes directly.
 */
#include "core/import/WorkbookReader.h"

#include <gtest/gtest.h>

#include "CraftedZip.h"
#include "core/import/DateStyles.h"
#include "core/import/ImportError.h"
#include "core/import/MarkupScan.h"
#include "core/import/SerialDate.h"
#include "core/import/XlsxArchive.h"

namespace {

using Grid = std::vector<std::vector<std::string>>;
using crafted::Entry;

constexpr std::size_t kMiB = 1024 * 1024;

// The workbook's parts with one replaced or added.
std::vector<Entry> with(std::vector<Entry> entries, Entry part) {
    // The list is taken by value, so a base list can serve many cases. The function returns at the
    // first match because `part` has been moved from by then and its name can no longer be
    // compared. A replaced part keeps its place in the archive; a new one goes last.
    for (Entry& entry : entries) {
        if (entry.name == part.name) {
            entry = std::move(part);
            return entries;
        }
    }
    entries.push_back(std::move(part));
    return entries;
}

// A name that matches no part leaves the list as it was, so a misspelt name would quietly test the
// complete workbook.
std::vector<Entry> without(std::vector<Entry> entries, std::string_view name) {
    std::erase_if(entries, [&](const Entry& entry) { return entry.name == name; });
    return entries;
}

// Reads the rows straight from the worksheet, before any header is taken from them, so the first
// row of the sheet is the first row of the grid. An ImportError is not caught here and fails the
// calling test.
Grid gridOf(const std::vector<Entry>& entries, std::string* sheetName = nullptr) {
    const std::string bytes = crafted::zipBytes(entries);
    XlsxArchive archive = openArchive(bytes);
    Grid grid;
    const std::string name = readFirstWorksheet(archive, [&](const std::vector<PlacedCell>& cells) {
        // The row is made as wide as its last cell needs: cells in A and C give three places, with
        // "" at B. This relies on the cells arriving in column order, as a cell to the right of
        // the last one would be written outside the row.
        std::vector<std::string>& row = grid.emplace_back(cells.empty() ? 0 : cells.back().column + 1);
        for (const PlacedCell& cell : cells) row[cell.column] = cell.text;
    });
    if (sheetName) *sheetName = name;
    return grid;
}

Grid gridOfRows(std::string_view rowElements) { return gridOf(crafted::workbookEntries(rowElements)); }

// Goes through the whole table reading, so refusals made after the worksheet is read, such as the
// one for a missing data row, are seen here but not by gridOf. Only an ImportError becomes text.
std::string failureOf(const std::vector<Entry>& entries) {
    try {
        readWorkbookTable(crafted::zipBytes(entries), "w.xlsx");
    } catch (const ImportError& error) {
        return error.message();
    }
    return "read";
}

// Rows of one inline-string cell each: "<row><c t=\"inlineStr\"><is><t>...</t></is></c></row>".
std::string inlineRows(std::initializer_list<std::string_view> texts) {
    // The texts go in unescaped: an ampersand or a < in them would be taken as markup.
    std::string rows;
    for (const std::string_view text : texts)
        rows += "<row><c t=\"inlineStr\"><is><t>" + std::string(text) + "</t></is></c></row>";
    return rows;
}

std::string numberRows(std::size_t count, std::string_view cell = "<c><v>1</v></c>") {
    std::string rows;
    // The 11 is the length of "<row>" and "</row>" together, so the reserved size is exact and the
    // large texts built below are not copied as they grow.
    rows.reserve(count * (cell.size() + 11));
    for (std::size_t i = 0; i < count; ++i) rows.append("<row>").append(cell).append("</row>");
    return rows;
}

TEST(ReadWorkbookTable, GivesTheSameTableAsTheTableAssembly) {
    // The header loses its outer spaces but keeps the two inner ones, while the column name drops
    // them all and the capital letters. The number cell has no style, so 45000.5 stays a number
    // and is not turned into a date. Row 1 of the table is the third row of the sheet, as the
    // header is row 1 there.
    const std::string bytes = crafted::zipBytes(crafted::workbookEntries(
        inlineRows({" Posting  Date ", "2023-03-15"}) + "<row><c r=\"A3\"><v>45000.5</v></c></row>"));
    const SourceTable table = readWorkbookTable(bytes, "ledger.xlsx");
    EXPECT_EQ(table.fileName(), "ledger.xlsx");
    EXPECT_EQ(table.sheetName(), "Ledger");
    EXPECT_EQ(table.headers(), std::vector<std::string>{"Posting  Date"});
    EXPECT_EQ(table.columns(), std::vector<std::string>{"postingdate"});
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(table.row(1).valueOf("postingdate"), "45000.5");
    EXPECT_EQ(table.row(1).rowNumber(), 3);
}

TEST(ReadFirstWorksheet, FindsTheFirstListedSheetThroughItsRelationship) {
    // Targets count from the folder xl: worksheets/data.xml means xl/worksheets/data.xml, and
    // ../other/s.xml steps out of it to other/s.xml. A leading slash counts from the root of the
    // package.
    const std::string relationships = crafted::relationshipsXml(
        "<Relationship Id=\"rId2\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId7\" Target=\"worksheets/data.xml\"/>"
        "<Relationship Id=\"rId8\" Target=\"/xl/worksheets/absolute.xml\"/>"
        "<Relationship Id=\"rId9\" Target=\"../other/s.xml\"/>"
        "<Relationship Id=\"rId10\" Target=\"\"/>");
    const std::string rows = inlineRows({"h", "1"});
    // The first sheet in the list is taken, even when it is hidden. An id that is absent or
    // unknown, or a target that is empty, leads to xl/worksheets/sheet1.xml, and a sheet without a
    // name is called Sheet1. The id is found by its local name, whatever its prefix.
    const struct {
        const char* name;
        std::string sheets;
        const char* part;          // where the rows are
        const char* expectedName;  // of the sheet
    } cases[] = {
        {"relative target", "<sheet name=\"A\" r:id=\"rId7\"/><sheet name=\"B\" r:id=\"rId2\"/>",
         "xl/worksheets/data.xml", "A"},
        {"hidden first sheet", "<sheet name=\"Hidden\" state=\"hidden\" r:id=\"rId7\"/><sheet name=\"B\" r:id=\"rId2\"/>",
         "xl/worksheets/data.xml", "Hidden"},
        {"absolute target", "<sheet name=\"A\" r:id=\"rId8\"/>", "xl/worksheets/absolute.xml", "A"},
        {"target above xl/", "<sheet name=\"A\" r:id=\"rId9\"/>", "other/s.xml", "A"},
        {"id under another prefix", "<sheet name=\"A\" x:id=\"rId7\" xmlns:x=\"urn:x\"/>", "xl/worksheets/data.xml",
         "A"},
        {"no relationship with that id", "<sheet name=\"A\" r:id=\"rId5\"/>", "xl/worksheets/sheet1.xml", "A"},
        {"empty target", "<sheet name=\"A\" r:id=\"rId10\"/>", "xl/worksheets/sheet1.xml", "A"},
        {"no id", "<sheet name=\"A\"/>", "xl/worksheets/sheet1.xml", "A"},
        {"no name", "<sheet r:id=\"rId7\"/>", "xl/worksheets/data.xml", "Sheet1"},
        {"prefixed elements", "<x:sheet xmlns:x=\"urn:x\" name=\"A\" r:id=\"rId7\"/>", "xl/worksheets/data.xml",
         "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows are stored in one place only, the part the case expects. A reader that follows
        // another target finds no such part and throws, rather than passing with the same rows
        // from elsewhere.
        const std::vector<Entry> entries = {
            crafted::stored("xl/workbook.xml", crafted::workbookXml(c.sheets)),
            crafted::stored("xl/_rels/workbook.xml.rels", relationships),
            crafted::stored(c.part, crafted::worksheetXml(rows)),
        };
        std::string sheetName;
        EXPECT_EQ(gridOf(entries, &sheetName), (Grid{{"h"}, {"1"}}));
        EXPECT_EQ(sheetName, c.expectedName);
    }
}

TEST(ReadFirstWorksheet, ReadsSheet1WithoutARelationshipsPart) {
    const std::vector<Entry> entries = without(crafted::workbookEntries(inlineRows({"h", "1"})), "xl/_rels/workbook.xml.rels");
    EXPECT_EQ(gridOf(entries), (Grid{{"h"}, {"1"}}));
}

TEST(ReadFirstWorksheet, RefusesMissingPartsAndSheets) {
    const std::vector<Entry> good = crafted::workbookEntries(inlineRows({"h", "1"}));
    // The last two cases lack no part. A single row is taken as the header, and blank rows are
    // dropped, so in both no data row is left and the refusal comes from the building of the
    // table.
    const struct {
        const char* name;
        std::vector<Entry> entries;
        const char* expected;
    } cases[] = {
        {"no workbook part", without(good, "xl/workbook.xml"), "The XLSX file is missing xl/workbook.xml."},
        {"no sheet element", with(good, crafted::stored("xl/workbook.xml", crafted::workbookXml(""))),
         "No worksheet was found in this XLSX file."},
        {"no worksheet part", without(good, "xl/worksheets/sheet1.xml"),
         "The XLSX file is missing xl/worksheets/sheet1.xml."},
        {"header row only", crafted::workbookEntries(inlineRows({"h"})),
         "The file needs a header row and at least one data row."},
        {"blank rows only", crafted::workbookEntries("<row><c><v> </v></c></row><row/>"),
         "The file needs a header row and at least one data row."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.entries), c.expected);
    }
}

TEST(ParseWorkbookPart, RefusesDeclarationsBeforeParsingAndMalformedPartsByName) {
    const std::vector<Entry> good = crafted::workbookEntries("<row><c t=\"s\"><v>0</v></c></row>" + inlineRows({"1"}));
    const Entry sharedStrings = crafted::stored("xl/sharedStrings.xml", crafted::sharedStringsXml("<si><t>h</t></si>"));
    const Entry styles = crafted::stored("xl/styles.xml", crafted::stylesXml({"0"}));
    const std::vector<Entry> full = with(with(good, sharedStrings), styles);
    // The complete workbook must read before anything in it is replaced; only then does a failure
    // below point to the one part that was changed.
    ASSERT_EQ(failureOf(full), "read");

    const auto replaced = [&](const char* name, std::string text) { return with(full, crafted::stored(name, text)); };
    const std::string doctype = "<?xml version=\"1.0\"?><!doctype x [<!entity a \"b\">]><x/>";
    // Declarations are looked for in any mix of capitals, and even inside a comment, where XML
    // itself would give them no meaning. Other faults are named after the part they are in. The
    // text with U+0000 is built with its length of 30, because a plain literal would end at that
    // character.
    const struct {
        const char* name;
        std::vector<Entry> entries;
        const char* expected;
    } cases[] = {
        {"lower-case DOCTYPE in the workbook", replaced("xl/workbook.xml", doctype),
         "The XLSX file contains unsupported XML declarations."},
        {"ENTITY alone, in the styles", replaced("xl/styles.xml", "<styleSheet><!ENTITY x></styleSheet>"),
         "The XLSX file contains unsupported XML declarations."},
        {"declaration inside a comment of the sheet",
         replaced("xl/worksheets/sheet1.xml", crafted::worksheetXml("<!-- <!DocType x> -->")),
         "The XLSX file contains unsupported XML declarations."},
        {"workbook", replaced("xl/workbook.xml", "<workbook><sheets>"),
         "The XLSX file contains invalid workbook metadata."},
        {"relationships", replaced("xl/_rels/workbook.xml.rels", "<Relationships></Relationship>"),
         "The XLSX file contains invalid workbook relationships."},
        {"shared strings", replaced("xl/sharedStrings.xml", "<sst><si><t>a</si></sst>"),
         "The XLSX file contains invalid shared strings."},
        {"styles", replaced("xl/styles.xml", "<styleSheet"), "The XLSX file contains invalid styles."},
        {"truncated worksheet", replaced("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row><c><v>1</v>"),
         "The XLSX file contains invalid first worksheet."},
        {"two root elements", replaced("xl/worksheets/sheet1.xml", crafted::worksheetXml("") + "<worksheet/>"),
         "The XLSX file contains invalid first worksheet."},
        {"text after the root", replaced("xl/worksheets/sheet1.xml", crafted::worksheetXml("") + "garbage"),
         "The XLSX file contains invalid first worksheet."},
        {"U+0000 in a text", replaced("xl/sharedStrings.xml", std::string("<sst><si><t>a\0b</t></si></sst>", 30)),
         "The XLSX file contains invalid shared strings."},
        {"control character", replaced("xl/sharedStrings.xml", "<sst><si><t>a\x01</t></si></sst>"),
         "The XLSX file contains invalid shared strings."},
        {"empty part", replaced("xl/styles.xml", ""), "The XLSX file contains invalid styles."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.entries), c.expected);
    }
}

// The parser lets these pass; XML does not, and taking them as written loses or moves data.
TEST(ParseWorkbookPart, RefusesMarkupThatIsNotWellFormed) {
    // The item goes unescaped into the one shared string, which the first cell refers to. The
    // workbook has a single row, so if the fault were let through the message would be the one
    // about a missing data row, and the comparison would still fail.
    const auto sharedString = [](std::string item) {
        return with(crafted::workbookEntries("<row><c t=\"s\"><v>0</v></c><c><v>1</v></c></row>"),
                    crafted::stored("xl/sharedStrings.xml", crafted::sharedStringsXml("<si><t>" + item + "</t></si>")));
    };
    const auto cells = [](std::string cells) { return crafted::workbookEntries("<row>" + cells + "</row>"); };
    const char* const strings = "The XLSX file contains invalid shared strings.";
    const char* const sheet = "The XLSX file contains invalid first worksheet.";
    // References are checked by the character they name, not only by their form: U+0000, other
    // control characters, U+FFFE, surrogates and numbers past U+10FFFF are refused though their
    // digits are valid. Of two r attributes, A3 and B3, either could place the cell, so the part
    // is refused rather than one of them picked. The long case repeats b as its eighteenth
    // attribute, so the search for duplicates may not stop after the first few.
    const struct {
        const char* name;
        std::vector<Entry> entries;
        const char* expected;
    } cases[] = {
        {"reference to U+0000", sharedString("abc&#0;def"), strings},
        {"reference to a control character", sharedString("&#1;"), strings},
        {"reference to escape", sharedString("&#27;"), strings},
        {"reference to U+FFFE", sharedString("&#xFFFE;"), strings},
        {"reference to a surrogate", sharedString("&#xD800;"), strings},
        {"reference beyond U+10FFFF", sharedString("&#x110000;"), strings},
        {"reference without digits", sharedString("&#;"), strings},
        {"reference without its semicolon", sharedString("&#65"), strings},
        {"bare ampersand", sharedString("Smith & Sons"), strings},
        {"undeclared entity", sharedString("&foo;"), strings},
        {"reference to U+0000 in an attribute", cells("<c r=\"A&#0;\"><v>1</v></c>"), sheet},
        {"undeclared entity in an attribute", cells("<c r=\"&foo;\"><v>1</v></c>"), sheet},
        {"< in an attribute value", cells("<c r=\"A<1\"><v>1</v></c>"), sheet},
        {"duplicate attributes", cells("<c r=\"A3\" r=\"B3\"><v>1</v></c>"), sheet},
        {"duplicate attributes among many",
         cells("<c a=\"\" b=\"\" c=\"\" d=\"\" e=\"\" f=\"\" g=\"\" h=\"\" i=\"\" j=\"\" k=\"\" l=\"\" m=\"\" n=\"\" "
               "o=\"\" p=\"\" q=\"\" b=\"\"><v>1</v></c>"),
         sheet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.entries), c.expected);
    }
}

// A fault once mended: the parser passes over declarations, instructions, comments and names
// without checking them as XML does, and so did the reading.
TEST(ParseWorkbookPart, RefusesDeclarationsInstructionsCommentsAndNamesXmlDoesNotAllow) {
    const std::string body = "<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>";
    // Replaces the whole part, as a declaration is only allowed at its very start: a space or a
    // line feed before it already makes it an instruction with a reserved name.
    const auto wholeSheet = [](std::string text) {
        return with(crafted::workbookEntries(""), crafted::stored("xl/worksheets/sheet1.xml", text));
    };
    const auto cells = [](std::string cells) { return crafted::workbookEntries("<row>" + cells + "</row>"); };
    // The order of version, encoding and standalone is fixed, and so are the values they may take.
    // The name xml is reserved in any mix of capitals, so an instruction may not use it. U+00B7
    // may stand inside a name but not first. Its literal is split before the letter c, because a
    // hexadecimal escape would take that letter in as one more digit.
    const struct {
        const char* name;
        std::vector<Entry> entries;
    } cases[] = {
        {"a declaration without a version", wholeSheet("<?xml encoding=\"UTF-8\"?>" + body)},
        {"a declaration after a space", wholeSheet(" <?xml version=\"1.0\"?>" + body)},
        {"a declaration after a line feed", wholeSheet("\n<?xml version=\"1.0\"?>" + body)},
        {"a declaration after a byte order mark and a space", wholeSheet("\xEF\xBB\xBF <?xml version=\"1.0\"?>" + body)},
        {"standalone neither yes nor no", wholeSheet("<?xml version=\"1.0\" standalone=\"maybe\"?>" + body)},
        {"version and encoding swapped", wholeSheet("<?xml encoding=\"UTF-8\" version=\"1.0\"?>" + body)},
        {"version 2.0", wholeSheet("<?xml version=\"2.0\"?>" + body)},
        {"an attribute a declaration does not have", wholeSheet("<?xml version=\"1.0\" lang=\"en\"?>" + body)},
        {"an encoding name of a space", wholeSheet("<?xml version=\"1.0\" encoding=\" \"?>" + body)},
        {"no space before encoding", wholeSheet("<?xml version=\"1.0\"encoding=\"UTF-8\"?>" + body)},
        {"mismatched quotes", wholeSheet("<?xml version=\"1.0'?>" + body)},
        {"a declaration in upper case", wholeSheet("<?XML version=\"1.0\"?>" + body)},
        {"]]> in a text", cells("<c t=\"inlineStr\"><is><t>a]]>b</t></is></c>")},
        {"]]> at the end of a text", cells("<c><v>1]]></v></c>")},
        {"-- in a comment", cells("<!-- a -- b --><c><v>1</v></c>")},
        {"a comment ending in --->", cells("<!-- a ---><c><v>1</v></c>")},
        {"an instruction named xml in the body", cells("<?xml version=\"1.0\"?><c><v>1</v></c>")},
        {"an instruction named XmL in the body", cells("<?XmL data?><c><v>1</v></c>")},
        {"an instruction with no space after its target", cells("<?pi\"x\"?><c><v>1</v></c>")},
        {"an instruction whose target is cut by ?", cells("<?pi?x ?><c><v>1</v></c>")},
        {"an instruction without a target", cells("<? x?><c><v>1</v></c>")},
        {"U+0085 in an element name", cells("<c\xC2\x85><v>1</v></c\xC2\x85>")},
        {"U+0085 in an attribute name", cells("<c a\xC2\x85=\"1\"><v>1</v></c>")},
        {"U+0085 in an instruction target", cells("<?p\xC2\x85 x?><c><v>1</v></c>")},
        {"U+00B7 first in a name", cells("<\xC2\xB7" "c/><c><v>1</v></c>")},
        {"U+00D7 in a name", cells("<a\xC3\x97/><c><v>1</v></c>")},
        {"U+2000 in a name", cells("<a\xE2\x80\x80/><c><v>1</v></c>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.entries), "The XLSX file contains invalid first worksheet.");
    }
}

TEST(ParseWorkbookPart, ReadsDeclarationsInstructionsCommentsAndNamesXmlAllows) {
    // The root and its one row stay the same, so the cases that use this differ only in what comes
    // before the root.
    const auto sheetStartingWith = [](std::string prolog) {
        return with(crafted::workbookEntries(""),
                    crafted::stored("xl/worksheets/sheet1.xml",
                                    prolog + "<worksheet><sheetData><row><c><v>1</v></c></row></sheetData></worksheet>"));
    };
    const auto cells = [](std::string cells) {
        return crafted::workbookEntries("<row>" + cells + "<c><v>1</v></c></row>");
    };
    // These are the near neighbours of the refused forms. The sequence ]]> is allowed in an
    // attribute value, and it may arise in the text when one CDATA section ends in ]] and the next
    // begins with >. Names that merely begin with xml, such as xml-stylesheet, are not the
    // reserved one, and single dashes in a comment are fine.
    const struct {
        const char* name;
        std::vector<Entry> entries;
    } cases[] = {
        {"no declaration", sheetStartingWith("")},
        {"a version only", sheetStartingWith("<?xml version=\"1.0\"?>")},
        {"everything in single quotes with spaces", sheetStartingWith("<?xml version = '1.0' encoding = 'utf-8' standalone = 'no' ?>\n")},
        {"version 1.1 and standalone", sheetStartingWith("<?xml version=\"1.1\" standalone=\"yes\"?>")},
        {"a byte order mark first", sheetStartingWith("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")},
        {"instructions and comments before the root", sheetStartingWith("<?xml version=\"1.0\"?><?pi?><!-- a - b -->\n")},
        {"instructions in the body", cells("<?pi?><?pi data ?><?xml-stylesheet href=\"a\"?><?xmlpi x?><?pi\tx?>")},
        {"a comment of single dashes", cells("<!---a-b- -->")},
        {"]] and ]> in a text", cells("<c t=\"inlineStr\"><is><t>a]]b]>c]</t></is></c>")},
        {"]]> in an attribute value and across CDATA sections",
         cells("<c x=\"]]>\" t=\"inlineStr\"><is><t><![CDATA[a]]]]><![CDATA[>b]]></t></is></c>")},
        {"letters of other scripts in names",
         cells("<x:\xC3\xB1 \xC3\xA9=\"1\"/><a\xC2\xB7" "b/><\xE6\xBC\xA2/><\xF0\x90\x80\x80/><a\xEF\xBF\xBD/><?\xC3\xA9t\xC3\xA9 x?>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This message is the sign of success here: the sheet was parsed and its only row became
        // the header, which leaves no data row. Refused markup would give the message about an
        // invalid first worksheet instead.
        EXPECT_EQ(failureOf(c.entries), "The file needs a header row and at least one data row.");
    }
}

TEST(ParseWorkbookPart, ReadsEveryReferenceXmlAllows) {
    // Leading zeros do not change a reference: &#0000068; is 68, the letter D. The range case
    // takes the last character before the surrogates, the first after them, U+FFFD and the highest
    // one there is. In CDATA and comments the ampersand is plain text, so the check for bare
    // ampersands has to skip them.
    const struct {
        const char* name;
        const char* item;
        const char* expected;
    } cases[] = {
        {"the five entities", "&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"decimal and hexadecimal", "&#65;&#x42;&#x00043;&#0000068;", "ABCD"},
        {"tab, line feed and carriage return", "a&#9;&#10;&#13;b", "a\t\n\rb"},
        {"the ends of the ranges XML allows", "&#xD7FF;&#xE000;&#xFFFD;&#x10FFFF;",
         "\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBD\xF4\x8F\xBF\xBF"},
        {"ampersand and < in CDATA and comments", "<![CDATA[a & <b>]]><!-- & < -->", "a & <b>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The style attribute is written as &#48;, which is the digit 0, so a reference in an
        // attribute is accepted here as well as those in the text.
        const std::vector<Entry> entries =
            with(crafted::workbookEntries("<row><c t=\"s\" r=\"A1\" s=\"&#48;\"><v>0</v></c></row>"),
                 crafted::stored("xl/sharedStrings.xml",
                                 crafted::sharedStringsXml(std::string("<si><t>") + c.item + "</t></si>")));
        EXPECT_EQ(gridOf(entries), (Grid{{c.expected}}));
    }
}

// Parts whose parse would take hundreds of megabytes of nodes, or whose walks would go over the
// same elements at every level of their nesting, are refused before either happens.
TEST(ReadFirstWorksheet, RefusesMoreMarkupThanCanBeReadSafely) {
    const auto repeated = [](std::string_view unit, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text.append(unit);
        return text;
    };
    // The elements alone number as many as the bound, so together with the elements around them
    // the part is past it, wherever in the workbook they stand.
    const std::string manyElements = repeated("<x/>", kMaxXmlNodes);
    // Only 40,250 elements, but reading the cells again at each of the 250 levels would make ten
    // million visits. The nesting stays below the depth of 256 that is refused as invalid, so it
    // is the bound on markup that has to answer.
    const std::string nestedRows = repeated("<row>", 250) + repeated("<c/>", 40000) + repeated("</row>", 250);
    const std::vector<Entry> good = crafted::workbookEntries(inlineRows({"h", "1"}));
    const struct {
        const char* name;
        std::vector<Entry> entries;
    } cases[] = {
        {"one row of many cells", crafted::workbookEntries("<row>" + manyElements + "</row>")},
        {"one shared-strings item", with(good, crafted::stored("xl/sharedStrings.xml",
                                                               crafted::sharedStringsXml("<si>" + manyElements + "</si>")))},
        {"the worksheet beside its rows",
         with(good, crafted::stored("xl/worksheets/sheet1.xml",
                                    "<worksheet>" + manyElements + "<sheetData>" + inlineRows({"h", "1"}) +
                                        "</sheetData></worksheet>"))},
        {"the workbook part",
         with(good, crafted::stored("xl/workbook.xml",
                                    crafted::workbookXml("<sheet name=\"A\" r:id=\"rId1\"/>", manyElements)))},
        {"the relationships part",
         with(good, crafted::stored("xl/_rels/workbook.xml.rels", crafted::relationshipsXml(manyElements)))},
        {"the styles", with(good, crafted::stored("xl/styles.xml", "<styleSheet>" + manyElements + "</styleSheet>"))},
        {"one cell style of the styles",
         with(good, crafted::stored("xl/styles.xml",
                                    "<styleSheet><cellXfs><xf>" + manyElements + "</xf></cellXfs></styleSheet>"))},
        {"rows nested 250 deep around 40,000 cells", crafted::workbookEntries(nestedRows)},
        {"shared-strings items nested likewise",
         with(good, crafted::stored("xl/sharedStrings.xml",
                                    crafted::sharedStringsXml(repeated("<si>", 250) + repeated("<t/>", 40000) +
                                                              repeated("</si>", 250))))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failureOf(c.entries), "This XLSX workbook contains more XML markup than can be read safely.");
    }
    // At the bound: four nodes beside the rows (the line break after the declaration, the
    // worksheet with its namespace, the sheet data) and a row of the rest.
    const auto wideRow = [&](std::size_t nodes) {
        // The row, its first cell, the value and the text h take four nodes, and the empty cells
        // make up the rest. With the four nodes beside the rows, kMaxXmlNodes - 4 reaches the
        // bound exactly and one more passes it. The second row has four nodes of its own and still
        // reads, so rows are not added up against the bound.
        return crafted::workbookEntries("<row><c><v>h</v></c>" + repeated("<c/>", nodes - 4) +
                                        "</row><row><c><v>1</v></c></row>");
    };
    EXPECT_EQ(failureOf(wideRow(kMaxXmlNodes - 4)), "read");
    EXPECT_EQ(failureOf(wideRow(kMaxXmlNodes - 3)), "This XLSX workbook contains more XML markup than can be read safely.");
}

TEST(ParseWorkbookPart, ReadsAByteOrderMarkAndRepairsMalformedUtf8) {
    // The byte order mark must not count as text before the root. The lone byte E9 is not valid
    // UTF-8; it is replaced by U+FFFD, and the part is read rather than refused.
    const std::vector<Entry> entries = with(
        crafted::workbookEntries("<row><c t=\"s\"><v>0</v></c></row>" + inlineRows({"1"})),
        crafted::stored("xl/sharedStrings.xml", "\xEF\xBB\xBF" + crafted::sharedStringsXml("<si><t>caf\xE9</t></si>")));
    EXPECT_EQ(gridOf(entries), (Grid{{"caf\xEF\xBF\xBD"}, {"1"}}));
}

TEST(ReadSheetRows, PlacesCellsByTheirColumnAndDropsBlankRows) {
    // A cell without a reference goes one column after the cell before it: c5 means the third
    // column, so the next cell lands in the fourth. Only the letters decide the place, in either
    // case; the 9 of B9 moves nothing. When two cells claim one column, the later in the file
    // wins. XFE is one past the last column, so its cell is dropped while the rest of the row
    // stays. A cell of a no-break space and a space counts as blank.
    const struct {
        const char* name;
        std::string rows;
        Grid expected;
    } cases[] = {
        {"a gap at B", "<row><c r=\"A1\"><v>a</v></c><c r=\"C1\"><v>c</v></c></row>", {{"a", "", "c"}}},
        {"no references", "<row><c><v>0</v></c><c><v>1</v></c><c><v>2</v></c></row>", {{"0", "1", "2"}}},
        {"reference then none", "<row><c r=\"c5\"><v>C</v></c><c><v>D</v></c></row>", {{"", "", "C", "D"}}},
        {"later cell in the same column wins", "<row><c r=\"B1\"><v>1</v></c><c r=\"B1\"><v>2</v></c></row>",
         {{"", "2"}}},
        {"columns out of order, the later of two in C wins",
         "<row><c r=\"C1\"><v>1</v></c><c r=\"A1\"><v>a</v></c><c r=\"C1\"><v>2</v></c><c r=\"B1\"/></row>",
         {{"a", "", "2"}}},
        {"beyond XFD ignored", "<row><c r=\"A1\"><v>a</v></c><c r=\"XFE5\"><v>x</v></c><c r=\"ZZZZZZ1\"><v>z</v></c></row>",
         {{"a"}}},
        {"blank and empty rows dropped", "<row/><row><c><v>\xC2\xA0 </v></c></row><row><c r=\"B9\"><v>b</v></c></row>",
         {{"", "b"}}},
        {"prefixed elements", "<x:row xmlns:x=\"urn:x\"><x:c><x:v>p</x:v></x:c></x:row>", {{"p"}}},
        {"value text in pieces", "<row><c><v>1<![CDATA[2]]>3</v></c></row>", {{"123"}}},
        {"white space kept", "<row><c t=\"inlineStr\"><is><r><t>a</t></r><r><t xml:space=\"preserve\"> </t></r>"
                             "<r><t>b</t></r></is></c></row>",
         {{"a b"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gridOfRows(c.rows), c.expected);
    }
}

TEST(ReadSheetRows, GivesAbsentRowsNoRowNumber) {
    // The row marked 10 becomes number 3: rows are numbered by their place among those present,
    // and the r attribute of the row is not followed.
    const std::string bytes = crafted::zipBytes(crafted::workbookEntries(
        "<row r=\"1\"><c><v>h</v></c></row><row r=\"2\"><c><v>1</v></c></row><row r=\"10\"><c><v>2</v></c></row>"));
    const SourceTable table = readWorkbookTable(bytes, "w.xlsx");
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(table.row(1).rowNumber(), 3);
    EXPECT_EQ(table.row(1).valueOf("h"), "2");
}

TEST(ReadSheetRows, TurnsEachCellTypeIntoItsText) {
    // The second item is made of runs. Their texts are joined in order, the phonetic one included,
    // with the space after "rich" kept.
    const Entry sharedStrings = crafted::stored(
        "xl/sharedStrings.xml",
        crafted::sharedStringsXml("<si><t>plain</t></si><si><r><t>rich </t></r><r><t>text</t></r>"
                                  "<rPh><t>phonetic</t></rPh></si><si><t>&lt;&amp;&#x263A;</t></si>"));
    // A shared index may have white space around it. One that is negative, too large or not a
    // number gives an empty text instead of a refusal, and so does an error cell. A boolean
    // without a value counts as FALSE, so such a cell is not blank.
    const struct {
        const char* name;
        const char* cell;
        const char* expected;
    } cases[] = {
        {"shared string", "<c t=\"s\"><v>0</v></c>", "plain"},
        {"rich and phonetic runs joined", "<c t=\"s\"><v> 1 </v></c>", "rich textphonetic"},
        {"entities resolved", "<c t=\"s\"><v>2</v></c>", "<&\xE2\x98\xBA"},
        {"shared index out of range", "<c t=\"s\"><v>3</v></c>", ""},
        {"negative shared index", "<c t=\"s\"><v>-1</v></c>", ""},
        {"shared index not a number", "<c t=\"s\"><v>x</v></c>", ""},
        {"boolean 1", "<c t=\"b\"><v>1</v></c>", "TRUE"},
        {"boolean 0", "<c t=\"b\"><v>0</v></c>", "FALSE"},
        {"boolean without value", "<c t=\"b\"/>", "FALSE"},
        {"error", "<c t=\"e\"><v>#DIV/0!</v></c>", ""},
        {"formula keeps its cached value", "<c t=\"str\"><f>A1&amp;B1</f><v>ab</v></c>", "ab"},
        {"number as written", "<c><v>1E-3</v></c>", "1E-3"},
        {"ISO date cell stays text", "<c t=\"d\"><v>2023-03-15T00:00:00</v></c>", "2023-03-15T00:00:00"},
        {"inline string in CDATA", "<c t=\"inlineStr\"><is><t><![CDATA[a<b]]></t></is></c>", "a<b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second cell holds x because a row with nothing but an empty text would count as
        // blank and be dropped, leaving no row to compare.
        const std::vector<Entry> entries =
            with(crafted::workbookEntries(std::string("<row>") + c.cell + "<c><v>x</v></c></row>"), sharedStrings);
        EXPECT_EQ(gridOf(entries), (Grid{{c.expected, "x"}}));
    }
}

TEST(ReadSheetRows, TurnsSerialNumbersOfDateStylesIntoDates) {
    // Style i uses the i-th format id; custom formats 164 to 169 follow.
    const Entry styles = crafted::stored(
        "xl/styles.xml",
        crafted::stylesXml({"0", "14", "164", "2", "165", "166", "167", "168", "22", "x", "14", "169"},
                           "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/>"
                           "<numFmt numFmtId=\"165\" formatCode=\"&quot;Days &quot;0\"/>"
                           "<numFmt numFmtId=\"166\" formatCode=\"[h]:mm\"/>"
                           "<numFmt numFmtId=\"167\" formatCode=\"[Red]0.00\"/>"
                           "<numFmt numFmtId=\"168\" formatCode=\"0.00\\h\"/>"
                           "<numFmt numFmtId=\"22\" formatCode=\"0.00\"/>"
                           "<numFmt numFmtId=\"169\"/>"));
    // One serial number, 45000, is read under each style. [h]:mm still shows :mm once its bracket
    // is gone, so it is a date, while [Red]0.00 loses its d with the bracket and 0.00\h its h to
    // the escape. For id 22 the built-in meaning wins over the custom 0.00 format. The list ends
    // at style 11, and style 12 leaves the number as it is.
    const struct {
        const char* name;
        const char* style;
        const char* expected;
    } cases[] = {
        {"general", "0", "45000"},
        {"built-in 14", "1", "2023-03-15"},
        {"custom dd/mm/yyyy", "2", "2023-03-15"},
        {"built-in 2, a number", "3", "45000"},
        {"letters only inside quotes", "4", "45000"},
        {"[h]:mm, an elapsed time", "5", "2023-03-15"},
        {"[Red]0.00", "6", "45000"},
        {"escaped letter", "7", "45000"},
        {"built-in id reused by a custom number format", "8", "2023-03-15"},
        {"style without an integer format id", "9", "45000"},
        {"style index with white space", " 10 ", "2023-03-15"},
        {"custom format without a code", "11", "45000"},
        {"style beyond the list", "12", "45000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Entry> entries = with(
            crafted::workbookEntries(std::string("<row><c s=\"") + c.style + "\"><v>45000</v></c></row>"), styles);
        EXPECT_EQ(gridOf(entries), (Grid{{c.expected}}));
    }
}

// Format ids are integers of any length: beyond 64 bits they still name their custom format.
TEST(ReadSheetRows, MatchesFormatIdsOfAnyLength) {
    const std::string huge = "100000000000000000000";
    // Ids have to be compared by their digits. Held at the largest 64-bit value, styles 0 and 4
    // would become the same id, though the latter has one digit more. A plus sign, leading zeros
    // and outer spaces are ignored, but a minus sign makes another id, which has a number format
    // of its own here.
    const Entry styles = crafted::stored(
        "xl/styles.xml", crafted::stylesXml({huge, "+0" + huge, " " + huge + " ", "-" + huge, huge + "1", "00014"},
                                            "<numFmt numFmtId=\"" + huge + "\" formatCode=\"yyyy-mm-dd\"/>"
                                            "<numFmt numFmtId=\"-" + huge + "\" formatCode=\"0.00\"/>"));
    const struct {
        const char* name;
        const char* style;
        const char* expected;
    } cases[] = {
        {"the id as written", "0", "2023-03-15"},
        {"with a sign and leading zero", "1", "2023-03-15"},
        {"with white space", "2", "2023-03-15"},
        {"the negative id, a number format", "3", "45000"},
        {"another id", "4", "45000"},
        {"a built-in id with leading zeros", "5", "2023-03-15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Entry> entries = with(
            crafted::workbookEntries(std::string("<row><c s=\"") + c.style + "\"><v>45000</v></c></row>"), styles);
        EXPECT_EQ(gridOf(entries), (Grid{{c.expected}}));
    }
}

// A fault once mended: a style sheet with as many styles as a spreadsheet program allows (64,000
// cell formats, as many cell style formats, 50,000 named styles) was refused as too much markup,
// although a few megabytes of it are well within what a part may hold.
TEST(ReadDateStyles, ReadsAsManyStylesAsASpreadsheetProgramAllows) {
    constexpr std::size_t kCellFormats = 64000;
    // Each format carries the attributes and the two child elements that a full one may have, so
    // the part is heavy in markup as well as long.
    const auto cellFormat = [](const char* formatId) {
        return std::string("<xf numFmtId=\"") + formatId +
               "\" fontId=\"1\" fillId=\"2\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" applyFont=\"1\" "
               "applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\" applyProtection=\"1\"><alignment "
               "horizontal=\"center\" vertical=\"top\" wrapText=\"1\" indent=\"1\"/><protection locked=\"0\" "
               "hidden=\"1\"/></xf>\n";
    };
    // Formats 14 (built in), 164 (custom, before), 165 (custom, after the cell formats) and 0.
    const char* const formatIds[] = {"14", "164", "165", "0"};
    std::string styles = "<styleSheet xmlns=\"urn:s\"><numFmts count=\"1\"><numFmt numFmtId=\"164\" "
                         "formatCode=\"dd/mm/yyyy\"/></numFmts><cellStyleXfs>";
    // These elements are also called xf but belong to another list. If they were counted, style 0
    // would get format 0 instead of 14, and the first check below would fail.
    for (std::size_t i = 0; i < kCellFormats; ++i) styles += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>";
    styles += "</cellStyleXfs><cellXfs>";
    // The four ids take turns, so a style is a date unless its number leaves 3 when divided by 4:
    // style 2 uses 165 and style 3 uses 0.
    for (std::size_t i = 0; i < kCellFormats; ++i) styles += cellFormat(formatIds[i % 4]);
    styles += "</cellXfs><cellStyles>";
    for (std::size_t i = 0; i < 50000; ++i) styles += "<cellStyle name=\"Style " + std::to_string(i) + "\" xfId=\"0\"/>";
    // The code of format 165 comes only here, after the cell formats that use it. Whether those
    // are dates can be settled only once the whole part has been read.
    styles += "</cellStyles><dxfs><dxf><numFmt numFmtId=\"165\" formatCode=\"yyyy\"/></dxf></dxfs></styleSheet>";
    ASSERT_EQ(scanMarkup(styles).verdict, MarkupVerdict::tooMuchMarkup) << "a part too large to parse whole";

    const DateStyles dateStyles = readDateStyles(styles);
    // A step of 997 leaves 1 when divided by 4, so the samples 0, 997, 1994 and 2991 use all four
    // formats in turn.
    for (std::size_t style = 0; style < kCellFormats; style += 997) {
        SCOPED_TRACE(style);
        EXPECT_EQ(dateStyles.contains(static_cast<long long>(style)), style % 4 != 3);
    }
    // The two ends of the list: style 63998 uses format 165 and is a date, 63999 uses format 0 and
    // is not, and 64000 is past the last style.
    EXPECT_TRUE(dateStyles.contains(kCellFormats - 2));
    EXPECT_FALSE(dateStyles.contains(kCellFormats - 1));
    EXPECT_FALSE(dateStyles.contains(kCellFormats));
}

TEST(ReadSheetRows, CountsDatesFrom1904WhenTheWorkbookSaysSo) {
    const Entry styles = crafted::stored("xl/styles.xml", crafted::stylesXml({"14"}));
    // The flag is read whatever its capitals. Serial 0 shows the base date itself: 1904-01-01 with
    // the flag and 1899-12-30 without it.
    for (const char* flag : {"1", "TRUE", "true"}) {
        SCOPED_TRACE(flag);
        const std::vector<Entry> entries = with(
            with(crafted::workbookEntries("<row><c s=\"0\"><v>0</v></c></row>"), styles),
            crafted::stored("xl/workbook.xml",
                              crafted::workbookXml("<sheet name=\"A\" r:id=\"rId1\"/>",
                                                   std::string("<workbookPr date1904=\"") + flag + "\"/>")));
        EXPECT_EQ(gridOf(entries), (Grid{{"1904-01-01"}}));
    }
    const std::vector<Entry> otherwise = with(crafted::workbookEntries("<row><c s=\"0\"><v>0</v></c></row>"), styles);
    EXPECT_EQ(gridOf(otherwise), (Grid{{"1899-12-30"}}));
}

TEST(ReadSheetRows, ReadsWithoutSharedStringsOrStyles) {
    // Both parts may be absent from a workbook. The shared string is then empty and the styled
    // number keeps its digits, as no format says it is a date.
    EXPECT_EQ(gridOfRows("<row><c t=\"s\"><v>0</v></c><c s=\"1\"><v>45000</v></c></row>"), (Grid{{"", "45000"}}));
}

TEST(ReadSheetRows, AllowsAtMost200000Rows) {
    // The header counts as one of the rows, so the 200,000 allowed here hold 199,999 rows of data.
    EXPECT_EQ(failureOf(crafted::workbookEntries(numberRows(200000))), "read");
    EXPECT_EQ(failureOf(crafted::workbookEntries(numberRows(200001))), "The file has more than 200000 rows.");
    // Blank rows do not count.
    EXPECT_EQ(failureOf(crafted::workbookEntries(numberRows(200000) + numberRows(10, "<c/>"))), "read");
}

// Many cells referring to one long shared string would copy it into every cell of the table.
TEST(ReadSheetRows, RefusesCellTextsBeyond64MiB) {
    // The first string is exactly 1 MiB, so 64 cells that use it reach the bound without passing
    // it. The second string is a single letter, and one cell with it goes one byte over.
    const Entry oneMiB = crafted::stored(
        "xl/sharedStrings.xml", crafted::sharedStringsXml("<si><t>" + std::string(kMiB, 'f') + "</t></si><si><t>f</t></si>"));
    const std::string rows = numberRows(64, "<c t=\"s\"><v>0</v></c>");
    EXPECT_EQ(failureOf(with(crafted::workbookEntries(rows), oneMiB)), "read") << "exactly 64 MiB";
    EXPECT_EQ(failureOf(with(crafted::workbookEntries(rows + "<row><c t=\"s\"><v>1</v></c></row>"), oneMiB)),
              "This XLSX workbook expands beyond the safe limit.");
    // Nested text elements repeat their text: 40 levels over a 2 MiB text.
    std::string nested = std::string(2 * kMiB, 'n');
    // A text element gives its own text with that of the elements inside it, and each inner one
    // gives its text again. Forty levels over 2 MiB come to 80 MiB out of a part of little more
    // than 2 MiB, so the bound must hold while the texts are joined, for shared and inline strings
    // alike.
    for (int i = 0; i < 40; ++i) nested = "<t>" + nested + "</t>";
    EXPECT_EQ(failureOf(with(crafted::workbookEntries(numberRows(2, "<c t=\"s\"><v>0</v></c>")),
                             crafted::stored("xl/sharedStrings.xml", crafted::sharedStringsXml("<si>" + nested + "</si>")))),
              "This XLSX workbook expands beyond the safe limit.");
    EXPECT_EQ(failureOf(crafted::workbookEntries("<row><c t=\"inlineStr\"><is>" + nested + "</is></c></row>")),
              "This XLSX workbook expands beyond the safe limit.");
}

// A fault once mended: every row stored a cell for each column up to its last filled one, so a
// 2 KB workbook of cells in A and XFD on a few thousand rows took a quarter of a gigabyte, and at
// 2,048 rows it was refused, although it is well within the limits of a workbook.
TEST(ReadWorkbookTable, ReadsAsManyRowsAsAllowedWithCellsInTheFirstAndLastColumn) {
    // The cell in XFD is a boolean without a value. It reads as FALSE and so counts as filled,
    // which makes each row reach the last column although it holds two cells. With a stored cell
    // for each column, 2,048 such rows would already take 33,554,432 of them.
    std::string rows;
    for (std::size_t i = 0; i < kMaxXlsxRows; ++i)
        rows.append("<row><c r=\"A1\"><v>").append(std::to_string(i)).append("</v></c><c r=\"XFD1\" t=\"b\"/></row>");
    const SourceTable table = readWorkbookTable(crafted::zipBytes(crafted::workbookEntries(rows)), "w.xlsx");
    ASSERT_EQ(table.columns().size(), 16384u);
    ASSERT_EQ(table.rowCount(), kMaxXlsxRows - 1);
    // The first row, one further on and the last. The header took the value 0, so row 0 of the
    // table holds 1. Columns 1 and 16382 have no cell in the file and must still read as empty.
    for (const std::size_t row : {std::size_t{0}, std::size_t{4095}, kMaxXlsxRows - 2}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(table.cell(row, 0), std::to_string(row + 1));
        EXPECT_EQ(table.cell(row, 1), "");
        EXPECT_EQ(table.cell(row, 16382), "");
        EXPECT_EQ(table.cell(row, 16383), "FALSE");
    }
}

// Rows nested in rows are read again for every level: nesting without bound made that quadratic.
TEST(ParseWorkbookPart, RefusesElementsNestedDeeperThan256) {
    // Each row holds the next one, and only the innermost has a cell. The outer rows give rows of
    // their own when read, so the accepted case has a header and data.
    const auto nestedRows = [](int depth) {
        std::string rows;
        for (int i = 0; i < depth; ++i) rows += "<row>";
        rows += "<c><v>1</v></c>";
        for (int i = 0; i < depth; ++i) rows += "</row>";
        return rows;
    };
    // worksheet and sheetData hold the rows: 252 rows put the value element 256 deep.
    EXPECT_EQ(failureOf(crafted::workbookEntries(nestedRows(252))), "read");
    // Here the value element would stand 260 deep. The refusal calls the part invalid and does not
    // speak of too much markup.
    EXPECT_EQ(failureOf(crafted::workbookEntries(nestedRows(256))), "The XLSX file contains invalid first worksheet.");
    std::string deepStyles = "<styleSheet>";
    for (int i = 0; i < 300; ++i) deepStyles += "<a>";
    EXPECT_EQ(failureOf(with(crafted::workbookEntries(inlineRows({"h", "1"})),
                             crafted::stored("xl/styles.xml", deepStyles + "</styleSheet>"))),
              "The XLSX file contains invalid styles.");
}

TEST(ReadSheetRows, JoinsNestedTextElementsAsTheRuleReads) {
    // The outer element gives "abc", its own text with the inner one in its place, and then the
    // inner element gives "b" once more. Text directly in the string item, outside a text element,
    // is not read, as the third case shows.
    EXPECT_EQ(gridOfRows("<row><c t=\"inlineStr\"><is><t>a<t>b</t>c</t></is></c></row>"), (Grid{{"abcb"}}));
    EXPECT_EQ(gridOfRows("<row><c t=\"inlineStr\"><t><t>b</t></t></c></row>"), (Grid{{"bb"}}));
    EXPECT_EQ(gridOfRows("<row><c t=\"inlineStr\"><x:is>a<x:t>b</x:t></x:is></c></row>"), (Grid{{"b"}}));
}

TEST(ColumnIndexOf, ReadsTheLeadingLettersInBase26) {
    // Letters count from A as 1, and the result is one less: AA is 26 + 1 - 1 = 26, and XFD is 24
    // * 676 + 6 * 26 + 4 - 1 = 16383. XFE gives 16384, so the caller has to refuse columns past
    // the last. The value stops growing at 1048576, so a long run of letters cannot overflow.
    // Without a leading letter it is -1, which also holds for $A$1.
    const struct {
        const char* reference;
        long long expected;
    } cases[] = {
        {"A1", 0}, {"Z9", 25}, {"AA1", 26}, {"xfd1048576", 16383}, {"XFE1", 16384},
        {"1A", -1}, {"", -1}, {"$A$1", -1}, {"ZZZZZZZZZZZZZZZ1", 1048576}, {"BGQCV1", 1048575}, {"BGQCW1", 1048576},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        EXPECT_EQ(columnIndexOf(c.reference), c.expected);
    }
}

// A 1 with 500 zeros and e-100 is 1e400, too large for a double although its exponent is negative.
// The constant after it is 1e-396, too small for one although its exponent is positive. They stand
// outside the test because its table keeps only pointers to their characters.
const std::string kHugeWithNegativeExponent = "1" + std::string(500, '0') + "e-100";
const std::string kTinyWithPositiveExponent = "0." + std::string(400, '0') + "1e+5";

TEST(SerialToDateText, CountsDaysFromTheBaseDate) {
    // The time of day is dropped downwards, so -0.5 falls on the day before the base date.
    // 0.9999999999 is less than a hundredth of a millisecond short of 1 and counts as the full
    // day. The last date given is 10000-01-01. A later number, one too large for a double or a
    // text that is not a number comes back as it was, while one too small for a double counts as
    // 0.
    const struct {
        const char* text;
        bool date1904;
        const char* expected;
    } cases[] = {
        {"45000", false, "2023-03-15"},
        {"45000.75", false, "2023-03-15"},
        {" 4.5E4 ", false, "2023-03-15"},
        {"+45000", false, "2023-03-15"},
        {"61", false, "1900-03-01"},
        {"1", false, "1899-12-31"},
        {"0.9999999999", false, "1899-12-31"},
        {"-1", false, "1899-12-29"},
        {"-0.5", false, "1899-12-29"},
        {"2958465", false, "9999-12-31"},
        {"2958466", false, "10000-01-01"},
        {"2958467", false, "2958467"},
        {"1e-400", false, "1899-12-30"},
        {"1e400", false, "1e400"},
        {"-1e400", false, "-1e400"},
        // Beyond a double by its value, whatever the exponent's sign says.
        {kHugeWithNegativeExponent.c_str(), false, kHugeWithNegativeExponent.c_str()},
        {kTinyWithPositiveExponent.c_str(), false, "1899-12-30"},
        {"0e999999999999", false, "1899-12-30"},
        {"abc", false, "abc"},
        {"45000x", false, "45000x"},
        {"0", true, "1904-01-01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(serialToDateText(c.text, c.date1904), c.expected);
    }
}

TEST(IsDateFormatCode, LooksAtWhatRemainsOutsideLiteralsEscapesAndBrackets) {
    // A code is a date when a letter such as y, m, d, h or s is left after quoted texts, escaped
    // characters and closed brackets are taken out. The d in "Days" is quoted and the one in Red
    // is in brackets, so neither counts. A bracket that is not closed hides nothing, so [d is a
    // date, and a bracket inside quotes does not open a section.
    const struct {
        const char* code;
        bool expected;
    } cases[] = {
        {"yyyy-mm-dd", true},      {"[$-409]mmm d", true},  {"[h]:mm", true},        {"hh:mm:ss", true},
        {"0.00", false},           {"[Red]0.00", false},    {"\"Days \"0", false},   {"#,##0.00\" USD\"", false},
        {"0\\d", false},           {"\"[\"d", true},        {"[d", true},            {"", false},
        {"0.00%", false},          {"General", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(isDateFormatCode(c.code), c.expected);
    }
}

// Each unclosed "[" once started a search to the end of the code: ten million of them took minutes.
TEST(IsDateFormatCode, ReadsCodesOfMillionsOfUnclosedBracketsInOnePass) {
    // A search to the end from each bracket would take some fifty million million steps for this
    // one text.
    const std::string unclosed(10'000'000, '[');
    // The answers show that the single pass still keeps the rules: a letter after the brackets
    // counts, since none of them is closed, while the h in the closed section at the front does
    // not.
    const struct {
        const char* name;
        std::string code;
        bool expected;
    } cases[] = {
        {"brackets only", unclosed, false},
        {"a letter after them", unclosed + "d", true},
        {"a closed section first", "[h]" + unclosed + "0", false},
        {"quoted brackets between them", unclosed + "\"[\"" + unclosed + "s", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isDateFormatCode(c.code), c.expected);
    }
}

}  // namespace
