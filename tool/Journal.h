// A journal table seen through the option values: the mapped columns' cells, the lower-cased
// description and the key that tells duplicate entries apart.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/session/ToolDefinition.h"

struct JournalColumns {
    std::optional<std::size_t> amount, date, account, desc, user, id;
    bool dateMapped, descMapped, userMapped, idMapped;
    // Read only with "More tests" on; otherwise none.
    std::optional<std::size_t> credit, entered, approver, source;
};

struct AmountReading;

class Journal {
public:
    Journal(const SourceTable& table, const ValuesById& values);

    const SourceTable& table() const { return table_; }
    const JournalColumns& columns() const { return columns_; }
    std::string_view cell(std::size_t row, const std::optional<std::size_t>& column) const {
        return column ? table_.cell(row, *column) : std::string_view();
    }
    // The line's amount: the amount cell's, or with a credit column the debit less the credit.
    // `cellsEmpty` tells a line without an amount from one whose amount does not read.
    std::optional<double> amount(std::size_t row, AmountReading& reading, bool& cellsEmpty) const;
    // The cell a line's amount was read from: the amount cell, or the credit cell when the line
    // has nothing in the amount cell.
    std::string_view amountCell(std::size_t row) const {
        const std::string_view debit = cell(row, columns_.amount);
        return debit.empty() && columns_.credit ? cell(row, columns_.credit) : debit;
    }
    // The amount as the tables show it: the cell unchanged, or with a credit column the net amount.
    std::string amountText(std::size_t row, double amount) const;
    // The lower-cased description, or "" when the column is not mapped.
    void lowerDescription(std::size_t row, std::string& lower) const;
    // The account's length and bytes, the amount's bytes and the normalised description: equal
    // keys mean the same account, the same amount and the same words. The amount is kept as it is
    // stored, since its shortest text, which tells amounts apart just as well, is dear to write
    // ten million times.
    void duplicateKey(std::size_t row, double amount, std::string_view lowerDescription, std::string& key) const;
    // Whether two lines hold the same account, amount and description cells byte for byte, which
    // makes their keys equal without building them. Most repeats in a ledger are such copies; lines
    // that differ only in the case or spacing of their words need their keys compared.
    bool hasSameKeyCells(std::size_t a, double amountA, std::size_t b, double amountB) const;

private:
    const SourceTable& table_;
    JournalColumns columns_;
};

// The option's value, or "" when it has none.
std::string_view optionValue(const ValuesById& values, const char* optionId);
