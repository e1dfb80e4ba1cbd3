// The kernel density estimator: its values, its progress texts, stopping,
// and the equality of the threaded grid with a plain loop.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "numerics/calc_distri.h"
#include "numerics/omega_summary.h"

namespace {

// Records every text shown and whether the window is still open; asks to
// stop once stop_after texts have been shown (never when negative).
class RecordingUi : public ordomega::UserInterface {
public:
    struct Log {
        std::vector<std::string> texts;
        std::vector<std::pair<int64_t, int64_t>> numbers;  // done, total of each counted text
        int opened = 0;
        int open_now = 0;
    };
    class Window : public ordomega::ProgressWindow {
    public:
        explicit Window(Log& log) : log_(log) {}
        ~Window() override { --log_.open_now; }
        void SetMsg(const std::string& str) override { prefix_ = str + ": "; }
        void ShowMessage(const std::string& s) override { log_.texts.push_back(prefix_ + s); }
        void ShowProgress(const std::string& s, const ordomega::ProgressNumbers& n) override {
            log_.numbers.emplace_back(n.done, n.total);
            ShowMessage(s);
        }

    private:
        Log& log_;
        std::string prefix_;
    };

    std::unique_ptr<ordomega::ProgressWindow> OpenProgress() override {
        ++log.opened;
        ++log.open_now;
        return std::make_unique<Window>(log);
    }
    void ShowMessageBox(const std::string&) override {}
    bool StopRequested() const override {
        return stop_after >= 0 && static_cast<int>(log.texts.size()) >= stop_after;
    }

