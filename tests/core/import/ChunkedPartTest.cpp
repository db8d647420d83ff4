/*
 * Checks that reading an XML part of a workbook in pieces gives what reading it whole gives, and
 * that markup is judged before its content is used. The helpers come in pairs: one reads the whole
 * document as the reference, the other reads the same text in pieces of a chosen size, and the
 * tests compare the two lists. Other tests look at the scan beneath, which finds where a part may
 * be cut, counts its nodes and gives a verdict. Damaged parts must fail with the same message
 * whatever the piece size.
 */
#include "core/import/ChunkedPart.h"

#include <gtest/gtest.h>

#include "core/import/ImportError.h"
#include "core/import/MarkupScan.h"
#include "core/import/WorkbookXml.h"

namespace {

// The text of every element named "row" in document order, each row's own text joined.
std::vector<std::string> rowTexts(const std::string& part, std::size_t pieceBytes) {
    std::vector<std::string> texts;
    forEachElementInPart(part, "first worksheet", "sheetData", "row", [&](pugi::xml_node row, ElementWalker& walker) {
        std::string text;
        walker.appendTextOf(row, text);
        texts.push_back(text);
        // Going into the row means that a row nested in another is visited too, so its text
        // appears twice: in "2nested" for the outer row and again as "nested".
        return WalkNext::into;
    }, pieceBytes);
    return texts;
}

// The reference for rowTexts: the part is parsed as one document and walked from its top, with no
// cutting involved.
std::vector<std::string> wholeDocumentRowTexts(const std::string& part) {
    const WorkbookPart whole = parseWorkbookPart(part, "first worksheet");
    ElementWalker walker(whole.nodes());
    std::vector<std::string> texts;
    walker.forEachElementNamed(whole.document(), "row", [&](pugi::xml_node row) {
        std::string text;
        walker.appendTextOf(row, text);
        texts.push_back(text);
    });
    return texts;
}

std::string failureOf(const std::string& part, std::size_t pieceBytes) {
    try {
        rowTexts(part, pieceBytes);
    } catch (const ImportError& error) {
        return error.message();
    }
    return "read";
}

// Markup the scan must pass over without taking it for tags, around and between rows.
const std::string kTrickyWorksheet =
    "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n"
    "<x:worksheet xmlns:x=\"urn:x\"><x:row><c>before</c></x:row>"
    "<!-- <sheetData> --><x:sheetData a=\"x>y\" b='/>'>"
    "<x:row><c>1</c></x:row>\n<row/><row><![CDATA[</row><row>]]></row>"
    "<?pi <row>?><row><c t=\"'\">2<row>nested</row></c></row>text<row>3</row>"
    "</x:sheetData><row>after</row></x:worksheet>";

TEST(ForEachElementInPart, GivesWhatTheWholeDocumentGivesWhateverThePieceSize) {
    const std::vector<std::string> expected = wholeDocumentRowTexts(kTrickyWorksheet);
    // Spelling the list out keeps both readings from agreeing on a wrong answer. Rows outside
    // sheetData count ("before", "after"), a prefix does not matter, an empty row gives "", and
    // tags inside CDATA are plain text.
    ASSERT_EQ(expected, (std::vector<std::string>{"before", "1", "", "</row><row>", "2nested", "nested", "3", "after"}));
    // A size of 1 asks for a cut after every row, while the larger sizes let several rows share a
    // piece.
    for (const std::size_t pieceBytes : {std::size_t{1}, std::size_t{20}, std::size_t{64}, kPieceBytes}) {
        SCOPED_TRACE(pieceBytes);
        EXPECT_EQ(rowTexts(kTrickyWorksheet, pieceBytes), expected);
    }
}

TEST(LocateContainer, CutsOnlyBetweenChildrenOfTheContainer) {
    const std::string_view text = std::string_view(kTrickyWorksheet).substr(3);  // past the byte order mark
    const MarkupScan scan = scanMarkup(text, "sheetData", "row", 1);
    ASSERT_EQ(scan.verdict, MarkupVerdict::readable);
    ASSERT_EQ(scan.containers.size(), 1u);
    // The content range leaves out the container's own tags. It must begin after the real end of
    // the start tag, not at the > inside a="x>y" or b='/>'.
    const ContainerLayout* layout = &scan.containers.front();
    EXPECT_TRUE(text.substr(0, layout->contentBegin).ends_with("b='/>'>"));
    EXPECT_TRUE(text.substr(layout->contentEnd).starts_with("</x:sheetData>"));
    std::vector<std::string_view> pieces;
    std::size_t begin = layout->contentBegin;
    // Only the ends are stored: a piece begins where the one before it ended. Whatever stands
    // between two rows therefore goes to the later piece, as the line feed does in "\n<row/>".
    for (const std::size_t end : layout->pieceEnds) {
        pieces.push_back(text.substr(begin, end - begin));
        begin = end;
    }
    EXPECT_EQ(pieces, (std::vector<std::string_view>{
                          "<x:row><c>1</c></x:row>", "\n<row/>", "<row><![CDATA[</row><row>]]></row>",
                          "<?pi <row>?><row><c t=\"'\">2<row>nested</row></c></row>", "text<row>3</row>"}));
}

TEST(LocateContainer, LeavesPartsItCannotCutSafelyWhole) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"no container", "<worksheet><row/></worksheet>"},
        {"empty container", "<worksheet><sheetData/></worksheet>"},
        {"container inside a row", "<worksheet><row><sheetData><row/></sheetData></row></worksheet>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MarkupScan scan = scanMarkup(c.text, "sheetData", "row", 1);
        // Having nothing to cut is no error: the verdict stays readable and the list of containers
        // is just empty.
        EXPECT_EQ(scan.verdict, MarkupVerdict::readable);
        EXPECT_TRUE(scan.containers.empty());
    }
}

