// A part read as it arrives, in runs of any size, visits the same items and fails with the same
// sentence as the part read whole.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/import/ChunkedPart.h"
#include "core/import/ImportError.h"
#include "core/import/StreamedPart.h"

namespace {

constexpr std::size_t kSmallPieceBytes = 16;  // pieces of one or two rows, cut everywhere

// Each item's text, or the failure; an item whose text is "boom" fails the reading.
struct Reading {
    std::string items;
    // The visitor captures `this`, so the Reading has to outlive the reader that uses the visitor.
    // Items are appended in the order of the visits, which makes a changed order visible too.
    ItemVisit visit() {
        return [this](pugi::xml_node item, ElementWalker& walker) {
            std::string text;
            walker.appendTextOf(item, text);
            if (text == "boom") throw ImportError("The reading failed.");
            items.append("[").append(text).append("]");
            return WalkNext::into;
        };
    }
};

// Returns either the items or the failure sentence in one string, so that both ways of reading can
// be compared directly. Items visited before a failure are left out, so a failing part is compared
// by its sentence alone.
std::string readWhole(const std::string& part) {
    Reading reading;
    try {
        forEachElementInPart(part, "first worksheet", "sheetData", "row", reading.visit(), kSmallPieceBytes);
    } catch (const ImportError& error) {
        return "failed: " + error.message();
    }
    return reading.items;
}

std::string readInRuns(const std::string& part, std::size_t runBytes) {
    Reading reading;
    try {
        StreamedPartReader reader("first worksheet", "sheetData", "row", reading.visit(), kMaxEntryBytes,
                                  kSmallPieceBytes);
        // Runs are cut by byte count alone, even in the middle of tags, entities or UTF-8
        // sequences; substr shortens the last one. An empty part makes no add() at all and goes
        // straight to finish().
        for (std::size_t at = 0; at < part.size(); at += runBytes) reader.add(std::string_view(part).substr(at, runBytes));
        reader.finish();
    } catch (const ImportError& error) {
        return "failed: " + error.message();
    }
    return reading.items;
}

std::string sheet(const std::string& inside) { return "<worksheet><sheetData>" + inside + "</sheetData></worksheet>"; }

}  // namespace

TEST(StreamedPart, ReadsAsThePartHeldWholeInRunsOfAnySize) {
    const std::string rows = "<row><c><v>1</v></c></row><row><c><v>22</v></c></row><row><c><v>333</v></c></row>";
    // The parts cover row tags inside comments and CDATA, rows nested, prefixed or outside the
    // container, broken UTF-8, and damage at different places. Where an item reads "boom" and
    // damage follows later, two failures compete, and both readers have to report the same one.
    const std::vector<std::string> parts = {
        sheet(rows),
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>" + sheet("<row>caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80</row>" + rows),
        sheet("<row>bad \xC3 and \xF0\x9F cut</row>" + rows),
        sheet("<!-- a <row> in a comment --><row><![CDATA[<row>]]></row><?pi x?>" + rows),
        sheet("<row>a piece of its own</row><?xml version=\"1.0\"?>" + rows),
        "<x:worksheet xmlns:x=\"u\"><x:sheetViews a=\"&gt;\"/><row>before</row><x:sheetData>" + rows +
            "</x:sheetData><row>after</row></x:worksheet>",
        sheet("<row>outer<row>inner</row></row>" + rows),
        "<worksheet><row>holds<sheetData><row>in</row></sheetData></row></worksheet>",
        "<worksheet><row>no container</row></worksheet>",
        sheet("<row>a</row><row>b</bad>" + rows) + "<!DOCTYPE x>",
        sheet("<row>a</row><row>b</bad>" + rows),
        sheet(rows) + "<extra/>",
        "<worksheet><sheetData>" + rows + "</sheetData><cols></col></worksheet>",
        sheet(rows + "<row>\x01</row>"),
        sheet(rows + "<row>&bogus;</row>"),
        sheet(rows + "<row>]]></row>"),
        "<worksheet><sheetData>" + rows,
        sheet("<row>boom</row>" + rows),
        sheet("<row>boom</row>" + rows + "<row></bad>"),
        sheet("<row>boom</row>" + rows + "<!ENTITY x>"),
        sheet(""),
        "",
    };
    for (const std::string& part : parts) {
        SCOPED_TRACE(part);
        const std::string whole = readWhole(part);
        // Run sizes 1, 3 and 7 split multi-byte characters and tag names at different places;
        // part.size() + 1 delivers everything in a single add().
        for (const std::size_t runBytes : {std::size_t{1}, std::size_t{3}, std::size_t{7}, std::size_t{64}, part.size() + 1}) {
            SCOPED_TRACE(runBytes);
            EXPECT_EQ(readInRuns(part, runBytes), whole);
        }
    }
}

TEST(StreamedPart, TextHeldAtOncePastItsBoundIsRefused) {
    // One row longer than the bound: it cannot make a piece without being held whole.
    const std::string part = sheet("<row>" + std::string(200, 'x') + "</row>");
    Reading reading;
    // The row takes 5 + 200 + 6 = 211 bytes, against a bound of 100 and pieces of 16. The failure
    // may come from add() or from finish(), so both stand in the try block.
    StreamedPartReader reader("first worksheet", "sheetData", "row", reading.visit(), 100, kSmallPieceBytes);
    try {
        for (std::size_t at = 0; at < part.size(); at += 10) reader.add(std::string_view(part).substr(at, 10));
        reader.finish();
        FAIL() << "read";
    } catch (const ImportError& error) {
        EXPECT_EQ(error.message(), "An XLSX archive entry expands beyond the safe limit.");
    }
}
