#include "modelformat/product.h"

#include <atomic>

namespace {

std::atomic<int> default_product{1};

} // namespace

int ugc_is_default_product() {
    return default_product.load();
}

void ugc_set_default_product(int is_default) {
    default_product.store(is_default ? 1 : 0);
}
