#include "testing/chain_comparison.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <vector>

namespace ordomega::testing {

namespace {

using Table = std::vector<std::vector<double>>;

// Shortest text that reads back as the same double, whatever the locale.
std::string Text(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string Text(int64_t v) { return std::to_string(v); }

// Keeps the first difference found; every check after it does nothing.
class FirstDifference {
public:
    bool Found() const { return !text_.empty(); }
    const std::string& Result() const { return text_; }

    void Note(const std::string& text) {
        if (!Found()) text_ = text;
    }

    void Value(const std::string& what, int64_t got, int64_t want) {
        if (got != want) Note(what + ": " + Text(got) + " vs " + Text(want));
    }

    // Entries 0 .. n - 1 of got and want, which must both have n; `exact`
    // also requires them to have no more.
    void Doubles(const std::string& what, const std::vector<double>& got, const std::vector<double>& want,
                 size_t n, bool exact) {
        if (!Sized(what, got.size(), want.size(), n, exact)) return;
        for (size_t i = 0; i < n && !Found(); ++i)
            if (!SameBits(got[i], want[i]))
                Note(what + "[" + std::to_string(i) + "]: " + Text(got[i]) + " vs " + Text(want[i]));
    }

    // Rows 0 .. rows - 1 of two tables, entry by entry.
    void Rows(const std::string& what, const Table& got, const Table& want, size_t rows, bool exact) {
        if (!Sized(what + " rows", got.size(), want.size(), rows, exact)) return;
        for (size_t r = 0; r < rows && !Found(); ++r) Row(what, r, got[r], want[r]);
    }

    // One row of each, named `what[row]` in the message.
    void Row(const std::string& what, size_t row, const std::vector<double>& got, const std::vector<double>& want) {
        Doubles(what + "[" + std::to_string(row) + "]", got, want, want.size(), true);
    }

    void Counts(const std::string& what, const std::vector<int32_t>& got, const std::vector<int32_t>& want) {
        if (!Sized(what, got.size(), want.size(), want.size(), true)) return;
        for (size_t i = 0; i < want.size() && !Found(); ++i)
            if (got[i] != want[i]) Value(what + "[" + std::to_string(i) + "]", got[i], want[i]);
    }

    void Generators(const rnp2to191::RNP2to191* got, const rnp2to191::RNP2to191* want) {
        if (Found()) return;
        if (got == nullptr || want == nullptr)
            Note("generator: missing");
        else if (!(*got == *want))
            Note("generator state differs");
    }

private:
    bool Sized(const std::string& what, size_t got, size_t want, size_t n, bool exact) {
        if (Found()) return false;
        if (got < n || want < n || (exact && got != want)) {
            Note(what + ": " + std::to_string(got) + " vs " + std::to_string(want) + " (" +
                 std::to_string(n) + " compared)");
            return false;
        }
        return true;
    }

    std::string text_;
};

// The sizes; a stopped chain may have room for more iterations than the
// chain it is compared with has done.
void CompareSizes(const mcmc_cat::MCMC_Cat& got, int32_t M, int32_t N, int32_t NBndry, int32_t NSimu,
                  FirstDifference& d) {
    d.Value("M", got.M, M);
    d.Value("N", got.N, N);
    d.Value("NBndry", got.NBndry, NBndry);
    if (got.stopped ? got.NSimu < NSimu : got.NSimu != NSimu) d.Value("NSimu", got.NSimu, NSimu);
}

// What both kinds of chain hold alike: the item and boundary tables and
// omega over rows 0 .. rows - 1, the counters and the generator.
template <class Want>
void CompareCommon(const mcmc_cat::MCMC_Cat& got, const Want& want, size_t rows, FirstDifference& d) {
    const bool exact = !got.stopped;
    d.Rows("mu", got.mu, want.mu, rows, exact);
    d.Rows("Lambda", got.Lambda, want.Lambda, rows, exact);
    d.Rows("C", got.C, want.C, rows, exact);
    d.Rows("sgmE", got.sgmE, want.sgmE, rows, exact);
    d.Doubles("Rel", got.Rel, want.Rel, rows, exact);
    d.Counts("acpt_T", got.acpt_T, want.acpt_T);
    d.Counts("acpt_mu", got.acpt_mu, want.acpt_mu);
    d.Counts("acpt_Lambda", got.acpt_Lambda, want.acpt_Lambda);
    d.Counts("acpt_C", got.acpt_C, want.acpt_C);
    d.Counts("acpt_sgmE", got.acpt_sgmE, want.acpt_sgmE);
    d.Generators(got.rn.get(), want.rn.get());
}

}  // namespace

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string ChainDifference(const mcmc_cat::MCMC_Cat& got, const reference::LiteralMcmcCat& want) {
    FirstDifference d;
    CompareSizes(got, want.M, want.N, want.NBndry, want.NSimu, d);
    const size_t rows = static_cast<size_t>(want.NSimu) + 1;
    if (!d.Found() && want.T.size() != rows) d.Note("literal T: " + std::to_string(want.T.size()) + " rows");
    if (d.Found()) return d.Result();

    if (got.keep_T_history) {
        d.Rows("T", got.T, want.T, rows, !got.stopped);
    } else if (got.T.size() != 2) {
        d.Note("T: " + std::to_string(got.T.size()) + " rows kept instead of 2");
    } else {
        d.Row("T", 0, got.T[0], want.T[0]);
        d.Row("T", rows - 1, got.T[1], want.T[rows - 1]);
        // The running score sums against the literal rows added in row order.
        std::vector<double> sum(static_cast<size_t>(want.M), 0.0);
        for (size_t r = 1; r < rows; ++r)
            for (size_t j = 0; j < sum.size(); ++j) sum[j] += want.T[r][j];
        d.Doubles("T_sum", got.T_sum, sum, sum.size(), true);
    }

    CompareCommon(got, want, rows, d);
    return d.Result();
}

std::string ChainDifference(const mcmc_cat::MCMC_Cat& got, const mcmc_cat::MCMC_Cat& want) {
    FirstDifference d;
    CompareSizes(got, want.M, want.N, want.NBndry, want.NSimu, d);
    d.Value("keep_T_history", got.keep_T_history, want.keep_T_history);
    d.Value("stopped", got.stopped, want.stopped);
    if (d.Found()) return d.Result();
    const size_t rows = static_cast<size_t>(want.NSimu) + 1;
    d.Rows("T", got.T, want.T, want.T.size(), true);
    d.Doubles("T_sum", got.T_sum, want.T_sum, want.T_sum.size(), true);
    CompareCommon(got, want, rows, d);
    return d.Result();
}

}  // namespace ordomega::testing
