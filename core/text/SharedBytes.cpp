#include "core/text/SharedBytes.h"

SharedBytes::SharedBytes(std::string bytes) {
    auto owned = std::make_shared<const std::string>(std::move(bytes));
    bytes_ = *owned;
    keeper_ = std::move(owned);
}
