#pragma once
// Parts of a job that threads finish in any order but whose results must be
// taken in part order, such as the terms of a sum added in its stated order.
// Whoever finishes a part takes every finished part that is next in line;
// no thread ever waits for another. While one thread takes parts, a part
// finished by another thread is taken either by the taking thread or, once
// it has let go, by a thread that notices it.
//
// Used by one job at a time: Start(parts) before the job's tasks run (the
// pool's handover orders it before them), then Finished(p) once per part.

#include <atomic>
#include <cstdint>
#include <memory>

namespace mcmc_cat {

class InOrderParts {
public:
    // Makes room for up to `most` parts.
    void Reserve(int32_t most) {
        if (most <= capacity_) return;
        done_ = std::make_unique<std::atomic<uint32_t>[]>(static_cast<size_t>(most));
        for (int32_t p = 0; p < most; ++p) done_[p].store(0, std::memory_order_relaxed);
        capacity_ = most;
        epoch_ = 0;
    }

    // A new job of `parts` parts (at most the reserved number).
    void Start(int32_t parts) {
        parts_ = parts;
        next_ = 0;
        if (++epoch_ == 0) {  // after 2^32 jobs: no old mark may look new
            for (int32_t p = 0; p < capacity_; ++p) done_[p].store(0, std::memory_order_relaxed);
            epoch_ = 1;
        }
    }

    // Marks part p finished, then calls take(q) for every finished part q
    // next in line, in ascending order, while no other thread does so.
    // Returns true on the one call whose thread took the last part.
    template <class Take>
    bool Finished(int32_t p, Take take) {
        done_[p].store(epoch_, std::memory_order_seq_cst);
        bool tookLast = false;
        for (;;) {
            bool free = false;
            // The taker that holds the turn will see part p, or has let go
            // before p was marked and then looks again (below).
            if (!busy_.compare_exchange_strong(free, true, std::memory_order_seq_cst)) return tookLast;
            int32_t n = next_;
            while (n < parts_ && done_[n].load(std::memory_order_acquire) == epoch_) take(n++);
            tookLast = tookLast || (n == parts_ && next_ < parts_);
            next_ = n;
            busy_.store(false, std::memory_order_seq_cst);
            if (n == parts_ || done_[n].load(std::memory_order_seq_cst) != epoch_) return tookLast;
        }
    }

private:
    std::unique_ptr<std::atomic<uint32_t>[]> done_;  // epoch of the job that finished each part
    int32_t capacity_ = 0;
    // Written by Start and read by every thread of the job; not changed during it.
    int32_t parts_ = 0;
    uint32_t epoch_ = 0;
    // The first part not yet taken; only the thread holding busy_ reads or
    // writes it during a job.
    int32_t next_ = 0;
    std::atomic<bool> busy_{false};
};

}  // namespace mcmc_cat
