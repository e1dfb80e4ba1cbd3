#include "numerics/calc_distri.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "app/run_error.h"

namespace mcmc_cat {

namespace {

std::string to_decimal(int32_t v) {
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

}  // namespace

void CalcDistri::Init(int32_t vn, int32_t vn1, int32_t vn2, double vs_x, double ve_x, double vw,
                      const double* vsamples, int32_t vn_data, const std::string& vmsg) {
    if (vn < 1 || vn1 < 0 || vn1 > vn2 || vn2 > vn || vn_data < 1 || vsamples == nullptr) {
        throw std::invalid_argument("CalcDistri::Init: invalid grid or sample count");
    }
    clearMe();
    n = vn;
    n1 = vn1;
    n2 = vn2;
    s_x = vs_x;
    e_x = ve_x;
    w = vw;
    distri = new double[static_cast<size_t>(vn) + 1];
    samples = new double[static_cast<size_t>(vn_data)];
    std::copy(vsamples, vsamples + vn_data, samples);
    n_data = vn_data;
    msg = vmsg;
}

double CalcDistri::grid_x(int32_t k) const {
    return (e_x - s_x) * static_cast<double>(k) / static_cast<double>(n) + s_x;
}

double CalcDistri::k_ave(double x) const {
    double sum = 0.0;
    for (int32_t i = 0; i < n_data; ++i) {
        const double z = (x - samples[i]) / w;
        sum += std::exp(z * z * (-0.5));
    }
    return sum / (std::sqrt(6.283185307179586) * w * static_cast<double>(n_data));
}

// Evaluates distri[first..last]. Every grid point is a sum of its own, so the
// points are handed out in contiguous blocks to the threads; the calling
// thread takes the first block itself.
void CalcDistri::calc_range(int32_t first, int32_t last, int32_t n_threads) {
    const int32_t count = last - first + 1;
    if (count <= 0) return;
    const int32_t parts = std::clamp(n_threads, 1, count);
    auto block = [this, first, count, parts](int32_t part) {
        const int32_t lo = first + static_cast<int32_t>(static_cast<int64_t>(count) * part / parts);
        const int32_t hi = first + static_cast<int32_t>(static_cast<int64_t>(count) * (part + 1) / parts);
        for (int32_t k = lo; k < hi; ++k) distri[k] = k_ave(grid_x(k));
    };
    std::vector<std::thread> workers;
    workers.reserve(static_cast<size_t>(parts - 1));
    int32_t inline_from = parts;  // blocks that could not get a thread run here
    for (int32_t part = 1; part < parts; ++part) {
        try {
            workers.emplace_back(block, part);
        } catch (const std::system_error&) {
            inline_from = part;
            break;
        }
    }
    block(0);
    for (int32_t part = inline_from; part < parts; ++part) block(part);
    for (auto& t : workers) t.join();
}

void CalcDistri::do_calc(ordomega::UserInterface& ui, int32_t n_threads) {
    if (n_threads <= 0) {
        n_threads = static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    }
    auto window = ui.OpenProgress();
    auto show = [&](const std::string& text) {
        window->ShowMessage(text);
        if (ui.StopRequested()) {
            window.reset();
            throw ordomega::RunCancelled();
        }
    };
    show(msg + "I'm calculating...");
    // The progress texts fall on the grid indices that are multiples of 1000;
    // the points between two of them are computed together, after the text.
    const std::string total = to_decimal(n2 - n1);
    int64_t k = n1;
    while (k <= n2) {
        if (k % 1000 == 0) show(msg + ": " + to_decimal(static_cast<int32_t>(k)) + "/" + total);
        const int64_t next_mark = (k / 1000 + 1) * 1000;
        const int64_t last = std::min<int64_t>(n2, next_mark - 1);
        calc_range(static_cast<int32_t>(k), static_cast<int32_t>(last), n_threads);
        k = last + 1;
    }
    window.reset();
}

void CalcDistri::clearMe() {
    if (distri != nullptr) {
        delete[] distri;
        distri = nullptr;
    }
    if (samples != nullptr) {
        delete[] samples;
        samples = nullptr;
    }
}

}  // namespace mcmc_cat
