#pragma once
// The tokens that a data file's reader takes as "no answer" instead of a
// category code: whole numbers (such as 9 or -1), the text NA, the text ".",
// and in a spreadsheet export the empty cell. A token read as no answer is
// stored as kMissingAnswer. With no token declared, every code must be a
// category, as in the designed format.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ordomega {

class MissingTokens {
public:
    // The tokens of a comma-separated list such as "9,NA" or "0". Throws
    // std::invalid_argument, with a message for the user, for an empty list
    // entry or one that is neither a whole number (signed 32-bit) nor NA
    // nor ".".
    static MissingTokens Parse(std::string_view list);

    // Adds the empty cell and NA, which mean no answer in every spreadsheet
    // export; they come first in Names().
    void AddSpreadsheetDefaults();

    // True when at least one token means no answer.
    bool Any() const { return !names_.empty(); }
    // True when the whole number `code` is declared as no answer.
    bool HasCode(int32_t code) const;
    // True when `token`, which is no whole number, is declared as no answer
    // ("" only for spreadsheet cells).
    bool HasText(std::string_view token) const;
    // The lowest declared code within lowest..highest, if any.
    std::optional<int32_t> CodeWithin(int32_t lowest, int32_t highest) const;

    // The declared tokens as the report and the summaries name them, in the
    // order given: codes in plain decimal, "NA", ".", and "empty" for the
    // empty cell. No token appears twice.
    const std::vector<std::string>& Names() const { return names_; }

private:
    void AddName(const std::string& name);

    std::vector<int32_t> codes_;
    bool na_ = false, dot_ = false, empty_ = false;
    std::vector<std::string> names_;
};

}  // namespace ordomega
