#include "tool/EntryPasses.h"

#include <cmath>
#include <limits>
#include <string>

#include "tool/DuplicateIndex.h"
#include "tool/RowRanges.h"
#include "tool/ValueParsing.h"

namespace {

// The vote is split like the pass itself: each range counts its own, and the counts are added.
DateOrderHint dateOrderOf(const Journal& journal, std::size_t partCount) {
    if (!journal.columns().dateMapped) return DateOrderHint::none;
    std::vector<DateOrderVotes> votes(partCount);
    forEachRowRange(journal.table().rowCount(), partCount, [&](std::size_t part, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) votes[part].add(journal.cell(i, journal.columns().date));
    });
    for (std::size_t part = 1; part < partCount; ++part) votes.front().add(votes[part]);
    return votes.front().result();
}

// A tested row's filled cells and the amount's digits, for the population's figures.
void tallyTestedRow(const Journal& journal, std::size_t i, double amount, const AmountReading& reading,
                    PopulationTally& tally) {
    const JournalColumns& col = journal.columns();
    (amount > 0 ? tally.debits : tally.credits).add(reading.digits);
    if (reading.ignoredText) {
        ++tally.amountsFromText;
        if (!tally.firstAmountFromText) tally.firstAmountFromText = i;
    }
    tally.filledAccounts += !journal.cell(i, col.account).empty();
    tally.filledDescriptions += !journal.cell(i, col.desc).empty();
    tally.filledPosters += !journal.cell(i, col.user).empty();
    tally.filledEntryNumbers += !journal.cell(i, col.id).empty();
}

// Rows [begin, end); writes only those rows' entries and signals. The first range reports for all: the ranges are of one size and run at one pace.
void testRows(const Journal& journal, std::size_t begin, std::size_t end, double limit, DateOrderHint hint,
              MainPass& pass, RowSignals& signals, std::unordered_map<std::string_view, std::size_t>& posters,
              PopulationTally& tally, WorkProgress* progress, std::size_t reportScale) {
    const JournalColumns& col = journal.columns();
    std::string lower;
    std::string key;
    AmountReading reading;
    // The lines of one entry mostly share their poster: the count found last is tried first.
    std::size_t* lastCount = nullptr;
    std::string_view lastPoster;
    for (std::size_t i = begin; i < end; ++i) {
        if (progress && (i - begin) % WorkProgress::kLinesPerReport == 0) {
            if (reportScale == 0) progress->checkpoint();
            else progress->report((i - begin) * reportScale, (i - begin) * reportScale);
        }
        bool cellsEmpty = false;
        const auto amount = journal.amount(i, reading, cellsEmpty);
        if (!amount) {
            ++(cellsEmpty ? tally.noAmount : tally.unreadableAmount);
            continue;
        }
        if (*amount == 0) {
            ++tally.zeroAmount;
            continue;
        }
        const double a = *amount;
        const double m = std::fabs(a);
        pass.amounts[i] = a;
        tallyTestedRow(journal, i, a, reading, tally);

        if (isRoundAmount(m)) signals.add(i, roundAmount, RowSignals::mainTests);
        if (isJustBelowLimit(m, limit)) signals.add(i, justBelowLimit, RowSignals::mainTests);
        if (col.dateMapped) {
            const auto date = parseDate(journal.cell(i, col.date), hint);
            if (!date) ++tally.unreadableDates;
            else if (isWeekendPosting(*date)) signals.add(i, weekendPosting, RowSignals::mainTests);
        }
        journal.lowerDescription(i, lower);
        if (col.descMapped && hasSensitiveWord(lower)) signals.add(i, sensitiveWording, RowSignals::mainTests);
        journal.duplicateKey(i, a, lower, key);
        pass.keyHashes[i] = DuplicateIndex<>::hashOf(key);
        if (col.userMapped) {
            const std::string_view poster = journal.cell(i, col.user);
            if (!lastCount || poster != lastPoster) {
                lastCount = &posters[poster];
                lastPoster = poster;
            }
            ++*lastCount;
        }
    }
}

}  // namespace

std::vector<double> MainPass::testedMagnitudes() const {
    std::vector<double> magnitudes;
    magnitudes.reserve(amounts.size());
    for (const double a : amounts)
        if (!std::isnan(a)) magnitudes.push_back(std::fabs(a));
    return magnitudes;
}

