#include "tool/PopulationTally.h"

void PopulationTally::add(const PopulationTally& later) {
    noAmount += later.noAmount;
    zeroAmount += later.zeroAmount;
    unreadableAmount += later.unreadableAmount;
    unreadableDates += later.unreadableDates;
    debits.add(later.debits);
    credits.add(later.credits);
    filledAccounts += later.filledAccounts;
    filledDescriptions += later.filledDescriptions;
    filledPosters += later.filledPosters;
    filledEntryNumbers += later.filledEntryNumbers;
    amountsFromText += later.amountsFromText;
    if (!firstAmountFromText) firstAmountFromText = later.firstAmountFromText;
}
