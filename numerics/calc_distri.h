#pragma once
// Gaussian kernel density of a set of samples, evaluated on an evenly spaced
// grid. The run uses it on the sorted omega draws to find the posterior mode.

#include <cstdint>
#include <string>

#include "base/user_interface.h"

namespace mcmc_cat {

class CalcDistri {
public:
    double* distri = nullptr;  // n + 1 density values, grid index 0..n
    int32_t n = 0;             // number of grid intervals
    int32_t n1 = 0;            // first grid index evaluated
    int32_t n2 = 0;            // last grid index evaluated, inclusive
    double s_x = 0.0;          // grid point of index 0
    double e_x = 0.0;          // grid point of index n
    double w = 0.0;            // kernel bandwidth
    double* samples = nullptr;  // private copy of the n_data samples
    int32_t n_data = 0;
    std::string msg;           // prefix of the progress texts

    CalcDistri() = default;
    CalcDistri(const CalcDistri&) = delete;
    CalcDistri& operator=(const CalcDistri&) = delete;
    ~CalcDistri() { clearMe(); }

    // Stores the grid and the bandwidth, allocates distri (entries unset) and
    // copies vsamples[0..vn_data-1]; the caller's array is not kept. Throws
    // std::invalid_argument unless vn >= 1, 0 <= vn1 <= vn2 <= vn and
    // vn_data >= 1 with samples given. A second Init replaces the first.
    void Init(int32_t vn, int32_t vn1, int32_t vn2, double vs_x, double ve_x, double vw,
              const double* vsamples, int32_t vn_data, const std::string& vmsg);

    // Grid point of index k: (e_x - s_x) * k / n + s_x.
    double grid_x(int32_t k) const;

    // Density estimate at x: the samples' kernel terms exp(-z^2 / 2),
    // z = (x - sample) / w, summed in ascending sample order, divided by
    // sqrt(2 pi) * w * n_data.
    double k_ave(double x) const;

    // Fills distri[n1..n2] with k_ave at the grid points. Opens a progress
    // window on ui and shows msg + "I'm calculating...", then at every grid
    // index that is a multiple of 1000 msg + ": " + k + "/" + (n2 - n1).
    // Grid points are spread over n_threads threads (0: one per hardware
    // thread); the values do not depend on the number of threads, and the
    // progress texts are shown in order on the calling thread. After each
    // text it asks ui.StopRequested(); when set it closes the window and
    // throws ordomega::RunCancelled.
    void do_calc(ordomega::UserInterface& ui, int32_t n_threads = 0);

    // Frees distri and samples, each only if it was allocated.
    void clearMe();

private:
    // Samples finite and ascending (the run's sorted draws): the kernel sum
    // can then skip the samples whose terms are exactly 0.
    bool sorted_finite_ = false;

    void calc_range(int32_t first, int32_t last, int32_t n_threads);
};

}  // namespace mcmc_cat