// Rows are independent here, so the pass runs in row ranges on several threads; only the poster
// counts, a handful of names, and the population's tallies are joined.
MainPass runMainPass(const Journal& journal, double limit, RowSignals& signals, WorkProgress* progress) {
    const std::size_t rowCount = journal.table().rowCount();
    const std::size_t partCount = rowPartsFor(rowCount);
    const DateOrderHint hint = dateOrderOf(journal, partCount);
    MainPass pass;
    pass.dateOrder = hint;
    pass.amounts.assign(rowCount, std::numeric_limits<double>::quiet_NaN());
    pass.keyHashes.assign(rowCount, 0);
    std::vector<std::unordered_map<std::string_view, std::size_t>> posters(partCount);
    std::vector<PopulationTally> tallies(partCount);
    forEachRowRange(rowCount, partCount, [&](std::size_t part, std::size_t begin, std::size_t end) {
        testRows(journal, begin, end, limit, hint, pass, signals, posters[part], tallies[part], progress,
                 part == 0 ? partCount : 0);
    });
    pass.posterCounts = std::move(posters.front());
    for (std::size_t part = 1; part < partCount; ++part)
        for (const auto& [poster, count] : posters[part]) pass.posterCounts[poster] += count;
    pass.population = std::move(tallies.front());
    for (std::size_t part = 1; part < partCount; ++part) pass.population.add(tallies[part]);
    return pass;
}

// Probing runs apart from the main pass so that the index's next slots can be fetched ahead:
// random reads of a large index would otherwise dominate the whole analysis.
std::vector<Repeat> findRepeats(const Journal& journal, const MainPass& pass) {
    constexpr std::size_t kPrefetchDistance = 16;
    const std::size_t rowCount = pass.amounts.size();
    DuplicateIndex<> index(rowCount);
    std::string lower;
    std::string keyA;
    std::string keyB;
    const auto sameKey = [&](std::uint32_t a, std::uint32_t b) {
        if (journal.hasSameKeyCells(a, pass.amounts[a], b, pass.amounts[b])) return true;
        journal.lowerDescription(a, lower);
        journal.duplicateKey(a, pass.amounts[a], lower, keyA);
        journal.lowerDescription(b, lower);
        journal.duplicateKey(b, pass.amounts[b], lower, keyB);
        return keyA == keyB;
    };
    std::vector<Repeat> repeats;
    for (std::size_t row = 0; row < rowCount; ++row) {
        if (row + kPrefetchDistance < rowCount) index.prefetch(pass.keyHashes[row + kPrefetchDistance]);
        if (!pass.tested(row)) continue;
        const auto r = static_cast<std::uint32_t>(row);
        if (const auto earlier = index.replace(pass.keyHashes[row], r, sameKey))
            repeats.push_back(Repeat{r, *earlier});
    }
    return repeats;
}

void markRepeats(const std::vector<Repeat>& repeats, RowSignals& signals) {
    for (const Repeat& repeat : repeats) signals.addDuplicate(repeat.row, repeat.earlierRow);
}

std::optional<MedianAndPercentile> outlierBoundsOf(std::vector<double>& magnitudes) {
    if (magnitudes.size() < kMinAmountsForOutliers) return std::nullopt;
    return medianAndUpperPercentile(magnitudes, kOutlierPercentile);
}

void markLargeAmounts(const MainPass& pass, const std::optional<MedianAndPercentile>& bounds, RowSignals& signals) {
    if (!bounds) return;
    const auto [median, percentile] = *bounds;
    for (std::size_t i = 0; i < pass.amounts.size(); ++i) {
        const double m = std::isnan(pass.amounts[i]) ? 0 : std::fabs(pass.amounts[i]);
        if (isLargeAmount(m, median, percentile)) signals.add(i, largeAmount, RowSignals::outliers);
    }
}

// Every row counts here, tested or not: a poster seen only on untested rows has a count of 0.
// Each row range marks its own rows.
void markRarePosters(const Journal& journal, const MainPass& pass, RowSignals& signals) {
    if (pass.posterCounts.size() < 2) return;
    std::size_t tested = 0;
    for (const auto& [poster, count] : pass.posterCounts) tested += count;
    if (tested < kMinPostersForRarity) return;
    const std::size_t rowCount = journal.table().rowCount();
    forEachRowRange(rowCount, rowPartsFor(rowCount), [&](std::size_t, std::size_t begin, std::size_t end) {
        // As in the main pass, the verdict on the poster of the line before is tried first.
        std::optional<std::string_view> lastPoster;
        bool lastIsRare = false;
        for (std::size_t i = begin; i < end; ++i) {
            const std::string_view poster = journal.cell(i, journal.columns().user);
            if (poster.empty()) continue;
            if (poster != lastPoster) {
                const auto found = pass.posterCounts.find(poster);
                lastIsRare = isRarePoster(found == pass.posterCounts.end() ? 0 : found->second, tested);
                lastPoster = poster;
            }
            if (lastIsRare) signals.add(i, rarePoster, RowSignals::posters);
        }
    });
}
