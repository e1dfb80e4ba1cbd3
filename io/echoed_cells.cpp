#include "io/echoed_cells.h"

#include <algorithm>

namespace ordomega {

void EchoedCellTexts::Add(int32_t row, int32_t var, std::string_view text) {
    std::string shown(text);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    cells_.push_back({row, var, std::move(shown)});
}

const std::string* EchoedCellTexts::Find(int32_t row, int32_t var) const {
    const auto at = std::lower_bound(cells_.begin(), cells_.end(), std::pair{row, var},
                                     [](const Cell& c, const std::pair<int32_t, int32_t>& key) {
                                         return std::pair{c.row, c.var} < key;
                                     });
    if (at == cells_.end() || at->row != row || at->var != var) return nullptr;
    return &at->text;
}

}  // namespace ordomega