TEST(ScanMarkup, RefusesMarkupLeftOpenOrOutOfPlace) {
    // Some cases are wrong only as a whole: " <!-- --> " holds a complete comment but no root
    // element, and CDATA is allowed inside an element but not beside the root.
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"container never closed", "<worksheet><sheetData><row/>"},
        {"unclosed comment", "<worksheet><sheetData><!-- <row/></sheetData></worksheet>"},
        {"unknown declaration", "<worksheet><!ELEMENT x><sheetData><row/></sheetData></worksheet>"},
        {"tag without a name", "<worksheet><sheetData>< row/></sheetData></worksheet>"},
        {"more end tags than start tags", "</worksheet><sheetData></sheetData>"},
        {"no root", " <!-- --> "},
        {"CDATA beside the root", "<a/><![CDATA[x]]>"},
        {"attribute without a value", "<a b/>"},
        {"attribute value without quotes", "<a b=c/>"},
        {"slash inside a tag", "<a / b='1'/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scanMarkup(c.text, "sheetData", "row", 1).verdict, MarkupVerdict::notWellFormed);
    }
}

// The nodes of the part, or of the part without its container and one piece, are bounded before
// anything is parsed.
TEST(ScanMarkup, CountsTheNodesHeldAtOnce) {
    const auto repeated = [](std::string_view unit, std::size_t count) {
        std::string text;
        for (std::size_t i = 0; i < count; ++i) text.append(unit);
        return text;
    };
    // Each row counts four nodes: row, c, the attribute and the text. A quarter of the limit in
    // rows thus uses up the whole limit before worksheet and sheetData are added.
    const std::string manyRows = repeated("<row><c r=\"A1\">1</c></row>", kMaxXmlNodes / 4);
    const MarkupScan cut = scanMarkup("<worksheet><sheetData>" + manyRows + "</sheetData></worksheet>", "sheetData", "row");
    EXPECT_EQ(cut.verdict, MarkupVerdict::readable);
    EXPECT_EQ(cut.nodes, 2 + kMaxXmlNodes);
    ASSERT_EQ(cut.containers.size(), 1u);
    // Only worksheet and sheetData remain once the rows are taken out. Held at once are these two
    // and one piece, which is why a total above the limit is still readable.
    EXPECT_EQ(cut.outlineNodes, 2u);
    // Without a container name nothing can be cut, so the same text counts in full, two nodes over
    // the limit.
    EXPECT_EQ(scanMarkup("<worksheet><sheetData>" + manyRows + "</sheetData></worksheet>").verdict,
              MarkupVerdict::tooMuchMarkup);
    // The row and its cells make kMaxXmlNodes - 2 nodes, and a single row cannot be divided. With
    // the two outline nodes this comes to exactly the limit, which is still accepted.
    const std::string oneWideRow = "<row>" + repeated("<c/>", kMaxXmlNodes - 3) + "</row>";
    EXPECT_EQ(scanMarkup("<worksheet><sheetData>" + oneWideRow + "</sheetData></worksheet>", "sheetData", "row").verdict,
              MarkupVerdict::readable);
    // The extra x element raises the outline to three nodes and the total to one above the limit.
    EXPECT_EQ(scanMarkup("<worksheet><x/><sheetData>" + oneWideRow + "</sheetData></worksheet>", "sheetData", "row")
                  .verdict,
              MarkupVerdict::tooMuchMarkup);
}

