#include "base/failure_message.h"

#include <new>

#include "base/run_error.h"

namespace ordomega {

std::string UserMessageFor(std::exception_ptr error, const FailureWording& wording) {
    try {
        std::rethrow_exception(error);
    } catch (const RunCancelled& e) {
        return e.what();
    } catch (const RunError& e) {
        return e.what();
    } catch (const std::bad_alloc&) {
        return wording.outOfMemory;
    } catch (const std::exception& e) {
        return wording.beforeOther + e.what() + wording.afterOther;
    } catch (...) {
        return wording.unknown;
    }
}

}  // namespace ordomega
