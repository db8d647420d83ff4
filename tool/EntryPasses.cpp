#include "tool/EntryPasses.h"

#include <cmath>
#include <limits>
#include <string>

#include "tool/DuplicateIndex.h"
#include "tool/MedianSelection.h"
#include "tool/RowRanges.h"
#include "tool/ValueParsing.h"

namespace {

DateOrderHint dateOrderOf(const Journal& journal) {
    if (!journal.columns().dateMapped) return DateOrderHint::none;
    DateOrderVotes votes;
    const std::size_t rowCount = journal.table().rowCount();
    for (std::size_t i = 0; i < rowCount; ++i) votes.add(journal.cell(i, journal.columns().date));
    return votes.result();
}

// Rows [begin, end); writes only those rows' amounts and signals.
void testRows(const Journal& journal, std::size_t begin, std::size_t end, double limit, DateOrderHint hint,
              std::vector<double>& amounts, RowSignals& signals, MainPass& part) {
    const JournalColumns& col = journal.columns();
    part.magnitudes.reserve(end - begin);
    part.testedRows.reserve(end - begin);
    part.keyHashes.reserve(end - begin);
    std::string lower;
    std::string key;
    for (std::size_t i = begin; i < end; ++i) {
        const auto amount = parseAmount(journal.cell(i, col.amount));
        if (!amount || *amount == 0) continue;
        const double a = *amount;
        const double m = std::fabs(a);
        amounts[i] = a;
        part.magnitudes.push_back(m);
        part.testedRows.push_back(static_cast<std::uint32_t>(i));

        if (isRoundAmount(m)) signals.add(i, roundAmount, RowSignals::mainTests);
        if (isJustBelowLimit(m, limit)) signals.add(i, justBelowLimit, RowSignals::mainTests);
        if (col.dateMapped) {
            const auto date = parseDate(journal.cell(i, col.date), hint);
            if (date && isWeekendPosting(*date)) signals.add(i, weekendPosting, RowSignals::mainTests);
        }
        journal.lowerDescription(i, lower);
        if (col.descMapped && hasSensitiveWord(lower)) signals.add(i, sensitiveWording, RowSignals::mainTests);
        journal.duplicateKey(i, a, lower, key);
        part.keyHashes.push_back(DuplicateIndex<>::hashOf(key));
        if (col.userMapped) ++part.posterCounts[journal.cell(i, col.user)];
    }
}

}  // namespace

void MainPass::append(MainPass&& part) {
    magnitudes.insert(magnitudes.end(), part.magnitudes.begin(), part.magnitudes.end());
    testedRows.insert(testedRows.end(), part.testedRows.begin(), part.testedRows.end());
    keyHashes.insert(keyHashes.end(), part.keyHashes.begin(), part.keyHashes.end());
    for (const auto& [poster, count] : part.posterCounts) posterCounts[poster] += count;
}

// Rows are independent here, so the pass runs in row ranges on several threads and joins in row
// order.
MainPass runMainPass(const Journal& journal, double limit, RowSignals& signals) {
    const std::size_t rowCount = journal.table().rowCount();
    const DateOrderHint hint = dateOrderOf(journal);
    MainPass pass;
    pass.amounts.assign(rowCount, std::numeric_limits<double>::quiet_NaN());
    const std::size_t partCount = rowPartsFor(rowCount);
    std::vector<MainPass> parts(partCount);
    forEachRowRange(rowCount, partCount, [&](std::size_t part, std::size_t begin, std::size_t end) {
        testRows(journal, begin, end, limit, hint, pass.amounts, signals, parts[part]);
    });
    // The first part's lists become the whole ones, so only the later parts are copied.
    std::vector<double> amounts = std::move(pass.amounts);
    pass = std::move(parts.front());
    pass.amounts = std::move(amounts);
    for (std::size_t part = 1; part < partCount; ++part) pass.append(std::move(parts[part]));
    return pass;
}

// Probing runs apart from the main pass so that the index's next slots can be fetched ahead:
// random reads of a large index would otherwise dominate the whole analysis.
void markDuplicates(const Journal& journal, const MainPass& pass, RowSignals& signals) {
    constexpr std::size_t kPrefetchDistance = 16;
    DuplicateIndex<> index(pass.testedRows.size());
    std::string lower;
    std::string keyA;
    std::string keyB;
    const auto sameKey = [&](std::uint32_t a, std::uint32_t b) {
        journal.lowerDescription(a, lower);
        journal.duplicateKey(a, pass.amounts[a], lower, keyA);
        journal.lowerDescription(b, lower);
        journal.duplicateKey(b, pass.amounts[b], lower, keyB);
        return keyA == keyB;
    };
    for (std::size_t k = 0; k < pass.testedRows.size(); ++k) {
        if (k + kPrefetchDistance < pass.keyHashes.size()) index.prefetch(pass.keyHashes[k + kPrefetchDistance]);
        const std::uint32_t row = pass.testedRows[k];
        if (const auto earlier = index.replace(pass.keyHashes[k], row, sameKey))
            signals.addDuplicate(row, journal.table().row(*earlier).rowNumber());
    }
}

void markLargeAmounts(const MainPass& pass, std::vector<double>& magnitudes, RowSignals& signals) {
    if (magnitudes.size() < kMinAmountsForOutliers) return;
    const auto [median, percentile] = medianAndUpperPercentile(magnitudes, kOutlierPercentile);
    for (std::size_t i = 0; i < pass.amounts.size(); ++i) {
        const double m = std::isnan(pass.amounts[i]) ? 0 : std::fabs(pass.amounts[i]);
        if (isLargeAmount(m, median, percentile)) signals.add(i, largeAmount, RowSignals::outliers);
    }
}

// Every row counts here, tested or not: a poster seen only on untested rows has a count of 0.
void markRarePosters(const Journal& journal, const MainPass& pass, RowSignals& signals) {
    if (pass.posterCounts.size() < 2) return;
    std::size_t tested = 0;
    for (const auto& [poster, count] : pass.posterCounts) tested += count;
    if (tested < kMinPostersForRarity) return;
    const std::size_t rowCount = journal.table().rowCount();
    for (std::size_t i = 0; i < rowCount; ++i) {
        const std::string_view poster = journal.cell(i, journal.columns().user);
        if (poster.empty()) continue;
        const auto found = pass.posterCounts.find(poster);
        const std::size_t count = found == pass.posterCounts.end() ? 0 : found->second;
        if (isRarePoster(count, tested)) signals.add(i, rarePoster, RowSignals::posters);
    }
}