TEST(ForEachElementInPart, RefusesAPartThatIsNotWellFormedBeforeAnyReadingFailure) {
    std::string rows;
    // Fifty good rows on each side of the damage mean that, with small pieces, there is much to
    // read before the damaged place is reached.
    for (int i = 0; i < 50; ++i) rows += "<row>" + std::to_string(i) + "</row>";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"a damaged piece", "<worksheet><sheetData>" + rows + "<row></c>" + rows + "</sheetData></worksheet>"},
        {"a damaged outline", "<worksheet><sheetData>" + rows + "</sheetData></worksheetX>"},
        {"a second root", "<worksheet><sheetData>" + rows + "</sheetData></worksheet><worksheet/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The message must not depend on whether the damage shares a piece with good rows or
        // stands in one of its own.
        for (const std::size_t pieceBytes : {std::size_t{1}, kPieceBytes}) {
            EXPECT_EQ(failureOf(c.text, pieceBytes), "The XLSX file contains invalid first worksheet.");
            // A reader that fails early, as the row limit does, still gets the parse failure.
            try {
                forEachElementInPart(
                    c.text, "first worksheet", "sheetData", "row",
                    [](pugi::xml_node, ElementWalker&) -> WalkNext { throw ImportError("reading failed"); }, pieceBytes);
                // Without this line a call that returned normally would pass unnoticed, since the
                // only check is in the catch block.
                ADD_FAILURE() << "no failure";
            } catch (const ImportError& error) {
                EXPECT_EQ(error.message(), "The XLSX file contains invalid first worksheet.");
            }
        }
    }
    // The same rows without damage are read, so the refusals above come from the damage and not
    // from the rows.
    EXPECT_EQ(failureOf("<worksheet><sheetData>" + rows + "</sheetData></worksheet>", 1), "read");
}

// Every node with its depth, on the way down and on the way back, as one walk gives them; a
// visitor passes over elements named "skip" and ends the walk at one named "stop". An element's
// first text, which the parser keeps as its value, is listed as the text node it is in a piece.
std::vector<std::string> walkEvents(const std::function<void(const NodeEnter&, const NodeLeave&)>& walk) {
    std::vector<std::string> events;
    // Quotes mark text nodes, so that text reading "stop" could not be taken for an element of
    // that name in the list.
    const auto quoted = [](const char* text) { return std::string(1, '\'').append(text).append(1, '\''); };
    const auto nameOf = [&](pugi::xml_node node) {
        return node.type() == pugi::node_element ? std::string(node.name()) : quoted(node.value());
    };
    walk(
        [&](pugi::xml_node node, std::size_t depth) {
            events.push_back(std::to_string(depth).append(1, ' ').append(nameOf(node)));
            // This return comes before the element's own text is listed, because passing over an
            // element leaves out its text along with its children.
            if (localNameOf(node) == "skip") return WalkNext::past;
            // Adds the entering and leaving events that a separate text node would have caused, so
            // both ways of holding the text give one list. For <xf a="1">t<b/></xf> at depth 3 the
            // events are "3 xf", "4 't'", "/'t'", then "4 b".
            if (node.type() == pugi::node_element && *node.value() != '\0') {
                events.push_back(std::to_string(depth + 1).append(1, ' ').append(quoted(node.value())));
                events.push_back(std::string(1, '/').append(quoted(node.value())));
            }
            return localNameOf(node) == "stop" ? WalkNext::stop : WalkNext::into;
        },
        [&](pugi::xml_node node) { events.push_back(std::string(1, '/').append(nameOf(node))); });
    return events;
}

// The reference for eventsInPieces: one document walked in one go, by a walker built with the node
// count from the scan.
std::vector<std::string> wholeDocumentEvents(const std::string& part) {
    const WorkbookPart whole(checkPartText(part, "styles"), 0, "styles");
    ElementWalker walker(scanMarkup(part).nodes);
    return walkEvents([&](const NodeEnter& enter, const NodeLeave& leave) { walker.walkBelow(whole.document(), enter, leave); });
}

std::vector<std::string> eventsInPieces(const std::string& part, std::size_t pieceBytes) {
    PartInPieces pieces(part, "styles", pieceBytes);
    return walkEvents([&](const NodeEnter& enter, const NodeLeave& leave) { pieces.walk(enter, leave); });
}

