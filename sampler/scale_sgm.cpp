#include "sampler/scale_sgm.h"

namespace mcmc_cat {

double scale_sgm(double acpt_r, int32_t& ck) {
    if (acpt_r > 0.5) {
        ++ck;
        return (acpt_r - 0.5) * 9.0 * 2.0 + 1.0;
    }
    if (acpt_r < 0.3) {
        ++ck;
        return 1.0 / ((0.3 - acpt_r) * 9.0 / 0.3 + 1.0);
    }
    return 1.0;
}

}  // namespace mcmc_cat
