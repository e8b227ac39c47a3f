#pragma once

#include "platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace chainly::fuzz {

// A broken promise of the code under test is a finding like a crash: libFuzzer keeps the input.
inline void Require(bool holds, const char* what, std::string_view detail = {})
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n%.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// The readers log what they refuse; millions of inputs would drown the fuzzer's own report.
class SilentLog final : public Log {
public:
    void Write(LogLevel, std::string_view) override {}
};

}
