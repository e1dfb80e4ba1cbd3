#include "extras/further_analyses_text.h"

#include <algorithm>

#include "extras/number_text.h"
#include "io/cp932_text.h"
#include "sampler/item_dropped_omega.h"

namespace ordomega {

namespace {

std::string PaddedRight(const std::string& s, std::size_t width) {
    const std::size_t n = CharacterCount(s);
    return n >= width ? s : s + std::string(width - n, ' ');
}

std::string PaddedLeft(const std::string& s, std::size_t width) {
    const std::size_t n = CharacterCount(s);
    return n >= width ? s : std::string(width - n, ' ') + s;
}

// Built by appends: g++ 12 warns falsely about a literal added to a string.
std::string Interval(double lower, double upper) {
    std::string s = "[";
    s += FixedText(lower, 5);
    s += ", ";
    s += FixedText(upper, 5);
    s += "]";
    return s;
}

}  // namespace

std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        const std::size_t len = Utf8CharLength(std::string_view(text).substr(i));
        i += len == 0 ? 1 : len;
    }
    return count;
}

std::string ItemDroppedText(const AnalysisStageResult& r) {
    std::string s = "Omega if an item is dropped (" + std::to_string(r.main.OmegaDraws.size()) +
                    " pooled draws; not part of the report):\n";
    if (r.main.itemDropped.empty()) {
        s += "  not computed: it needs at least " + std::to_string(mcmc_cat::kMinItemsForItemDropped) +
             " selected items; this run has " + std::to_string(r.N) + ".\n";
        return s;
    }
    s += "  all " + std::to_string(r.N) + " items: mean " + FixedText(r.summary.mean, 5) + ", 95% HPD interval " +
         Interval(r.summary.hpd_lower, r.summary.hpd_upper) + "\n";
    const std::size_t indexWidth = std::to_string(r.main.itemDropped.size() - 1).size();
    std::size_t nameWidth = CharacterCount("item");
    for (const std::string& name : r.selNames) nameWidth = std::max(nameWidth, CharacterCount(name));
    s += "  " + PaddedRight("", indexWidth) + " " + PaddedRight("item", nameWidth) + "  " +
         PaddedLeft("mean without", 12) + "  " + PaddedLeft("95% HPD interval", 18) + "  " +
         PaddedLeft("P(omega rises)", 14) + "\n";
    for (std::size_t i = 0; i < r.main.itemDropped.size(); ++i) {
        const mcmc_cat::ItemDroppedSummary& d = r.main.itemDropped[i];
        const std::string name = i < r.selNames.size() ? r.selNames[i] : "";
        s += "  " + PaddedLeft(std::to_string(i), indexWidth) + " " + PaddedRight(name, nameWidth) + "  " +
             PaddedLeft(FixedText(d.mean, 5), 12) + "  " + PaddedLeft(Interval(d.hpd_lower, d.hpd_upper), 18) +
             "  " + PaddedLeft(FixedText(d.rise_probability, 4), 14) + "\n";
    }
    s += "  P(omega rises): share of draws in which omega is higher without the item.\n";
    return s;
}

std::string CutoffProbabilitiesText(const std::vector<CutoffProbability>& probabilities, std::size_t draws) {
    std::string s = "Probability that omega > cutoff (share of the " + std::to_string(draws) + " pooled draws):\n";
    for (const CutoffProbability& p : probabilities)
        s += "  P(omega > " + ShortestText(p.cutoff) + ") = " + FixedText(p.probability, 4) + "\n";
    return s;
}

}  // namespace ordomega