// Holds what a cut could get wrong: empty elements in both spellings, a commented-out cellXfs, an
// end tag inside CDATA, an xf within an xf, text between the root's children, and "skip" both as a
// child of the root and deeper. The "after" element must never be reached, because "stop" comes
// before it.
const std::string kStyleSheet =
    "<?xml version=\"1.0\"?>\n<x:styleSheet xmlns:x=\"urn:x\"><x:numFmts><numFmt id=\"1\"/>text</x:numFmts>"
    "<empty/><empty></empty><!-- <cellXfs> --><cellXfs>\n<xf a=\"1\">t<b/></xf><xf><![CDATA[</xf>]]></xf>"
    "<skip><xf/></skip><xf><xf/></xf></cellXfs>between<dxfs><dxf><numFmt/></dxf><skip/><dxf/></dxfs>"
    "<skip><numFmt/><numFmt/></skip><last><numFmt/><stop/><numFmt/></last><after><numFmt/></after></x:styleSheet>";

TEST(PartInPieces, GivesWhatTheWholeDocumentGivesWhateverThePieceSize) {
    const std::vector<std::string> expected = wholeDocumentEvents(kStyleSheet);
    // The walk ends on entering "stop", without leaving events for it or its parents. The depth of
    // 3 counts styleSheet as 1 and last as 2.
    ASSERT_EQ(expected.back(), "3 stop");
    for (const std::size_t pieceBytes : {std::size_t{1}, std::size_t{8}, std::size_t{30}, kPieceBytes}) {
        SCOPED_TRACE(pieceBytes);
        EXPECT_EQ(eventsInPieces(kStyleSheet, pieceBytes), expected);
    }
}

// With a piece size of 30, the content of cellXfs is well above it and that of dxfs comes to 33
// bytes, so these two are cut. The others stay whole: numFmts holds 20 bytes, the skip below the
// root 18, last 25 and after 9.
TEST(PartInPieces, CutsOnlyTheRootsChildrenWhoseContentComesToAPiece) {
    const std::string text = std::string(kStyleSheet).substr(22);  // past the declaration
    const MarkupScan scan = scanMarkupCuttingRootChildren(text, 30);
    ASSERT_EQ(scan.verdict, MarkupVerdict::readable);
    std::vector<std::string_view> cut;
    std::vector<std::size_t> childIndexes;
    for (const ContainerLayout& layout : scan.containers) {
        cut.push_back(std::string_view(text).substr(layout.contentBegin, layout.contentEnd - layout.contentBegin));
        childIndexes.push_back(layout.childIndex);
    }
    // Only elements are counted, from 0: numFmts, the two empty ones, then cellXfs as 3 and dxfs
    // as 4. The comment and the text between them take no index.
    EXPECT_EQ(childIndexes, (std::vector<std::size_t>{3, 4}));
    EXPECT_EQ(cut, (std::vector<std::string_view>{
                       "\n<xf a=\"1\">t<b/></xf><xf><![CDATA[</xf>]]></xf><skip><xf/></skip><xf><xf/></xf>",
                       "<dxf><numFmt/></dxf><skip/><dxf/>"}));
}

TEST(PartInPieces, RefusesAPartThatIsNotWellFormedBeforeAnyReadingFailure) {
    std::string formats;
    for (int i = 0; i < 50; ++i) formats += "<xf id=\"" + std::to_string(i) + "\"/>";
    const std::string damaged = "<styleSheet><cellXfs>" + formats + "<xf></b>" + formats + "</cellXfs></styleSheet>";
    for (const std::size_t pieceBytes : {std::size_t{1}, std::size_t{64}}) {
        SCOPED_TRACE(pieceBytes);
        try {
            // Construction and walk share one try block, so either may report the damage.
            PartInPieces part(damaged, "styles", pieceBytes);
            part.walk([](pugi::xml_node, std::size_t depth) -> WalkNext {
                // Depth 3 is an xf, below styleSheet and cellXfs. The visitor would thus fail at
                // the first of the fifty formats ahead of the damage, yet the parse failure has to
                // be the one reported.
                if (depth == 3) throw ImportError("reading failed");
                return WalkNext::into;
            }, [](pugi::xml_node) {});
            ADD_FAILURE() << "no failure";
        } catch (const ImportError& error) {
            EXPECT_EQ(error.message(), "The XLSX file contains invalid styles.");
        }
    }
}

}  // namespace