    Log log;
    int stop_after = -1;
};

// The density at x written out directly: kernel terms in ascending order.
double PlainDensity(const std::vector<double>& s, double w, double x) {
    double sum = 0.0;
    for (double v : s) {
        const double z = (x - v) / w;
        sum += std::exp(z * z * (-0.5));
    }
    return sum / (std::sqrt(6.283185307179586) * w * static_cast<double>(s.size()));
}

std::vector<double> NormalSamples(size_t n, uint32_t seed) {
    std::mt19937_64 gen(seed);
    std::normal_distribution<double> dist(0.8, 0.05);
    std::vector<double> v(n);
    for (auto& x : v) x = dist(gen);
    return v;
}

TEST(CalcDistri, KernelValues) {
    mcmc_cat::CalcDistri c;
    std::vector<double> s = {0.0};
    c.Init(10, 0, 10, -1.0, 1.0, 1.0, s.data(), 1, "");
    s[0] = 100.0;  // the estimator keeps its own copy
    EXPECT_EQ(c.k_ave(0.0), 1.0 / (std::sqrt(6.283185307179586) * 1.0 * 1.0));
    EXPECT_EQ(c.k_ave(1e6), 0.0);  // every term underflows: 0, not an error
    EXPECT_EQ(c.grid_x(3), (1.0 - -1.0) * 3.0 / 10.0 + -1.0);

    const auto many = NormalSamples(500, 5);
    c.Init(10, 0, 10, 0.5, 1.0, 0.01, many.data(), 500, "");
    for (double x : {0.61, 0.8, 0.83, 0.99}) EXPECT_EQ(c.k_ave(x), PlainDensity(many, 0.01, x)) << x;
}

TEST(CalcDistri, ZeroBandwidthGivesNaNAndTheModeAtIndexZero) {
    // Grid points both on and off the common sample value.
    const std::vector<double> s(50, 0.7);
    mcmc_cat::CalcDistri c;
    c.Init(4, 0, 4, 0.6, 0.8, 0.0, s.data(), 50, "");
    RecordingUi ui;
    c.do_calc(ui, 2);
    for (int k = 0; k <= 4; ++k) EXPECT_TRUE(std::isnan(c.distri[k])) << k;
    const auto m = mcmc_cat::FindDensityMode(c.distri, 4, 0.6, 0.8);
    EXPECT_EQ(m.index, 0);
    EXPECT_EQ(m.mode, 0.6);
}

TEST(CalcDistri, ProgressTextsAndUnwrittenEntries) {
    struct Case {
        int32_t n, n1, n2;
        std::vector<std::string> texts;
        std::vector<std::pair<int64_t, int64_t>> numbers;
    };
    const std::vector<Case> cases = {
        {2000, 0, 2000,
         {"CalcDistri: I'm calculating...", "CalcDistri: : 0/2000", "CalcDistri: : 1000/2000",
          "CalcDistri: : 2000/2000"},
         {{0, 2000}, {1000, 2000}, {2000, 2000}}},
        // Marks fall on the grid index itself, not from n1; the numbers
        // passed with them count the points done.
        {3000, 500, 2500,
         {"CalcDistri: I'm calculating...", "CalcDistri: : 1000/2000", "CalcDistri: : 2000/2000"},
         {{500, 2000}, {1500, 2000}}},
        {10, 3, 3, {"CalcDistri: I'm calculating..."}, {}},
    };
    const auto s = NormalSamples(20, 9);
    for (const auto& cs : cases) {
        mcmc_cat::CalcDistri c;
        c.Init(cs.n, cs.n1, cs.n2, 0.7, 0.9, 0.01, s.data(), 20, "CalcDistri: ");
        for (int32_t k = 0; k <= cs.n; ++k) c.distri[k] = -1.0;
        RecordingUi ui;
        c.do_calc(ui, 3);
        EXPECT_EQ(ui.log.texts, cs.texts) << cs.n1;
        EXPECT_EQ(ui.log.numbers, cs.numbers) << cs.n1;
        EXPECT_EQ(ui.log.opened, 1);
        EXPECT_EQ(ui.log.open_now, 0);
        for (int32_t k = 0; k <= cs.n; ++k) {
            const bool inside = k >= cs.n1 && k <= cs.n2;
            EXPECT_EQ(c.distri[k] == -1.0, !inside) << k;
        }
    }
}

TEST(CalcDistri, GridEqualsPlainLoopBitForBit) {
    // Sorted samples (as in the run, where terms that are exactly 0 are left
    // out) and unsorted ones; bandwidths from one where most terms vanish to
    // one where none does; any number of threads. The grid reaches past the
    // samples on both sides, and repeated values occur as in the run.
    auto sorted = NormalSamples(750, 21);
    std::sort(sorted.begin(), sorted.end());
    std::vector<double> repeated;
    for (double v : sorted) repeated.insert(repeated.end(), 4, v);
    auto unsorted = NormalSamples(3000, 22);
    const int32_t n = 2100;
    for (const std::vector<double>* s : {&repeated, &unsorted}) {
        for (double w : {0.0031, 0.0002, 0.5}) {
            const auto n_data = static_cast<int32_t>(s->size());
            mcmc_cat::CalcDistri ref;
            ref.Init(n, 0, n, 0.55, 1.05, w, s->data(), n_data, "");
            std::vector<double> plain(n + 1);
            for (int32_t k = 0; k <= n; ++k) plain[k] = PlainDensity(*s, w, ref.grid_x(k));
            for (int32_t threads : {1, 3, 0}) {
                mcmc_cat::CalcDistri c;
                c.Init(n, 0, n, 0.55, 1.05, w, s->data(), n_data, "");
                RecordingUi ui;
                c.do_calc(ui, threads);
                EXPECT_EQ(std::memcmp(c.distri, plain.data(), sizeof(double) * (n + 1)), 0)
                    << (s == &repeated ? "sorted" : "unsorted") << " w " << w << " threads "
                    << threads;
            }
            for (double x : {(*s)[0], (*s)[100], 0.8, -5.0, 7.0}) {
                EXPECT_EQ(ref.k_ave(x), PlainDensity(*s, w, x)) << x;
            }
        }
    }
}

TEST(CalcDistri, StopClosesTheWindowAndThrows) {
    const auto s = NormalSamples(10, 2);
    for (int stop_after : {1, 3}) {
        mcmc_cat::CalcDistri c;
        c.Init(2000, 0, 2000, 0.7, 0.9, 0.01, s.data(), 10, "CalcDistri: ");
        RecordingUi ui;
        ui.stop_after = stop_after;
        EXPECT_THROW(c.do_calc(ui), ordomega::RunCancelled);
        EXPECT_EQ(static_cast<int>(ui.log.texts.size()), stop_after);
        EXPECT_EQ(ui.log.open_now, 0);
    }
}

TEST(CalcDistri, InitRejectsBrokenGrids) {
    const double s[2] = {0.1, 0.2};
    struct Case {
        int32_t n, n1, n2, n_data;
    };
    for (const auto& cs : std::vector<Case>{{0, 0, 0, 2}, {10, -1, 5, 2}, {10, 6, 5, 2},
                                            {10, 0, 11, 2}, {10, 0, 10, 0}}) {
        mcmc_cat::CalcDistri c;
        EXPECT_THROW(c.Init(cs.n, cs.n1, cs.n2, 0.0, 1.0, 0.1, s, cs.n_data, ""),
                     std::invalid_argument)
            << cs.n << " " << cs.n1 << " " << cs.n2 << " " << cs.n_data;
        EXPECT_EQ(c.distri, nullptr);
    }
    mcmc_cat::CalcDistri c;
    c.clearMe();  // nothing allocated: nothing freed
    c.Init(10, 0, 10, 0.0, 1.0, 0.1, s, 2, "");
    c.clearMe();
    EXPECT_EQ(c.distri, nullptr);
    EXPECT_EQ(c.samples, nullptr);
}

}  // namespace
