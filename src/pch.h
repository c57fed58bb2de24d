// Precompiled for every layer: the standard library and the heavy general-purpose headers.
#pragma once

// The standard library of Debian 12 calls its own deprecated get_temporary_buffer inside
// std::stable_sort, which clang reports in C++20 at every use of it. Our own uses of deprecated
// names still warn.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
#include <algorithm>
#pragma clang diagnostic pop
#include <array>
#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
